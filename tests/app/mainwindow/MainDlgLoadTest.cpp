#include "MainDlgTest.h"
#include "batch/BatchBuilder.h"
#include "filelist/ListAppendRowEvent.h"
#include "filelist/StatusTexts.h"
#include "filelist/reportlist/ReportColours.h"
#include "platform/MessageTarget.h"
#include "platform/PathBytes.h"
#include "support/ByteNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <chrono>
#include <new>
#include <thread>
#include <unistd.h>

// The main window's loads: its loader thread reads the chosen files and searches dropped folders
// while the window goes on, and a Cancel or a new load ends a running one.
namespace
{

TEST_F(MainDlgTest, LoadAddsRowsWithTotalsSortedByTheKeys)
{
    Load(Fixtures({"stereo44.m4a", "not_mp4.m4a", "mono22.m4a"}));
    EXPECT_EQ(m_fakes.chooser.m_strFilter, QStringLiteral("M4a File (*.m4a *.m4b)"));
    EXPECT_EQ(m_fakes.chooser.m_strDefaultSuffix, QStringLiteral("m4a"));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("mono22.m4a"), QStringLiteral("not_mp4.m4a"),
                                    QStringLiteral("stereo44.m4a")}));
    double dSizeMB = 0, dDuration = 0;
    for (const QString &strPath : Fixtures({"stereo44.m4a", "not_mp4.m4a", "mono22.m4a"})) {
        const FileListRow row = ReadFileRow(strPath);
        dSizeMB += row.entry.dSizeMB;
        dDuration += row.entry.dDuration;
    }
    EXPECT_EQ(Dlg().FileCount(), 3);
    EXPECT_DOUBLE_EQ(Dlg().TotalSizeMB(), dSizeMB);
    EXPECT_DOUBLE_EQ(Dlg().TotalDuration(), dDuration);
    EXPECT_EQ(Pane(PANE_TOTALS), TotalText(3, dSizeMB, dDuration));
    EXPECT_EQ(m_view.m_paneTips[PANE_TOTALS], Pane(PANE_TOTALS));
    EXPECT_EQ(Pane(PANE_SELECTION), QStringLiteral(" No file selected"));
    EXPECT_EQ(m_view.m_paneTips[PANE_SELECTION], QStringLiteral("No file selected"));
    EXPECT_EQ(m_view.m_strCaption, QStringLiteral("Sonwick"));
    EXPECT_TRUE(m_view.m_bListRedraw);
    EXPECT_FALSE(Dlg().IsBusy());
    EXPECT_FALSE(Dlg().List().Model().IsBusy());
    const CReportModel &model = Dlg().List().Model();
    EXPECT_EQ(model.headerData(COL_NAME, Qt::Horizontal, CReportModel::HeaderImageRole).toInt(),
              HEADER_IMAGE_ASCENDING);
    EXPECT_EQ(model.headerData(COL_SIZE, Qt::Horizontal, CReportModel::HeaderImageRole).toInt(),
              HEADER_IMAGE_NEUTRAL);
    EXPECT_EQ(model.GetItemText(1, COL_TYPE), QStringLiteral("Unknown"));
    EXPECT_EQ(m_view.m_nLoadingShows, 0) << "a short load never shows the loading dialog";
    EXPECT_TRUE(m_messages.m_texts.isEmpty());

    // Selection changes from now on show the summary of the selection.
    Select({0, 2});
    EXPECT_EQ(Pane(PANE_SELECTION),
              SelectionText(2, model.GetItemRecord(0)->dSizeMB + model.GetItemRecord(2)->dSizeMB,
                            model.GetItemRecord(0)->dDuration + model.GetItemRecord(2)->dDuration));
}

TEST_F(MainDlgTest, CancelledChooserChangesNothing)
{
    Dlg().OnAddFiles();
    EXPECT_EQ(m_fakes.chooser.m_nCalls, 1);
    EXPECT_FALSE(Dlg().IsLoading());
    EXPECT_FALSE(Dlg().IsBusy());
    EXPECT_EQ(m_view.m_strCaption, QString());
    EXPECT_EQ(Pane(PANE_TOTALS), QString());
}

TEST_F(MainDlgTest, FileGoneSinceItWasChosenAddsNoRow)
{
    Load({Fixture("short.m4a"), m_files.filePath(QStringLiteral("gone.m4a"))});
    EXPECT_EQ(Names(), QStringList{QStringLiteral("short.m4a")});
    EXPECT_EQ(Dlg().FileCount(), 1);
}

