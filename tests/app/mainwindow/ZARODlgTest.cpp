/*
 * Drives the main window through the MainDlgTest fixture. Each test builds the dialog with Dlg()
 * or Start(), fills the list with Load() from fixture files or copies, then runs commands. It
 * checks the status panes, the list model and the recording fakes for message boxes, shell,
 * dialogs, conversion runs and exit. StatusTextTest checks the two status-text functions on their
 * own over a table of inputs. The fakes accumulate across calls within a test, so assertions often
 * count growth of m_runs or m_texts, and m_texts is cleared between steps to keep checks apart.
 * HandWrittenConfigKeepsItsLines also runs the command-line program, and
 * TooLittleFreeSpaceAsksFirst mounts a tmpfs.
 */
#include "MainDlgTest.h"
#include "filelist/FileListColumns.h"
#include "filelist/StatusTexts.h"
#include "filelist/reportlist/FakeReportView.h"
#include "filelist/reportlist/ListStateCodec.h"
#include "filelist/reportlist/ReportColours.h"
#include "platform/PathBytes.h"
#include "platform/StateStore.h"
#include "settings/EncoderSettings.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

namespace
{

// One row of the formatting table: the inputs given to both functions and the exact text each must
// return for them.
struct TextCase {
    int32_t nCount;
    double dSizeMB;
    double dDuration;
    const char *total;
    const char *selection;
};

class StatusTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(StatusTextTest, ShowsCountSizeAndWholeSeconds)
{
    // Both functions get the same three inputs and differ only in the wording around them, e.g. 2
    // files, 3.75 MB and 209.82 s give the total line and the same figures after "selected,".
    const TextCase &c = GetParam();
    EXPECT_EQ(TotalText(c.nCount, c.dSizeMB, c.dDuration), QString::fromLatin1(c.total));
    EXPECT_EQ(SelectionText(c.nCount, c.dSizeMB, c.dDuration), QString::fromLatin1(c.selection));
}

// The cases pin the edge rules. Zero files prints only a phrase. Durations drop their fraction:
// 209.82 s is 3 min 29 s, shown 00:03:29. Hours run past two digits: 360000.9 s is 100:00:00.
// Sizes round to two places, so 0.004 MB shows 0.00. Tiny negative sums print as plain zeros.
INSTANTIATE_TEST_SUITE_P(
    Totals, StatusTextTest,
    ::testing::Values(TextCase{0, 0, 0, "No file", "No file selected"},
                      TextCase{2, 3.75, 209.82, "2 file(s)   3.75 MB   00:03:29",
                               "2 file(s) selected, 3.75 MB   00:03:29"},
                      TextCase{1, 0.004, 360000.9, "1 file(s)   0.00 MB   100:00:00",
                               "1 file(s) selected, 0.00 MB   100:00:00"},
                      // What subtracting leaves of sums that should be zero.
                      TextCase{1, -1e-15, -1e-12, "1 file(s)   0.00 MB   00:00:00",
                               "1 file(s) selected, 0.00 MB   00:00:00"}));

TEST_F(MainDlgTest, FirstStartShowsDefaultsAndCreatesTheSettingsFile)
{
    // The first call builds the window, which must already have created Config.ini under the
    // redirected config home.
    Dlg();
    EXPECT_TRUE(QFileInfo(m_configHome.Path() + QStringLiteral("/Sonwick/Config.ini")).isFile());
    // The default bitrate index is 11, which the settings pane below renders as CBR 128 kbps.
    EXPECT_EQ(Dlg().Settings().nBitrateIndex, 11);
    // With an empty list both count panes are blank rather than showing the no-file phrases.
    EXPECT_EQ(Pane(PANE_TOTALS), QString());
    EXPECT_EQ(Pane(PANE_SELECTION), QString());
    EXPECT_EQ(Pane(PANE_SETTINGS),
              QStringLiteral("  MP3:  CBR 128 kbps; Automatic Frequency; Automatic Channel;"));
    // The settings pane's tooltip repeats the pane text.
    EXPECT_EQ(m_view.m_paneTips[PANE_SETTINGS], Pane(PANE_SETTINGS));
    const CColumnStates &columns = Dlg().List().Columns();
    // Every column starts visible at its default width scaled by the view, so the expected value
    // goes through the same ScaledColumnWidth call.
    for (int nColumn = 0; nColumn < FILELIST_COLUMN_COUNT; ++nColumn) {
        EXPECT_TRUE(columns.IsVisible(nColumn));
        EXPECT_EQ(columns.Width(nColumn),
                  m_view.ScaledColumnWidth(g_arrDefaultColumnWidths[size_t(nColumn)]));
    }
    // The default sort is by name alone with direction value 1; after two header clicks the close
    // test expects 0.
    EXPECT_EQ(Dlg().List().Model().SortKeys(), (std::vector<ColumnSortInfo>{{COL_NAME, 1}}));
    EXPECT_TRUE(Dlg().List().ShowsHint());
    EXPECT_TRUE(m_messages.m_texts.isEmpty());
}

TEST_F(MainDlgTest, SettingsFolderThatCannotBeMadeIsReportedAndStartUpGoesOn)
{
    // A plain file stands where the config home should be, so creating the Sonwick folder beneath
    // it must fail.
    QFile blocker(m_files.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    TempConfigHome::Redirect(blocker.fileName());
    Dlg();
    // Exactly one message reports the failed folder; the window still builds its settings summary
    // and all list columns.
    ASSERT_EQ(m_messages.m_texts.size(), 1);
    EXPECT_EQ(m_messages.m_texts[0],
              QStringLiteral("Fail to create folder %1/Sonwick !!").arg(blocker.fileName()));
    EXPECT_FALSE(Pane(PANE_SETTINGS).isEmpty());
    EXPECT_EQ(Dlg().List().Model().columnCount(), FILELIST_COLUMN_COUNT);
}

TEST_F(MainDlgTest, CloseStoresEverythingAndTheNextStartRestoresIt)
{
    Load(Fixtures({"stereo44.m4a", "mono22.m4a"}));
    CReportList &list = Dlg().List();
    // Widths change before the columns are hidden, so the restart can check that a hidden column
    // keeps its stored width.
    list.OnColumnResized(COL_SIZE, 140);
    list.OnColumnResized(COL_TYPE, 77);
    list.ShowColumn(COL_TYPE, false);
    list.ShowColumn(COL_DURATION, false);
    // Two clicks on the same header reverse the sort; the restored first key below carries
    // direction 0.
    list.OnHeaderClicked(COL_SIZE);
    list.OnHeaderClicked(COL_SIZE); // descending
    Dlg().Settings().nBitrateIndex = 4;

    // A first close request returns true, saves the window placement once and asks to exit with
    // code 0.
    ASSERT_TRUE(Dlg().OnClose());
    EXPECT_EQ(m_fakes.exit.m_exitCodes, std::vector<int>{0});
    EXPECT_EQ(m_view.m_nPlacementSaves, 1);
    // Once closing has begun, a further close returns false and adds no exit request, and
    // conversion is refused as well.
    EXPECT_FALSE(Dlg().OnClose()) << "a second close request is ignored";
    EXPECT_EQ(m_fakes.exit.m_exitCodes.size(), 1u);
    m_fakes.conversion.m_runs.clear();
    Dlg().StartConversion(false);
    EXPECT_TRUE(m_fakes.conversion.m_runs.empty()) << "nothing converts while closing";
    // The first dialog is destroyed before Start(), so the next one can only know what the first
    // one stored.
    m_pDlg.reset();

    auto pNext = Start();
    EXPECT_EQ(pNext->Settings().nBitrateIndex, 4);
    const CColumnStates &columns = pNext->List().Columns();
    EXPECT_FALSE(columns.IsVisible(COL_TYPE));
    EXPECT_FALSE(columns.IsVisible(COL_DURATION));
    EXPECT_EQ(columns.StoredWidth(COL_TYPE), 77) << "a hidden column keeps its width";
    // COL_DURATION was hidden but never resized, so it keeps the scaled default width.
    EXPECT_EQ(columns.StoredWidth(COL_DURATION),
              m_view.ScaledColumnWidth(g_arrDefaultColumnWidths[COL_DURATION]));
    EXPECT_EQ(columns.Width(COL_SIZE), 140);
    EXPECT_EQ(pNext->List().Model().SortKeys().front(), (ColumnSortInfo{COL_SIZE, 0}));
}

// A Config.ini written by hand keeps every line the program does not own, byte for byte and in
// order, through a window session and through `sonwick-cli --save -b 192`: only the program's own
// keys change or join, a session that changes nothing writes nothing, and a read-only file is
// never replaced but reported (once by the window; by the command line with status 1).
TEST_F(MainDlgTest, HandWrittenConfigKeepsItsLines)
{
    // Config.ini sits in the Sonwick folder under the redirected config home.
    const QString strConfig = m_configHome.Path() + QStringLiteral("/Sonwick/Config.ini");
    const QByteArray folder = QFile::encodeName(m_files.path()) + "/M\xfcsik";
    const QByteArray output = "; Einstellungen f\xfcr Sonwick\n[OUTPUT]\nDesDir=" + folder + "\n";
    const QByteArray rest = "\n[Fremd]\nschl\xfcssel = \xe9t\xe9\n[mp3]\n";
    // hand is the file as written by hand: a comment line, the OUTPUT section, a foreign section,
    // and an mp3 section with a key spaced around "=".
    const QByteArray hand = output + rest + "lamebits = 7\n";
    // changed is what a saving session must produce. The program's missing OUTPUT keys follow
    // DesDir inside their own section. lamebits is rewritten in unspaced key=value form, the
    // missing mp3 keys follow it, and a Batch section is added at the end. The comment line and
    // the foreign section stay byte for byte.
    const QByteArray changed =
        output + "KeepFolders=0\nNamePattern=\nFatSafe=0\nSplitChapters=0\nSplitMinutes=0\n" +
        rest +
        "lamebits=13\nLameChannel=0\nFreq=0\nCopyTags=1\nReplayGain=1\nNormalize=0\n[Batch]"
        "\nKeepGoing="
        "0\nSkipExisting=0\n";
    // The refusal text names the config path and ends in the system's permission error.
    const QString strRefused = QStringLiteral("An error occurred while saving settings! ") +
                               strConfig + QStringLiteral(": Permission denied");
    // There are three ways of touching the file: a window session that changes nothing, one that
    // sets bitrate index 13, and the command-line program saving -b 192. Both saving routes must
    // yield the same bytes.
    enum class Session { Window, WindowChoosing192, CliSaving192 };
    // Each case pairs a session with writable or read-only mode and the exact bytes expected
    // afterwards; every read-only case expects the hand-written file unchanged.
    const struct {
        Session session;
        bool bReadOnly;
        QByteArray expected;
    } cases[] = {
        {Session::Window, false, hand},           {Session::WindowChoosing192, false, changed},
        {Session::CliSaving192, false, changed},  {Session::Window, true, hand},
        {Session::WindowChoosing192, true, hand}, {Session::CliSaving192, true, hand},
    };
    // Reads the config file's inode. A save that writes a new file and renames it over the old one
    // gives a new inode, so an unchanged inode shows the file was not replaced.
    const auto inode = [&] {
        struct stat st {
        };
        ::stat(QFile::encodeName(strConfig).constData(), &st);
        return st.st_ino;
    };
    for (const auto &c : cases) {
        // The case index comes from the pointer offset into cases and is streamed into every
        // failure message.
        const int nCase = int(&c - cases);
        // Each case starts from a fresh copy of the hand-written file, whatever the previous case
        // did to it.
        QFile::remove(strConfig);
        QDir().mkpath(QFileInfo(strConfig).path());
        {
            QFile file(strConfig);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(hand);
        }
        if (c.bReadOnly) {
            ASSERT_TRUE(QFile::setPermissions(strConfig, QFile::ReadOwner | QFile::ReadGroup |
                                                             QFile::ReadOther));
        }
        const auto before = inode();
        m_messages.m_texts.clear();
        if (c.session == Session::CliSaving192) {
            // The command-line program is started with this process's environment. When refused it
            // must exit with 1 and print two stderr lines (the save error, then what was not
            // saved); otherwise it exits 0 and prints nothing.
            QProcess cli;
            cli.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
            cli.start(QStringLiteral(SONWICK_CLI),
                      {QStringLiteral("--save"), QStringLiteral("-b"), QStringLiteral("192")});
            // The wait is bounded at 60 s so a hung program fails the test instead of blocking it.
            ASSERT_TRUE(cli.waitForFinished(60000));
            const QString strErr = QString::fromLocal8Bit(cli.readAllStandardError());
            EXPECT_EQ(cli.exitCode(), c.bReadOnly ? 1 : 0) << nCase;
            EXPECT_EQ(strErr, c.bReadOnly ? QStringLiteral("sonwick-cli: ") + strRefused +
                                                QStringLiteral("\nsonwick-cli: not saved: 192 "
                                                               "kbit/s\n")
                                          : QString())
                << nCase;
        } else {
            // Window session: the folder read from the file must come back as the same bytes plus
            // a trailing slash.
            auto pDlg = Start();
            EXPECT_EQ(PathToBytes(pDlg->Settings().strOutputFolder), folder + "/") << nCase;
            if (c.session == Session::WindowChoosing192)
                pDlg->Settings().nBitrateIndex = 13;
            ASSERT_TRUE(pDlg->OnClose());
            // Only a session that changed something writes, so only the read-only case with index
            // 13 reports, and exactly once; an unchanged session stays silent even on a read-only
            // file.
            const bool bRefused = c.bReadOnly && c.session == Session::WindowChoosing192;
            EXPECT_EQ(m_messages.m_texts, bRefused ? QStringList{strRefused} : QStringList())
                << nCase;
        }
        QFile file(strConfig);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.expected) << nCase;
        // Where the file must stay as written, the unchanged inode also rules out a rewrite that
        // put identical bytes into a new file.
        if (c.expected == hand) {
            EXPECT_EQ(inode(), before) << nCase << ": written again";
        }
        // Owner write is restored so that no read-only file is left for the next case or for
        // cleanup.
        QFile::setPermissions(strConfig, QFile::ReadOwner | QFile::WriteOwner);
    }
}

// Before the progress window opens, a batch that needs more than the output folder's file system
// has free asks whether to convert anyway; No converts nothing. A batch that fits asks nothing.
TEST_F(MainDlgTest, TooLittleFreeSpaceAsksFirst)
{
    const QString strOut = m_files.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(strOut));
    const QByteArray mountPoint = QFile::encodeName(strOut);
    // A 2 MB tmpfs on the output folder gives a known amount of free space; mounting needs
    // privileges, and without them the test is skipped.
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=2m") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // A lazy detach lets the unmount succeed even if something still holds the mount when the test
    // ends.
    const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });
    QStringList paths;
    // Three copies of the same long file make a batch whose estimate, about 2.x MB per the regex
    // below, exceeds the 2.0 MB free.
    for (const char *pszName : {"/a.m4a", "/b.m4a", "/c.m4a"}) {
        paths << m_files.path() + QLatin1String(pszName);
        ASSERT_TRUE(QFile::copy(Fixture("long60.m4a"), paths.back()));
    }
    Load(paths);
    Dlg().Settings().strOutputFolder = strOut + QLatin1Char('/');

    // Answering No gives one question with No as the default button, and no run starts.
    m_messages.m_answer = MsgResult::No;
    Dlg().StartConversion(false);
    ASSERT_EQ(m_messages.m_texts.size(), 1);
    // The folder path is regex-escaped because it is matched inside the pattern; the estimate is
    // matched with one decimal of any value.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^The MP3 files need about 2\\.\\d MB; %1/ has "
                                                  "2\\.0 MB free\\. Convert anyway\\?$")
                                       .arg(QRegularExpression::escape(strOut)))
                    .match(m_messages.m_texts[0])
                    .hasMatch())
        << m_messages.m_texts[0].toStdString();
    EXPECT_EQ(m_messages.m_buttons[0], MsgButtons::YesNoDefaultNo) << "Enter converts nothing";
    EXPECT_TRUE(m_fakes.conversion.m_runs.empty());

    // Yes: the question is asked a second time, and now the batch runs.
    m_messages.m_answer = MsgResult::Yes;
    Dlg().StartConversion(false);
    EXPECT_EQ(m_messages.m_texts.size(), 2);
    ASSERT_EQ(m_fakes.conversion.m_runs.size(), 1u);

    // Converting only row 1 needs less than the free space, so no question is added and the run
    // goes ahead.
    Select({1});
    Dlg().StartConversion(true);
    EXPECT_EQ(m_messages.m_texts.size(), 2);
    EXPECT_EQ(m_fakes.conversion.m_runs.size(), 2u);
}

