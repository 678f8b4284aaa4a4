/*
 * Drives the real main window, shown and active, through keys, clicks, drags, popups and signals,
 * over fake services, and checks its list, status panes, dialogs and the files it writes. Each
 * test gets a fixture that builds the window over the fakes and a conversion runner that forwards
 * to the recording fake until the test points it at the real progress dialog. Keys go to whichever
 * widget has focus, and commands that open dialogs run only once queued calls are delivered, so
 * checks come after Key or RunQueuedCommands. Loads run on a loader thread, so tests wait with
 * Eventually until loading has ended, and a semaphore can hold a load at one file.
 */
#include "app/mainwindow/qt/MainWindow.h"
#include "app/mainwindow/MainDlgFakes.h"
#include "app/mainwindow/qt/MainStatusBar.h"
#include "app/start/qt/SignalShutdown.h"
#include "batch/ProgressDialogDriver.h"
#include "batch/qt/DialogConversion.h"
#include "dialogkit/WindowPlacement.h"
#include "dialogkit/qt/DialogTemplate.h"
#include "engine/TestPoint.h"
#include "filelist/FileListColumns.h"
#include "filelist/StatusTexts.h"
#include "filelist/qt/Processing.h"
#include "filelist/reportlist/ReportColours.h"
#include "filelist/reportlist/qt/ReportCtrl.h"
#include "platform/DesktopSignals.h"
#include "platform/PathBytes.h"
#include "platform/StateStore.h"
#include "settings/SettingsFile.h"
#include "support/AccessibleText.h"
#include "support/ByteNames.h"
#include "support/ByteTempDir.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace
{

// Hands the rows to the recording fake, or to the real progress dialog once a test asks for it.
class SwitchRunner : public IConversionRunner
{
public:
    // Starts out forwarding to the recording fake it is given; a test that wants a real conversion
    // reassigns m_pTarget to the progress dialog conversion before pressing a convert key.
    explicit SwitchRunner(IConversionRunner &target) : m_pTarget(&target) {}
    ConversionOutcome RunConversion(const EncoderSettings &settings,
                                    const std::vector<FileListRow> &rows, bool bSelectedOnly,
                                    const QStringList &skipped) override
    {
        // Passes every argument through unchanged, so the window sees the outcome of whichever
        // runner is current at the moment the command runs, not at construction.
        return m_pTarget->RunConversion(settings, rows, bSelectedOnly, skipped);
    }
    // Never null: it is set from a reference at construction and tests only ever assign it the
    // address of a fixture member that outlives the window.
    IConversionRunner *m_pTarget;
};

// A menu entry as people see it: its text and its key, "-" for a separator.
QString EntryText(const QAction *pAction)
{
    // Separators are checked first because a separator action carries no text of its own, and the
    // tests compare whole menus as lists of these strings.
    if (pAction->isSeparator())
        return QStringLiteral("-");
    if (pAction->shortcut().isEmpty())
        return pAction->text();
    // The shortcut follows a tab, e.g. "Rename" with F2 gives "Rename\tF2", which is how the tests
    // spell the entries they expect and choose.
    return pAction->text() + QLatin1Char('\t') + pAction->shortcut().toString();
}

QString ButtonText(const QWidget &dlg, int nId)
{
    // The control with this id must be a push button: the cast result is dereferenced at once.
    return ShownText(qobject_cast<QPushButton *>(GetDlgItem(dlg, nId))->text());
}

// The real main window over fake services, shown and active, in a configuration folder of its
// own. The fixtures it loads are copies that the commands may change.
class MainWindowTest : public ::testing::Test
{
protected:
    // The body runs before any member is destroyed, so a loader still held in StartHeldLoad's
    // reader at m_gate is let go before m_window goes; if the window's end waits for its loader, a
    // held one would otherwise never end.
    ~MainWindowTest() override { m_gate.release(100); }

    void SetUp() override
    {
        // The conversion dialog needs its owner set before the first conversion, so that its
        // progress window opens over the main window, as F3ConvertsEveryRowInTheProgressDialog
        // checks.
        m_dialogConversion.SetOwner(&m_window);
        m_window.show();
        m_window.activateWindow();
        // Key sends to the focus widget, and QTest::keyClick needs one; waiting until the window
        // is active makes that widget belong to this window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    QStringList Copies(std::initializer_list<const char *> names)
    {
        return CopyFixtures(m_files, names);
    }
    // Adds files with F6 through the chooser and waits until they are loaded.
    void AddWithF6(const QStringList &paths)
    {
        // The chooser fake answers with the queued list, so pushing before the key makes F6 load
        // exactly these paths.
        m_fakes.chooser.m_answers.push_back(paths);
        Key(Qt::Key_F6);
        // Waiting on IsLoading rather than on a row count also covers paths that add no row, such
        // as a file not readable as audio.
        ASSERT_TRUE(Eventually([&] { return !m_window.Logic().IsLoading(); }));
    }
    // Adds files with F6 through the chooser; the load holds at short.m4a until m_gate is
    // released.
    void StartHeldLoad(const QStringList &paths)
    {
        // The reader runs on the loader thread, so acquire blocks the load there while the window
        // keeps handling events; every other file is read as usual, and a test must release m_gate
        // once per held file before the load can end.
        m_window.Logic().SetRowReader([this](const QString &strPath) {
            if (strPath.contains(QStringLiteral("short")))
                m_gate.acquire();
            return ReadFileRow(strPath);
        });
        m_fakes.chooser.m_answers.push_back(paths);
        // Unlike AddWithF6 it returns without waiting, so the test can inspect the window
        // mid-load.
        Key(Qt::Key_F6);
    }
    // A command that opens a dialog runs once the key's or the click's handling has returned.
    static void RunQueuedCommands()
    {
        // QEvent::MetaCall is the event type of queued method calls; delivering only these runs
        // the commands posted by the key or click without flushing other posted events.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    void Key(int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The key goes to the focus widget, so a test that needs the list to get it sets focus on
        // the list first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(nKey), modifiers);
        RunQueuedCommands();
    }

    // Drags these addresses over the list and drops them there, as a file manager does.
    struct DropResult {
        bool bEnterAccepted;
        bool bDropAccepted;
    };
    DropResult Drop(const QList<QUrl> &urls)
    {
        QMimeData mime;
        mime.setUrls(urls);
        QWidget *pViewport = List().viewport();
        const QPoint pt = pViewport->rect().center();
        // Both events share one mime object and point, the centre of the viewport; the enter is
        // sent first, as a drag would, so the list can decide at enter whether it takes the drop.
        QDragEnterEvent enter(pt, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pViewport, &enter);
        QDropEvent drop(QPointF(pt), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pViewport, &drop);
        // The events are sent synchronously, so their acceptance is final by now and the mime
        // data, which lives only in this call, is no longer needed.
        return {enter.isAccepted(), drop.isAccepted()};
    }

    CReportCtrl &List() { return m_window.ListCtrl(); }
    CReportModel &Model() { return m_window.Logic().List().Model(); }
    EncoderSettings &Settings() { return m_window.Logic().Settings(); }
    QHeaderView &Header() { return *List().header(); }
    // Reads the label's text itself, so the leading spaces the panes keep, as in " No file
    // selected", count in comparisons.
    QString Pane(int nPane) const { return m_window.StatusBar().Pane(nPane).text(); }
    QStringList Names()
    {
        QStringList names;
        for (int nRow = 0; nRow < Model().rowCount(); ++nRow)
            names << Model().GetItemText(nRow, COL_NAME);
        return names;
    }
    QPoint Cell(int nRow, int nColumn)
    {
        // The centre of the cell's visual rectangle in viewport coordinates, where Click and the
        // popup tests aim; the row must be on screen for the rectangle to be valid.
        return List().visualRect(Model().index(nRow, nColumn)).center();
    }
    void Click(int nRow, int nColumn, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(List().viewport(), Qt::LeftButton, modifiers, Cell(nRow, nColumn));
    }
    // Finds the first line edit under the list, which the tests take to be the in-place rename
    // box.
    QLineEdit &EditBox() { return *List().findChild<QLineEdit *>(); }
    QToolButton *ToolButton(int nId)
    {
        QToolBar &toolBar = m_window.ToolBar();
        // Tool bar actions carry their command id as a decimal object name; the widget for the
        // matching action is the button shown for it, and nullptr comes back when no action has
        // that id.
        for (QAction *pAction : toolBar.actions())
            if (pAction->objectName() == QString::number(nId))
                return qobject_cast<QToolButton *>(toolBar.widgetForAction(pAction));
        return nullptr;
    }

    TempConfigHome m_configHome;
    // Declared before the window so that the message box, job settings and other services it lends
    // are built before and destroyed after every member that refers to them.
    TestServices m_services;
    RecordingMessageBox &m_messages = m_services.messageBox;
    ByteTempDir m_files;
    FakeMainServices m_fakes;
    CNoDesktopSignals m_desktop;
    CDialogConversion m_dialogConversion{m_services.job, m_fakes.shell, m_desktop};
    // Built from m_fakes.conversion and handed to the window below, so the window only ever talks
    // to this switch and a test can redirect it without rebuilding the window.
    SwitchRunner m_runner{m_fakes.conversion};
    QSemaphore m_gate;
    // Braced in the order the window's services take them; the message box is the test services'
    // recorder, so every message from the window and from the real conversion ends up in
    // m_messages.
    CMainWindow m_window{{m_messages, m_fakes.chooser, m_fakes.shell, m_runner, m_fakes.dialogs,
                          m_fakes.exit, m_fakes.folderPicker}};
};

TEST_F(MainWindowTest, FirstStartIsMaximisedWithDefaultsAndReadableHeadings)
{
    EXPECT_EQ(m_window.windowTitle(), QStringLiteral("Sonwick"));
    // The configuration folder is new for each test, so there is no stored placement and the
    // window opens maximised.
    EXPECT_TRUE(m_window.isMaximized());
    EXPECT_EQ(Pane(PANE_TOTALS), QString());
    EXPECT_EQ(Pane(PANE_SELECTION), QString());
    EXPECT_EQ(Pane(PANE_SETTINGS),
              QStringLiteral("  MP3:  CBR 128 kbps; Automatic Frequency; Automatic Channel;"));
    EXPECT_EQ(m_window.StatusBar().Pane(PANE_SETTINGS).toolTip(), Pane(PANE_SETTINGS));
    EXPECT_TRUE(m_window.Logic().List().ShowsHint());
    EXPECT_EQ(AccessibleName(&List()), QStringLiteral("Files"));

    // Once files are in, every heading shows whole beside its sort image.
    AddWithF6(Copies({"short.m4a"}));
    for (int nColumn = 0; nColumn < FILELIST_COLUMN_COUNT; ++nColumn) {
        EXPECT_FALSE(Header().isSectionHidden(nColumn));
        // A section at least as wide as its size hint shows its whole heading beside the sort
        // image; the heading name is printed on failure.
        EXPECT_GE(Header().sectionSize(nColumn), Header().sectionSizeHint(nColumn))
            << ColumnHeading(nColumn).toStdString();
    }
}

TEST_F(MainWindowTest, ToolButtonsHaveTheirImagesAndTips)
{
    const std::pair<int, const char *> buttons[] = {
        {ID_FILE_ADD, "Add audio files to the current file list (F6)"},
        {ID_CONVERT_ALL, "Convert the files in the list (F3)"},
        {ID_OPTIONS, "Open the option dialog (Ctrl+O)"},
        {ID_ABOUT, "About Sonwick (F1)"},
    };
    // Starting at -1 lets the first button sit at x 0; each later one must lie strictly to the
    // right, so the array order is the left-to-right order on the tool bar.
    int nLeft = -1;
    for (const auto &[nId, pszTip] : buttons) {
        QToolButton *pButton = ToolButton(nId);
        ASSERT_TRUE(pButton) << nId;
        EXPECT_EQ(pButton->toolTip(), QString::fromLatin1(pszTip));
        EXPECT_EQ(pButton->iconSize(), QSize(48, 48));
        EXPECT_GT(pButton->x(), nLeft);
        nLeft = pButton->x();
    }
    QTest::mouseClick(ToolButton(ID_ABOUT), Qt::LeftButton);
    // A click queues the command, so the About count only rises once queued calls are delivered.
    RunQueuedCommands();
    EXPECT_EQ(m_fakes.dialogs.m_nAbout, 1);
    Key(Qt::Key_F1);
    EXPECT_EQ(m_fakes.dialogs.m_nAbout, 2);
    QTest::mouseClick(ToolButton(ID_OPTIONS), Qt::LeftButton);
    RunQueuedCommands();
    EXPECT_EQ(m_fakes.dialogs.m_nOptions, 1);
    Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(m_fakes.dialogs.m_nOptions, 2);
}

// Add Folder is offered beside Add Files, on the button's drop-down and on Shift+F6. With the
// folder structure kept, three albums whose songs share their names convert into the same
// subfolders of the output folder, each song under its own name.
TEST_F(MainWindowTest, AddFolderIsOnTheAddButtonsMenuAndShiftF6)
{
    QToolButton *pAdd = ToolButton(ID_FILE_ADD);
    ASSERT_TRUE(pAdd && pAdd->menu());
    // In this popup mode the main part of the button still adds files, while its arrow opens the
    // menu with both entries.
    EXPECT_EQ(pAdd->popupMode(), QToolButton::MenuButtonPopup);
    QStringList entries;
    for (const QAction *pAction : pAdd->menu()->actions())
        entries << EntryText(pAction);
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Add Files...\tF6"),
                                    QStringLiteral("Add Folder...\tShift+F6")}));

    const QString strFolder = m_files.filePath(QStringLiteral("library"));
    const QStringList mirrored = {QStringLiteral("Album A/01 Intro.mp3"),
                                  QStringLiteral("Album B/01 Intro.mp3"),
                                  QStringLiteral("Album C/CD 2/01 Intro.mp3")};
    for (const QString &strMp3 : mirrored) {
        // Each source mirrors its expected MP3: chopping ".mp3" and adding ".m4a", e.g. "Album
        // C/CD 2/01 Intro.mp3" becomes library/Album C/CD 2/01 Intro.m4a.
        const QString strSource =
            strFolder + QLatin1Char('/') + strMp3.chopped(4) + QStringLiteral(".m4a");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(strSource).path()));
        ASSERT_TRUE(QFile::copy(Fixture("short.m4a"), strSource));
    }
    m_fakes.folderPicker.m_answer = strFolder;
    Key(Qt::Key_F6, Qt::ShiftModifier);
    ASSERT_TRUE(Eventually([&] { return !m_window.Logic().IsLoading(); }));
    EXPECT_EQ(Names().size(), 3);
    // No chooser call shows that Shift+F6 went to the folder picker, whose answer is the library
    // folder.
    EXPECT_EQ(m_fakes.chooser.m_nCalls, 0);

    QTemporaryDir out;
    Settings().strOutputFolder = out.path() + QLatin1Char('/');
    Settings().bKeepFolders = true;
    m_runner.m_pTarget = &m_dialogConversion;
    // The callback is given the progress dialog while it is modal and returns true once it has
    // dealt with it; only the finished state is acted on, by clicking the button that closes it.
    WhileModal finish([&](CConvProgDlg &dlg) {
        if (dlg.windowTitle() != QStringLiteral("Finished Converting"))
            return false;
        QTest::mouseClick(qobject_cast<QPushButton *>(GetDlgItem(dlg, IDCANCEL)), Qt::LeftButton);
        return true;
    });
    Key(Qt::Key_F3);
    // A timeout would mean the finished dialog never appeared, so nothing below could be trusted.
    ASSERT_FALSE(finish.m_bTimedOut);
    QStringList written;
    for (QDirIterator it(out.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        written << it.next().mid(out.path().size() + 1);
    written.sort();
    EXPECT_EQ(written, mirrored);
    EXPECT_TRUE(DecodesCleanly(out.filePath(mirrored[2])));
}

TEST_F(MainWindowTest, AddedFilesShowTheirCellsTotalsAndPanes)
{
    const QStringList paths = Copies({"stereo44.m4a", "not_mp4.m4a", "mono22.m4a"});
    AddWithF6(paths);
    // Rows sort by name, so row 2 is stereo44 and row 1 is the file that is not MP4.
    ASSERT_EQ(Names(), (QStringList{QStringLiteral("mono22.m4a"), QStringLiteral("not_mp4.m4a"),
                                    QStringLiteral("stereo44.m4a")}));
    const FileListRow stereo = ReadFileRow(paths[0]);
    for (int nColumn = 0; nColumn < FILELIST_COLUMN_COUNT; ++nColumn)
        EXPECT_EQ(Model().index(2, nColumn).data().toString(), stereo.cells[nColumn]);
    EXPECT_EQ(Model().index(1, COL_TYPE).data().toString(), QStringLiteral("Unknown"));
    // The unreadable file is marked in two places, its type text colour and its path cell's
    // background.
    EXPECT_EQ(Model().index(1, COL_TYPE).data(CReportModel::TextColourRole).toUInt(),
              UNREADABLE_TEXT);
    EXPECT_EQ(Model().index(1, COL_PATH).data(CReportModel::BackColourRole).toUInt(),
              UNREADABLE_BACK);
    EXPECT_TRUE(Model().index(2, COL_NAME).data(CReportModel::ImageRole).isValid());

    const CZARODlg &logic = m_window.Logic();
    EXPECT_EQ(Pane(PANE_TOTALS), TotalText(3, logic.TotalSizeMB(), logic.TotalDuration()));
    // With these three fixtures the totals start with a fixed size and a duration under ten
    // seconds; only that prefix is fixed, so the rest of the text is left to TotalText.
    EXPECT_TRUE(Pane(PANE_TOTALS).startsWith(QStringLiteral("3 file(s)   0.04 MB   00:00:0")));
    EXPECT_EQ(Pane(PANE_SELECTION), QStringLiteral(" No file selected"));
    EXPECT_EQ(m_window.windowTitle(), QStringLiteral("Sonwick"));

    Click(2, COL_SIZE);
    EXPECT_EQ(Pane(PANE_SELECTION), SelectionText(1, stereo.entry.dSizeMB, stereo.entry.dDuration));
    // Key sends to the focus widget, and the click on the cell may leave focus elsewhere, so the
    // list is focused for Ctrl+A to reach it.
    List().setFocus();
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Pane(PANE_SELECTION), SelectionText(3, logic.TotalSizeMB(), logic.TotalDuration()));
}

