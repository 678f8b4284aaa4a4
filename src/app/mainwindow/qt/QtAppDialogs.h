#pragma once

#include "app/mainwindow/AppDialogs.h"

class IFolderPicker;
class IProcessLauncher;
class IUrlOpener;
class QWidget;

// The options, about and properties dialogs, modal over the window set as their owner. They use
// the program's one folder picker (the main window's too), address opener and program launcher.
class CQtAppDialogs : public IAppDialogs
{
public:
    CQtAppDialogs(IFolderPicker &folderPicker, IUrlOpener &urlOpener, IProcessLauncher &launcher)
        : m_folderPicker(folderPicker), m_urlOpener(urlOpener), m_launcher(launcher)
    {
    }
    void SetOwner(QWidget *pOwner) { m_pOwner = pOwner; }
    void RunOptions(EncoderSettings &settings, CSettingsFile &settingsFile,
                    const std::function<void()> &onSettingsReset) override;
    void RunAbout() override;
    void ShowProperties(const QString &strTitle, const std::vector<PropertyLine> &lines) override;

private:
    IFolderPicker &m_folderPicker;
    IUrlOpener &m_urlOpener;
    IProcessLauncher &m_launcher;
    QWidget *m_pOwner = nullptr;
};