TEST_F(MainDlgTest, RemoveCommandsKeepTheTotals)
{
    Load(Fixtures({"long60.m4a", "mono22.m4a", "short.m4a", "stereo44.m4a"}));
    const CReportModel &model = Dlg().List().Model();
    // Rows 0 and 2 are the ones that will remain; their records are copied now, so their sums give
    // the expected totals after removal.
    const FileListEntry kept0 = *model.GetItemRecord(0), kept2 = *model.GetItemRecord(2);

    Dlg().OnRemoveSelected();
    EXPECT_EQ(Dlg().FileCount(), 4) << "no selection removes nothing";
    EXPECT_EQ(Pane(PANE_SELECTION), QStringLiteral("No file selected"));

    // Rows 1 and 3 are removed. The totals are recomputed from what is left, the list is redrawn,
    // and the busy flag is lowered again.
    Select({1, 3});
    Dlg().OnRemoveSelected();
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("long60.m4a"), QStringLiteral("short.m4a")}));
    EXPECT_EQ(Dlg().FileCount(), 2);
    // The size is compared with a tolerance because it is a sum of doubles.
    EXPECT_NEAR(Dlg().TotalSizeMB(), kept0.dSizeMB + kept2.dSizeMB, 1e-9);
    EXPECT_EQ(Pane(PANE_TOTALS),
              TotalText(2, kept0.dSizeMB + kept2.dSizeMB, kept0.dDuration + kept2.dDuration));
    EXPECT_TRUE(m_view.m_bListRedraw);
    EXPECT_FALSE(Dlg().IsBusy());
    // The rows alternate again, and the sorted column keeps its tint.
    for (int nRow = 0; nRow < 2; ++nRow)
        for (const int nColumn : {COL_NAME, COL_PATH})
            EXPECT_EQ(model.index(nRow, nColumn).data(CReportModel::BackColourRole).toUInt(),
                      RowBackground(nRow, false, nColumn == COL_NAME))
                << nRow << "," << nColumn;

    // Select All then Remove All: the list empties and both panes fall back to their no-file
    // phrases.
    Dlg().OnSelectAll();
    EXPECT_EQ(Pane(PANE_SELECTION),
              SelectionText(2, kept0.dSizeMB + kept2.dSizeMB, kept0.dDuration + kept2.dDuration));
    Dlg().OnRemoveAll();
    EXPECT_EQ(Dlg().List().Model().rowCount(), 0);
    EXPECT_EQ(Pane(PANE_TOTALS), QStringLiteral("No file"));
    EXPECT_EQ(Pane(PANE_SELECTION), QStringLiteral("No file selected"));
}