TEST_F(MainWindowTest, HeaderClickSortsAndDeleteRemovesTheSelection)
{
    AddWithF6(Copies({"long60.m4a", "mono22.m4a", "short.m4a"}));
    // Ten pixels into the size section, halfway down the header, lands on the size heading
    // whatever its width.
    const QPoint ptSize(Header().sectionViewportPosition(COL_SIZE) + 10, Header().height() / 2);
    QTest::mouseClick(Header().viewport(), Qt::LeftButton, {}, ptSize);
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("short.m4a"), QStringLiteral("mono22.m4a"),
                                    QStringLiteral("long60.m4a")}));
    EXPECT_EQ(Model().headerData(COL_SIZE, Qt::Horizontal, CReportModel::HeaderImageRole).toInt(),
              HEADER_IMAGE_ASCENDING);

    Click(0, COL_SIZE);
    // The Ctrl click adds row 1 to row 0, so Delete removes the two smallest and leaves long60
    // alone.
    Click(1, COL_SIZE, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Names(), QStringList{QStringLiteral("long60.m4a")});
    const FileListEntry &kept = *Model().GetItemRecord(0);
    EXPECT_EQ(Pane(PANE_TOTALS), TotalText(1, kept.dSizeMB, kept.dDuration));
}

TEST_F(MainWindowTest, RenameByF2AndBySlowClickRenamesTheFile)
{
    AddWithF6(Copies({"mono22.m4a", "short.m4a"}));
    Click(0, COL_SIZE);
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditBox().isVisible());
    // Only the name before the extension is selected, so typed text replaces it and ".m4a" stays.
    EXPECT_EQ(EditBox().selectedText(), QStringLiteral("mono22"));
    QTest::keyClicks(&EditBox(), QStringLiteral("zweiundzwanzig"));
    Key(Qt::Key_Return);
    EXPECT_TRUE(m_window.isVisible()) << "Enter ends the edit, not the window";
    // The row keeps its place after the rename, and the file on disk is renamed with it.
    EXPECT_EQ(Model().GetItemText(0, COL_NAME), QStringLiteral("zweiundzwanzig.m4a"));
    EXPECT_TRUE(QFileInfo::exists(m_files.filePath(QStringLiteral("zweiundzwanzig.m4a"))));
    EXPECT_FALSE(QFileInfo::exists(m_files.filePath(QStringLiteral("mono22.m4a"))));

    Click(1, COL_NAME);
    // The first click selects row 1, which is short.m4a; a click on the name of an already
    // selected row starts the edit.
    Click(1, COL_NAME); // a second, slow click on the selected row's name
    ASSERT_TRUE(EditBox().isVisible());
    QTest::keyClicks(&EditBox(), QStringLiteral("zweiundzwanzig"));
    Key(Qt::Key_Return);
    EXPECT_EQ(m_messages.m_texts,
              QStringList{QStringLiteral("Fail to Rename File!\nA file or folder named "
                                         "\"zweiundzwanzig.m4a\" exists already.")});
    EXPECT_EQ(Model().GetItemText(1, COL_NAME), QStringLiteral("short.m4a"));
    // Renaming onto an existing name fails with a message, the row keeps its name, and the other
    // file still has mono22's size, so it was not overwritten.
    EXPECT_EQ(QFileInfo(m_files.filePath(QStringLiteral("zweiundzwanzig.m4a"))).size(),
              QFileInfo(Fixture("mono22.m4a")).size());
}

