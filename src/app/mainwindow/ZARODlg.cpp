/*
 * Drives the main window's file list: loads files on a worker thread and takes its rows through
 * posted events, keeps the totals and status panes, and runs rename, open, remove, properties and
 * conversion. Every load gets a number from m_nLoadGeneration; the loader polls KeepLoading and
 * each event it posts carries that number, so what comes from a stopped or older load is dropped.
 * m_bBusy both stops the loader and keeps selection changes from recounting while rows change in
 * bulk. Paths that come while a load or conversion runs wait in m_arrPendingPaths until
 * LoadPendingFiles takes them in.
 */
#include "app/mainwindow/ZARODlg.h"

#include "batch/BatchBuilder.h"
#include "batch/SkipExisting.h"
#include "batch/SpaceCheck.h"
#include "batch/TaskPlanner.h"
#include "engine/DestinationPath.h"
#include "filelist/FileDetails.h"
#include "filelist/FileListColumns.h"
#include "filelist/FileRename.h"
#include "filelist/ListAppendRowEvent.h"
#include "filelist/ListLoadedEvent.h"
#include "filelist/ListReadingEvent.h"
#include "filelist/StatusTexts.h"
#include "filelist/reportlist/ListStateCodec.h"
#include "platform/LocalUrl.h"
#include "platform/MessageBox.h"
#include "platform/PathStatus.h"
#include "platform/StateStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <utility>

namespace
{

// What the file list takes in; its informational lines are off unless QT_LOGGING_RULES turns
// them on ("sonwick.list.info=true").
Q_LOGGING_CATEGORY(lcList, "sonwick.list", QtWarningMsg)

const QString kTitle = QStringLiteral("Sonwick");
const QString kLoadingCaption =
    QStringLiteral("Loading files, this may takes up to minutes, please wait...");
// The profile section and entries that keep column widths, visibility and sort keys between runs.
const QString kListSection = QStringLiteral("FileList");
const QString kColumnEntry = QStringLiteral("Column");
const QString kSortEntry = QStringLiteral("SortEx");

// A short load ends before the loading dialog would show, so that it never flashes.
constexpr int kLoadingDialogDelayMs = 500;
// The totals pane is redrawn this long after a load ends.
constexpr int kStatusRefreshDelayMs = 100;
// Rows that arrive within this time join the list together.
constexpr int kRowBatchMs = 50;
// How long a new load waits for the previous loader to end.
constexpr uint32_t kLoaderStopWaitMs = 500;

// Passes the event to MarkTakenOver and gives it as its concrete type; the caller must have
// checked the type first.
template <typename TEvent> const TEvent &Taken(QEvent *pEvent)
{
    MarkTakenOver(pEvent);
    return *static_cast<const TEvent *>(pEvent);
}

} // namespace

// The row reader and folder lister are copied into each loader thread as it starts.
CZARODlg::CZARODlg(IZARODlgView &view, const MainDlgServices &services)
    : m_view(view), m_services(services), m_settingsFile(services.messageBox),
      m_readRow(ReadFileRow), m_listFolder(ListM4aFiles)
{
    m_rowTimer.setSingleShot(true);
    m_rowTimer.setInterval(kRowBatchMs);
    connect(&m_rowTimer, &QTimer::timeout, this, &CZARODlg::InsertArrivedRows);
    m_loadingTimer.setSingleShot(true);
    m_loadingTimer.setInterval(kLoadingDialogDelayMs);
    // Fires only once per load; a load that ended before the delay leaves the dialog hidden.
    connect(&m_loadingTimer, &QTimer::timeout, this, [this] {
        if (m_bLoading)
            m_view.ShowLoadingDialog(true);
    });
    m_statusTimer.setSingleShot(true);
    m_statusTimer.setInterval(kStatusRefreshDelayMs);
    connect(&m_statusTimer, &QTimer::timeout, this, &CZARODlg::ShowTotalText);

    CReportModel &model = m_list.Model();
    connect(&model, &CReportModel::sorted, &model, &CReportModel::ShowSortImages);
    connect(&m_list.Editor(), &CReportEditor::edited, this, &CZARODlg::OnRenameCommit);
    connect(&m_list.States().SelectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CZARODlg::OnSelectionChanged);
}