// A refused rename says why on a second line, and the row keeps the old name while the box is
// open; taking the .m4a extension off is asked first, and No gives the edit back as typed.
TEST_F(MainDlgTest, RenameChangesTheFileOnDiskOrPutsTheOldNameBack)
{
    // The fake view supplies the text "typed" into the in-place editor; the list reads it when an
    // edit ends.
    CFakeReportView editor;
    Dlg().List().SetView(&editor);
    const QStringList paths = Copies({"short.m4a", "stereo44.m4a"});
    // The subfolder exists so that "sub/short.m4a" names a real target, which shows the slash is
    // refused rather than moving the file.
    ASSERT_TRUE(QDir(m_files.path()).mkdir(QStringLiteral("sub")));
    Load(paths);
    CReportList &list = Dlg().List();

    Dlg().OnRename();
    EXPECT_FALSE(list.Editor().IsEditing()) << "nothing is selected";

    const QString strFail = QStringLiteral("Fail to Rename File!\n");
    const QString strAsk = QStringLiteral("The new name has no .m4a extension. Rename it anyway?");
    struct Case {
        QString strNew;
        bool bRenamed;
        QStringList messages;
    };
    // Each case is typed over row 0, which holds short.m4a until the last case renames it, so the
    // only success comes last. The 300-character name exceeds the usual 255-byte file-name limit,
    // and its message is the system's error text.
    const Case cases[] = {
        {QStringLiteral("stereo44.m4a"),
         false, // taken: never replaced
         {strFail + QStringLiteral("A file or folder named \"stereo44.m4a\" exists already.")}},
        {QStringLiteral("sub/short.m4a"),
         false,
         {strFail + QStringLiteral("\"/\" is not allowed in a name.")}},
        {QString(300, QLatin1Char('k')) + QStringLiteral(".m4a"),
         false,
         {strFail + QStringLiteral("File name too long")}},
        {QString(), false, {strFail + QStringLiteral("A name cannot be empty.")}},
        {QStringLiteral("kurz \u00e9\u65e5\u672c.mp3"), true, {strAsk}},
    };
    // Yes answers the extension question, so the .mp3 case is renamed.
    m_messages.m_answer = MsgResult::Yes;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.strNew.toStdString());
        m_messages.m_texts.clear();
        const QString strOld = list.Model().GetItemText(0, COL_NAME);
        QStringList shownWithBox;
        // This runs while a message box is shown and records row 0's name at that moment, which
        // must still be the old one.
        m_messages.m_whileShown = [&] { shownWithBox << list.Model().GetItemText(0, COL_NAME); };
        // Rename only edits a selected row, as the empty-selection check above shows, so row 0 is
        // selected and focused before each case.
        list.States().SetItemStates(0, STATE_SELECTED | STATE_FOCUSED);
        Dlg().OnRename();
        ASSERT_TRUE(list.Editor().IsEditing());
        editor.m_strTyped = c.strNew;
        // EndEdit(true) commits the typed text, which starts the rename.
        list.Editor().EndEdit(true);
        const QString strExpected = c.bRenamed ? c.strNew : strOld;
        EXPECT_EQ(list.Model().GetItemText(0, COL_NAME), strExpected);
        // The type column stays M4A even when the new name ends in .mp3.
        EXPECT_EQ(list.Model().GetItemText(0, COL_TYPE), QStringLiteral("M4A"));
        // Whichever name is expected must hold a file of short.m4a's size, so a refused rename
        // left the file intact.
        EXPECT_EQ(QFileInfo(m_files.filePath(strExpected)).size(),
                  QFileInfo(Fixture("short.m4a")).size());
        EXPECT_EQ(QFileInfo::exists(m_files.filePath(strOld)), !c.bRenamed);
        EXPECT_EQ(m_messages.m_texts, c.messages);
        // One old name is recorded for each message shown, and none when no box appears.
        EXPECT_EQ(shownWithBox, QStringList(c.messages.size(), strOld));
    }
    // The "taken" case did not overwrite stereo44.m4a, and nothing was moved into sub.
    EXPECT_EQ(QFileInfo(paths[1]).size(), QFileInfo(Fixture("stereo44.m4a")).size());
    EXPECT_FALSE(QFileInfo::exists(m_files.filePath(QStringLiteral("sub/short.m4a"))));

    // No to the question: nothing is renamed and the edit is open again on what was typed.
    m_messages.m_texts.clear();
    m_messages.m_whileShown = nullptr;
    m_messages.m_answer = MsgResult::No;
    const int nStereo = Names().indexOf(QStringLiteral("stereo44.m4a"));
    // All rows are unselected first, so the edit opens on stereo44.m4a only.
    list.States().SetItemStatesWhere(STATE_SELECTED, STATE_UNSELECTED);
    list.States().SetItemStates(nStereo, STATE_SELECTED | STATE_FOCUSED);
    Dlg().OnRename();
    editor.m_strTyped = QStringLiteral("stereo44.mp3");
    // Return commits through the key handler rather than EndEdit.
    list.OnKey(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(m_messages.m_texts, QStringList{strAsk});
    // The editor may reopen only after the message box returns, so the check polls until it is
    // open.
    ASSERT_TRUE(Eventually([&] { return list.Editor().IsEditing(); }));
    EXPECT_EQ(list.Editor().EditRow(), nStereo);
    EXPECT_EQ(editor.EditorText(), QStringLiteral("stereo44.mp3"));
    EXPECT_EQ(list.Model().GetItemText(nStereo, COL_NAME), QStringLiteral("stereo44.m4a"));
    EXPECT_TRUE(QFileInfo::exists(paths[1]));
    // A second Return with a .m4a name renames without asking, so the message list still holds
    // only the first question.
    editor.m_strTyped = QStringLiteral("stereo.m4a");
    list.OnKey(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(list.Model().GetItemText(nStereo, COL_NAME), QStringLiteral("stereo.m4a"));
    EXPECT_TRUE(QFileInfo::exists(m_files.filePath(QStringLiteral("stereo.m4a"))));
    EXPECT_EQ(m_messages.m_texts, QStringList{strAsk});
    // The list drops the stack-local editor before the test body ends.
    list.SetView(nullptr);
}

TEST_F(MainDlgTest, OpenHandsTheFileToTheShellOrOffersToRemoveIt)
{
    const QStringList paths = Copies({"short.m4a", "stereo44.m4a"});
    Load(paths);
    Dlg().OnOpen();
    EXPECT_TRUE(m_fakes.shell.m_opened.isEmpty()) << "nothing is selected";

    Select({1});
    Dlg().OnOpen();
    // Open passes the selected row's full path to the shell without any message.
    EXPECT_EQ(m_fakes.shell.m_opened, QStringList{paths[1]});
    EXPECT_TRUE(m_messages.m_texts.isEmpty());
    // When the shell reports no associated application, the window shows that text.
    m_fakes.shell.m_openResult = OpenFileResult::NoApplication;
    Dlg().OnOpen();
    EXPECT_EQ(m_messages.m_texts,
              QStringList{QStringLiteral(
                  "There is no application associated with the given file name extension.")});

    // With the file deleted, Open asks whether to remove the row. No keeps it and Yes removes it,
    // and the question appears both times.
    ASSERT_TRUE(QFile::remove(paths[1]));
    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        m_messages.m_texts.clear();
        m_messages.m_answer = answer;
        Dlg().OnOpen();
        EXPECT_EQ(m_messages.m_texts,
                  QStringList{QStringLiteral("File NOT Found!  Remove It from the List?")});
    }
    // Only the two earlier opens reached the shell; the missing file never did.
    EXPECT_EQ(m_fakes.shell.m_opened.size(), 2);
    EXPECT_EQ(Names(), QStringList{QStringLiteral("short.m4a")});
    const FileListEntry &kept = *Dlg().List().Model().GetItemRecord(0);
    EXPECT_EQ(Pane(PANE_TOTALS), TotalText(1, kept.dSizeMB, kept.dDuration));
    EXPECT_FALSE(Dlg().IsBusy());
}

