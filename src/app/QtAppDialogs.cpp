/*
 * Passes the options and about requests on to the dialog functions, with the stored owner widget
 * as parent.
 */
#include "app/QtAppDialogs.h"

#include "app/AboutDlg.h"
#include "app/OptionDlg.h"

void CQtAppDialogs::RunOptions(EncoderSettings &settings, CSettingsFile &settingsFile,
                               const std::function<void()> &onSettingsReset)
{
    RunOptionsDialog(m_pOwner, settings, settingsFile, onSettingsReset);
}

void CQtAppDialogs::RunAbout()
{
    RunAboutDialog(m_pOwner);
}
