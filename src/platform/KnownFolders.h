#pragma once

#include <QString>

// A folder of the user's XDG user-dirs file ("MUSIC", "DESKTOP", ...), or an empty string when the
// file does not name it.
QString XdgUserDir(const QString &strName);
// $XDG_CONFIG_HOME, or ~/.config when it is not set.
QString XdgConfigHome();