TEST_F(MainDlgTest, PropertiesShowTheFilesDetails)
{
    Load(Fixtures({"stereo44.m4a", "not_mp4.m4a"}));
    // Row 1 is stereo44.m4a, since not_mp4.m4a sorts first by name.
    Select({1});
    Dlg().OnProperties();
    EXPECT_EQ(m_fakes.dialogs.m_strPropertiesTitle, QStringLiteral("stereo44.m4a Properties"));
    const std::vector<PropertyLine> &lines = m_fakes.dialogs.m_properties;
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], (PropertyLine{QStringLiteral("Name:"), QStringLiteral("stereo44.m4a")}));
    // The folder line is the file's absolute folder with a trailing slash.
    EXPECT_EQ(lines[1].strValue,
              QFileInfo(Fixture("stereo44.m4a")).absolutePath() + QLatin1Char('/'));
    // The size line ends with the exact byte count, grouped in the current locale's style.
    EXPECT_TRUE(lines[3].strValue.endsWith(
        QStringLiteral(" (%1 bytes)")
            .arg(QLocale().toString(QFileInfo(Fixture("stereo44.m4a")).size()))));
    EXPECT_EQ(lines[6], (PropertyLine{QStringLiteral("Frequency:"), QStringLiteral("44100 Hz")}));
    EXPECT_EQ(lines[7], (PropertyLine{QStringLiteral("Channels:"), QStringLiteral("2 (Stereo)")}));

    // After every row is unselected, only row 0 is chosen: a file that is not MP4 still gets
    // properties, ending in an audio line that says no AAC track was read.
    Dlg().List().States().SetItemStatesWhere(STATE_ANY, STATE_UNSELECTED);
    Select({0});
    Dlg().OnProperties();
    EXPECT_EQ(m_fakes.dialogs.m_properties.back(),
              (PropertyLine{QStringLiteral("Audio:"), QStringLiteral("No readable AAC track")}));
}

