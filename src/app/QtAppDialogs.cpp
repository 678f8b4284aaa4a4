#include "app/QtAppDialogs.h"

#include "app/AboutDlg.h"
#include "app/OptionDlg.h"

void CQtAppDialogs::RunOptions(const std::function<void()> &onSettingsReset)
{
    RunOptionsDialog(m_pOwner, onSettingsReset);
}

void CQtAppDialogs::RunAbout()
{
    RunAboutDialog(m_pOwner);
}
