#include "ScreenshotStates.h"

#include "AnchorDemoDlg.h"
#include "MainWindowShot.h"
#include "ProgressShot.h"
#include "ReportListDemo.h"
#include "SilentBox.h"
#include "app/about/HyperLinkOpen.h"
#include "app/about/qt/AboutDlg.h"
#include "app/options/qt/OptionDlg.h"
#include "filelist/FileDetails.h"
#include "filelist/FileListColumns.h"
#include "filelist/qt/Processing.h"
#include "filelist/qt/PropertiesDlg.h"
#include "filelist/reportlist/qt/ReportCtrl.h"
#include "platform/DetachedProcessLauncher.h"
#include "platform/qt/QtFolderPicker.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtUrlOpener.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

namespace
{

std::unique_ptr<QWidget> ResizeDialog(QSize szGrowth)
{
    auto pDlg = std::make_unique<CAnchorDemoDlg>();
    pDlg->move(40, 40);
    pDlg->show();
    pDlg->resize(pDlg->size() + szGrowth);
    return pDlg;
}

// The fixtures, sorted by Frequency and then by Name, one row selected.
std::unique_ptr<CReportListDemo> SortedList()
{
    auto pDemo = std::make_unique<CReportListDemo>();
    pDemo->move(40, 40);
    pDemo->show();
    pDemo->LoadFixtures();
    pDemo->List().OnHeaderClicked(COL_FREQUENCY);
    pDemo->List().States().SetItemStates(2, STATE_SELECTED | STATE_FOCUSED);
    return pDemo;
}

// With bSplit, an audiobook listener's choice: one MP3 per chapter, else parts of 45 minutes.
std::unique_ptr<QWidget> OptionsDialog(bool bSplit = false)
{
    static CQtFolderPicker folderPicker;
    // The dialog edits them while it is shown.
    static EncoderSettings settings;
    static CSilentBox silentBox;
    static CSettingsFile settingsFile(silentBox);
    settings = EncoderSettings{};
    settings.strOutputFolder = DefaultOutputFolder();
    // The pattern a user has typed, and what it makes of a tagged track.
    settings.strNamePattern = QStringLiteral("%artist%/%album%/%track% %title%");
    settings.bSplitChapters = bSplit;
    settings.nSplitMinutes = bSplit ? 45 : 0;
    auto pDlg = std::make_unique<COptionDlg>(
        folderPicker, silentBox, settings, settingsFile, [] {},
        [](const EncoderSettings &) {
            return QStringLiteral("Nina Simone/Pastel Blues/03 Be My Husband.mp3");
        });
    pDlg->move(40, 40);
    pDlg->show();
    return pDlg;
}

std::unique_ptr<CMainWindowShot> MainWindow()
{
    auto pWindow = std::make_unique<CMainWindowShot>();
    pWindow->show();
    return pWindow;
}

// The main window with the fixtures loaded, sorted by name.
std::unique_ptr<CMainWindowShot> MainWindowWithFiles()
{
    auto pWindow = MainWindow();
    pWindow->LoadFixtures(true);
    return pWindow;
}

// The main window loading the fixtures, held at short.m4a with the files before it in the list,
// and the loading dialog shown.
std::unique_ptr<CMainWindowShot> MainWindowLoading()
{
    auto pWindow = MainWindow();
    if (!QTest::qWaitForWindowExposed(pWindow.get()))
        qWarning("The main window did not show");
    pWindow->HoldAt(QStringLiteral("short.m4a"));
    pWindow->LoadFixtures(false);
    if (!QTest::qWaitFor([&] { return pWindow->LoadingDialog().isVisible(); }, 5000))
        qWarning("The loading dialog did not show");
    return pWindow;
}

std::unique_ptr<QWidget> PropertiesOf(const char *pszFixture)
{
    const QString strPath = QStringLiteral(SONWICK_FIXTURES "/") + QLatin1String(pszFixture);
    const FileListRow row = ReadFileRow(strPath);
    auto pDlg = std::make_unique<CPropertiesDlg>(
        PropertiesTitle(row.strName), FileDetails(row.strFolder, row.strName, row.entry));
    pDlg->move(40, 40);
    pDlg->show();
    return pDlg;
}

std::unique_ptr<QWidget> AboutDialog(bool bHoverLink)
{
    static CQtUrlOpener urlOpener;
    static CDetachedProcessLauncher launcher;
    static CSilentBox silentBox;
    auto pDlg = std::make_unique<CAboutDlg>(urlOpener, launcher, silentBox);
    pDlg->move(40, 40);
    pDlg->show();
    QWidget *pLink = pDlg->findChild<QLabel *>(QStringLiteral("1141"));
    if (bHoverLink && QTest::qWaitForWindowExposed(pDlg.get()))
        QTest::mouseMove(pLink, pLink->rect().center());
    return pDlg;
}

// A message box over a dialog, as the dialog shows it; the dialog owns it.
std::unique_ptr<QWidget> WithMessageBox(std::unique_ptr<QWidget> pDlg, const QString &strText,
                                        MsgIcon icon, MsgButtons buttons)
{
    if (QTest::qWaitForWindowExposed(pDlg.get()))
        CreateMessageBox(strText, icon, buttons, pDlg.get()).release()->show();
    return pDlg;
}

} // namespace