TEST_F(MainWindowTest, RowPopupOnRowsOnlyWithConvertSelectedInBold)
{
    AddWithF6(Copies({"mono22.m4a", "short.m4a", "stereo44.m4a"}));
    QWindow *pWindow = m_window.windowHandle();
    // Clicks go to the window's native handle at the viewport point mapped into window
    // coordinates, so the click travels the path a real right-click takes.
    auto rightClick = [&](const QPoint &ptInViewport) {
        QTest::mouseClick(pWindow, Qt::RightButton, {},
                          List().viewport()->mapTo(&m_window, ptInViewport));
    };
    // Five pixels above the bottom of the viewport lies below the three rows, so no row is under
    // the pointer and no popup may open.
    rightClick(QPoint(20, List().viewport()->height() - 5));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // Opens the popup on a row and chooses the entry with this text.
    auto choose = [&](int nRow, const QString &strEntry) {
        rightClick(Cell(nRow, COL_PATH));
        // ASSERT inside the lambda only returns from the lambda, so a failure here still lets the
        // test go on to its next step.
        QMenu *pMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_EQ(pMenu, &m_window.RowPopup());
        for (QAction *pAction : pMenu->actions())
            if (EntryText(pAction) == strEntry)
                QTest::mouseClick(pMenu, Qt::LeftButton, {},
                                  pMenu->actionGeometry(pAction).center());
        RunQueuedCommands();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << strEntry.toStdString();
    };

    rightClick(Cell(1, COL_PATH));
    QMenu *pMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_EQ(pMenu, &m_window.RowPopup());
    QStringList texts;
    for (const QAction *pAction : pMenu->actions())
        texts << EntryText(pAction);
    EXPECT_EQ(texts,
              (QStringList{"Convert Selected\tShift+F3", "Open", "Properties", "-", "Rename\tF2",
                           "Remove\tDel", "Select All\tCtrl+A", "-", "Sort by", "Columns"}));
    EXPECT_EQ(pMenu->defaultAction(), pMenu->actions().first()) << "the default entry is bold";
    // The popup opened above must be closed first, or choose's right-click would land on it
    // instead of on the list.
    pMenu->close();
    choose(1, QStringLiteral("Convert Selected\tShift+F3"));
    ASSERT_EQ(m_fakes.conversion.m_runs.size(), 1u);
    EXPECT_TRUE(m_fakes.conversion.m_runs[0].bSelectedOnly);
    // The right-click on row 1 selected it, so the run asks for selected rows only and row 1 is
    // marked selected.
    EXPECT_TRUE(m_fakes.conversion.m_runs[0].rows[1].bSelected);

    // The entries below the separator do what their keys do.
    choose(2, QStringLiteral("Rename\tF2"));
    ASSERT_TRUE(EditBox().isVisible());
    EXPECT_EQ(m_window.Logic().List().Editor().EditRow(), 2);
    // Escape ends the rename without change, so the row names stay as they were for the checks
    // below.
    Key(Qt::Key_Escape);
    choose(0, QStringLiteral("Select All\tCtrl+A"));
    EXPECT_EQ(m_window.Logic().List().States().CountItems(STATE_SELECTED), 3);
    // Selecting row 0 alone, after Select All, makes Remove take only mono22.
    Click(0, COL_SIZE);
    choose(0, QStringLiteral("Remove\tDel"));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("short.m4a"), QStringLiteral("stereo44.m4a")}));
    EXPECT_TRUE(Pane(PANE_TOTALS).startsWith(QStringLiteral("2 file(s)")));
}

