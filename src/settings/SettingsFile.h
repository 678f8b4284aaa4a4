#pragma once

#include "platform/MessageBox.h"
#include "settings/EncoderSettings.h"

#include <QString>

// The settings a missing Config.ini gives.
EncoderSettings DefaultSettings();

// Config.ini in a settings folder, from which whoever owns a session's settings reads them and
// into which it writes them back. The window and the command line share the file. What goes wrong
// is told through the message box, which must outlive it.
class CSettingsFile
{
public:
    // The per-user settings folder, $XDG_CONFIG_HOME/Sonwick, as the environment says now.
    explicit CSettingsFile(IMessageBoxService &messageBox);
    CSettingsFile(IMessageBoxService &messageBox, QString strFolder);

    const QString &Folder() const { return m_strFolder; }
    QString FilePath() const;

    // Reads Config.ini into settings; false, with settings as they were, when it cannot be read.
    // A relative DesDir, which counts as absent, is reported unless bReportOutputFolder is false
    // (the caller sets the output folder itself).
    bool Load(EncoderSettings &settings, bool bReportOutputFolder = true) const;
    // Writes settings into Config.ini, and only when a value really differs from what the file
    // holds: every line that already reads as its setting, and every line the program does not
    // own, is kept byte for byte. The file is replaced at once and never when it is read-only. A
    // failure is reported, but not again while it stays the same.
    bool Save(const EncoderSettings &settings);

private:
    IMessageBoxService *m_pMessageBox;
    QString m_strFolder;
    // The failure the user has been told of last; cleared by a save that succeeds.
    QString m_strReported;
};
