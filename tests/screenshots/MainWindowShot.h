#pragma once

#include "SilentBox.h"
#include "app/mainwindow/qt/MainWindow.h"

#include <QSemaphore>

// The services of a main window that is only looked at: the file chooser answers with the media
// fixtures, a held file keeps a load running, and nothing else shows a window of its own.
class CShotServices : public IFileChooser,
                      public IShellService,
                      public IConversionRunner,
                      public IAppDialogs,
                      public IProcessExit,
                      public IFolderPicker,
                      public CSilentBox
{
public:
    QStringList ChooseFiles(const QString &, const QString &) override;
    bool OpenFolder(const QString &) override { return true; }
    OpenFileResult OpenFile(const QString &) override { return OpenFileResult::Opened; }
    ConversionOutcome RunConversion(const EncoderSettings &, const std::vector<FileListRow> &, bool,
                                    const QStringList &) override
    {
        return m_conversion;
    }
    // What a conversion reports, for a window shown after one.
    ConversionOutcome m_conversion;
    void RunOptions(EncoderSettings &, CSettingsFile &, const std::function<void()> &,
                    const std::function<QString(const EncoderSettings &)> &) override
    {
    }
    void RunAbout() override {}
    void ShowProperties(const QString &, const std::vector<PropertyLine> &) override {}
    void Exit(int) override {}
    std::optional<QString> PickFolder(const QString &, const QString &) override { return {}; }

    MainDlgServices Services() { return {*this, *this, *this, *this, *this, *this, *this}; }

    // Files whose path holds this text wait until the window goes.
    QString m_strHeld;
    QSemaphore m_gate;
};

// The real main window over those services.
class CMainWindowShot : private CShotServices, public CMainWindow
{
public:
    CMainWindowShot();
    ~CMainWindowShot() override;

    // Adds the fixtures as Add Files does; with bWait, until the load has ended.
    void LoadFixtures(bool bWait);
    // Holds the load at the fixture with this name.
    void HoldAt(const QString &strName) { m_strHeld = strName; }
    // Converts the list with a progress window that reports this outcome as it closes.
    void ConvertTo(const ConversionOutcome &outcome);
};
