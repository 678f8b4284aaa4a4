#pragma once

#include <QString>
#include <QStringList>

// A folder of the user's XDG user-dirs file ("MUSIC", "DESKTOP", ...), or an empty string when the
// file does not name it.
QString XdgUserDir(const QString &strName);
// $XDG_CONFIG_HOME, or ~/.config when it is not set.
QString XdgConfigHome();
// $XDG_CACHE_HOME, or ~/.cache when it is not set.
QString XdgCacheHome();
// $XDG_RUNTIME_DIR, or an empty string when it is not set to an absolute path.
QString XdgRuntimeDir();
// $XDG_DATA_HOME, or ~/.local/share when it is not set.
QString XdgDataHome();
// $XDG_CONFIG_DIRS (default /etc/xdg) and $XDG_DATA_DIRS (default /usr/local/share:/usr/share),
// most important first; relative entries are left out, as the base directory rules ask.
QStringList XdgConfigDirs();
QStringList XdgDataDirs();