// Shift+F10 and the Menu key open the row popup as a right-click does, below the current row's
// name wherever the mouse pointer is, and never twice.
TEST_F(MainWindowTest, PopupKeysOpenTheRowPopupAtTheCurrentRow)
{
    AddWithF6(Copies({"mono22.m4a", "short.m4a", "stereo44.m4a"}));
    Click(1, COL_SIZE);
    // The pointer is put at the window's corner, away from the row, to show that the popup does
    // not open at the pointer.
    QCursor::setPos(m_window.mapToGlobal(QPoint(5, 5)));
    const QRect rcName = List().visualRect(Model().index(1, COL_NAME));
    // The expected spot is the bottom-left of the current row's name cell, in global coordinates,
    // as a menu position is.
    const QPoint ptExpected = List().viewport()->mapToGlobal(rcName.bottomLeft());
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_F10, Qt::ShiftModifier},
                                                              {Qt::Key_Menu, Qt::NoModifier}};
    for (const auto &[nKey, modifiers] : keys) {
        Key(nKey, modifiers);
        // What a platform sends besides the key.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, rcName.center(),
                                  List().viewport()->mapToGlobal(rcName.center()));
        // A keyboard context-menu request follows the key; the popup must open for one of the two
        // only, which the check after close shows: no second popup comes up.
        QApplication::sendEvent(&List(), &request);
        QMenu *pMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_EQ(pMenu, &m_window.RowPopup()) << nKey;
        EXPECT_EQ(pMenu->pos(), ptExpected) << nKey;
        pMenu->close();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "opened once";
    }
    // Its entries act on the selection, as after a right-click.
    Key(Qt::Key_F10, Qt::ShiftModifier);
    QMenu &menu = m_window.RowPopup();
    // The first entry is Convert Selected; clicking it acts on the current row, as after a
    // right-click.
    QTest::mouseClick(&menu, Qt::LeftButton, {},
                      menu.actionGeometry(menu.actions().first()).center());
    RunQueuedCommands();
    ASSERT_EQ(m_fakes.conversion.m_runs.size(), 1u);
    EXPECT_TRUE(m_fakes.conversion.m_runs[0].bSelectedOnly);
    EXPECT_TRUE(m_fakes.conversion.m_runs[0].rows[1].bSelected);
}

// Without a mouse: the row popup's submenus sort by a column (again: the other way) and show or
// hide columns, as the header does.
TEST_F(MainWindowTest, TheRowPopupSortsAndShowsColumnsAsTheHeaderDoes)
{
    AddWithF6(Copies({"stereo44.m4a", "mono22.m4a", "short.m4a"}));
    Click(0, COL_SIZE);
    Key(Qt::Key_F10, Qt::ShiftModifier);
    QMenu &popup = m_window.RowPopup();
    const auto submenu = [&](const char *pszText) -> QMenu * {
        for (QAction *pAction : popup.actions())
            if (pAction->text() == QLatin1String(pszText) && pAction->menu()) {
                // The submenu is opened at the popup's position and returned, so its actions have
                // geometry and its check state can be read; nullptr comes back when no entry with
                // that text has a submenu.
                pAction->menu()->popup(popup.pos());
                return pAction->menu();
            }
        return nullptr;
    };
    const auto entry = [](QMenu &menu, const QString &strText) -> QAction * {
        for (QAction *pAction : menu.actions())
            if (pAction->text() == strText)
                return pAction;
        return nullptr;
    };
    QStringList bySize = Names();
    // The expected order is computed from the files' sizes on disk, independent of the list's own
    // sort.
    std::sort(bySize.begin(), bySize.end(), [&](const QString &a, const QString &b) {
        return QFileInfo(m_files.filePath(a)).size() < QFileInfo(m_files.filePath(b)).size();
    });
    for (int nTime = 0; nTime < 2; ++nTime) {
        QMenu *pSort = submenu("Sort by");
        ASSERT_TRUE(pSort);
        QAction *pSize = entry(*pSort, ColumnHeading(COL_SIZE));
        ASSERT_TRUE(pSize);
        // Before the first sort the size entry is unchecked; once sorted by size it is checked,
        // and choosing it again reverses the order.
        EXPECT_EQ(pSize->isChecked(), nTime == 1);
        pSize->trigger();
        pSort->close();
        QStringList expected = bySize;
        if (nTime == 1)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(Names(), expected) << nTime;
    }
    QMenu *pColumns = submenu("Columns");
    ASSERT_TRUE(pColumns);
    ASSERT_TRUE(entry(*pColumns, ColumnHeading(COL_TYPE)));
    // Triggering a column entry toggles it; Type was shown, so it is now hidden, as unticking it
    // in the header would.
    entry(*pColumns, ColumnHeading(COL_TYPE))->trigger();
    EXPECT_TRUE(List().isColumnHidden(COL_TYPE));
    popup.close();
}