// Cleared first, so a running loader's KeepLoading is false before the loader threads are
// released.
CZARODlg::~CZARODlg()
{
    m_bBusy = 0;
    m_pLoaderThread.reset();
    m_arrRetiredLoaders.clear();
}

void CZARODlg::OnInitDialog()
{
    m_bClosing = 0;
    m_settings.strOutputFolder = DefaultOutputFolder();
    m_settingsFile = CSettingsFile(m_services.messageBox);
    const QString &strFolder = m_settingsFile.Folder();
    // A folder that cannot be made is only reported; loading the dialog goes on.
    if (!QFileInfo(strFolder).isDir() && !CreateFolderTree(strFolder))
        ShowMessageBox(m_services.messageBox,
                       QStringLiteral("Fail to create folder %1 !!").arg(strFolder));
    // Without a settings file an empty one is made, and the settings keep their defaults.
    if (QFileInfo::exists(m_settingsFile.FilePath()))
        m_settingsFile.Load(m_settings);
    else
        QFile(m_settingsFile.FilePath()).open(QIODevice::WriteOnly);

    InsertColumns();
    m_list.Model().SortKeys() =
        DecodeSortValue(GetProfileBinary(kListSection, kSortEntry).value_or(QByteArray()));
    m_list.Editor().SetEditable(true);
    m_list.Editor().AddEditableColumn(COL_NAME);
    m_list.SetShowTips(true);
    m_nFileCount = 0;
    // The totals start at zero; rows add to them as they join the list.
    m_dTotalSizeMB = m_dTotalDuration = 0;
    ShowSettingsSummary();
}

void CZARODlg::InsertColumns()
{
    // Defaults are scaled for the view before DecodeColumnValue takes them, so any width it takes
    // from them is already in view units.
    ColumnRecords defaults = DefaultColumnRecords();
    for (ColumnRecord &record : defaults)
        record.nWidth = m_view.ScaledColumnWidth(record.nWidth);
    const ColumnRecords records = DecodeColumnValue(
        GetProfileBinary(kListSection, kColumnEntry).value_or(QByteArray()), defaults);
    for (int nColumn = 0; nColumn < FILELIST_COLUMN_COUNT; ++nColumn)
        m_list.InsertColumn(nColumn, ColumnHeading(nColumn), ColumnAlignment(nColumn),
                            records[size_t(nColumn)].nWidth);
    // Hidden after all are in, each remembering the width it was inserted with.
    for (int nColumn = 0; nColumn < FILELIST_COLUMN_COUNT; ++nColumn)
        if (!records[size_t(nColumn)].bVisible)
            m_list.ShowColumn(nColumn, false);
}

bool CZARODlg::OnClose()
{
    // The loader would go on reading into a window that is gone.
    if (m_bClosing || m_bLoading)
        return false;
    // Both stay raised for good: LoadPaths returns at once and CanAcceptDrop refuses every drop
    // from here on.
    m_bBusy = 1;
    m_bClosing = 1;
    m_settingsFile.Save(m_settings);
    m_view.SaveWindowPlacement();

    const CColumnStates &columns = m_list.Columns();
    ColumnRecords records;
    // Visibility is stored as 1 or 0 beside each column's width.
    for (int nColumn = 0; nColumn < FILELIST_COLUMN_COUNT; ++nColumn)
        records[size_t(nColumn)] = {columns.IsVisible(nColumn) ? 1 : 0,
                                    columns.StoredWidth(nColumn)};
    WriteProfileBinary(kListSection, kColumnEntry, EncodeColumnValue(records));
    WriteProfileBinary(kListSection, kSortEntry, EncodeSortValue(m_list.Model().SortKeys()));
    // Only once settings, placement, columns and sort keys are all written.
    m_services.exit.Exit(0);
    return true;
}

