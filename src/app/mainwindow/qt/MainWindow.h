#pragma once

#include "app/mainwindow/ZARODlg.h"
#include "dialogkit/qt/ResizeDlg.h"

#include <QHash>
#include <QIcon>
#include <QList>

class CMainStatusBar;
class CProcessing;
class CReportCtrl;
class QAction;
class QMenu;
class QToolBar;

// Ids of the main window's template, controls and commands; controls and actions carry them as
// object names.
enum MainWindowId : int {
    IDD_ZARO_DIALOG = 102,
    IDC_FILE_LIST = 1003,
    IDC_TOOL_BAR = 0xE800,
    IDC_STATUS_BAR = 0xE801,
    ID_FILE_ADD = 32861,
    ID_FILE_ADD_FOLDER = 32862,
    ID_CONVERT_ALL = 32874,
    ID_CONVERT_SELECTED = 32873,
    ID_OPTIONS = 32875,
    ID_ABOUT = 32889,
    ID_REMOVE_SELECTED = 32788,
    ID_SELECT_ALL = 32823,
    ID_RENAME = 32853,
    ID_OPEN = 32780,
    ID_PROPERTIES = 32855,
};

// The program's main window: the tool bar, the file list and the status bar. It shows what its
// logic CZARODlg tells it and forwards keys, buttons, menus and list actions to it.
class CMainWindow : public CResizeDlg, private IZARODlgView
{
public:
    CMainWindow(const MainDlgServices &services, QWidget *pParent = nullptr);
    ~CMainWindow() override;

    CZARODlg &Logic() { return m_logic; }
    CReportCtrl &ListCtrl() { return *m_pList; }
    const CMainStatusBar &StatusBar() const { return *m_pStatusBar; }
    CProcessing &LoadingDialog() { return *m_pProcessing; }
    QMenu &RowPopup() { return *m_pRowPopup; }
    QToolBar &ToolBar() { return *m_pToolBar; }

protected:
    void OnInitDialog() override;
    // Drops onto the list, which its logic takes or refuses; the list's own popup request by a key,
    // which the popup keys' command answers instead.
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;
    void closeEvent(QCloseEvent *pEvent) override;
    void resizeEvent(QResizeEvent *pEvent) override;

private:
    // IZARODlgView
    void SetCaption(const QString &strCaption) override;
    void SetPaneText(int nPane, const QString &strText) override;
    void SetPaneTip(int nPane, const QString &strTip) override;
    void SetListRedraw(bool bRedraw) override;
    int32_t ImageForFile(const QString &strPath) override;
    int32_t ScaledColumnWidth(int32_t nDesignWidth) const override;
    void ShowLoadingDialog(bool bShow) override;
    void SetLoadingCaption(const QString &strCaption) override;
    void SetLoadingText(const QString &strText) override;
    void ShowRowPopup() override;
    void ShowRowPopupAtRow(int nRow) override;
    bool SaveWindowPlacement() override;

    // The tool bar's buttons run the commands; the commands come first.
    void CreateToolBar();
    void CreateCommands();
    void CreateRowPopup();
    QAction *Command(int nId) const;
    // Places the tool bar along the top and the status bar along the bottom.
    void RelayoutBars();
    // The smallest size at which the tool bar, the list's header and the status panes, with the
    // longest texts they ordinarily show, are whole.
    QSize SmallestWholeSize() const;

    CZARODlg m_logic;
    CReportCtrl *m_pList;
    QToolBar *m_pToolBar;
    CMainStatusBar *m_pStatusBar;
    CProcessing *m_pProcessing;
    QMenu *m_pRowPopup;
    // By command id: each with its text and key, in the window and in the menus.
    QHash<int, QAction *> m_commands;
    // The row icons, one per file type.
    QList<QIcon> m_rowIcons;
    QHash<QString, int32_t> m_mapIconByType;
};