// A screen reader's "press" on a button whose command opens a dialog returns at once; the dialog
// opens after it.
TEST_F(MainWindowTest, APressReturnsBeforeTheDialogOpens)
{
    for (const int nId : {ID_ABOUT, ID_OPTIONS}) {
        QAccessibleInterface *pButton = QAccessible::queryAccessibleInterface(ToolButton(nId));
        ASSERT_TRUE(pButton && pButton->actionInterface()) << nId;
        // A press runs the button's command by queuing it, so both presses return before either
        // dialog opens.
        pButton->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    EXPECT_EQ(m_fakes.dialogs.m_nAbout, 0);
    EXPECT_EQ(m_fakes.dialogs.m_nOptions, 0);
    // Both commands were queued and now run in turn, one dialog each.
    RunQueuedCommands();
    EXPECT_EQ(m_fakes.dialogs.m_nAbout, 1);
    EXPECT_EQ(m_fakes.dialogs.m_nOptions, 1);
}

TEST_F(MainWindowTest, ConvertKeysAndDoubleClickHandTheRowsOver)
{
    AddWithF6(Copies({"mono22.m4a", "short.m4a"}));
    Key(Qt::Key_F3);
    ASSERT_EQ(m_fakes.conversion.m_runs.size(), 1u);
    EXPECT_FALSE(m_fakes.conversion.m_runs[0].bSelectedOnly);
    Click(1, COL_SIZE);
    // Row 1 was clicked, so Shift+F3 hands the rows over with only the selection to convert.
    Key(Qt::Key_F3, Qt::ShiftModifier);
    ASSERT_EQ(m_fakes.conversion.m_runs.size(), 2u);
    EXPECT_TRUE(m_fakes.conversion.m_runs[1].bSelectedOnly);
    // A widget's double-click from QTest is the second press alone: the first comes before it.
    Click(0, COL_SIZE);
    // The click before it selects row 0, so by the double-click only row 0 is selected, and the
    // double-click converts that row.
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, Cell(0, COL_SIZE));
    ASSERT_EQ(m_fakes.conversion.m_runs.size(), 3u);
    EXPECT_TRUE(m_fakes.conversion.m_runs[2].rows[0].bSelected);
    EXPECT_FALSE(m_fakes.conversion.m_runs[2].rows[1].bSelected);
}

// F3 converts every row in the progress dialog over the window: the MP3s decode and are the very
// files the command line makes with the same settings, and the list is as before afterwards.
TEST_F(MainWindowTest, F3ConvertsEveryRowInTheProgressDialog)
{
    AddWithF6(Copies({"short.m4a", "mono8.m4a"}));
    QTemporaryDir out;
    Settings().strOutputFolder = out.path() + QLatin1Char('/');
    m_runner.m_pTarget = &m_dialogConversion;
    const QStringList namesBefore = Names();
    const QString strTotalsBefore = Pane(PANE_TOTALS);
    bool bOverMain = false;
    QString strPause, strCancel;
    WhileModal finish([&](CConvProgDlg &dlg) {
        if (dlg.windowTitle() != QStringLiteral("Finished Converting"))
            return false;
        // Checked inside the callback while the dialog still exists, as the dialog may be gone
        // once it returns.
        bOverMain = dlg.isModal() && dlg.parentWidget() == &m_window;
        strPause = ButtonText(dlg, IDC_PAUSE);
        strCancel = ButtonText(dlg, IDCANCEL);
        QTest::mouseClick(qobject_cast<QPushButton *>(GetDlgItem(dlg, IDCANCEL)), Qt::LeftButton);
        return true;
    });
    Key(Qt::Key_F3);
    ASSERT_FALSE(finish.m_bTimedOut);
    EXPECT_TRUE(bOverMain);
    // At the end the dialog's pause button reads Open Dir and its cancel button reads Finish.
    EXPECT_EQ(strPause, QStringLiteral("Open Dir"));
    EXPECT_EQ(strCancel, QStringLiteral("Finish"));
    EXPECT_TRUE(m_messages.m_texts.isEmpty());
    EXPECT_EQ(Names(), namesBefore);
    EXPECT_EQ(Pane(PANE_TOTALS), strTotalsBefore);

    ExpectSameAsCli(Settings().strOutputFolder);
}

// Converting the same list twice with "Skip files that were converted before" makes each MP3 once:
// the second time every file is left out, and the window says so instead of opening the progress
// window.
TEST_F(MainWindowTest, SkipExistingConvertsTheSameListOnce)
{
    AddWithF6(Copies({"short.m4a", "mono8.m4a"}));
    QTemporaryDir out;
    Settings().strOutputFolder = out.path() + QLatin1Char('/');
    Settings().bSkipExisting = true;
    m_runner.m_pTarget = &m_dialogConversion;
    int nWindows = 0;
    WhileModal finish([&](CConvProgDlg &dlg) {
        // The dialog is taken only once its cancel button reads Finish, so each window the run
        // opens is counted once when it ends.
        if (ButtonText(dlg, IDCANCEL) != QStringLiteral("Finish"))
            return false;
        ++nWindows;
        QTest::mouseClick(qobject_cast<QPushButton *>(GetDlgItem(dlg, IDCANCEL)), Qt::LeftButton);
        return true;
    });
    Key(Qt::Key_F3);
    ASSERT_FALSE(finish.m_bTimedOut);
    // The finished dialog held focus; the main window must be active again for the second F3 to
    // reach it.
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    Key(Qt::Key_F3);
    // The second run opened no window, since every file was left out, and the message says why
    // instead.
    EXPECT_EQ(nWindows, 1);
    EXPECT_EQ(m_messages.m_texts,
              QStringList{QStringLiteral("Every file was converted before: its MP3 is in the "
                                         "output folder already.")});
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("mono8.mp3"), QStringLiteral("short.mp3")}));
}

// Told to end (a logout sends SIGTERM), the program cancels the running conversion without the
// question, so that the file in flight ends as a valid shorter MP3, and closes the window as the
// user closes it: the settings and the window state are stored.
TEST_F(MainWindowTest, ASignalToEndCancelsTheConversionAndClosesTheWindow)
{
    AddWithF6(Copies({"long60.m4a"}));
    QTemporaryDir out;
    Settings().strOutputFolder = out.path() + QLatin1Char('/');
    m_runner.m_pTarget = &m_dialogConversion;
    // Lives for the whole test so that the SIGTERM raised below is handled by closing this window.
    const CSignalShutdown shutdown(m_window);
    bool bSignalled = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // bSignalled makes the signal go once; it is raised only when the output folder reports a
        // file being written past the 100000 threshold, so a conversion is in flight.
        if (!bSignalled &&
            UnnamedFilesBeingWritten(QCoreApplication::applicationPid(), out.path(), 100000) > 0) {
            bSignalled = true;
            ::raise(SIGTERM);
        }
    });
    // Polling every 10 ms keeps running while the modal progress dialog runs its own event loop
    // inside Key.
    poll.start(10);
    // Key returns once the conversion and its dialog have ended, so bSignalled is settled by then.
    Key(Qt::Key_F3);
    ASSERT_TRUE(bSignalled);
    ASSERT_TRUE(Eventually([&] { return !m_window.isVisible(); }));

    EXPECT_TRUE(m_messages.m_texts.isEmpty())
        << m_messages.m_texts.join(QLatin1Char('\n')).toStdString();
    const QString strMp3 = out.filePath(QStringLiteral("long60 (cut short).mp3"));
    EXPECT_TRUE(DecodesCleanly(strMp3));
    const Mp3Facts mp3 = ProbeMp3(strMp3);
    EXPECT_GT(mp3.nSamplesPerChannel, 0u);
    // The cut short file holds fewer samples than the sixty seconds the source lasts, yet more
    // than none.
    EXPECT_LT(mp3.nSamplesPerChannel, 60u * mp3.nRate);
    // The hidden flag also lists files whose names begin with a dot, so only the one finished MP3
    // may be there.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("long60 (cut short).mp3")});
    EXPECT_TRUE(QFile::exists(CSettingsFile(m_messages).FilePath()));
    EXPECT_EQ(m_fakes.exit.m_exitCodes, std::vector<int>{0});
}

