/*
 * Exercises the conversion progress dialog with Qt Test and GoogleTest. Each test builds a
 * CConvProgDlg over a FakeShell and the fixture's recording message box. Some tests use the dialog
 * alone, some pair it with a CConvProg whose BatchLog calls fill the log, and some let
 * CDialogConversion::RunConversion open it modally. In the modal tests a WhileModal callback
 * inspects the dialog and clicks its buttons once a condition holds. The fixture gives every test
 * a temporary config home and a temporary folder, with the output folder set to an "out"
 * subfolder. Small helpers fetch controls by id with GetDlgItem and cast them to the widget type
 * each id is expected to have.
 */
#include "batch/qt/ConvProgDlg.h"
#include "batch/BatchBuilder.h"
#include "batch/ConvProg.h"
#include "batch/ProgressDialogDriver.h"
#include "batch/qt/ConvLogList.h"
#include "batch/qt/DialogConversion.h"
#include "dialogkit/qt/DialogTemplate.h"
#include "engine/TestPoint.h"
#include "filelist/FileListRow.h"
#include "platform/ShellService.h"
#include "platform/StateStore.h"
#include "settings/EncoderSettings.h"
#include "support/AccessibleEvents.h"
#include "support/AccessibleText.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace
{

// Key under which KeepsItsPlacement looks up the stored "Position" entry; it has to match the key
// the dialog saves under, or that test's has_value check fails.
const QString kPlacementKey = QStringLiteral("{104A7F6F-FFA3-4293-B808-9578D46FEC55}");
// The exact confirmation text that cancelling shows; several tests compare the recorded message
// list with it, so any change in wording breaks them.
const QString kQuestion = QStringLiteral("Do You Want to Cancel?");

// Stands in for the shell service: it records every folder it is asked to open and answers from
// m_bOpens, while opening a file always reports Failed.
class FakeShell : public IShellService
{
public:
    bool OpenFolder(const QString &strFolder) override
    {
        m_opened << strFolder;
        return m_bOpens;
    }
    OpenFileResult OpenFile(const QString &) override { return OpenFileResult::Failed; }
    QStringList m_opened;
    bool m_bOpens = true; // false: no file manager
};

QPushButton *Button(const QWidget &dlg, int nId)
{
    return qobject_cast<QPushButton *>(GetDlgItem(dlg, nId));
}
// A label gives its text as it is; any other id falls back to a button read through ShownText, so
// callers pass only label or button ids.
QString Text(const QWidget &dlg, int nId)
{
    if (const auto *pLabel = qobject_cast<QLabel *>(GetDlgItem(dlg, nId)))
        return pLabel->text();
    return ShownText(Button(dlg, nId)->text());
}
QProgressBar *Bar(const QWidget &dlg, int nId)
{
    return qobject_cast<QProgressBar *>(GetDlgItem(dlg, nId));
}
// The cast is unchecked, so it relies on IDC_LOG naming a CConvLogList in the dialog.
CConvLogList *Log(const QWidget &dlg)
{
    return static_cast<CConvLogList *>(GetDlgItem(dlg, IDC_LOG));
}

// Holds the batch thread before its first task until the batch is no longer running.
void HoldBatchUntilStopped(const CConvProg &prog, JobServices &services)
{
    // Runs on the batch thread and polls every millisecond; prog is captured by reference, so it
    // must outlive the hook and the batch thread.
    services.testHook = [&prog](TestPoint point, const QString &) {
        while (point == TestPoint::BatchStarting && prog.IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    };
}

// ASSERT_TRUE in a void helper returns only from the helper on failure, and the calling test goes
// on; processEvents then handles the layout and paint events that show queued.
void ShowAndSettle(QWidget &dlg)
{
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QCoreApplication::processEvents();
}

class ProgressDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The trailing slash matters: Out() appends names directly, and the Open Dir test expects
        // the opened folder to equal this exact string.
        m_settings.strOutputFolder = m_dir.filePath(QStringLiteral("out")) + QLatin1Char('/');
    }
    QString Out(const QString &strName) const { return m_settings.strOutputFolder + strName; }

    TempConfigHome m_config;
    QTemporaryDir m_dir;
    FakeShell m_shell;
    CNoDesktopSignals m_desktop;
    TestServices m_services;
    // Declared after m_services, so the reference binds to an already constructed member; tests
    // set m_answer to script replies and read m_texts to see every message shown.
    RecordingMessageBox &m_messages = m_services.messageBox;
    EncoderSettings m_settings;
};

