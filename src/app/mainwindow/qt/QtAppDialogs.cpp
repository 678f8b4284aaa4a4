#include "app/mainwindow/qt/QtAppDialogs.h"

#include "app/about/qt/AboutDlg.h"
#include "app/options/qt/OptionDlg.h"

void CQtAppDialogs::RunOptions(EncoderSettings &settings, CSettingsFile &settingsFile,
                               const std::function<void()> &onSettingsReset)
{
    RunOptionsDialog(m_pOwner, settings, settingsFile, onSettingsReset);
}

void CQtAppDialogs::RunAbout()
{
    RunAboutDialog(m_pOwner);
}