// However a file comes again (in the same load spelt otherwise, through a link, in its folder, in a
// later load or handed over), it keeps its one row and counts once in the totals; once its row is
// removed it can come back.
TEST_F(MainDlgTest, AFileAlreadyListedIsNotAddedAgain)
{
    const QStringList paths = Copies({"short.m4a", "mono22.m4a"});
    const QString strLink = m_files.filePath(QStringLiteral("link.m4a"));
    ASSERT_TRUE(QFile::link(paths[0], strLink));
    // A hard link is the same file by another name, in the folder loaded as well.
    const QString strHardLink = m_files.filePath(QStringLiteral("hard.m4a"));
    ASSERT_EQ(
        ::link(QFile::encodeName(paths[0]).constData(), QFile::encodeName(strHardLink).constData()),
        0);
    ASSERT_TRUE(QDir(m_files.path()).mkdir(QStringLiteral("sub")));
    const QStringList expected{QStringLiteral("mono22.m4a"), QStringLiteral("short.m4a")};
    const double dSizeMB =
        ReadFileRow(paths[0]).entry.dSizeMB + ReadFileRow(paths[1]).entry.dSizeMB;

    Load({paths[0], m_files.path() + QStringLiteral("/sub/../short.m4a"),
          m_files.path() + QStringLiteral("/./short.m4a"), m_files.path()});
    EXPECT_EQ(Names(), expected);
    Load({m_files.path(), strLink, strHardLink});
    Dlg().OnOpenFiles({m_files.path(), m_files.path()});
    ASSERT_TRUE(Eventually([&] { return !Dlg().IsLoading(); }));
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(Dlg().FileCount(), 2);
    EXPECT_DOUBLE_EQ(Dlg().TotalSizeMB(), dSizeMB);
    EXPECT_EQ(Pane(PANE_TOTALS).left(10), QStringLiteral("2 file(s) "));

    Select({int(expected.indexOf(QStringLiteral("short.m4a")))});
    Dlg().OnRemoveSelected();
    Load({strLink});
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("link.m4a"), QStringLiteral("mono22.m4a")}));

    // Names that are not UTF-8 are told apart by their bytes, and each is listed once.
    const QString strBytes = m_files.filePath(QStringLiteral("bytes"));
    ASSERT_TRUE(QDir().mkdir(strBytes));
    for (const char *pszName : {"/caf\xe9.m4a", "/caf\xe8.m4a"})
        ASSERT_TRUE(CopyToBytes(paths[1], PathToBytes(strBytes) + pszName));
    Load({strBytes, strBytes + QStringLiteral("/"), strBytes});
    EXPECT_EQ(Dlg().FileCount(), 4);
    EXPECT_EQ(Dlg().List().Model().rowCount(), 4);
}

TEST_F(MainDlgTest, LongLoadShowsItsCaptionsAndTheLoadingDialog)
{
    HoldFilesNamed(QStringLiteral("mono22"));
    m_fakes.chooser.m_answers.push_back(Fixtures({"stereo44.m4a", "mono22.m4a"}));
    Dlg().OnAddFiles();
    EXPECT_TRUE(Dlg().IsLoading());
    EXPECT_TRUE(Dlg().IsBusy());
    EXPECT_TRUE(m_view.m_bListRedraw) << "the list keeps painting while files load";
    EXPECT_EQ(m_view.m_strCaption,
              QStringLiteral("Loading files, this may takes up to minutes, please wait..."));
    ASSERT_TRUE(Eventually([&] { return m_view.m_bLoadingShown; }));
    EXPECT_TRUE(Dlg().IsLoading());
    EXPECT_FALSE(Dlg().OnClose()) << "closing is refused while files load";
    EXPECT_TRUE(m_fakes.exit.m_exitCodes.empty());
    Dlg().StartConversion(false);
    EXPECT_TRUE(m_fakes.conversion.m_runs.empty()) << "converting is refused while files load";

    m_gate.release();
    ASSERT_TRUE(Eventually([&] { return !Dlg().IsLoading(); }));
    EXPECT_FALSE(m_view.m_bLoadingShown);
    EXPECT_EQ(m_view.m_loadingCaptions,
              (QStringList{QString(), QStringLiteral("Reading  ") + Fixture("stereo44.m4a"),
                           QStringLiteral("Reading  ") + Fixture("mono22.m4a")}));
    EXPECT_EQ(Dlg().FileCount(), 2);
    EXPECT_TRUE(Dlg().OnClose());
}