// A screen reader finds the bars and the log by name, and each value labelled by its caption.
TEST_F(ProgressDialog, ScreenReadersFindNamesAndCaptions)
{
    CConvProgDlg dlg(m_shell, m_messages);
    ShowAndSettle(dlg);
    EXPECT_EQ(AccessibleName(GetDlgItem(dlg, IDC_CURRENT_BAR)), QStringLiteral("Current progress"));
    EXPECT_EQ(AccessibleName(GetDlgItem(dlg, IDC_OVERALL_BAR)), QStringLiteral("Overall progress"));
    EXPECT_EQ(AccessibleName(GetDlgItem(dlg, IDC_LOG)), QStringLiteral("Log"));
    // Each value control's accessible label is the caption beside it, so a screen reader speaks,
    // for example, "ETA:" together with the time.
    const std::pair<int, const char *> captions[] = {
        {IDC_CURRENT_DONE, "Done:"},   {IDC_CURRENT_ETA, "ETA:"},
        {IDC_OVERALL_SPEED, "Speed:"}, {IDC_OVERALL_ELAPSED, "Elapsed:"},
        {IDC_SOURCE, "Source:"},       {IDC_DESTINATION, "Destination:"}};
    for (const auto &[nId, pszCaption] : captions)
        EXPECT_EQ(AccessibleLabel(GetDlgItem(dlg, nId)), QLatin1String(pszCaption)) << nId;
}

// A screen reader hears each line's severity as a word, lands on its description wherever the
// line is clicked, and is told of a new error at once.
TEST_F(ProgressDialog, ScreenReadersHearTheLogsSeverityAndItsErrors)
{
    CConvProgDlg dlg(m_shell, m_messages);
    ShowAndSettle(dlg);
    // Not attached to the dialog, so no batch starts; prog serves only to route BatchLog calls
    // into the dialog's log.
    CConvProg prog(m_services.job, m_services.counters, &dlg);
    // Created before the lines are logged, so it catches the Alert that the error line raises.
    CAccessibleEventRecorder events;
    const char *texts[] = {"Converting a.m4a.", "The output folder is nearly full.",
                           "Failed to open b.m4a."};
    // Severities 0, 1 and 2 are information, warning and error, in the same order as the spoken
    // names checked below.
    for (int nSeverity = 0; nSeverity < 3; ++nSeverity)
        static_cast<IBatchReport &>(prog).BatchLog(QLatin1String(texts[nSeverity]), nSeverity, -1);

    QAccessibleInterface *pLog = QAccessible::queryAccessibleInterface(Log(dlg));
    QAccessibleTableInterface *pTable = pLog->tableInterface();
    ASSERT_TRUE(pTable);
    // Column 0 speaks the severity as a word; the description in column 3 gets a "Warning: " or
    // "Error: " prefix, while information is read without one.
    const std::pair<const char *, const char *> spoken[] = {
        {"Information", "Converting a.m4a."},
        {"Warning", "Warning: The output folder is nearly full."},
        {"Error", "Error: Failed to open b.m4a."}};
    for (int nRow = 0; nRow < 3; ++nRow) {
        EXPECT_EQ(pTable->cellAt(nRow, 0)->text(QAccessible::Name),
                  QLatin1String(spoken[nRow].first));
        EXPECT_EQ(pTable->cellAt(nRow, 3)->text(QAccessible::Name),
                  QLatin1String(spoken[nRow].second));
    }
    // Only the error line raises an Alert; the information and warning lines raise none.
    EXPECT_EQ(events.Names(QAccessible::Alert),
              std::vector<QString>{QStringLiteral("Error: Failed to open b.m4a.")});

    CConvLogList &log = *Log(dlg);
    log.setFocus();
    // The click lands on row 1's column 1, not on the description, so the check shows focus is
    // moved to column 3; Key_Down then stays in column 3 on row 2.
    const QRect rcFirst = log.visualRect(log.model()->index(1, 1));
    QTest::mouseClick(log.viewport(), Qt::LeftButton, {}, rcFirst.center());
    EXPECT_EQ(log.currentIndex(), log.model()->index(1, 3));
    QTest::keyClick(&log, Qt::Key_Down);
    EXPECT_EQ(log.currentIndex(), log.model()->index(2, 3));
}