TEST_F(MainDlgTest, PopupOnlyOnARowAndDoubleClickConvertsTheSelection)
{
    Load(Fixtures({"stereo44.m4a", "mono22.m4a"}));
    // Row -1 is a click off every row, so no popup opens.
    Dlg().OnRightClick(-1);
    EXPECT_EQ(m_view.m_nPopups, 0);
    Dlg().OnRightClick(1);
    EXPECT_EQ(m_view.m_nPopups, 1);

    Dlg().OnDoubleClick();
    EXPECT_TRUE(m_fakes.conversion.m_runs.empty()) << "no row is selected";
    Select({1});
    Dlg().OnDoubleClick();
    ASSERT_EQ(m_fakes.conversion.m_runs.size(), 1u);
    // The run gets every row with a selected flag rather than only the selected ones, and
    // bSelectedOnly says which to convert. Row 1 carries stereo44's folder, name and sample rate
    // read from the file.
    const auto &run = m_fakes.conversion.m_runs[0];
    EXPECT_TRUE(run.bSelectedOnly);
    ASSERT_EQ(run.rows.size(), 2u);
    EXPECT_FALSE(run.rows[0].bSelected);
    EXPECT_TRUE(run.rows[1].bSelected);
    EXPECT_EQ(run.rows[1].strFolder + run.rows[1].strName, Fixture("stereo44.m4a"));
    EXPECT_EQ(run.rows[1].entry.nSampleRate, 44100u);
}