// While a load runs the loading dialog counts the files read and the totals count the rows listed
// so far; a load whose files were all listed already says so.
TEST_F(MainDlgTest, LoadCountsItsFilesAndSaysWhenAllWereListedAlready)
{
    const QStringList paths = Copies({"mono22.m4a", "short.m4a", "stereo44.m4a"});
    HoldFilesNamed(QStringLiteral("short"));
    m_fakes.chooser.m_answers.push_back({m_files.path()});
    Dlg().OnAddFiles();
    ASSERT_TRUE(Eventually([&] { return Dlg().List().Model().rowCount() == 1; }));
    EXPECT_TRUE(Dlg().IsLoading());
    EXPECT_EQ(m_view.m_strLoadingText, QStringLiteral("1 file(s) read"));
    EXPECT_TRUE(Pane(PANE_TOTALS).startsWith(QStringLiteral("1 file(s)   ")))
        << Pane(PANE_TOTALS).toStdString();
    m_gate.release();
    ASSERT_TRUE(Eventually([&] { return !Dlg().IsLoading(); }));
    EXPECT_EQ(m_view.m_strLoadingText, QStringLiteral("3 file(s) read"));
    EXPECT_EQ(Pane(PANE_SELECTION), NothingSelectedAfterLoad());

    // The same folder again, and a single file again.
    m_gate.release(2);
    Load({m_files.path()});
    EXPECT_EQ(Dlg().FileCount(), 3);
    EXPECT_EQ(Pane(PANE_SELECTION), QStringLiteral("All 3 files are listed already."));
    Load({paths[0]});
    EXPECT_EQ(Pane(PANE_SELECTION), QStringLiteral("The file is listed already."));
    // A load that adds anything shows the selection as before.
    Load({paths[0], Fixture("mono8.m4a")});
    EXPECT_EQ(Dlg().FileCount(), 4);
    EXPECT_EQ(Pane(PANE_SELECTION), NothingSelectedAfterLoad());
}

TEST_F(MainDlgTest, CancelKeepsTheRowsReadAndEndsTheLoad)
{
    HoldFilesNamed(QStringLiteral("mono22"));
    m_fakes.chooser.m_answers.push_back(Fixtures({"stereo44.m4a", "mono22.m4a", "short.m4a"}));
    Dlg().OnAddFiles();
    ASSERT_TRUE(Eventually([&] { return m_nHeld.load() == 1; }));
    Dlg().OnLoadingCancel();
    EXPECT_FALSE(Dlg().IsBusy());
    m_gate.release();
    ASSERT_TRUE(Eventually([&] { return !Dlg().IsLoading(); }));
    // The file being read when Cancel came is added; no further one is.
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("mono22.m4a"), QStringLiteral("stereo44.m4a")}));
    EXPECT_EQ(Dlg().FileCount(), 2);
    EXPECT_FALSE(Dlg().List().Model().IsBusy());
    EXPECT_EQ(m_view.m_strCaption, QStringLiteral("Sonwick"));
    EXPECT_TRUE(m_view.m_bListRedraw);

    // A Cancel that arrives after the end must not leave the list busy for good.
    Dlg().OnLoadingCancel();
    EXPECT_FALSE(Dlg().List().Model().IsBusy());
    Dlg().StartConversion(false);
    EXPECT_EQ(m_fakes.conversion.m_runs.size(), 1u);
}

// Cancel during the search of a big dropped folder ends the search at its next entry, the load
// ends with no file of the folder, and the window can close with nothing left running. The walk
// is held at an entry until Cancel has come, as a slow disk would hold it.
TEST_F(MainDlgTest, CancelStopsTheSearchOfAFolderAtItsNextEntry)
{
    const QDir tree(m_files.path());
    for (int nFolder = 0; nFolder < 4; ++nFolder) {
        ASSERT_TRUE(tree.mkdir(QString::number(nFolder)));
        for (int i = 0; i < 50; ++i)
            QFile(tree.filePath(QStringLiteral("%1/%2.m4a").arg(nFolder).arg(i)))
                .open(QIODevice::WriteOnly);
    }
    constexpr int kHeldEntry = 10;
    std::atomic<int> nEntries{0};
    Dlg().SetFolderLister([&](const QString &strFolder, const KeepSearching &keepSearching) {
        return ListM4aFiles(strFolder, [&] {
            if (++nEntries == kHeldEntry) {
                m_nHeld.fetch_add(1);
                m_gate.acquire();
            }
            return keepSearching();
        });
    });
    Dlg().LoadPaths({m_files.path()});
    ASSERT_TRUE(Eventually([&] { return m_nHeld.load() == 1; }));
    Dlg().OnLoadingCancel();
    m_gate.release();
    ASSERT_TRUE(Eventually([&] { return !Dlg().IsLoading(); }));
    EXPECT_EQ(nEntries.load(), kHeldEntry) << "the search went on after Cancel";
    EXPECT_EQ(Dlg().List().Model().rowCount(), 0);
    EXPECT_FALSE(Dlg().List().Model().IsBusy());
    EXPECT_EQ(m_view.m_strCaption, QStringLiteral("Sonwick"));
    EXPECT_TRUE(Dlg().OnClose());
    // The end of the window waits for its loader, which has ended.
    m_pDlg.reset();
}