TEST_F(ProgressDialog, HasTheTemplatesControls)
{
    CConvProgDlg dlg(m_shell, m_messages);
    QStringList ids;
    // Only widget children are collected, in the order children() returns them, so the joined
    // string fixes both the set of controls and their order.
    for (const QObject *pChild : dlg.children())
        if (pChild->isWidgetType())
            ids << pChild->objectName();
    EXPECT_EQ(ids.join(QLatin1Char(' ')),
              QStringLiteral("1071 1073 1076 1080 1078 1082 1085 1087 1090 1088 1072 1074 1077 "
                             "1081 1079 1083 1084 1086 1089 1091 1094 1092 1095 1093 1003 1096 "
                             "1075 2"));
    // Size and Cancel geometry are given in template units and converted with MapDialogRect before
    // they are compared with pixels.
    EXPECT_EQ(dlg.size(), MapDialogRect(dlg, {0, 0, 367, 273}).size());
    EXPECT_EQ(GetDlgItem(dlg, IDCANCEL)->geometry(), MapDialogRect(dlg, {243, 255, 48, 13}));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Converting"));
    const std::pair<int, const char *> texts[] = {{1071, "Current Progress"},
                                                  {1072, "Overall Progress"},
                                                  {1076, "Done:"},
                                                  {IDC_CURRENT_DONE, "0.00%"},
                                                  {1079, "Speed:"},
                                                  {IDC_OVERALL_SPEED, "0.00x"},
                                                  {1085, "Elapsed:"},
                                                  {IDC_OVERALL_ETA, "00:00:00"},
                                                  {1089, "ETA:"},
                                                  {1095, "Destination:"},
                                                  {IDC_DESTINATION, ""},
                                                  {IDC_CLEAR, "Clear"},
                                                  {IDC_PAUSE, "Pause"},
                                                  {IDCANCEL, "Cancel"}};
    for (const auto &[nId, pszText] : texts) {
        const QWidget *pControl = GetDlgItem(dlg, nId);
        ASSERT_TRUE(pControl) << nId;
        // A group box carries its caption as its title rather than its text, so it is read apart
        // from labels and buttons.
        const auto *pGroup = qobject_cast<const QGroupBox *>(pControl);
        EXPECT_EQ(pGroup ? pGroup->title() : Text(dlg, nId), QString::fromUtf8(pszText)) << nId;
    }
    EXPECT_EQ(qobject_cast<QLabel *>(GetDlgItem(dlg, IDC_CURRENT_ETA))->alignment() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    for (const int nId : {IDC_CURRENT_BAR, IDC_OVERALL_BAR}) {
        EXPECT_EQ(Bar(dlg, nId)->minimum(), 0);
        EXPECT_EQ(Bar(dlg, nId)->maximum(), 100);
        EXPECT_FALSE(Bar(dlg, nId)->isTextVisible());
    }
    // None of the three buttons becomes the default button when it takes focus.
    for (const int nId : {int(IDC_CLEAR), int(IDC_PAUSE), int(IDCANCEL)})
        EXPECT_FALSE(Button(dlg, nId)->autoDefault()) << nId;

    const CConvLogList *pLog = Log(dlg);
    const struct {
        const char *pszHeading;
        int nWidth;
        Qt::Alignment alignment;
    } columns[] = {{"", 0, Qt::AlignLeft},
                   {"#", 55, Qt::AlignHCenter},
                   {"Time", 63, Qt::AlignHCenter},
                   {"Description", 500, Qt::AlignLeft}};
    ASSERT_EQ(pLog->columnCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pLog->headerItem()->text(i), QString::fromUtf8(columns[i].pszHeading));
        EXPECT_EQ(pLog->header()->sectionSize(i), columns[i].nWidth) << i;
        EXPECT_EQ(Qt::Alignment(pLog->headerItem()->textAlignment(i)) & Qt::AlignHorizontal_Mask,
                  columns[i].alignment)
            << i;
    }
}

// A batch run from the desktop, start to end: the window shows the end, opens the output folder,
// closes with Finish, and leaves the files the command line makes from the same settings.
TEST_F(ProgressDialog, ConvertsAndEndsWithOpenDirAndFinish)
{
    const std::vector<FileListRow> rows = {ReadFileRow(Fixture("short.m4a")),
                                           ReadFileRow(Fixture("mono8.m4a"))};
    QWidget mainWindow;
    ShowAndSettle(mainWindow);
    bool bModalOverMain = false;
    QString strPause, strCancel, strLastRow;
    QColor lastRowColour;
    // Returning false keeps waiting while the run goes on; once the title shows the end, the
    // callback records the dialog's state, clicks the two buttons and returns true.
    WhileModal finish([&](CConvProgDlg &dlg) {
        if (dlg.windowTitle() != QStringLiteral("Finished Converting"))
            return false;
        bModalOverMain = dlg.isModal() && dlg.parentWidget() == &mainWindow;
        strPause = Text(dlg, IDC_PAUSE);
        strCancel = Text(dlg, IDCANCEL);
        const QTreeWidgetItem *pLast = Log(dlg)->topLevelItem(Log(dlg)->topLevelItemCount() - 1);
        strLastRow = pLast->text(3);
        lastRowColour = pLast->foreground(3).color();
        // At the end, Pause reads Open Dir and Cancel reads Finish, so these clicks open the
        // output folder through FakeShell and then close the dialog, which lets RunConversion
        // return.
        QTest::mouseClick(Button(dlg, IDC_PAUSE), Qt::LeftButton);
        QTest::mouseClick(Button(dlg, IDCANCEL), Qt::LeftButton);
        return true;
    });
    // mainWindow is passed so the test can check that the dialog opens modally over it.
    CDialogConversion(m_services.job, m_shell, m_desktop, &mainWindow)
        .RunConversion(m_settings, rows, false, {});
    ASSERT_FALSE(finish.m_bTimedOut);
    EXPECT_TRUE(bModalOverMain);
    EXPECT_EQ(strPause, QStringLiteral("Open Dir"));
    EXPECT_EQ(strCancel, QStringLiteral("Finish"));
    EXPECT_EQ(strLastRow, QStringLiteral("Finished converting, all done"));
    // Pure blue is the information colour in the severity table further down, so the closing line
    // is logged as information.
    EXPECT_EQ(lastRowColour, QColor(0, 0, 255));
    EXPECT_EQ(m_shell.m_opened, QStringList{m_settings.strOutputFolder});
    // No message box at all: a run that succeeds, with a file manager present, neither asks nor
    // warns.
    EXPECT_TRUE(m_messages.m_texts.isEmpty());

    // Compares the output folder with what the command-line tool writes from the same settings.
    ExpectSameAsCli(Out(QString()));
}