// Shift+F10 and the Menu key open the popup at the current row, and at none without one.
TEST_F(MainDlgTest, PopupKeyOpensThePopupAtTheCurrentRow)
{
    Dlg().OnPopupKey();
    EXPECT_TRUE(m_view.m_popupRows.empty()) << "an empty list has no current row";
    Load(Fixtures({"stereo44.m4a", "mono22.m4a", "short.m4a"}));
    // The focused row, not the mouse pointer, places the popup, so the pointer-popup count stays
    // 0.
    Dlg().List().States().SetItemStates(2, STATE_FOCUSED);
    Dlg().OnPopupKey();
    EXPECT_EQ(m_view.m_popupRows, std::vector<int>{2});
    EXPECT_EQ(m_view.m_nPopups, 0) << "not at the mouse pointer";
}

// With "Skip files that were converted before" a file whose MP3 is in the output folder (not
// empty) is left out of the batch, before its space is counted, and named in the log as the
// command line names it; a batch with nothing left converts nothing and says why.
TEST_F(MainDlgTest, SkipExistingLeavesOutTheFilesConvertedBefore)
{
    const QStringList paths = Copies({"mono22.m4a", "short.m4a", "stereo44.m4a"});
    Load(paths);
    QTemporaryDir out;
    Dlg().Settings().strOutputFolder = out.path() + QLatin1Char('/');
    // Writes an MP3 of the given content into the output folder, standing for an earlier
    // conversion.
    const auto writeMp3 = [&](const char *pszName, const QByteArray &content) {
        QFile mp3(out.filePath(QLatin1String(pszName)));
        ASSERT_TRUE(mp3.open(QIODevice::WriteOnly));
        mp3.write(content);
    };
    writeMp3("mono22.mp3", "ID3");
    writeMp3("short.mp3", {}); // an empty file is no converted file
    // The skip line names the source path and the MP3 found, the form the command line also uses.
    const QString strSkipped =
        QStringLiteral("skipped %1: %2/mono22.mp3 exists").arg(paths[0], out.path());
    const auto names = [](const std::vector<FileListRow> &rows) {
        QStringList list;
        for (const FileListRow &row : rows)
            list << row.strName;
        return list;
    };

    // With the option off, all three rows go in and nothing is listed as skipped.
    Dlg().StartConversion(false);
    ASSERT_EQ(m_fakes.conversion.m_runs.size(), 1u);
    EXPECT_EQ(names(m_fakes.conversion.m_runs[0].rows).size(), 3) << "off by default";
    EXPECT_TRUE(m_fakes.conversion.m_runs[0].skipped.isEmpty());

    Dlg().Settings().bSkipExisting = true;
    // With the option on, mono22 has a non-empty MP3 and is left out, while short's MP3 is empty,
    // so short stays in.
    Dlg().StartConversion(false);
    ASSERT_EQ(m_fakes.conversion.m_runs.size(), 2u);
    EXPECT_EQ(names(m_fakes.conversion.m_runs[1].rows),
              (QStringList{QStringLiteral("short.m4a"), QStringLiteral("stereo44.m4a")}));
    EXPECT_EQ(m_fakes.conversion.m_runs[1].skipped, QStringList{strSkipped});
    EXPECT_EQ(Names().size(), 3) << "the list keeps its rows";

    // Only the rows converted are looked at.
    Select({2});
    // Only stereo44, row 2, is converted here, and it has no MP3 yet, so nothing is skipped even
    // though mono22's MP3 still exists.
    Dlg().StartConversion(true);
    ASSERT_EQ(m_fakes.conversion.m_runs.size(), 3u);
    EXPECT_TRUE(m_fakes.conversion.m_runs[2].skipped.isEmpty());

    // Now every row has a non-empty MP3: no run starts and one message explains why.
    writeMp3("short.mp3", "ID3");
    writeMp3("stereo44.mp3", "ID3");
    Dlg().StartConversion(false);
    EXPECT_EQ(m_fakes.conversion.m_runs.size(), 3u);
    EXPECT_EQ(m_messages.m_texts,
              QStringList{QStringLiteral("Every file was converted before: its MP3 is in the "
                                         "output folder already.")});
}