// Status texts.

void CZARODlg::ShowSettingsSummary()
{
    const QString strSummary = SettingsSummary(m_settings);
    m_view.SetPaneText(PANE_SETTINGS, strSummary);
    m_view.SetPaneTip(PANE_SETTINGS, strSummary);
}

void CZARODlg::ShowTotalText()
{
    const QString strTotal = TotalText(m_nFileCount, m_dTotalSizeMB, m_dTotalDuration);
    m_view.SetPaneText(PANE_TOTALS, strTotal);
    m_view.SetPaneTip(PANE_TOTALS, strTotal);
}

void CZARODlg::RefreshTotals()
{
    ShowTotalText();
    // The rows stay sorted by the primary key, so its column keeps its tint.
    m_list.Model().RecolourRows(true);
    UpdateSelectionSummary();
}

void CZARODlg::UpdateSelectionSummary()
{
    const CItemStates &states = m_list.States();
    int32_t nSelected = 0;
    double dSizeMB = 0, dDuration = 0;
    // FindNextItem starts after the row given, -1 meaning from the top, and gives -1 after the
    // last match.
    for (int nRow = states.FindNextItem(STATE_SELECTED, -1); nRow != -1;
         nRow = states.FindNextItem(STATE_SELECTED, nRow)) {
        const FileListEntry *pEntry = m_list.Model().GetItemRecord(nRow);
        ++nSelected;
        dSizeMB += pEntry->dSizeMB;
        dDuration += pEntry->dDuration;
    }
    m_view.SetPaneText(PANE_SELECTION, SelectionText(nSelected, dSizeMB, dDuration));
}

void CZARODlg::OnSelectionChanged()
{
    // Skipped during bulk changes; RemoveRows, OnSelectAll, SelectRows and EndLoading count the
    // selection themselves when they are done.
    if (!m_list.Model().IsBusy() && !m_bBusy)
        UpdateSelectionSummary();
}

// Loading.

void CZARODlg::OnAddFiles()
{
    // Ends a running load before the chooser waits for the user; if nothing is chosen, LoadPaths
    // leaves the list as it is.
    StopLoading();
    LoadPaths(m_services.fileChooser.ChooseFiles(QStringLiteral("M4a File (*.m4a *.m4b)"),
                                                 QStringLiteral("m4a")));
}

void CZARODlg::OnAddFolder()
{
    StopLoading();
    if (const auto folder =
            m_services.folderPicker.PickFolder(QStringLiteral("Add Folder"), DefaultOutputFolder()))
        LoadPaths({*folder});
}

void CZARODlg::LoadPaths(const QStringList &paths)
{
    // A closing window keeps its busy flag raised for good.
    if (m_bClosing)
        return;
    StopLoading();
    // An empty list only stops the running load.
    if (!paths.isEmpty())
        BeginLoading(paths);
}

bool CZARODlg::CanAcceptDrop() const
{
    // Any flag refuses: a closing window, a load, a conversion, bulk row changes or a list that is
    // sorting or cancelled.
    return !m_bClosing && !m_bLoading && !m_bConverting && !m_bBusy && !m_list.Model().IsBusy();
}

bool CZARODlg::OnDropFiles(const QStringList &paths)
{
    // False tells OnOpenFiles to keep the paths for later.
    if (paths.isEmpty() || !CanAcceptDrop())
        return false;
    LoadPaths(paths);
    return true;
}

bool CZARODlg::OnDropUrls(const QList<QUrl> &urls)
{
    QStringList paths;
    // Other URLs are left out; when none is local, the drop is refused.
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            paths << LocalPathOfUrl(url);
    return OnDropFiles(paths);
}