// Killed in the middle of a conversion, the window leaves only complete MP3 files, as the command
// line does, and a later run converts what the kill cut short. The kill comes once one file is
// finished while another is being written; the command line's test kills at many moments the
// batch runner both share. The kill happens in a child run of this test, in an output folder
// that the child finds through the environment.
TEST_F(MainWindowTest, AKilledWindowLeavesOnlyCompleteFiles)
{
    // The threadsafe style runs the child from the start of the test binary, so the child passes
    // through the code above EXPECT_EXIT again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr const char *kOutVariable = "SONWICK_KILLED_WINDOW_OUT";
    std::optional<QTemporaryDir> out;
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // Only the parent finds the variable unset; it makes the folder and sets the variable and
    // TMPDIR, which the child inherits, so both compute the same strFolder.
    if (!qEnvironmentVariableIsSet(kOutVariable)) {
        out.emplace();
        qputenv(kOutVariable, PathToBytes(out->path()));
        // What the killed child leaves in its temporary folders goes with this folder.
        QDir(out->path()).mkdir(QStringLiteral("child"));
        // Points the child's temporary folders inside out, so whatever the kill leaves there is
        // removed with out at the end of the parent's test.
        qputenv("TMPDIR", PathToBytes(out->filePath(QStringLiteral("child"))));
    }
    const QString strFolder = PathFromBytes(qgetenv(kOutVariable)) + QStringLiteral("/mp3");
    QDir().mkpath(strFolder);
    const QStringList sources = Copies({"long60.m4a", "stereo44.m4a", "short.m4a"});
    const QStringList expected{QStringLiteral("long60.mp3"), QStringLiteral("short.mp3"),
                               QStringLiteral("stereo44.mp3")};
    EXPECT_EXIT(
        {
            AddWithF6(sources);
            Settings().strOutputFolder = strFolder + QLatin1Char('/');
            Settings().nJobs = 2;
            m_runner.m_pTarget = &m_dialogConversion;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                // The kill waits until one MP3 is finished and another is being written past the
                // threshold, so the folder holds both kinds when the child dies.
                if (!QDir(strFolder).entryList(QDir::Files).isEmpty() &&
                    UnnamedFilesBeingWritten(QCoreApplication::applicationPid(), strFolder,
                                             100000) > 0)
                    ::raise(SIGKILL);
            });
            poll.start(10);
            Key(Qt::Key_F3);
            ::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // Only the long file grows past 100000 bytes: the kill cut it short.
    EXPECT_FALSE(QFile::exists(strFolder + QStringLiteral("/long60.mp3")));
    // Every entry, hidden and system ones included, must be one of the expected MP3s and decode
    // fully; a partly written file would fail one of these checks.
    for (const QFileInfo &file : QDir(strFolder).entryInfoList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        EXPECT_TRUE(expected.contains(file.fileName())) << file.fileName().toStdString();
        EXPECT_TRUE(DecodesCleanly(file.filePath())) << file.fileName().toStdString();
    }
    int nExit = -1;
    // The command line, told to skip existing MP3s, converts only what the kill cut short, after
    // which the folder holds exactly the three expected files.
    RunTool(QStringLiteral(SONWICK_CLI),
            QStringList{QStringLiteral("-q"), QStringLiteral("--skip-existing"),
                        QStringLiteral("-o"), strFolder} +
                sources,
            &nExit);
    EXPECT_EQ(nExit, 0);
    EXPECT_EQ(QDir(strFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                        QDir::Name),
              expected);
    // The variable goes first so a later test in this process makes its own folder; an empty old
    // TMPDIR is treated as unset.
    qunsetenv(kOutVariable);
    if (oldTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
}

// Names that are not UTF-8, in a folder dropped from a file manager, are listed with those bytes
// escaped and convert under their own bytes into an output folder whose name is not UTF-8 either.
TEST_F(MainWindowTest, NamesThatAreNotUtf8ConvertUnderTheirOwnBytes)
{
    // Paths here are bytes, not text, so names that are not UTF-8 reach the file system as they
    // are.
    const QByteArray folder = PathToBytes(m_files.path()) + "/Caf\xe9";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    ASSERT_TRUE(CopyToBytes(Fixture("short.m4a"), folder + "/M\xfcller.m4a"));
    ASSERT_TRUE(CopyToBytes(Fixture("mono8.m4a"), folder + "/\xff.m4a"));
    QMimeData mime;
    // The address is written as raw uri-list data with its bytes percent-encoded and slashes kept,
    // as a file manager sends it, and mime.urls() parses it back.
    mime.setData(QStringLiteral("text/uri-list"),
                 "file://" + folder.toPercentEncoding("/") + "\r\n");
    ASSERT_TRUE(Drop(mime.urls()).bDropAccepted);
    ASSERT_TRUE(Eventually([&] { return !m_window.Logic().IsLoading(); }));
    QStringList shown;
    for (int nRow = 0; nRow < Model().rowCount(); ++nRow)
        shown << Model().index(nRow, COL_NAME).data().toString();
    shown.sort();
    // Shown names escape each byte that is not UTF-8 as a backslash, x and two hex digits.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("M\\xfcller.m4a"), QStringLiteral("\\xff.m4a")}));

    ByteTempDir outParent;
    // The output folder's name is not UTF-8 either; PathFromBytes turns it into the string form
    // the settings keep.
    const QByteArray out = PathToBytes(outParent.path()) + "/out-\xfc";
    Settings().strOutputFolder = PathFromBytes(out) + QLatin1Char('/');
    m_runner.m_pTarget = &m_dialogConversion;
    QStringList log;
    WhileModal finish([&](CConvProgDlg &dlg) {
        if (dlg.windowTitle() != QStringLiteral("Finished Converting"))
            return false;
        // Column 3 of the conversion log holds the message texts read below.
        const auto *pLog = static_cast<QTreeWidget *>(GetDlgItem(dlg, IDC_LOG));
        for (int nRow = 0; nRow < pLog->topLevelItemCount(); ++nRow)
            log << pLog->topLevelItem(nRow)->text(3);
        QTest::mouseClick(qobject_cast<QPushButton *>(GetDlgItem(dlg, IDCANCEL)), Qt::LeftButton);
        return true;
    });
    Key(Qt::Key_F3);
    ASSERT_FALSE(finish.m_bTimedOut);
    EXPECT_TRUE(m_messages.m_texts.isEmpty());
    // EntryBytes lists the folder's names as bytes, so the MP3s must carry the same bytes as their
    // sources, each with .mp3 in place of .m4a.
    EXPECT_EQ(EntryBytes(out), (QList<QByteArray>{"M\xfcller.mp3", "\xff.mp3"}));
    EXPECT_TRUE(log.contains(QStringLiteral("Finished converting, all done")))
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(QStringLiteral("/out-\\xfc/M\\xfcller.mp3")))
        << log.join(QLatin1Char('\n')).toStdString();
}