TEST_F(MainDlgTest, FailedLoadReportsItAndEndsTheLoad)
{
    Dlg().SetRowReader([](const QString &strPath) {
        if (strPath.contains(QStringLiteral("mono22")))
            throw std::bad_alloc();
        return ReadFileRow(strPath);
    });
    Load(Fixtures({"stereo44.m4a", "mono22.m4a", "short.m4a"}));
    EXPECT_EQ(m_messages.m_texts,
              QStringList{QStringLiteral("An Error Occurred While Loading Files!")});
    EXPECT_EQ(Names(), QStringList{QStringLiteral("stereo44.m4a")});
    EXPECT_FALSE(Dlg().IsBusy());
    EXPECT_FALSE(Dlg().List().Model().IsBusy());
    EXPECT_TRUE(m_view.m_bListRedraw);
    EXPECT_FALSE(m_view.m_bLoadingShown);
    EXPECT_EQ(m_view.m_strCaption, QStringLiteral("Sonwick"));
    Dlg().StartConversion(false);
    EXPECT_EQ(m_fakes.conversion.m_runs.size(), 1u) << "converting works after a failed load";
    EXPECT_TRUE(Dlg().OnClose());
}

TEST_F(MainDlgTest, SelectionMadeDuringALoadIsShownWhenItEnds)
{
    HoldFilesNamed(QStringLiteral("mono22"));
    m_fakes.chooser.m_answers.push_back(Fixtures({"stereo44.m4a", "mono22.m4a"}));
    Dlg().OnAddFiles();
    ASSERT_TRUE(Eventually([&] { return Dlg().List().Model().rowCount() == 1; }));
    Select({0});
    m_gate.release();
    ASSERT_TRUE(Eventually([&] { return !Dlg().IsLoading(); }));
    const FileListEntry &entry =
        *Dlg().List().Model().GetItemRecord(Dlg().List().States().FindNextItem(STATE_SELECTED, -1));
    EXPECT_EQ(Pane(PANE_SELECTION), SelectionText(1, entry.dSizeMB, entry.dDuration));
}

TEST_F(MainDlgTest, NewLoadEndsTheRunningOneAndDropsWhatItStillSends)
{
    HoldFilesNamed(QStringLiteral("mono22"));
    m_fakes.chooser.m_answers.push_back(Fixtures({"stereo44.m4a", "mono22.m4a", "short.m4a"}));
    Dlg().OnAddFiles();
    ASSERT_TRUE(Eventually([&] { return Dlg().List().Model().rowCount() == 1; }));
    ASSERT_EQ(m_nHeld.load(), 1);

    // The held loader cannot stop within the wait: the new load goes ahead without it.
    m_fakes.chooser.m_answers.push_back(Fixtures({"quiet.m4a", "mono22.m4a"}));
    Dlg().OnAddFiles();
    EXPECT_EQ(m_fakes.chooser.m_nCalls, 2);
    ASSERT_TRUE(Eventually([&] { return m_nHeld.load() == 2; }));
    EXPECT_TRUE(Dlg().IsLoading());
    ASSERT_TRUE(Eventually([&] { return Dlg().List().Model().rowCount() == 2; }));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("stereo44.m4a"), QStringLiteral("quiet.m4a")}));

    // Whatever the first load still sends is dropped; it stops at its next file.
    PostMessage<ListAppendRowEvent>(&Dlg(), 1u, ReadFileRow(Fixture("mono8.m4a")));
    m_gate.release(2);
    ASSERT_TRUE(Eventually([&] { return !Dlg().IsLoading() && m_pLoadersEnded->load() == 2; }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("mono22.m4a"), QStringLiteral("quiet.m4a"),
                                    QStringLiteral("stereo44.m4a")}));
    EXPECT_EQ(Dlg().FileCount(), 3);
}