// The log opens with the files left out as converted before; the run returns the files that
// failed, and only those.
TEST_F(ProgressDialog, LogOpensWithTheSkippedFilesAndTheFailedOnesAreReturned)
{
    const std::vector<FileListRow> rows = {ReadFileRow(Fixture("short.m4a")),
                                           ReadFileRow(Fixture("truncated.m4a")),
                                           ReadFileRow(Fixture("mono8.m4a"))};
    // Lets the batch go on past truncated.m4a, so mono8.m4a is still converted after the failure.
    m_settings.bKeepGoing = true;
    // A ready-made line passed as a skipped entry; it has to appear unchanged as the first log
    // row, ahead of anything the batch itself logs.
    const QString strSkipped = QStringLiteral("skipped /music/a.m4a: /out/a.mp3 exists");
    QString strFirstRow;
    WhileModal finish([&](CConvProgDlg &dlg) {
        if (Text(dlg, IDCANCEL) != QStringLiteral("Finish"))
            return false;
        strFirstRow = Log(dlg)->topLevelItem(0)->text(3);
        QTest::mouseClick(Button(dlg, IDCANCEL), Qt::LeftButton);
        return true;
    });
    const ConversionOutcome outcome = CDialogConversion(m_services.job, m_shell, m_desktop)
                                          .RunConversion(m_settings, rows, false, {strSkipped});
    ASSERT_FALSE(finish.m_bTimedOut);
    EXPECT_EQ(strFirstRow, strSkipped);
    EXPECT_EQ(outcome.failed, QStringList{Fixture("truncated.m4a")});
    // Three files give two converted and one failed; keep-going leaves none counted as not
    // converted.
    EXPECT_EQ(outcome.tally.Text(), QStringLiteral("2 converted, 1 failed, 0 not converted"));
    EXPECT_TRUE(DecodesCleanly(Out(QStringLiteral("mono8.mp3"))));
}

// Open Dir without a file manager says so, as opening a file does.
TEST_F(ProgressDialog, OpenDirWithoutAFileManagerSaysSo)
{
    CConvProgDlg dlg(m_shell, m_messages);
    m_shell.m_bOpens = false;
    // The path still reaches the shell, and on its false return the dialog shows the message
    // below, with the folder between blank lines.
    dlg.OpenFolder(m_settings.strOutputFolder);
    EXPECT_EQ(m_shell.m_opened, QStringList{m_settings.strOutputFolder});
    EXPECT_EQ(m_messages.m_texts, QStringList{QStringLiteral("Unable to open folder:\n\n") +
                                              m_settings.strOutputFolder +
                                              QStringLiteral("\n\nNo file manager is installed, "
                                                             "or it could not be started.")});
}