// Shift+F3 converts the selected row only; Cancel in the middle of it, confirmed, leaves a valid
// MP3 of the part encoded.
TEST_F(MainWindowTest, CancelMidFileLeavesAValidMp3)
{
    AddWithF6(Copies({"long60.m4a", "short.m4a"}));
    QTemporaryDir out;
    Settings().strOutputFolder = out.path() + QLatin1Char('/');
    m_runner.m_pTarget = &m_dialogConversion;
    // Answers yes to the question Cancel asks, so the conversion really stops.
    m_messages.m_answer = MsgResult::Yes;
    // Slowed, so that the file is still in hand when Cancel comes.
    m_services.job.testHook = SlowEncoding(std::chrono::milliseconds(5));
    WhileModal cancel([](CConvProgDlg &dlg) {
        if (qobject_cast<QProgressBar *>(GetDlgItem(dlg, IDC_CURRENT_BAR))->value() < 5)
            return false;
        QTest::mouseClick(qobject_cast<QPushButton *>(GetDlgItem(dlg, IDCANCEL)), Qt::LeftButton);
        return true;
    });
    // Only the long file is selected, so Shift+F3 converts it alone and short.mp3 must not appear.
    Click(Names().indexOf(QStringLiteral("long60.m4a")), COL_SIZE);
    Key(Qt::Key_F3, Qt::ShiftModifier);
    ASSERT_FALSE(cancel.m_bTimedOut);
    EXPECT_EQ(m_messages.m_texts, QStringList{QStringLiteral("Do You Want to Cancel?")});
    const QString strMp3 = Settings().strOutputFolder + QStringLiteral("long60 (cut short).mp3");
    EXPECT_TRUE(DecodesCleanly(strMp3));
    const Mp3Facts facts = ProbeMp3(strMp3);
    EXPECT_GT(facts.nSamplesPerChannel, 0u);
    EXPECT_LT(facts.nSamplesPerChannel, 60u * facts.nRate);
    EXPECT_FALSE(QFileInfo::exists(Settings().strOutputFolder + QStringLiteral("short.mp3")));
}

TEST_F(MainWindowTest, LongLoadShowsTheLoadingDialogWhoseCancelEndsIt)
{
    const QStringList paths = Copies({"mono22.m4a", "short.m4a", "stereo44.m4a"});
    StartHeldLoad(paths);
    CProcessing &loading = m_window.LoadingDialog();
    ASSERT_TRUE(Eventually([&] { return loading.isVisible(); }));
    // The load holds at paths[1], short.m4a, so the loading dialog names that file while mono22 is
    // already counted as read.
    EXPECT_EQ(loading.windowTitle(), QStringLiteral("Reading  ") + paths[1]);
    const auto *pCount = qobject_cast<QLabel *>(GetDlgItem(loading, IDC_PROCESSING_COUNT));
    ASSERT_NE(pCount, nullptr);
    EXPECT_EQ(pCount->text(), QStringLiteral("1 file(s) read"));
    EXPECT_TRUE(pCount->isVisible());
    EXPECT_TRUE(Pane(PANE_TOTALS).startsWith(QStringLiteral("1 file(s)   ")));
    EXPECT_EQ(m_window.windowTitle(),
              QStringLiteral("Loading files, this may takes up to minutes, please wait..."));
    // Closing is refused while files load, and Escape does not close the window either.
    m_window.close();
    EXPECT_TRUE(m_window.isVisible()) << "no close while files load";
    Key(Qt::Key_Escape);
    EXPECT_TRUE(m_window.isVisible());

    QTest::mouseClick(GetDlgItem(loading, IDC_PROCESSING_CANCEL), Qt::LeftButton);
    // Cancel comes before the release, so the held file is still added when its read ends, but
    // stereo44 is never read.
    m_gate.release();
    ASSERT_TRUE(Eventually([&] { return !m_window.Logic().IsLoading(); }));
    EXPECT_FALSE(loading.isVisible());
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("mono22.m4a"), QStringLiteral("short.m4a")}));
    EXPECT_EQ(m_window.windowTitle(), QStringLiteral("Sonwick"));
    // Updates stay enabled on the list after the load ends.
    EXPECT_TRUE(List().updatesEnabled());
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget &widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *pEvent) override
    {
        // Counts paint events only and returns false, so every event still reaches the widget and
        // painting goes on as usual.
        m_nPaints += pEvent->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int m_nPaints = 0;
};

// Rows show while the load goes on, and a window resized or uncovered meanwhile draws its list
// and header at once, not when the load ends.
TEST_F(MainWindowTest, TheListPaintsWhileFilesLoad)
{
    // Leaves the maximised state so that the resize below takes effect.
    m_window.showNormal();
    StartHeldLoad(Copies({"mono22.m4a", "short.m4a", "stereo44.m4a"}));
    ASSERT_TRUE(Eventually([&] { return Model().rowCount() == 1; }));
    // Counters are installed once the first row is in, so they count only paints made during the
    // held load.
    const PaintCounter rows(*List().viewport());
    const PaintCounter header(*Header().viewport());
    // Growing the window by 40 by 30 pixels forces both the rows and the header to repaint while
    // the load is held.
    m_window.resize(m_window.size() + QSize(40, 30));
    EXPECT_TRUE(Eventually([&] { return rows.m_nPaints > 0 && header.m_nPaints > 0; }));
    EXPECT_TRUE(m_window.Logic().IsLoading());
    m_gate.release();
    ASSERT_TRUE(Eventually([&] { return !m_window.Logic().IsLoading(); }));
    EXPECT_EQ(Model().rowCount(), 3);
}

// A dropped folder stands for the .m4a and .m4b files in it and its subfolders; hidden entries,
// other files and addresses that are not local add nothing.
TEST_F(MainWindowTest, ADroppedFolderAddsItsFilesWithThoseOfItsSubfolders)
{
    const QString strFolder = m_files.filePath(QStringLiteral("music"));
    ASSERT_TRUE(QDir().mkpath(strFolder + QStringLiteral("/sub")));
    // The extensions are matched without regard to case, so a.M4A counts, while the hidden file
    // and the text file are left out.
    for (const auto &[pszFixture, pszName] :
         {std::pair{"short.m4a", "b.m4a"}, std::pair{"mono22.m4a", "sub/a.M4A"},
          std::pair{"audiobook.m4b", "sub/c.m4b"}, std::pair{"mono8.m4a", ".hidden.m4a"},
          std::pair{"stereo44.m4a", "notes.txt"}})
        ASSERT_TRUE(QFile::copy(Fixture(pszFixture),
                                strFolder + QLatin1Char('/') + QString::fromLatin1(pszName)));
    const QStringList single = Copies({"stereo44.m4a"});
    const DropResult result = Drop({QUrl::fromLocalFile(strFolder), QUrl::fromLocalFile(single[0]),
                                    QUrl(QStringLiteral("https://example.com/remote.m4a"))});
    EXPECT_TRUE(result.bEnterAccepted);
    EXPECT_TRUE(result.bDropAccepted);
    ASSERT_TRUE(Eventually([&] { return !m_window.Logic().IsLoading(); }));
    QStringList names = Names();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("a.M4A"), QStringLiteral("b.m4a"),
                                  QStringLiteral("c.m4b"), QStringLiteral("stereo44.m4a")}));
    EXPECT_TRUE(Pane(PANE_TOTALS).startsWith(QStringLiteral("4 file(s)")));

    // The same folder dropped or handed over again adds no row twice.
    EXPECT_TRUE(
        Drop({QUrl::fromLocalFile(strFolder), QUrl::fromLocalFile(single[0])}).bDropAccepted);
    ASSERT_TRUE(Eventually([&] { return !m_window.Logic().IsLoading(); }));
    // The folder named twice in one hand-over adds no row either; the totals still count four
    // files.
    m_window.Logic().OnOpenFiles({strFolder, strFolder});
    ASSERT_TRUE(Eventually([&] { return !m_window.Logic().IsLoading(); }));
    EXPECT_EQ(Model().rowCount(), 4);
    EXPECT_TRUE(Pane(PANE_TOTALS).startsWith(QStringLiteral("4 file(s)")));

    // A drop of nothing but a remote address is refused and starts no load.
    EXPECT_FALSE(Drop({QUrl(QStringLiteral("https://example.com/remote.m4a"))}).bDropAccepted);
    EXPECT_FALSE(m_window.Logic().IsLoading());
}

