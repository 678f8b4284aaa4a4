#pragma once

#include "app/mainwindow/AppDialogs.h"

class IFolderPicker;
class IMessageBoxService;
class IProcessLauncher;
class IUrlOpener;
class QWidget;

// The options, about and properties dialogs, modal over the window set as their owner. They use
// the program's one folder picker (the main window's too), address opener, program launcher and
// message box.
class CQtAppDialogs : public IAppDialogs
{
public:
    CQtAppDialogs(IFolderPicker &folderPicker, IUrlOpener &urlOpener, IProcessLauncher &launcher,
                  IMessageBoxService &messageBox)
        : m_folderPicker(folderPicker), m_urlOpener(urlOpener), m_launcher(launcher),
          m_messageBox(messageBox)
    {
    }
    void SetOwner(QWidget *pOwner) { m_pOwner = pOwner; }
    void RunOptions(EncoderSettings &settings, CSettingsFile &settingsFile,
                    const std::function<void()> &onSettingsReset,
                    const std::function<QString(const EncoderSettings &)> &nameExample) override;
    void RunAbout() override;
    void ShowProperties(const QString &strTitle, const std::vector<PropertyLine> &lines) override;

private:
    IFolderPicker &m_folderPicker;
    IUrlOpener &m_urlOpener;
    IProcessLauncher &m_launcher;
    IMessageBoxService &m_messageBox;
    QWidget *m_pOwner = nullptr;
};
