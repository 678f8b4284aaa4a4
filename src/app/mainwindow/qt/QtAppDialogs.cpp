/*
 * Hands each dialog request to its Qt dialog, together with the owner set by SetOwner and the
 * shared folder picker, address opener, launcher and message box. Until SetOwner is called, the
 * owner is null.
 */
#include "app/mainwindow/qt/QtAppDialogs.h"

#include "app/about/qt/AboutDlg.h"
#include "app/options/qt/OptionDlg.h"
#include "filelist/qt/PropertiesDlg.h"

void CQtAppDialogs::RunOptions(EncoderSettings &settings, CSettingsFile &settingsFile,
                               const std::function<void()> &onSettingsReset,
                               const std::function<QString(const EncoderSettings &)> &nameExample)
{
    RunOptionsDialog(m_pOwner, m_folderPicker, m_messageBox, settings, settingsFile,
                     onSettingsReset, nameExample);
}

void CQtAppDialogs::RunAbout()
{
    RunAboutDialog(m_pOwner, m_urlOpener, m_launcher, m_messageBox);
}

void CQtAppDialogs::ShowProperties(const QString &strTitle, const std::vector<PropertyLine> &lines)
{
    // The dialog lives on the stack and exec blocks, so the call returns only once the properties
    // dialog has closed.
    CPropertiesDlg dlg(strTitle, lines, m_pOwner);
    dlg.exec();
}