// Twelve files, two of one name, three at a time: the window writes the files it writes one at a
// time, and that sonwick-cli -j 3 writes, byte for byte and under the same names, and its log
// holds the same blocks in the same order as one at a time.
TEST_F(ProgressDialog, ThreeJobsWriteWhatOneJobAndTheCommandLineWrite)
{
    // Each pair is a destination name under the temporary folder and the fixture copied there.
    // a/song.m4a and b/song.m4a share a stem, so one of them must be written as "song (2).mp3".
    // stereo48 and mono22 are each copied twice under different names.
    const std::vector<std::pair<const char *, const char *>> files = {
        {"a/song.m4a", "stereo44.m4a"},       {"a/mono22.m4a", "mono22.m4a"},
        {"a/stereo48.m4a", "stereo48.m4a"},   {"a/surround51.m4a", "surround51.m4a"},
        {"a/short.m4a", "short.m4a"},         {"a/quiet.m4a", "quiet.m4a"},
        {"b/song.m4a", "mono8.m4a"},          {"b/surround71.m4a", "surround71.m4a"},
        {"b/faststart.m4a", "faststart.m4a"}, {"b/tagged.m4a", "tagged.m4a"},
        {"b/again.m4a", "stereo48.m4a"},      {"b/mono.m4a", "mono22.m4a"},
    };
    std::vector<FileListRow> rows;
    QStringList sources;
    for (const auto &[pszName, pszFixture] : files) {
        const QString strPath = m_dir.filePath(QLatin1String(pszName));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(strPath).path()));
        ASSERT_TRUE(QFile::copy(Fixture(pszFixture), strPath));
        sources << strPath;
        rows.push_back(ReadFileRow(strPath));
    }
    // The window's log with its times left out, and the folder's files by name.
    const auto run = [&](uint32_t nJobs, const QString &strOut) {
        // Each run writes into its own temporary folder, with the same trailing slash as in SetUp.
        m_settings.strOutputFolder = strOut + QLatin1Char('/');
        m_settings.nJobs = nJobs;
        QStringList log;
        WhileModal finish([&](CConvProgDlg &dlg) {
            if (dlg.windowTitle() != QStringLiteral("Finished Converting"))
                return false;
            for (int i = 0; i < Log(dlg)->topLevelItemCount(); ++i) {
                const QString strText = Log(dlg)->topLevelItem(i)->text(3);
                // For a line holding "time elapsed", only its first two space-separated words are
                // kept, because the rest holds timings that differ from run to run.
                log << (strText.contains(QLatin1String("time elapsed "), Qt::CaseInsensitive)
                            ? strText.section(QLatin1Char(' '), 0, 1)
                            : strText);
            }
            QTest::mouseClick(Button(dlg, IDCANCEL), Qt::LeftButton);
            return true;
        });
        CDialogConversion(m_services.job, m_shell, m_desktop)
            .RunConversion(m_settings, rows, false, {});
        EXPECT_FALSE(finish.m_bTimedOut);
        return log;
    };
    const auto contents = [](const QString &strFolder) {
        std::map<QString, QByteArray> written;
        // Hidden entries are listed too, so nothing written to the folder escapes the comparison.
        for (const QString &strName : QDir(strFolder).entryList(QDir::Files | QDir::Hidden)) {
            QFile file(QDir(strFolder).filePath(strName));
            // A file that cannot be read maps to an empty array rather than being dropped, so its
            // name still counts.
            written[strName] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
        return written;
    };
    QTemporaryDir one, three, cli;
    const QStringList logOne = run(1, one.path());
    const QStringList logThree = run(3, three.path());
    int nExit = -1;
    // -j 3 and -o mirror nJobs = 3 and the output folder, and the sources follow in the same order
    // as the rows; the tool's exit code lands in nExit.
    RunTool(QStringLiteral(SONWICK_CLI),
            QStringList{QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("3"),
                        QStringLiteral("-o"), cli.path()} +
                sources,
            &nExit);
    EXPECT_EQ(nExit, 0);

    // Twelve OK lines show that every file converted in the one-job run; on failure the whole log
    // is printed.
    ASSERT_EQ(logOne.count(QStringLiteral("Converting status: OK.")), 12)
        << logOne.join(QLatin1Char('\n')).toStdString();
    // The two logs differ only in their output folder, so swapping that folder makes the three-job
    // log comparable line for line.
    EXPECT_EQ(logThree.join(QLatin1Char('\n')).replace(three.path(), one.path()),
              logOne.join(QLatin1Char('\n')));
    const std::map<QString, QByteArray> filesOne = contents(one.path());
    EXPECT_EQ(filesOne.size(), 12u);
    // Exactly one numbered song file shows that the repeated stem was numbered, starting from 2.
    EXPECT_EQ(filesOne.count(QStringLiteral("song (2).mp3")), 1u);
    // std::map equality compares names and bytes together, so it holds only for the same names
    // with byte-identical contents.
    EXPECT_TRUE(contents(three.path()) == filesOne);
    EXPECT_TRUE(contents(cli.path()) == filesOne);
}