TEST_F(MainDlgTest, AddFilesWhileLoadingThenCancellingTheChooserEndsTheLoad)
{
    HoldFilesNamed(QStringLiteral("mono22"));
    m_fakes.chooser.m_answers.push_back(Fixtures({"stereo44.m4a", "mono22.m4a", "short.m4a"}));
    Dlg().OnAddFiles();
    ASSERT_TRUE(Eventually([&] { return m_nHeld.load() == 1; }));
    // The loader ends within the wait: it is let go once the new Add Files has begun to stop it,
    // and the file it was reading still comes in. The chooser is then cancelled.
    std::thread releaser([&] {
        while (Dlg().IsBusy())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_gate.release();
    });
    Dlg().OnAddFiles();
    releaser.join();
    EXPECT_FALSE(Dlg().IsLoading());
    EXPECT_FALSE(Dlg().IsBusy());
    EXPECT_EQ(m_view.m_strCaption, QStringLiteral("Sonwick"));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("mono22.m4a"), QStringLiteral("stereo44.m4a")}));
}

// Files from elsewhere (a drop, a second start) load as chosen ones do, but never into a window
// that is closing.
TEST_F(MainDlgTest, PathsFromElsewhereLoadWithoutTheChooser)
{
    Dlg().LoadPaths(Fixtures({"stereo44.m4a"}));
    ASSERT_TRUE(Eventually([&] { return !Dlg().IsLoading(); }));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("stereo44.m4a")});
    EXPECT_EQ(m_fakes.chooser.m_nCalls, 0);
    ASSERT_TRUE(Dlg().OnClose());
    Dlg().LoadPaths(Fixtures({"mono22.m4a"}));
    EXPECT_FALSE(Dlg().IsLoading());
    EXPECT_TRUE(Dlg().IsBusy());
}

// A folder added with Add Folder, or dropped, keeps its structure when the options say so: three
// albums whose songs share their names are planned into three subfolders under their own names,
// while a file added by itself goes to the top. Without the option everything goes to the top.
TEST_F(MainDlgTest, AddedFoldersKeepTheirStructureWhenTheOptionsSaySo)
{
    const QString strLibrary = m_files.filePath(QStringLiteral("library"));
    const QString strDropped = m_files.filePath(QStringLiteral("dropped"));
    for (const QString &strAlbum :
         {strLibrary + QStringLiteral("/Album A"), strLibrary + QStringLiteral("/Album B/CD 1"),
          strDropped + QStringLiteral("/Album C")}) {
        ASSERT_TRUE(QDir().mkpath(strAlbum));
        ASSERT_TRUE(QFile::copy(Fixture("short.m4a"), strAlbum + QStringLiteral("/01 Intro.m4a")));
    }
    m_fakes.folderPicker.m_answer = strLibrary;
    Dlg().OnAddFolder();
    EXPECT_EQ(m_fakes.folderPicker.m_strTitle, QStringLiteral("Add Folder"));
    ASSERT_TRUE(Eventually([&] { return !Dlg().IsLoading(); }));
    ASSERT_TRUE(Dlg().OnDropFiles({strDropped}));
    ASSERT_TRUE(Eventually([&] { return !Dlg().IsLoading(); }));
    Load(Copies({"mono8.m4a"}));
    Dlg().OnAddFolder(); // cancelled: nothing more
    ASSERT_EQ(Dlg().FileCount(), 4);

    const QString strOut = m_files.filePath(QStringLiteral("out/"));
    Dlg().Settings().strOutputFolder = strOut;
    const auto planned = [&] {
        Dlg().StartConversion(false);
        QStringList dests;
        const FakeConversionRunner::Run &run = m_fakes.conversion.m_runs.back();
        for (const CConversionTask &task : PlanBatch(run.settings, run.rows, false))
            dests << task.m_strDest.mid(strOut.size());
        dests.sort();
        return dests;
    };
    Dlg().Settings().bKeepFolders = true;
    EXPECT_EQ(planned(),
              (QStringList{QStringLiteral("Album A/01 Intro.mp3"),
                           QStringLiteral("Album B/CD 1/01 Intro.mp3"),
                           QStringLiteral("Album C/01 Intro.mp3"), QStringLiteral("mono8.mp3")}));
    Dlg().Settings().bKeepFolders = false;
    EXPECT_EQ(planned(),
              (QStringList{QStringLiteral("01 Intro.mp3"), QStringLiteral("01 Intro.mp3"),
                           QStringLiteral("01 Intro.mp3"), QStringLiteral("mono8.mp3")}));
}
} // namespace