// After the progress window the files that failed are the selection, so that Convert Selected
// tries exactly them again; a batch without failures leaves the selection as it was.
TEST_F(MainDlgTest, FilesThatFailedAreSelectedAfterTheBatch)
{
    Load(Fixtures({"mono22.m4a", "short.m4a", "stereo44.m4a", "mono8.m4a"}));
    const QStringList names = Names();
    // Row numbers come from the name order captured before the batch.
    const auto rowOf = [&](const char *pszName) {
        return int(names.indexOf(QLatin1String(pszName)));
    };
    // mono8 is selected beforehand, so the test can see the failed files replace that selection.
    Select({rowOf("mono8.m4a")});
    // The fake outcome lists the failed files and a set of counts. Read against the pane texts
    // here and in the next test, the first count shows as converted, the third as cut short, the
    // fourth as failed and the fifth as not converted.
    m_fakes.conversion.m_outcome = {{Fixture("stereo44.m4a"), Fixture("mono22.m4a")},
                                    {2, 0, 0, 2, 0}};
    Dlg().StartConversion(false);
    const CItemStates &states = Dlg().List().States();
    QStringList selected;
    // Walks every selected row by asking FindNextItem for the next one after the previous,
    // starting from -1.
    for (int nRow = states.FindNextItem(STATE_SELECTED, -1); nRow != -1;
         nRow = states.FindNextItem(STATE_SELECTED, nRow))
        selected << names[nRow];
    selected.sort();
    EXPECT_EQ(selected,
              (QStringList{QStringLiteral("mono22.m4a"), QStringLiteral("stereo44.m4a")}));
    // Focus goes to the lowest failed row.
    EXPECT_EQ(states.FindNextItem(STATE_FOCUSED, -1),
              std::min(rowOf("mono22.m4a"), rowOf("stereo44.m4a")));
    // The status bar says what became of the files until the selection changes.
    EXPECT_EQ(Pane(PANE_SELECTION), QStringLiteral("2 converted, 2 failed"));
    EXPECT_EQ(m_view.m_paneTips[PANE_SELECTION],
              QStringLiteral("Last conversion: 2 converted, 2 failed, 0 not converted"));

    // Convert Selected now hands exactly the two failed files to the run.
    Dlg().StartConversion(true);
    ASSERT_EQ(m_fakes.conversion.m_runs.size(), 2u);
    QStringList tried;
    for (const FileListRow &row : m_fakes.conversion.m_runs[1].rows)
        if (row.bSelected)
            tried << row.strName;
    tried.sort();
    EXPECT_EQ(tried, (QStringList{QStringLiteral("mono22.m4a"), QStringLiteral("stereo44.m4a")}));
    EXPECT_EQ(states.CountItems(STATE_SELECTED), 2) << "nothing failed this time";
}

