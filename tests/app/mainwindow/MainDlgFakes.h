#pragma once

#include "app/mainwindow/ZARODlg.h"
#include "support/TestSupport.h"

#include <array>
#include <deque>
#include <utility>
#include <vector>

// What the main window's logic showed, and what it asked of its services, for tests that drive
// the logic without a window.
class FakeMainView : public IZARODlgView
{
public:
    void SetCaption(const QString &strCaption) override { m_strCaption = strCaption; }
    void SetPaneText(int nPane, const QString &strText) override
    {
        m_paneTexts[size_t(nPane)] = strText;
    }
    void SetPaneTip(int nPane, const QString &strTip) override
    {
        m_paneTips[size_t(nPane)] = strTip;
    }
    void SetListRedraw(bool bRedraw) override { m_bListRedraw = bRedraw; }
    int32_t ImageForFile(const QString &) override { return 0; }
    int32_t ScaledColumnWidth(int32_t nDesignWidth) const override { return nDesignWidth * 5 / 4; }
    void ShowLoadingDialog(bool bShow) override
    {
        m_bLoadingShown = bShow;
        m_nLoadingShows += bShow ? 1 : 0;
    }
    void SetLoadingCaption(const QString &strCaption) override { m_loadingCaptions << strCaption; }
    void SetLoadingText(const QString &strText) override { m_strLoadingText = strText; }
    void ShowRowPopup() override { ++m_nPopups; }
    void ShowRowPopupAtRow(int nRow) override { m_popupRows.push_back(nRow); }
    bool SaveWindowPlacement() override
    {
        ++m_nPlacementSaves;
        return true;
    }

    QString m_strCaption;
    std::array<QString, 3> m_paneTexts;
    std::array<QString, 3> m_paneTips;
    bool m_bListRedraw = true;
    bool m_bLoadingShown = false;
    int m_nLoadingShows = 0;
    QStringList m_loadingCaptions;
    QString m_strLoadingText;
    int m_nPopups = 0;
    std::vector<int> m_popupRows; // the rows of the popups a key opened
    int m_nPlacementSaves = 0;
};

// Answers each request with the next list of paths, then with none (a cancelled dialog).
class FakeFileChooser : public IFileChooser
{
public:
    QStringList ChooseFiles(const QString &strFilter, const QString &strDefaultSuffix) override
    {
        m_strFilter = strFilter;
        m_strDefaultSuffix = strDefaultSuffix;
        ++m_nCalls;
        if (m_answers.empty())
            return {};
        QStringList paths = m_answers.front();
        m_answers.pop_front();
        return paths;
    }

    std::deque<QStringList> m_answers;
    QString m_strFilter;
    QString m_strDefaultSuffix;
    int m_nCalls = 0;
};

class FakeFileShell : public IShellService
{
public:
    bool OpenFolder(const QString &strFolder) override
    {
        m_opened << strFolder;
        return true;
    }
    OpenFileResult OpenFile(const QString &strPath) override
    {
        m_opened << strPath;
        return m_openResult;
    }

    OpenFileResult m_openResult = OpenFileResult::Opened;
    QStringList m_opened;
};

class FakeConversionRunner : public IConversionRunner
{
public:
    ConversionOutcome RunConversion(const EncoderSettings &settings,
                                    const std::vector<FileListRow> &rows, bool bSelectedOnly,
                                    const QStringList &skipped) override
    {
        m_runs.push_back({settings, rows, bSelectedOnly, skipped});
        if (m_during)
            m_during();
        return std::exchange(m_outcome, {});
    }

    struct Run {
        EncoderSettings settings;
        std::vector<FileListRow> rows;
        bool bSelectedOnly;
        QStringList skipped;
    };
    std::vector<Run> m_runs;
    // What happens while the progress window is open.
    std::function<void()> m_during;
    // What the next run reports: the files that failed, and the count of each outcome.
    ConversionOutcome m_outcome;
};

class FakeAppDialogs : public IAppDialogs
{
public:
    void RunOptions(EncoderSettings &settings, CSettingsFile &,
                    const std::function<void()> &onSettingsReset,
                    const std::function<QString(const EncoderSettings &)> &nameExample) override
    {
        ++m_nOptions;
        m_nameExample = nameExample;
        if (m_duringOptions)
            m_duringOptions(settings, onSettingsReset);
    }
    void RunAbout() override { ++m_nAbout; }
    void ShowProperties(const QString &strTitle, const std::vector<PropertyLine> &lines) override
    {
        m_strPropertiesTitle = strTitle;
        m_properties = lines;
    }

    // What the user does in the options dialog.
    std::function<void(EncoderSettings &, const std::function<void()> &)> m_duringOptions;
    int m_nOptions = 0;
    // What the last options dialog was given to show a name pattern's example.
    std::function<QString(const EncoderSettings &)> m_nameExample;
    int m_nAbout = 0;
    QString m_strPropertiesTitle;
    std::vector<PropertyLine> m_properties;
};

class FakeProcessExit : public IProcessExit
{
public:
    void Exit(int nExitCode) override { m_exitCodes.push_back(nExitCode); }
    std::vector<int> m_exitCodes;
};

// Answers with the folder given, or none (a cancelled dialog).
class FakeMainFolderPicker : public IFolderPicker
{
public:
    std::optional<QString> PickFolder(const QString &strTitle, const QString &) override
    {
        m_strTitle = strTitle;
        return std::exchange(m_answer, std::nullopt);
    }
    std::optional<QString> m_answer;
    QString m_strTitle;
};

// One set of fake services, handed to the logic as its services.
struct FakeMainServices {
    RecordingMessageBox messages;
    FakeFileChooser chooser;
    FakeFileShell shell;
    FakeConversionRunner conversion;
    FakeAppDialogs dialogs;
    FakeProcessExit exit;
    FakeMainFolderPicker folderPicker;

    MainDlgServices Services()
    {
        return {messages, chooser, shell, conversion, dialogs, exit, folderPicker};
    }
};