// While files load or a conversion runs, a drag shows that the list takes nothing, and a drop
// adds nothing.
TEST_F(MainWindowTest, NothingIsDroppedWhileFilesLoadOrAConversionRuns)
{
    const QStringList paths = Copies({"mono22.m4a", "short.m4a", "stereo44.m4a"});
    const QList<QUrl> dropped{QUrl::fromLocalFile(paths[2])};
    // Only the first two copies load, held at short.m4a, leaving paths[2] for the drops.
    StartHeldLoad(paths.mid(0, 2));
    ASSERT_TRUE(m_window.Logic().IsLoading());
    const DropResult whileLoading = Drop(dropped);
    m_gate.release();
    ASSERT_TRUE(Eventually([&] { return !m_window.Logic().IsLoading(); }));
    EXPECT_FALSE(whileLoading.bEnterAccepted);
    EXPECT_FALSE(whileLoading.bDropAccepted);
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("mono22.m4a"), QStringLiteral("short.m4a")}));

    DropResult whileConverting{true, true};
    // Runs inside the fake's conversion, while the window is converting, and records what the drop
    // got.
    m_fakes.conversion.m_during = [&] { whileConverting = Drop(dropped); };
    Key(Qt::Key_F3);
    ASSERT_EQ(m_fakes.conversion.m_runs.size(), 1u);
    EXPECT_FALSE(whileConverting.bEnterAccepted);
    EXPECT_FALSE(whileConverting.bDropAccepted);
    EXPECT_FALSE(m_window.Logic().IsLoading());
    EXPECT_EQ(Model().rowCount(), 2);

    // Once the conversion is over the list takes drops again, and the third file is added.
    EXPECT_TRUE(Drop(dropped).bDropAccepted) << "taken again afterwards";
    ASSERT_TRUE(Eventually([&] { return !m_window.Logic().IsLoading(); }));
    EXPECT_EQ(Model().rowCount(), 3);
}

// "Open with" while the list takes no drop: the files handed over wait and load once the load or
// the conversion has ended.
TEST_F(MainWindowTest, FilesHandedOverDuringALoadOrAConversionLoadAfterIt)
{
    const QStringList paths = Copies({"mono22.m4a", "short.m4a", "stereo44.m4a", "mono8.m4a"});
    StartHeldLoad(paths.mid(0, 2));
    ASSERT_TRUE(m_window.Logic().IsLoading());
    // Handed over while the load is held; it is kept and loads once the running load has ended.
    m_window.Logic().OnOpenFiles({paths[2]});
    m_gate.release();
    ASSERT_TRUE(Eventually([&] { return Model().rowCount() == 3; }));
    ASSERT_TRUE(Eventually([&] { return !m_window.Logic().IsLoading(); }));

    m_fakes.conversion.m_during = [&] {
        m_window.Logic().OnOpenFiles({paths[3]});
        // Checked inside the conversion: the handed-over file waits and joins only after the
        // conversion is over.
        EXPECT_EQ(Model().rowCount(), 3) << "nothing joins the list while it converts";
    };
    Key(Qt::Key_F3);
    ASSERT_EQ(m_fakes.conversion.m_runs.size(), 1u);
    ASSERT_TRUE(Eventually([&] { return Model().rowCount() == 4; }));
    ASSERT_TRUE(Eventually([&] { return !m_window.Logic().IsLoading(); }));
    QStringList names = Names();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("mono22.m4a"), QStringLiteral("mono8.m4a"),
                                  QStringLiteral("short.m4a"), QStringLiteral("stereo44.m4a")}));
}

TEST_F(MainWindowTest, CloseStoresTheStateAndEndsWithStatusZero)
{
    // Neither key may end the window, as the visible check below shows.
    Key(Qt::Key_Escape);
    Key(Qt::Key_Return);
    EXPECT_TRUE(m_window.isVisible()) << "Esc and Enter do nothing";
    m_window.Logic().List().ShowColumn(COL_CHANNEL, false);
    m_window.close();
    EXPECT_FALSE(m_window.isVisible());
    EXPECT_EQ(m_fakes.exit.m_exitCodes, std::vector<int>{0});

    // A new window over the same configuration folder reads what the closed one stored: maximised,
    // with the channel column still hidden.
    CMainWindow next(m_fakes.Services());
    next.show();
    EXPECT_TRUE(next.isMaximized());
    EXPECT_TRUE(next.ListCtrl().header()->isSectionHidden(COL_CHANNEL));
}

// A stored placement far too large or far too small opens inside the screen, at a size at which
// the tool bar, the list's header and the status panes are whole; shrinking the window stops
// there.
TEST_F(MainWindowTest, StoredPlacementOpensInsideTheScreenAtAUsableSize)
{
    // Closing first lets the window store its own state now, so its store cannot overwrite the
    // placement written below.
    m_window.close();
    const QRect rcArea = QGuiApplication::primaryScreen()->availableGeometry();
    for (const PlacementRect &rc :
         {PlacementRect{0, 0, 40000, 40000}, PlacementRect{300, 300, 305, 303}}) {
        WindowPlacement wp;
        wp.rcNormalPosition = rc;
        WriteProfileBinary(QStringLiteral("Position"),
                           QStringLiteral("{08498238-9FCE-4F3C-861C-BE77C5E25FD5}"), wp.ToBytes());
        CMainWindow window(m_fakes.Services());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(Eventually([&] { return rcArea.contains(window.frameGeometry()); }));
        window.resize(10, 10);
        // Asking for 10 by 10 pixels stops at the minimum size, at which everything below must
        // still be whole.
        ASSERT_TRUE(Eventually([&] { return window.size() == window.minimumSize(); }));
        QToolBar &toolBar = window.ToolBar();
        EXPECT_LE(toolBar.sizeHint().width(), toolBar.width());
        for (QAction *pAction : toolBar.actions())
            EXPECT_TRUE(toolBar.widgetForAction(pAction)->isVisible());
        const QHeaderView &header = *window.ListCtrl().header();
        EXPECT_TRUE(header.isVisible());
        EXPECT_LE(header.geometry().bottom(), window.ListCtrl().viewport()->geometry().top());
        const QLabel &summary = window.StatusBar().Pane(PANE_SETTINGS);
        // The settings pane's text must fit in its contents rectangle after the indent.
        EXPECT_GE(summary.contentsRect().width() - summary.indent(),
                  summary.fontMetrics().horizontalAdvance(summary.text()));
        // The status bar begins below the list's header, so the panes do not cover it.
        EXPECT_GE(window.StatusBar().geometry().top(),
                  window.ListCtrl().geometry().top() + header.height());
    }
}

} // namespace
