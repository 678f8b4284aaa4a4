#pragma once

#include "app/mainwindow/AppDialogs.h"
#include "app/mainwindow/ZARODlgView.h"
#include "batch/ConversionRunner.h"
#include "filelist/FileLoader.h"
#include "filelist/ListedPaths.h"
#include "filelist/reportlist/ReportList.h"
#include "platform/FileChooser.h"
#include "platform/FolderPicker.h"
#include "platform/MessageTarget.h"
#include "platform/ProcessExit.h"
#include "platform/ShellService.h"
#include "platform/WorkerThread.h"
#include "settings/SettingsFile.h"

#include <QPersistentModelIndex>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// What the main window calls besides its view.
struct MainDlgServices {
    IMessageBoxService &messageBox;
    IFileChooser &fileChooser;
    IShellService &shell;
    IConversionRunner &conversion;
    IAppDialogs &dialogs;
    IProcessExit &exit;
    IFolderPicker &folderPicker;
};

// The main window without its widgets: the file list with its totals and status texts, loading
// files on a loader thread, the list commands, starting conversions, and the start-up and close
// sequences that restore and store the settings and the list's state. The view renders what it
// is told and forwards what the user does to the On... calls; everything runs on the UI thread.
class CZARODlg : public CMessageTarget
{
public:
    CZARODlg(IZARODlgView &view, const MainDlgServices &services);
    // Stops a running load and waits for every loader thread, which may still be posting.
    ~CZARODlg() override;

    // Start-up: the settings folder and Config.ini, the session's settings from it, the list's
    // columns and sort keys as stored, and the settings summary.
    void OnInitDialog();
    // The close sequence: stores the settings, the placement, the columns and the sort keys, then
    // ends the program with status 0. False when the window stays: files are loading, or it is
    // closing already.
    bool OnClose();

    // Commands.
    void OnAddFiles();
    // Adds the .m4a and .m4b files of a folder the user picks, and of its subfolders, each
    // remembering where it lies below that folder.
    void OnAddFolder();
    // Loads files as Add Files does once they are chosen, after ending the load that runs: for
    // files that come from elsewhere, such as a drop or a second start.
    void LoadPaths(const QStringList &paths);
    // Files and folders that come from outside the window: a drop onto the list, or a second
    // start of the program. Whether they are taken now; not while files load, a conversion runs,
    // the list is busy or the window closes. Taken ones load as LoadPaths does.
    bool CanAcceptDrop() const;
    bool OnDropFiles(const QStringList &paths);
    // A drop onto the list: its local files and folders; an address of anything else (a web
    // page, a remote share) adds nothing.
    bool OnDropUrls(const QList<QUrl> &urls);
    // Files and folders a second start hands over ("Open with" in a file manager): loaded now
    // when a drop would be taken, otherwise kept and loaded once the running load or conversion
    // has ended, so that they are never lost.
    void OnOpenFiles(const QStringList &paths);
    void OnRemoveSelected();
    void OnRemoveAll();
    void OnSelectAll();
    void OnRename();
    void OnOpen();
    void OnProperties();
    // Converts every row, or the selected ones; refused while files load or the list is busy.
    // With the settings' bSkipExisting, a file whose MP3 is in the output folder already is left
    // out and named in the log. When the MP3 files would not fit into the output's free space,
    // asks first. Afterwards the rows of the files that failed are the selection, so that Convert
    // Selected tries them again.
    void StartConversion(bool bSelectedOnly);
    void OnOptions();
    void OnAbout();

    // What the list and the loading dialog report.
    // A right-click on row nRow (-1: below the rows).
    void OnRightClick(int nRow);
    // Shift+F10 or the Menu key: the row popup at the current row, when there is one.
    void OnPopupKey();
    void OnDoubleClick();
    void OnLoadingCancel();