// Cancel in the middle of a file, confirmed: the window closes and the part encoded stays as a
// valid, shorter MP3, which the conversion reports as cut short.
TEST_F(ProgressDialog, CancelMidFileKeepsAValidShorterMp3)
{
    // The scripted Yes confirms the cancel question when it appears.
    m_messages.m_answer = MsgResult::Yes;
    // Slowed, so that the file is still in hand when Cancel comes.
    m_services.job.testHook = SlowEncoding(std::chrono::milliseconds(5));
    // The bar runs from 0 to 100, so waiting for 5 ensures part of the file is already encoded
    // when Cancel is clicked.
    WhileModal cancel([](CConvProgDlg &dlg) {
        if (Bar(dlg, IDC_CURRENT_BAR)->value() < 5)
            return false;
        QTest::mouseClick(Button(dlg, IDCANCEL), Qt::LeftButton);
        return true;
    });
    const ConversionOutcome outcome =
        CDialogConversion(m_services.job, m_shell, m_desktop)
            .RunConversion(m_settings, {ReadFileRow(Fixture("long60.m4a"))}, false, {});
    ASSERT_FALSE(cancel.m_bTimedOut);
    EXPECT_EQ(outcome.tally.nCutShort, 1);
    EXPECT_EQ(m_messages.m_texts, QStringList{kQuestion});
    // The partial output keeps the stem with a " (cut short)" mark instead of the plain name.
    const QString strMp3 = Out(QStringLiteral("long60 (cut short).mp3"));
    EXPECT_TRUE(DecodesCleanly(strMp3));
    const Mp3Facts facts = ProbeMp3(strMp3);
    EXPECT_GT(facts.nSamplesPerChannel, 0u);
    // The bound is 60 seconds at the file's own rate; at 44100 Hz, for example, that is 2,646,000
    // samples per channel.
    EXPECT_LT(facts.nSamplesPerChannel, 60u * facts.nRate);
    // Exactly one file in the folder: nothing under the plain name, and no other file left beside
    // the cut-short MP3.
    EXPECT_EQ(QDir(Out(QString())).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("long60 (cut short).mp3")});
}

// The window shows that it is aborting before it waits for the batch's threads, which it does
// without handling events.
TEST_F(ProgressDialog, AbortingIsDrawnBeforeTheWait)
{
    m_messages.m_answer = MsgResult::Yes;
    CConvProgDlg dlg(m_shell, m_messages);
    CConvProg prog(m_services.job, m_services.counters, &dlg);
    // BuildBatch fills prog with the file's task; Attach then ties it to the dialog, and showing
    // the dialog starts the batch that the hook holds.
    ASSERT_TRUE(BuildBatch(m_settings, {ReadFileRow(Fixture("short.m4a"))}, false, prog));
    dlg.Attach(prog);
    // Set before showing, so the batch thread parks at BatchStarting as soon as it begins and the
    // batch stays running until Cancel stops it.
    HoldBatchUntilStopped(prog, m_services.job);
    ShowAndSettle(dlg);

    // Counts the paints of a control while it is disabled, which it is only once Yes is given.
    class DisabledPaints : public QObject
    {
    public:
        bool eventFilter(QObject *pWatched, QEvent *pEvent) override
        {
            // Returning false lets every event through; the filter only counts.
            if (pEvent->type() == QEvent::Paint && !static_cast<QWidget *>(pWatched)->isEnabled())
                ++m_nPaints;
            return false;
        }
        int m_nPaints = 0;
    } paints;
    Button(dlg, IDCANCEL)->installEventFilter(&paints);
    // The checks below rely on the click's handling having run to its end, including the question,
    // the wait and the close.
    QTest::mouseClick(Button(dlg, IDCANCEL), Qt::LeftButton);
    // The window has closed, so every paint counted came before its wait ended.
    EXPECT_FALSE(dlg.isVisible());
    // After the close, the title is left at the aborting text, which shows the dialog entered that
    // state.
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Aborting, Please Wait..."));
    EXPECT_GT(paints.m_nPaints, 0);
}

TEST_F(ProgressDialog, EscAndEnterNeverCloseAndTheCloseBoxAsks)
{
    CConvProgDlg dlg(m_shell, m_messages);
    CConvProg prog(m_services.job, m_services.counters, &dlg);
    ASSERT_TRUE(BuildBatch(m_settings, {ReadFileRow(Fixture("short.m4a"))}, false, prog));
    dlg.Attach(prog);
    HoldBatchUntilStopped(prog, m_services.job);
    ShowAndSettle(dlg);
    // Focus is placed in turn on the dialog and on three of its controls, since Escape or Enter
    // could be handled at either level.
    for (QWidget *pTarget : {static_cast<QWidget *>(&dlg), GetDlgItem(dlg, IDC_PAUSE),
                             GetDlgItem(dlg, IDCANCEL), GetDlgItem(dlg, IDC_LOG)}) {
        pTarget->setFocus();
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(pTarget, key);
            EXPECT_TRUE(dlg.isVisible()) << pTarget->objectName().toStdString() << " " << key;
        }
    }
    // Pause still reads Pause, so none of the keys paused the batch, and no question was asked.
    EXPECT_EQ(Text(dlg, IDC_PAUSE), QStringLiteral("Pause"));
    EXPECT_TRUE(m_messages.m_texts.isEmpty());

    // Answering No at the close box keeps the dialog open and the batch running, not paused; Yes
    // then closes the dialog and stops the batch.
    m_messages.m_answer = MsgResult::No;
    dlg.close();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(m_messages.m_texts, QStringList{kQuestion});
    EXPECT_TRUE(prog.IsRunning());
    EXPECT_FALSE(prog.IsPaused());
    m_messages.m_answer = MsgResult::Yes;
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(prog.IsRunning());
}