void CZARODlg::OnOpenFiles(const QStringList &paths)
{
    // Loaded at once when a drop would be; otherwise kept, unless the window is closing. An empty
    // list is neither loaded nor kept.
    if (m_bClosing || OnDropFiles(paths))
        return;
    m_arrPendingPaths << paths;
    qCInfo(lcList) << "files handed over wait for the list:" << m_arrPendingPaths.size();
}

void CZARODlg::LoadPendingFiles()
{
    // Queued, so that a load never starts inside the end of the one before it.
    QTimer::singleShot(0, this, [this] {
        // Checked when the queued call runs, since a load or conversion may have started in
        // between.
        if (CanAcceptDrop() && !m_arrPendingPaths.isEmpty())
            LoadPaths(std::exchange(m_arrPendingPaths, {}));
    });
}

bool CZARODlg::KeepLoading(uint32_t nLoad) const
{
    // Both must hold: StopLoading clears m_bBusy, and a newer load raises the number past nLoad.
    return m_bBusy.load() != 0 && m_nLoadGeneration.load() == nLoad;
}

void CZARODlg::BeginLoading(const QStringList &paths)
{
    // The list keeps painting: rows join it in batches, and the view must draw itself whenever
    // the window is resized or uncovered.
    m_view.SetLoadingCaption(QString());
    m_nLoadRead = m_nLoadListed = 0;
    m_view.SetLoadingText(FilesReadText(0));
    m_loadingTimer.start();
    // Raised before the thread starts, so its first KeepLoading is true.
    m_bBusy = 1;
    m_view.SetCaption(kLoadingCaption);
    m_bLoading = true;
    const uint32_t nLoad = ++m_nLoadGeneration;
    // The lambda copies the paths and the reader functions; the thread still calls KeepLoading and
    // posts its events to this object.
    m_pLoaderThread = std::make_unique<CWorkerThread>([this, paths, nLoad, readRow = m_readRow,
                                                       listFolder = m_listFolder] {
        LoadFiles(
            paths, nLoad, this, [this, nLoad] { return KeepLoading(nLoad); }, readRow, listFolder);
    });
    m_pLoaderThread->Resume();
}

void CZARODlg::StopLoading()
{
    // Cleared first so the loader's next KeepLoading ends its work.
    m_bBusy = 0;
    if (m_pLoaderThread) {
        // A loader that does not end within the wait is kept alive in m_arrRetiredLoaders; its
        // later events are dropped, as the load has ended or a newer one runs.
        if (m_pLoaderThread->Join(kLoaderStopWaitMs))
            // What it sent before it ended still counts: the rows it read stay, and its end
            // message ends the load.
            QCoreApplication::sendPostedEvents(this);
        else
            m_arrRetiredLoaders.push_back(std::move(m_pLoaderThread));
        // Null in both cases once StopLoading returns.
        m_pLoaderThread.reset();
    }
    // Runs here only when the loader's end message did not already end the load.
    if (m_bLoading)
        EndLoading();
    // Join(0) does not wait: retired loaders that have ended since are freed, the rest stay.
    std::erase_if(m_arrRetiredLoaders, [](const auto &pLoader) { return pLoader->Join(0); });
}

void CZARODlg::EndLoading()
{
    // Rows still waiting for the batch timer join first, so the counts below include them.
    InsertArrivedRows();
    m_bLoading = false;
    qCInfo(lcList) << "files in the list:" << m_list.Model().rowCount();
    m_loadingTimer.stop();
    m_view.ShowLoadingDialog(false);
    ShowTotalText();
    // A drop of 5 files already listed reads 5 and lists 0, and the pane says so instead of
    // showing the selection.
    if (m_nLoadRead > 0 && m_nLoadListed == 0) {
        // Otherwise nothing would tell why the list stayed as it was.
        m_view.SetPaneText(PANE_SELECTION, AllListedAlreadyText(m_nLoadRead));
        m_view.SetPaneTip(PANE_SELECTION, AllListedAlreadyText(m_nLoadRead));
    } else if (m_list.States().CountItems(STATE_SELECTED) > 0) {
        UpdateSelectionSummary();
    } else {
        m_view.SetPaneText(PANE_SELECTION, NothingSelectedAfterLoad());
        m_view.SetPaneTip(PANE_SELECTION, SelectionText(0, 0, 0));
    }
    // Lowers the list's busy flag, which a Cancel may have raised, and shows the sort arrows.
    m_list.SortRows(0, m_list.Model().rowCount() - 1, true);
    m_bBusy = 0;
    // The totals pane is redrawn once more a little later.
    m_statusTimer.start();
    m_view.SetCaption(kTitle);
    // Paths handed over during the load are taken in after it.
    LoadPendingFiles();
}