const std::vector<ScreenshotState> &ScreenshotStates()
{
    static const std::vector<ScreenshotState> states = {
        // A resizable dialog at its template size, then 240 px wider and 160 px taller: the bars
        // and the log widen, the buttons keep their relative centre and follow the bottom edge,
        // the grip stays in the corner.
        {QStringLiteral("resize-dialog-template-size"),
         [] {
             return ResizeDialog({0, 0});
         }},
        {QStringLiteral("resize-dialog-enlarged"),
         [] {
             return ResizeDialog({240, 160});
         }},
        // The report list: the fixtures sorted by two keys (the header images show the primary
        // key's direction, the others neutral; the sorted column is tinted; unreadable files are
        // pink with a red Type), a hidden column, the header's popup, the in-place editor on a
        // name, the rows under a dark desktop palette, and the empty list's hint.
        {QStringLiteral("report-list-sorted"), [] { return SortedList(); }},
        // Three keys: Size primary, then Frequency and Name, each with its place beside a lighter
        // arrow.
        {QStringLiteral("report-list-three-keys"),
         [] {
             auto pDemo = SortedList();
             pDemo->List().OnHeaderClicked(COL_SIZE);
             return pDemo;
         }},
        {QStringLiteral("report-list-hidden-column"),
         [] {
             auto pDemo = SortedList();
             pDemo->List().ShowColumn(COL_TYPE, false);
             return pDemo;
         }},
        {QStringLiteral("report-list-header-menu"),
         [] {
             auto pDemo = SortedList();
             pDemo->List().ShowColumn(COL_DURATION, false);
             QHeaderView *pHeader = pDemo->Ctrl().header();
             const QPoint pt(pHeader->sectionViewportPosition(COL_SIZE) + 20, 8);
             QContextMenuEvent event(QContextMenuEvent::Mouse, pt,
                                     pHeader->viewport()->mapToGlobal(pt));
             QApplication::sendEvent(pHeader->viewport(), &event);
             return pDemo;
         }},
        {QStringLiteral("report-list-editor"),
         [] {
             auto pDemo = SortedList();
             pDemo->List().Editor().StartEdit(2, COL_NAME);
             return pDemo;
         }},
        {QStringLiteral("report-list-dark-palette"),
         [] {
             auto pDemo = SortedList();
             QPalette dark(QColor(53, 53, 53));
             dark.setColor(QPalette::Base, QColor(35, 35, 35));
             dark.setColor(QPalette::Text, QColor(230, 230, 230));
             pDemo->setPalette(dark);
             return pDemo;
         }},
        {QStringLiteral("report-list-empty-hint"),
         [] {
             auto pDemo = std::make_unique<CReportListDemo>();
             pDemo->move(40, 40);
             pDemo->show();
             return pDemo;
         }},
        // The main window: at first start (maximised, hints, the settings summary), with the
        // fixtures loaded and two rows selected around the unreadable one (the totals and the
        // selection in the status panes), the row popup with its default entry in bold and the
        // commands of keys below a separator, a load that takes long enough for the loading
        // dialog, and the properties of a file.
        {QStringLiteral("main-window-first-start"), [] { return MainWindow(); }},
        {QStringLiteral("main-window-files"),
         [] {
             auto pWindow = MainWindowWithFiles();
             CItemStates &rowStates = pWindow->Logic().List().States();
             rowStates.SetItemStates(3, STATE_SELECTED);
             rowStates.SetItemStates(7, STATE_SELECTED | STATE_FOCUSED);
             return pWindow;
         }},
        // From the keyboard: rows apart chosen with Ctrl+Space, the current row framed apart from
        // the selection while the list has the keyboard.
        {QStringLiteral("main-window-keyboard"),
         [] {
             auto pWindow = MainWindowWithFiles();
             CItemStates &rowStates = pWindow->Logic().List().States();
             rowStates.SetItemStates(3, STATE_SELECTED);
             rowStates.SetItemStates(7, STATE_SELECTED);
             rowStates.SetItemStates(5, STATE_FOCUSED);
             pWindow->activateWindow();
             // Framed only while the list has the keyboard, which an active window gives it.
             if (!QTest::qWaitForWindowActive(pWindow.get()))
                 std::fprintf(stderr, "the window did not become active\n");
             pWindow->ListCtrl().setFocus();
             return pWindow;
         }},
        {QStringLiteral("main-window-row-popup"),
         [] {
             auto pWindow = MainWindowWithFiles();
             pWindow->Logic().List().States().SetItemStates(4, STATE_SELECTED | STATE_FOCUSED);
             CReportCtrl &list = pWindow->ListCtrl();
             const QRect rcCell = list.visualRect(list.model()->index(4, COL_PATH));
             pWindow->RowPopup().popup(list.viewport()->mapToGlobal(rcCell.center()));
             return pWindow;
         }},
        // After a cancel: the progress window has gone, and the status bar says what became of
        // the files, the ones cut short among them.
        {QStringLiteral("main-window-after-a-cancel"),
         [] {
             auto pWindow = MainWindowWithFiles();
             pWindow->ConvertTo({{}, {5, 0, 2, 0, 9}});
             return pWindow;
         }},
        // A rename refused: the row keeps its old name, and the reason is on the second line.
        {QStringLiteral("main-window-rename-refused"),
         [] {
             return WithMessageBox(MainWindowWithFiles(),
                                   QStringLiteral("Fail to Rename File!\nA file or folder named "
                                                  "\"short.m4a\" exists already."),
                                   MsgIcon::Error, MsgButtons::Ok);
         }},
        {QStringLiteral("main-window-loading"), [] { return MainWindowLoading(); }},
        // The same load with the window made smaller and then larger meanwhile: the list and its
        // header draw the rows read so far, in the order they came, at the new size.
        {QStringLiteral("main-window-resized-while-loading"),
         [] {
             auto pWindow = MainWindowLoading();
             pWindow->showNormal();
             pWindow->setGeometry(20, 20, 700, 420);
             QTest::qWait(200);
             pWindow->resize(1000, 560);
             return pWindow;
         }},
        {QStringLiteral("properties-dialog"), [] { return PropertiesOf("stereo44.m4a"); }},
        // A book: its chapter count under the channels.
        {QStringLiteral("properties-dialog-chapters"), [] { return PropertiesOf("chapters.m4b"); }},
        // The progress window in the middle of its second file, after a file whose rate lowered
        // its bitrate (a warning, dark red).
        {QStringLiteral("progress-converting"),
         [] {
             auto pShot = std::make_unique<CProgressShot>(
                 std::vector<QString>{QStringLiteral("mono8.m4a"), QStringLiteral("long60.m4a")});
             pShot->HoldInLastFile(40);
             return pShot;
         }},
        // Three files at once: the current file is the oldest in flight, the overall progress the
        // whole batch, and the log shows the oldest file's block.
        {QStringLiteral("progress-three-in-flight"),
         [] {
             auto pShot = std::make_unique<CProgressShot>(
                 std::vector<QString>(5, QStringLiteral("long60.m4a")));
             pShot->HoldInFlight(3, 25);
             return pShot;
         }},
        // Finished: Open Dir and Finish, the totals and the last line.
        {QStringLiteral("progress-finished"),
         [] {
             auto pShot = std::make_unique<CProgressShot>(
                 std::vector<QString>{QStringLiteral("short.m4a"), QStringLiteral("mono8.m4a")});
             pShot->RunToTheEnd();
             return pShot;
         }},
        // Stopped by a file that went missing: information, warning and error lines.
        {QStringLiteral("progress-stopped"),
         [] {
             auto pShot = std::make_unique<CProgressShot>(
                 std::vector<QString>{QStringLiteral("mono8.m4a"), QStringLiteral("gone.m4a"),
                                      QStringLiteral("short.m4a")});
             pShot->RunToTheEnd();
             return pShot;
         }},
        // Going on after a file that went missing: the batch finishes, and its caption and last
        // line count the failure.
        {QStringLiteral("progress-finished-with-failures"),
         [] {
             auto pShot = std::make_unique<CProgressShot>(
                 std::vector<QString>{QStringLiteral("mono8.m4a"), QStringLiteral("gone.m4a"),
                                      QStringLiteral("short.m4a")});
             pShot->RunToTheEnd(true);
             return pShot;
         }},
        // The options with the default settings: automatic frequency and channels, 128 kbit/s.
        {QStringLiteral("options-dialog"), [] { return OptionsDialog(); }},
        // The split options on: the minutes field can be typed into.
        {QStringLiteral("options-split"), [] { return OptionsDialog(true); }},
        // OK with the folder emptied; Reset asking first.
        {QStringLiteral("options-empty-folder"),
         [] {
             auto pDlg = OptionsDialog();
             pDlg->findChild<QLineEdit *>(QStringLiteral("1012"))->clear();
             return WithMessageBox(std::move(pDlg), QStringLiteral("Invalidate Output Folder!"),
                                   MsgIcon::Error, MsgButtons::Ok);
         }},
        {QStringLiteral("options-reset-question"),
         [] {
             return WithMessageBox(OptionsDialog(),
                                   QStringLiteral("Reset ALL Options, Are You Sure?"),
                                   MsgIcon::Warning, MsgButtons::YesNo);
         }},
        // The about dialog; then with the pointer on the link, which turns red and underlined.
        {QStringLiteral("about-dialog"), [] { return AboutDialog(false); }},
        {QStringLiteral("about-link-hovered"), [] { return AboutDialog(true); }},
        // A click on the link when no web browser could be started.
        {QStringLiteral("about-link-failed"),
         [] {
             return WithMessageBox(AboutDialog(false),
                                   QStringLiteral("Unable to open hyperlink:\n\n") +
                                       OpenErrorText(OPEN_NO_ASSOCIATION),
                                   MsgIcon::Warning, MsgButtons::Ok);
         }},
    };
    return states;
}