    CReportList &List() { return m_list; }
    // The session's settings: the options dialog edits them, a conversion converts with them,
    // and the close sequence stores them.
    EncoderSettings &Settings() { return m_settings; }
    bool IsBusy() const { return m_bBusy.load() != 0; }
    bool IsLoading() const { return m_bLoading; }
    int32_t FileCount() const { return m_nFileCount; }
    double TotalSizeMB() const { return m_dTotalSizeMB; }
    double TotalDuration() const { return m_dTotalDuration; }
    // How the loader reads a file; ReadFileRow unless a test says otherwise.
    void SetRowReader(RowReader readRow) { m_readRow = std::move(readRow); }
    // How the loader finds a folder's files; ListM4aFiles unless a test says otherwise.
    void SetFolderLister(FolderLister listFolder) { m_listFolder = std::move(listFolder); }

protected:
    bool event(QEvent *pEvent) override;

private:
    void InsertColumns();
    void ShowSettingsSummary();
    void RefreshTotals();
    void UpdateSelectionSummary();
    void OnSelectionChanged();
    void ShowTotalText();

    // Loading.
    bool KeepLoading(uint32_t nLoad) const;
    void BeginLoading(const QStringList &paths);
    // Ends a load that runs: a loader that does not stop at once is left to end on its own, and
    // whatever it still sends is dropped.
    void StopLoading();
    void EndLoading();
    // Loads, soon after, what a second start handed over while no drop could be taken.
    void LoadPendingFiles();
    // A row the loader sent: kept for the next InsertArrivedRows unless its file is listed.
    void AppendRow(const FileListRow &row);
    // Puts the rows that have arrived since the last time into the list, all in one insertion.
    void InsertArrivedRows();

    // Rows.
    QString RowFolder(int nRow) const;
    QString RowPath(int nRow) const;
    int SelectedRow() const;
    void RemoveRow(int nRow);
    void RemoveRows(uint32_t nFilter);
    // Asks whether to remove the row of a file that has gone, and does so on Yes.
    void OfferToRemoveMissing(const QPersistentModelIndex &row);
    void OnRenameCommit(int nRow, int nColumn);
    FileListRow RowAt(int nRow) const;
    std::vector<FileListRow> RowsForConversion() const;
    // Selects the rows of these files alone, the first one current; none leaves the selection.
    void SelectRows(const QStringList &paths);
    void ShowConversionSummary(const BatchTally &tally);

    IZARODlgView &m_view;
    MainDlgServices m_services;
    CSettingsFile m_settingsFile;
    EncoderSettings m_settings;
    int32_t m_bClosing = 0;
    // Raised for a load, around removals and select-all, and for good on close; clearing it stops
    // a load. The loader reads it.
    std::atomic<int32_t> m_bBusy{0};
    std::unique_ptr<CWorkerThread> m_pLoaderThread;
    // Loaders given up on by a new load; they end on their own.
    std::vector<std::unique_ptr<CWorkerThread>> m_arrRetiredLoaders;
    // The load whose messages count; any other load's are dropped.
    std::atomic<uint32_t> m_nLoadGeneration{0};
    bool m_bLoading = false;
    // The progress window is open; its modal loop still delivers drops and second starts.
    bool m_bConverting = false;
    // Handed over while no drop could be taken; loaded after the load or conversion.
    QStringList m_arrPendingPaths;
    RowReader m_readRow;
    FolderLister m_listFolder;
    // Rows that have arrived and wait for m_rowTimer: rows one at a time would have the list
    // lay out all its rows again for each.
    std::vector<CReportList::NewItem> m_arrArrivedRows;
    QTimer m_rowTimer;
    // The files the running load has read, and how many of them it listed; the others were listed
    // already.
    int32_t m_nLoadRead = 0;
    int32_t m_nLoadListed = 0;
    int32_t m_nFileCount = 0;
    double m_dTotalSizeMB = 0;
    double m_dTotalDuration = 0;
    CReportList m_list;
    // The files of the rows, so that none is listed twice.
    CListedPaths m_listedPaths;
    // Shows the loading dialog once a load has run for a while.
    QTimer m_loadingTimer;
    // Writes the total text once more shortly after a load.
    QTimer m_statusTimer;
};