void CZARODlg::OnLoadingCancel()
{
    // A Cancel that comes after the end would raise the list's busy flag with no sort left to lower
    // it.
    if (!m_bLoading)
        return;
    // The load stops at the loader's next KeepLoading; the sort in EndLoading lowers the list's
    // flag again.
    m_list.Model().RaiseBusy();
    m_bBusy = 0;
}

void CZARODlg::AppendRow(const FileListRow &row)
{
    // Every file read counts here, listed or not; m_nLoadListed counts only the new ones.
    m_view.SetLoadingText(FilesReadText(++m_nLoadRead));
    // However a file comes again (Add Files, a drop, a folder twice, a second start), it keeps
    // its one row.
    if (!m_listedPaths.Add(row.strFolder + row.strName)) {
        qCInfo(lcList) << "already in the list:" << row.strFolder + row.strName;
        return;
    }
    ++m_nLoadListed;
    m_arrArrivedRows.push_back({row, m_view.ImageForFile(row.strFolder + row.strName)});
    // Started only by the first row of a batch, so a batch joins at most 50 ms after its first
    // row, however fast the rest come.
    if (!m_rowTimer.isActive())
        m_rowTimer.start();
}

void CZARODlg::InsertArrivedRows()
{
    // Stopped here too, since EndLoading calls this directly while the timer may still run.
    m_rowTimer.stop();
    if (m_arrArrivedRows.empty())
        return;
    for (const CReportList::NewItem &item : m_arrArrivedRows) {
        ++m_nFileCount;
        m_dTotalSizeMB += item.row.entry.dSizeMB;
        m_dTotalDuration += item.row.entry.dDuration;
    }
    // Appended after the last row; std::exchange leaves m_arrArrivedRows empty for the next batch.
    m_list.InsertItems(m_list.Model().rowCount(), std::exchange(m_arrArrivedRows, {}));
    // The totals count the rows as they join the list, also while the load goes on.
    ShowTotalText();
}

bool CZARODlg::event(QEvent *pEvent)
{
    const QEvent::Type nType = pEvent->type();
    if (nType == WM_LIST_APPEND_ROW) {
        const auto &message = Taken<ListAppendRowEvent>(pEvent);
        // Events of a stopped or older load are taken and dropped.
        if (m_bLoading && message.m_nLoad == m_nLoadGeneration)
            AppendRow(message.m_row);
        return true;
    }
    if (nType == WM_LIST_READING) {
        const auto &message = Taken<ListReadingEvent>(pEvent);
        if (m_bLoading && message.m_nLoad == m_nLoadGeneration)
            m_view.SetLoadingCaption(QStringLiteral("Reading  ") + message.m_strPath);
        return true;
    }
    if (nType == WM_LIST_LOADED) {
        const auto &message = Taken<ListLoadedEvent>(pEvent);
        // An old end message is dropped too, so it cannot end the load that replaced it.
        if (!m_bLoading || message.m_nLoad != m_nLoadGeneration)
            return true;
        EndLoading();
        // The box comes after EndLoading, so the list and panes behind it are up to date.
        if (message.m_bFailed)
            ShowMessageBox(m_services.messageBox,
                           QStringLiteral("An Error Occurred While Loading Files!"));
        return true;
    }
    return CMessageTarget::event(pEvent);
}