// A cancel or a signal closes the progress window without a word; the status bar still says how
// many files were cut short and how many were never converted.
TEST_F(MainDlgTest, ACancelledConversionLeavesItsCountsInTheStatusBar)
{
    Load(Fixtures({"mono22.m4a", "short.m4a"}));
    // No files failed; the counts give converted 1, cut short 2 and not converted 3, and all three
    // appear in the pane.
    m_fakes.conversion.m_outcome = {{}, {1, 0, 2, 0, 3}};
    Dlg().StartConversion(false);
    EXPECT_EQ(Pane(PANE_SELECTION), QStringLiteral("1 converted, 2 cut short, 3 not converted"));
}

TEST_F(MainDlgTest, ConversionIsRefusedWhileTheListIsBusy)
{
    Load(Fixtures({"stereo44.m4a"}));
    // A raised busy flag blocks conversion; sorting lowers it without changing the one-row list.
    Dlg().List().Model().RaiseBusy();
    Dlg().StartConversion(false);
    EXPECT_TRUE(m_fakes.conversion.m_runs.empty());
    // A sort lowers the flag.
    Dlg().List().SortRows(0, 0, false);
    Dlg().StartConversion(false);
    ASSERT_EQ(m_fakes.conversion.m_runs.size(), 1u);
    EXPECT_FALSE(m_fakes.conversion.m_runs[0].bSelectedOnly);
    EXPECT_EQ(Names(), QStringList{QStringLiteral("stereo44.m4a")}) << "the list is as before";
}

// The options dialog shows what the name pattern makes of the selected row, else of the first
// row, by its tags; of a made-up track while the list is empty.
TEST_F(MainDlgTest, TheNameExampleIsTheSelectedOrFirstRow)
{
    EncoderSettings settings;
    settings.strNamePattern = QStringLiteral("%artist%/%track% %title%");
    // Each call opens the options dialog, whose fake keeps a function that computes the example
    // for given settings.
    const auto example = [&] {
        Dlg().OnOptions();
        return m_fakes.dialogs.m_nameExample(settings);
    };
    // With an empty list, the example is a made-up track with artist, track 03 and title.
    EXPECT_EQ(example(), QStringLiteral("Artist/03 Title.mp3"));
    Load(Fixtures({"tagged.m4a", "short.m4a"})); // listed by name: short.m4a first
    // With no selection, the first row by name is used; a file without these tags yields a
    // fallback artist and the file's base name.
    EXPECT_EQ(example(), QStringLiteral("Unknown Artist/short.mp3"));
    // A selected row takes precedence over the first row, and its tags keep their non-ASCII
    // characters.
    Select({1});
    EXPECT_EQ(example(), QStringLiteral("Some Artist/03 Ä é 日本.mp3"));
    // An empty pattern keeps the source's base name with .mp3.
    settings.strNamePattern.clear();
    EXPECT_EQ(example(), QStringLiteral("tagged.mp3"));
}

TEST_F(MainDlgTest, SettingsSummaryFollowsTheOptionsDialog)
{
    Dlg();
    // The fake options dialog runs this hook with the settings it edits and the reset callback.
    m_fakes.dialogs.m_duringOptions = [&](EncoderSettings &settings,
                                          const std::function<void()> &onReset) {
        EXPECT_EQ(&settings, &Dlg().Settings()) << "the dialog edits the window's settings";
        settings.nBitrateIndex = 7;
        settings.nFreqIndex = 5;
        settings.nChannelMode = 1;
        // onReset must refresh the settings pane while the dialog is still open.
        onReset();
        EXPECT_EQ(Pane(PANE_SETTINGS), QStringLiteral("  MP3:  CBR  64 kbps; 22050 Hz; Mono;"));
        settings.nChannelMode = 2; // chosen after the reset, then OK or Cancel
    };
    Dlg().OnOptions();
    EXPECT_EQ(m_fakes.dialogs.m_nOptions, 1);
    // After the dialog, the pane and its tooltip show the final settings, including the change
    // made after the reset.
    EXPECT_EQ(Pane(PANE_SETTINGS), QStringLiteral("  MP3:  CBR  64 kbps; 22050 Hz; Stereo;"));
    EXPECT_EQ(m_view.m_paneTips[PANE_SETTINGS], Pane(PANE_SETTINGS));
    // About only opens its dialog once.
    Dlg().OnAbout();
    EXPECT_EQ(m_fakes.dialogs.m_nAbout, 1);
}

} // namespace