TEST_F(ProgressDialog, LogRowsTakeTheirColoursAndTheNewestStaysInView)
{
    // A dark desktop theme: light text on dark ground, which the light rows must not take.
    const QPalette oldPalette = QApplication::palette();
    QPalette dark(QColor(40, 40, 40));
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    const auto restore = qScopeGuard([&] { QApplication::setPalette(oldPalette); });
    CConvProgDlg dlg(m_shell, m_messages);
    ShowAndSettle(dlg);
    CConvProg prog(m_services.job, m_services.counters, &dlg);
    const auto log = [&prog](const QString &strText, int nSeverity) {
        static_cast<IBatchReport &>(prog).BatchLog(strText, nSeverity, -1);
    };
    // Information blue, warning dark red, error red, anything else dark on the light rows.
    const std::pair<int, QColor> severities[] = {
        {0, QColor(0, 0, 255)}, {1, QColor(153, 0, 0)}, {2, QColor(255, 0, 0)}, {7, Qt::black}};
    // Sixty lines cycle through the four severities and overflow the visible rows, so the checks
    // further down can prove that the view scrolled.
    for (int i = 0; i < 60; ++i)
        log(QStringLiteral("line %1").arg(i), severities[i % 4].first);
    CConvLogList *pLog = Log(dlg);
    ASSERT_EQ(pLog->topLevelItemCount(), 60);
    for (int i = 0; i < 8; ++i) {
        const QTreeWidgetItem *pItem = pLog->topLevelItem(i);
        // Severity is stored as UserRole data on column 0, including 7, which has no colour of its
        // own.
        EXPECT_EQ(pItem->data(0, Qt::UserRole).toInt(), severities[i % 4].first);
        // Rows alternate white and a pale blue, starting with white on row 0, whatever the
        // application palette is.
        const QColor background = i % 2 ? QColor(243, 245, 252) : QColor(Qt::white);
        for (int nColumn = 1; nColumn < 4; ++nColumn) {
            EXPECT_EQ(pItem->foreground(nColumn).color(), severities[i % 4].second) << i;
            EXPECT_EQ(pItem->background(nColumn).color(), background) << i;
        }
    }
    EXPECT_EQ(pLog->topLevelItem(59)->text(3), QStringLiteral("line 59"));
    // The log carries its own light palette, a white base and black text, in spite of the dark
    // application palette.
    EXPECT_EQ(pLog->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(pLog->palette().color(QPalette::Text), QColor(Qt::black));
    // Lets the scroll to the newest row take effect before measuring: row 59 must be fully in view
    // and row 0 out of it.
    QCoreApplication::processEvents();
    const QRect rcView = pLog->viewport()->rect();
    EXPECT_TRUE(rcView.contains(pLog->visualItemRect(pLog->topLevelItem(59))));
    EXPECT_FALSE(rcView.intersects(pLog->visualItemRect(pLog->topLevelItem(0))));

    // The description column fits its longest text.
    const QString strLong(150, QLatin1Char('w'));
    log(strLong, 0);
    dlg.FitLogColumn();
    EXPECT_GE(pLog->header()->sectionSize(3), pLog->fontMetrics().horizontalAdvance(strLong));
    EXPECT_EQ(pLog->header()->sectionSize(2), 63);

    // A name's control characters show escaped, as the list and the terminal show them.
    log(QStringLiteral("Source:  /music/tab\there\x1b.m4a."), 0);
    EXPECT_EQ(pLog->topLevelItem(pLog->topLevelItemCount() - 1)->text(3),
              QStringLiteral("Source:  /music/tab\\there\\x1b.m4a."));

    // Clear empties the log; the next row is the first again, on white. (Attached only now, so
    // that opening the window started no batch.)
    dlg.Attach(prog);
    // Clear also restarts the alternation, so the next row gets row 0's white background.
    QTest::mouseClick(Button(dlg, IDC_CLEAR), Qt::LeftButton);
    EXPECT_EQ(pLog->topLevelItemCount(), 0);
    log(QStringLiteral("after"), 1);
    EXPECT_EQ(pLog->topLevelItem(0)->background(3).color(), QColor(Qt::white));
}

TEST_F(ProgressDialog, ControlsFollowTheWindowsSize)
{
    CConvProgDlg dlg(m_shell, m_messages);
    ShowAndSettle(dlg);
    const QSize szBefore = dlg.size();
    const auto rect = [&dlg](int nId) { return GetDlgItem(dlg, nId)->geometry(); };
    // Controls that stretch keep their left edge and take the full 100 extra pixels of width.
    const int widened[] = {1071,       1072,           IDC_CURRENT_BAR, IDC_OVERALL_BAR,
                           IDC_SOURCE, IDC_DESTINATION};
    // Centred controls keep the same fraction of the width: a centre at x 200 in a 600-wide dialog
    // should sit near x 233 at 700, within 1.5 pixels.
    const int centred[] = {1076,      IDC_CURRENT_DONE, 1089,    IDC_OVERALL_ETA,
                           IDC_CLEAR, IDC_PAUSE,        IDCANCEL};
    const int atFoot[] = {IDC_CLEAR, IDC_PAUSE, IDCANCEL};
    std::map<int, QRect> before;
    for (const int nId : {1071, 1072, 1073, 1074, 1092, 1093, 1076, 1080, 1089, 1091, 1096, 1075, 2,
                          1003, 1094, 1095})
        before[nId] = rect(nId);

    dlg.resize(szBefore + QSize(100, 50));
    // The new size may be applied later by the window system, so the test polls until it holds.
    ASSERT_TRUE(Eventually([&] { return dlg.size() == szBefore + QSize(100, 50); }));
    for (const int nId : widened)
        EXPECT_EQ(rect(nId), before[nId].adjusted(0, 0, 100, 0)) << nId;
    for (const int nId : centred) {
        const double fBefore = before[nId].center().x() / double(szBefore.width());
        const double fAfter = rect(nId).center().x() / double(dlg.width());
        EXPECT_NEAR(fAfter, fBefore, 1.5 / dlg.width()) << nId;
        EXPECT_EQ(rect(nId).size(), before[nId].size()) << nId;
    }
    // The buttons move down by the full 50 pixels, while the control checked next keeps its top.
    for (const int nId : atFoot)
        EXPECT_EQ(rect(nId).top(), before[nId].top() + 50) << nId;
    EXPECT_EQ(rect(1089).top(), before[1089].top());
    // The log takes both the extra width and the extra height.
    EXPECT_EQ(rect(IDC_LOG), before[IDC_LOG].adjusted(0, 0, 100, 50));
    for (const int nId : {1094, 1095})
        EXPECT_EQ(rect(nId), before[nId]) << nId;
}

// The log's description column reaches the list's right edge at any width of the window; fitted
// to a text wider than that, it keeps the text's width and the list scrolls.
TEST_F(ProgressDialog, LogDescriptionFollowsTheWindowsWidth)
{
    CConvProgDlg dlg(m_shell, m_messages);
    ShowAndSettle(dlg);
    CConvLogList &log = *Log(dlg);
    // The right edge of column 3 in viewport coordinates; when it equals the viewport width, the
    // last column ends exactly at the list's edge.
    const auto descriptionEnd = [&log] {
        return log.header()->sectionViewportPosition(3) + log.header()->sectionSize(3);
    };
    const QSize szBefore = dlg.size();
    // The widths grow and then shrink, so the column has to follow the window in both directions.
    for (const int nWider : {0, 300, 120}) {
        dlg.resize(szBefore + QSize(nWider, 0));
        ASSERT_TRUE(Eventually([&] { return dlg.width() == szBefore.width() + nWider; }));
        EXPECT_EQ(descriptionEnd(), log.viewport()->width()) << nWider;
    }
    CConvProg prog(m_services.job, m_services.counters, &dlg);
    const QString strLong(300, QLatin1Char('w'));
    static_cast<IBatchReport &>(prog).BatchLog(strLong, 0, -1);
    dlg.FitLogColumn();
    dlg.resize(szBefore + QSize(200, 0));
    ASSERT_TRUE(Eventually([&] { return dlg.width() == szBefore.width() + 200; }));
    EXPECT_GE(log.header()->sectionSize(3), log.fontMetrics().horizontalAdvance(strLong));
    // Once fitted to a wider text, the column reaches past the viewport, which is what makes the
    // list scroll sideways.
    EXPECT_GT(descriptionEnd(), log.viewport()->width());
}

TEST_F(ProgressDialog, KeepsItsPlacement)
{
    // The placement is offset from the primary screen's top-left corner, so it lies on that
    // screen.
    const QRect rcScreen = QGuiApplication::primaryScreen()->geometry();
    QRect rcPlaced;
    {
        CConvProgDlg dlg(m_shell, m_messages);
        ShowAndSettle(dlg);
        rcPlaced = QRect(rcScreen.topLeft() + QPoint(70, 80), dlg.size() + QSize(40, 30));
        dlg.setGeometry(rcPlaced);
        ASSERT_TRUE(Eventually([&] { return dlg.geometry() == rcPlaced; }));
    }
    EXPECT_TRUE(GetProfileBinary(QStringLiteral("Position"), kPlacementKey).has_value());
    // A new dialog must come back at the stored geometry, size included.
    CConvProgDlg dlg(m_shell, m_messages);
    ShowAndSettle(dlg);
    EXPECT_TRUE(Eventually([&] { return dlg.geometry() == rcPlaced; }));
}

} // namespace