// Rows.

QString CZARODlg::RowFolder(int nRow) const
{
    return m_list.Model().GetItemText(nRow, COL_PATH);
}

QString CZARODlg::RowPath(int nRow) const
{
    // Folder and name joined as AppendRow joins them, which is the key m_listedPaths holds.
    return RowFolder(nRow) + m_list.Model().GetItemText(nRow, COL_NAME);
}

int CZARODlg::SelectedRow() const
{
    return m_list.States().FindNextItem(STATE_SELECTED, -1);
}

void CZARODlg::RemoveRow(int nRow)
{
    // Read before the row goes: its record and path are needed for the totals and the listed set.
    const FileListEntry &entry = *m_list.Model().GetItemRecord(nRow);
    --m_nFileCount;
    m_dTotalSizeMB -= entry.dSizeMB;
    m_dTotalDuration -= entry.dDuration;
    m_listedPaths.Remove(RowPath(nRow));
    m_list.DeleteItem(nRow, false);
}

void CZARODlg::RemoveRows(uint32_t nFilter)
{
    m_bBusy = 1;
    // Redrawing is off while rows go one by one.
    m_view.SetListRedraw(false);
    // Searched from the top each time, since deleting a row moves up the ones below it.
    for (int nRow = m_list.States().FindNextItem(nFilter, -1); nRow != -1;
         nRow = m_list.States().FindNextItem(nFilter, -1))
        RemoveRow(nRow);
    RefreshTotals();
    m_view.SetListRedraw(true);
    m_bBusy = 0;
}

void CZARODlg::OnRemoveSelected()
{
    RemoveRows(STATE_SELECTED);
}

void CZARODlg::OnRemoveAll()
{
    RemoveRows(STATE_ANY);
}

void CZARODlg::OnSelectAll()
{
    m_bBusy = 1;
    // m_bBusy keeps each row's selection change from recounting; one count follows.
    m_list.States().SetItemStatesWhere(STATE_ANY, STATE_SELECTED);
    m_bBusy = 0;
    UpdateSelectionSummary();
}

void CZARODlg::OnRename()
{
    const int nRow = SelectedRow();
    if (nRow != -1)
        m_list.Editor().StartEdit(nRow, COL_NAME);
}

void CZARODlg::OnRenameCommit(int nRow, int nColumn)
{
    if (nColumn != COL_NAME)
        return;
    // The cell already holds the new name; the editor keeps the one before it.
    const QString strOldName = m_list.Editor().GetTextBeforeEdit();
    const QString strNewName = m_list.Model().GetItemText(nRow, COL_NAME);
    const QString strFolder = RowFolder(nRow);
    // The row names the file as it is on disk, also while a box waits for the user; the row may
    // move meanwhile (a load may end and sort).
    m_list.Model().SetItemText(nRow, COL_NAME, strOldName);
    // The persistent index follows the row if a sort moves it and turns invalid if the row is
    // removed while a box waits.
    const QPersistentModelIndex row(m_list.Model().index(nRow, COL_NAME));
    // An empty name is refused below without a question.
    if (!strNewName.isEmpty() && DropsM4aExtension(strOldName, strNewName) &&
        ShowMessageBox(m_services.messageBox,
                       QStringLiteral("The new name has no .m4a extension. Rename it anyway?"),
                       MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes) {
        // Given back once whatever ended the edit is over: a move to another row opens that
        // row's edit first.
        QTimer::singleShot(0, this, [this, row, strNewName] {
            // Reopens the edit with the refused text, if the row still exists.
            if (row.isValid())
                m_list.Editor().StartEdit(row.row(), COL_NAME, strNewName);
        });
        return;
    }
    // The row went while the box waited: there is nothing left to rename.
    if (!row.isValid())
        return;
    QString strReason;
    if (RenameListedFile(strFolder, strOldName, strNewName, strReason)) {
        m_list.Model().SetItemText(row.row(), COL_NAME, strNewName);
        // Keeps the listed set in step, so the file under its new name is not listed a second
        // time.
        m_listedPaths.Rename(strFolder + strOldName, strFolder + strNewName);
        return;
    }
    // The row keeps the old name, set back above.
    ShowMessageBox(m_services.messageBox, QStringLiteral("Fail to Rename File!\n") + strReason);
}

void CZARODlg::OnOpen()
{
    const int nRow = SelectedRow();
    if (nRow == -1)
        return;
    const QString strPath = RowPath(nRow);
    if (!PathExists(strPath)) {
        // Passed as a persistent index, since the row may move or go while the box waits.
        OfferToRemoveMissing(QPersistentModelIndex(m_list.Model().index(nRow, COL_NAME)));
        return;
    }
    if (m_services.shell.OpenFile(strPath) == OpenFileResult::NoApplication)
        ShowMessageBox(m_services.messageBox,
                       QStringLiteral("There is no application associated with the given file "
                                      "name extension."),
                       MsgIcon::Warning);
}

void CZARODlg::OfferToRemoveMissing(const QPersistentModelIndex &row)
{
    // The row is checked after the answer, since it may have gone meanwhile.
    if (ShowMessageBox(m_services.messageBox,
                       QStringLiteral("File NOT Found!  Remove It from the List?"),
                       MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes ||
        !row.isValid())
        return;
    m_bBusy = 1;
    RemoveRow(row.row());
    RefreshTotals();
    m_bBusy = 0;
}

void CZARODlg::OnProperties()
{
    const int nRow = SelectedRow();
    if (nRow == -1)
        return;
    const QString strName = m_list.Model().GetItemText(nRow, COL_NAME);
    if (!PathExists(RowPath(nRow))) {
        OfferToRemoveMissing(QPersistentModelIndex(m_list.Model().index(nRow, COL_NAME)));
        return;
    }
    m_services.dialogs.ShowProperties(
        PropertiesTitle(strName),
        FileDetails(RowFolder(nRow), strName, *m_list.Model().GetItemRecord(nRow)));
}

void CZARODlg::OnRightClick(int nRow)
{
    if (nRow != -1)
        m_view.ShowRowPopup();
}

void CZARODlg::OnPopupKey()
{
    const int nRow = m_list.States().FindNextItem(STATE_FOCUSED, -1);
    if (nRow != -1)
        m_view.ShowRowPopupAtRow(nRow);
}

void CZARODlg::OnDoubleClick()
{
    if (m_list.States().CountItems(STATE_SELECTED) > 0)
        StartConversion(true);
}

// Converting and the other dialogs.

FileListRow CZARODlg::RowAt(int nRow) const
{
    const CReportModel &model = m_list.Model();
    FileListRow row;
    row.strName = model.GetItemText(nRow, COL_NAME);
    row.strFolder = model.GetItemText(nRow, COL_PATH);
    // Only the selected bit of the row's states is kept.
    row.bSelected = m_list.States().GetItemStates(nRow) & STATE_SELECTED;
    row.entry = *model.GetItemRecord(nRow);
    return row;
}

std::vector<FileListRow> CZARODlg::RowsForConversion() const
{
    std::vector<FileListRow> rows;
    // Every row is passed, selected or not; bSelected tells which ones a selected-only run takes.
    for (int nRow = 0; nRow < m_list.Model().rowCount(); ++nRow)
        rows.push_back(RowAt(nRow));
    return rows;
}

void CZARODlg::StartConversion(bool bSelectedOnly)
{
    // Refused while rows change, a load runs or the list is sorting or cancelled.
    if (m_list.Model().IsBusy() || m_bBusy || m_bLoading)
        return;
    std::vector<FileListRow> rows = RowsForConversion();
    // Left out before the space is counted, as the command line leaves them out.
    const QStringList skipped =
        m_settings.bSkipExisting ? SkipExisting(m_settings, rows, bSelectedOnly) : QStringList();
    // Something was skipped and IsConverted holds for no row: the box tells why nothing runs.
    if (!skipped.isEmpty() && std::none_of(rows.begin(), rows.end(), [&](const FileListRow &row) {
            return IsConverted(row, bSelectedOnly);
        })) {
        ShowMessageBox(m_services.messageBox,
                       QStringLiteral("Every file was converted before: its MP3 is in the output "
                                      "folder already."),
                       MsgIcon::Information);
        return;
    }
    // A shortage only warns: Yes goes on, and No is the default button.
    if (const auto shortage = FindSpaceShortage(m_settings, rows, bSelectedOnly);
        shortage && ShowMessageBox(m_services.messageBox, SpaceShortageText(*shortage),
                                   MsgIcon::Warning, MsgButtons::YesNoDefaultNo) != MsgResult::Yes)
        return;
    m_bConverting = true;
    // However RunConversion returns, the guard clears the flag and takes in paths that waited.
    const auto converted = qScopeGuard([this] {
        m_bConverting = false;
        LoadPendingFiles();
    });
    const ConversionOutcome outcome =
        m_services.conversion.RunConversion(m_settings, rows, bSelectedOnly, skipped);
    // The files that failed become the selection.
    SelectRows(outcome.failed);
    ShowConversionSummary(outcome.tally);
}

void CZARODlg::ShowConversionSummary(const BatchTally &tally)
{
    // The progress window has gone, after a cancel or a signal without a word: the status bar
    // keeps what became of the files, cut short ones included, until the selection changes.
    if (tally.Total() == 0)
        return;
    // The pane has room for what happened; its tip says it whole.
    m_view.SetPaneText(PANE_SELECTION, tally.Text(QStringLiteral("converted"), false));
    // The pane gets the short text, the tip the whole tally.
    m_view.SetPaneTip(PANE_SELECTION, QStringLiteral("Last conversion: ") + tally.Text());
}

void CZARODlg::SelectRows(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    const QSet<QString> wanted(paths.begin(), paths.end());
    CItemStates &states = m_list.States();
    m_bBusy = 1;
    // Everything is deselected first, so only the given paths end up selected.
    states.SetItemStatesWhere(STATE_ANY, STATE_UNSELECTED);
    bool bFirst = true;
    for (int nRow = 0; nRow < m_list.Model().rowCount(); ++nRow)
        if (wanted.contains(RowPath(nRow))) {
            // Only the first match takes the focus as well.
            states.SetItemStates(nRow, bFirst ? STATE_SELECTED | STATE_FOCUSED : STATE_SELECTED);
            bFirst = false;
        }
    m_bBusy = 0;
    UpdateSelectionSummary();
}

void CZARODlg::OnOptions()
{
    // The name pattern's example is the selected row, else the first; without rows, a made-up
    // tagged track. Its tags are read once, not at every key the user types.
    const int nRow = SelectedRow() >= 0 ? SelectedRow() : 0;
    FileListRow example;
    TrackTags tags;
    if (nRow < m_list.Model().rowCount()) {
        example = RowAt(nRow);
        tags = ReadSourceTags(example.strFolder + example.strName);
    } else {
        example.strName = QStringLiteral("Track 03.m4a");
        tags.strArtist = QStringLiteral("Artist");
        tags.strAlbum = QStringLiteral("Album");
        tags.strTitle = QStringLiteral("Title");
        tags.nTrack = 3;
    }
    // The first callback refreshes the pane after Reset; the second gets the settings being edited
    // and plans the example's path from the row and tags copied here.
    m_services.dialogs.RunOptions(
        m_settings, m_settingsFile, [this] { ShowSettingsSummary(); },
        [example, tags](const EncoderSettings &settings) {
            return PlannedMp3Path(settings, example.strName, example.entry, tags);
        });
    // Refreshed once more, since the dialog may have changed the settings.
    ShowSettingsSummary();
}

void CZARODlg::OnAbout()
{
    m_services.dialogs.RunAbout();
}
