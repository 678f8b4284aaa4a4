#include "app/mainwindow/qt/MainWindow.h"

#include "app/mainwindow/qt/MainStatusBar.h"
#include "dialogkit/qt/AppIcon.h"
#include "dialogkit/qt/DialogTemplate.h"
#include "dialogkit/qt/SvgIcon.h"
#include "filelist/FileListColumns.h"
#include "filelist/StatusTexts.h"
#include "filelist/qt/Processing.h"
#include "filelist/reportlist/qt/ReportCtrl.h"
#include "platform/PathBytes.h"
#include "settings/EncoderSettings.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDropEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMimeDatabase>
#include <QToolBar>
#include <QToolButton>
#include <functional>

// Resources of a static library are registered by hand, outside any namespace.
static void InitToolBarImages()
{
    Q_INIT_RESOURCE(toolbar);
}

namespace
{

const QString kPlacementKey = QStringLiteral("{08498238-9FCE-4F3C-861C-BE77C5E25FD5}");
constexpr int kStatusBarHeight = 25;
constexpr int kToolImageSide = 48;
// The average character width of the design's dialog font (Tahoma, 8 points), in which the
// list's default column widths were measured.
constexpr int kDesignCharWidth = 6;

} // namespace

CMainWindow::CMainWindow(const MainDlgServices &services, QWidget *pParent)
    : CResizeDlg(services.messageBox, pParent), m_logic(*this, services),
      m_pList(new CReportCtrl(m_logic.List(), this)), m_pToolBar(new QToolBar(this)),
      m_pStatusBar(new CMainStatusBar(this)),
      m_pProcessing(new CProcessing([this] { m_logic.OnLoadingCancel(); }, this)),
      m_pRowPopup(new QMenu(this))
{
    SetDlgItemId(*this, IDD_ZARO_DIALOG);
    setWindowTitle(QStringLiteral("Sonwick"));
    m_bIgnoreEndKeys = true;
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFont(DesignFont(QStringLiteral("Tahoma"), 8));
    resize(MapDialogRect(*this, QRect(0, 0, 601, 388)).size());

    CreateCommands();
    CreateToolBar();
    SetDlgItemId(*m_pList, IDC_FILE_LIST);
    m_pList->setAccessibleName(QStringLiteral("Files"));
    QRect rcList = MapDialogRect(*this, QRect(2, 35, 597, 336));
    // The template leaves room for a tool bar of its own font; this one may be taller.
    rcList.setTop(std::max(rcList.top(), m_pToolBar->height()));
    m_pList->setGeometry(rcList);
    m_pList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pt) { m_logic.OnRightClick(m_pList->indexAt(pt).row()); });
    connect(m_pList, &QAbstractItemView::doubleClicked, this, [this] { m_logic.OnDoubleClick(); });
    m_pList->viewport()->setAcceptDrops(true);
    m_pList->viewport()->installEventFilter(this);
    m_pList->installEventFilter(this);
    SetDlgItemId(*m_pStatusBar, IDC_STATUS_BAR);
    m_pProcessing->hide();
    CreateRowPopup();
    RelayoutBars();
}

CMainWindow::~CMainWindow()
{
    // The list control goes before the list it shows, which the logic owns; its viewport's last
    // events come while it is half destroyed and must not reach the drop filter.
    m_pList->viewport()->removeEventFilter(this);
    m_pList->removeEventFilter(this);
    delete m_pList;
}

bool CMainWindow::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    // Some platforms turn the Menu key into a popup request of their own, at the mouse pointer or
    // at the current row; the key's command opens the popup, once.
    if (pWatched == m_pList && pEvent->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent *>(pEvent)->reason() == QContextMenuEvent::Keyboard)
        return true;
    if (pWatched != m_pList->viewport())
        return CResizeDlg::eventFilter(pWatched, pEvent);
    switch (pEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *pDrag = static_cast<QDragMoveEvent *>(pEvent);
        if (pDrag->mimeData()->hasUrls() && m_logic.CanAcceptDrop())
            pDrag->acceptProposedAction();
        else
            pDrag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *pDrop = static_cast<QDropEvent *>(pEvent);
        if (m_logic.OnDropUrls(pDrop->mimeData()->urls()))
            pDrop->acceptProposedAction();
        else
            pDrop->ignore();
        return true;
    }
    default:
        return CResizeDlg::eventFilter(pWatched, pEvent);
    }
}

void CMainWindow::CreateToolBar()
{
    InitToolBarImages();
    SetDlgItemId(*m_pToolBar, IDC_TOOL_BAR);
    m_pToolBar->setIconSize(QSize(kToolImageSide, kToolImageSide));
    m_pToolBar->setMovable(false);
    struct Button {
        int nId;
        QIcon icon;
        const char *pszTip;
    };
    const Button buttons[] = {
        {ID_FILE_ADD, SvgIcon(QStringLiteral(":/toolbar/add-files.svg")),
         "Add audio files to the current file list"},
        {ID_CONVERT_ALL, AppIcon(), "Convert the files in the list"},
        {ID_OPTIONS, SvgIcon(QStringLiteral(":/toolbar/options.svg")), "Open the option dialog"},
        {ID_ABOUT, SvgIcon(QStringLiteral(":/toolbar/about.svg")), "About Sonwick"},
    };
    for (const Button &button : buttons) {
        QAction *pCommand = Command(button.nId);
        QAction *pAction = m_pToolBar->addAction(button.icon, QString::fromLatin1(button.pszTip));
        pAction->setObjectName(QString::number(button.nId));
        // The tip names the button's key, so that the keys can be found.
        pAction->setToolTip(
            QStringLiteral("%1 (%2)").arg(QString::fromLatin1(button.pszTip),
                                          pCommand->shortcut().toString(QKeySequence::NativeText)));
        connect(pAction, &QAction::triggered, pCommand, &QAction::trigger);
    }
    // A click on the Add Files button adds files; its arrow opens a menu with Add Folder.
    auto *pAddMenu = new QMenu(this);
    pAddMenu->addAction(Command(ID_FILE_ADD));
    pAddMenu->addAction(Command(ID_FILE_ADD_FOLDER));
    auto *pAddButton =
        qobject_cast<QToolButton *>(m_pToolBar->widgetForAction(m_pToolBar->actions().first()));
    Q_ASSERT(pAddButton);
    pAddButton->setMenu(pAddMenu);
    pAddButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_pToolBar->adjustSize();
}

void CMainWindow::CreateCommands()
{
    struct Entry {
        int nId;
        const char *pszText;
        QKeySequence key;
        // Run once the key's or the click's handling has returned: it opens a dialog of its own,
        // and a screen reader's "press" must not wait for the dialog to close.
        bool bOpensDialog;
        std::function<void(CZARODlg &)> run;
    };
    const Entry entries[] = {
        {ID_FILE_ADD, "Add Files...", Qt::Key_F6, true, &CZARODlg::OnAddFiles},
        {ID_FILE_ADD_FOLDER, "Add Folder...", Qt::SHIFT | Qt::Key_F6, true, &CZARODlg::OnAddFolder},
        {ID_CONVERT_ALL, "Convert All", Qt::Key_F3, true,
         [](CZARODlg &logic) { logic.StartConversion(false); }},
        {ID_CONVERT_SELECTED, "Convert Selected", Qt::SHIFT | Qt::Key_F3, true,
         [](CZARODlg &logic) { logic.StartConversion(true); }},
        {ID_OPTIONS, "Options...", Qt::CTRL | Qt::Key_O, true, &CZARODlg::OnOptions},
        {ID_OPEN, "Open", {}, true, &CZARODlg::OnOpen},
        {ID_PROPERTIES, "Properties", {}, true, &CZARODlg::OnProperties},
        {ID_RENAME, "Rename", Qt::Key_F2, false, &CZARODlg::OnRename},
        {ID_REMOVE_SELECTED, "Remove", Qt::Key_Delete, false, &CZARODlg::OnRemoveSelected},
        {ID_SELECT_ALL, "Select All", Qt::CTRL | Qt::Key_A, false, &CZARODlg::OnSelectAll},
        {ID_ABOUT, "About Sonwick", Qt::Key_F1, true, &CZARODlg::OnAbout},
    };
    for (const Entry &entry : entries) {
        auto *pAction = new QAction(QString::fromLatin1(entry.pszText), this);
        pAction->setObjectName(QString::number(entry.nId));
        pAction->setShortcut(entry.key);
        addAction(pAction);
        connect(
            pAction, &QAction::triggered, this, [this, run = entry.run] { run(m_logic); },
            entry.bOpensDialog ? Qt::QueuedConnection : Qt::AutoConnection);
        m_commands.insert(entry.nId, pAction);
    }
    // The keys that open a row's popup without the mouse.
    auto *pPopupKeys = new QAction(this);
    pPopupKeys->setShortcuts({QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)});
    addAction(pPopupKeys);
    connect(pPopupKeys, &QAction::triggered, this, [this] { m_logic.OnPopupKey(); });
}

QAction *CMainWindow::Command(int nId) const
{
    Q_ASSERT(m_commands.contains(nId));
    return m_commands.value(nId);
}

void CMainWindow::CreateRowPopup()
{
    QAction *pConvert = Command(ID_CONVERT_SELECTED);
    m_pRowPopup->addAction(pConvert);
    m_pRowPopup->setDefaultAction(pConvert);
    // The menu measures an entry in the entry's own font: a default entry drawn bold in the
    // menu's font would be cut short.
    QFont bold = pConvert->font();
    bold.setBold(true);
    pConvert->setFont(bold);
    m_pRowPopup->addAction(Command(ID_OPEN));
    m_pRowPopup->addAction(Command(ID_PROPERTIES));
    // The commands that keys reach, shown with their keys so that the keys can be found.
    m_pRowPopup->addSeparator();
    m_pRowPopup->addAction(Command(ID_RENAME));
    m_pRowPopup->addAction(Command(ID_REMOVE_SELECTED));
    m_pRowPopup->addAction(Command(ID_SELECT_ALL));
    // The header's commands, for those who do not use a mouse.
    m_pRowPopup->addSeparator();
    QMenu *pSortMenu = m_pRowPopup->addMenu(QStringLiteral("Sort by"));
    connect(pSortMenu, &QMenu::aboutToShow, this, [this, pSortMenu] {
        pSortMenu->clear();
        m_pList->FillSortMenu(*pSortMenu);
    });
    QMenu *pColumnsMenu = m_pRowPopup->addMenu(QStringLiteral("Columns"));
    connect(pColumnsMenu, &QMenu::aboutToShow, this, [this, pColumnsMenu] {
        pColumnsMenu->clear();
        m_pList->FillColumnsMenu(*pColumnsMenu);
    });
}

void CMainWindow::OnInitDialog()
{
    CResizeDlg::OnInitDialog();
    // The status bar has a grip of its own.
    HideSizeGrip();
    m_logic.OnInitDialog();
    AddAnchor(IDC_FILE_LIST, ANCHOR_STRETCH, ANCHOR_STRETCH, ANCHOR_STRETCH, ANCHOR_STRETCH);
    AddAnchor(IDC_STATUS_BAR, ANCHOR_STRETCH, ANCHOR_STRETCH, ANCHOR_MOVE, ANCHOR_MOVE);
    setMinimumSize(SmallestWholeSize());
    m_strPlacementKey = kPlacementKey;
    if (!RestorePlacement(m_strPlacementKey, QStringLiteral("Position")))
        setWindowState(Qt::WindowMaximized);
}

void CMainWindow::closeEvent(QCloseEvent *pEvent)
{
    if (m_logic.OnClose())
        pEvent->accept();
    else
        pEvent->ignore();
}

void CMainWindow::resizeEvent(QResizeEvent *pEvent)
{
    CResizeDlg::resizeEvent(pEvent);
    RelayoutBars();
}

QSize CMainWindow::SmallestWholeSize() const
{
    // Hundreds of files, hours of audio, and the widest settings.
    constexpr int32_t kFiles = 999;
    constexpr double dSizeMB = 9999.99, dDuration = 359999;
    EncoderSettings widest;
    widest.nBitrateIndex = int16_t(g_bitrateTable.size() - 1);
    const int nWidth =
        std::max(m_pToolBar->sizeHint().width(),
                 m_pStatusBar->WidthToShow({TotalText(kFiles, dSizeMB, dDuration),
                                            SelectionText(kFiles, dSizeMB, dDuration),
                                            SettingsSummary(widest)}));
    // Above the list the tool bar, below it the status bar, as laid out at the template's size.
    const QRect rcList = m_pList->geometry();
    const int nHeight = rcList.top() + m_pList->minimumSizeHint().height() + height() -
                        (rcList.top() + rcList.height());
    return {nWidth, nHeight};
}

void CMainWindow::RelayoutBars()
{
    m_pToolBar->setGeometry(0, 0, width(), m_pToolBar->height());
    m_pStatusBar->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
}

// IZARODlgView

void CMainWindow::SetCaption(const QString &strCaption)
{
    setWindowTitle(strCaption);
}

void CMainWindow::SetPaneText(int nPane, const QString &strText)
{
    m_pStatusBar->SetPaneText(nPane, strText);
}

void CMainWindow::SetPaneTip(int nPane, const QString &strTip)
{
    m_pStatusBar->SetPaneTip(nPane, strTip);
}

void CMainWindow::SetListRedraw(bool bRedraw)
{
    m_pList->setUpdatesEnabled(bRedraw);
}

int32_t CMainWindow::ImageForFile(const QString &strPath)
{
    // By the name alone: asked for every row a load brings, and the name's form does not touch
    // the disk.
    const QString strType =
        QMimeDatabase().mimeTypeForFile(strPath, QMimeDatabase::MatchExtension).name();
    const auto found = m_mapIconByType.constFind(strType);
    if (found != m_mapIconByType.constEnd())
        return *found;
    const auto nImage = int32_t(m_rowIcons.size());
    m_rowIcons << QFileIconProvider().icon(QFileInfo(strPath));
    m_mapIconByType.insert(strType, nImage);
    m_pList->SetSmallImageList(m_rowIcons);
    return nImage;
}

int32_t CMainWindow::ScaledColumnWidth(int32_t nDesignWidth) const
{
    return nDesignWidth * BaseUnitsOf(font()).nCharWidth / kDesignCharWidth;
}

void CMainWindow::ShowLoadingDialog(bool bShow)
{
    if (bShow)
        m_pProcessing->ShowCentred();
    else
        m_pProcessing->hide();
}

void CMainWindow::SetLoadingCaption(const QString &strCaption)
{
    m_pProcessing->setWindowTitle(DisplayPath(strCaption));
}

void CMainWindow::SetLoadingText(const QString &strText)
{
    m_pProcessing->SetCountText(strText);
}

void CMainWindow::ShowRowPopup()
{
    m_pRowPopup->popup(QCursor::pos());
}

void CMainWindow::ShowRowPopupAtRow(int nRow)
{
    // Below the left end of the row's name, or of its first column in view when the name is
    // hidden.
    const QAbstractItemModel &model = *m_pList->model();
    QModelIndex cell = model.index(nRow, COL_NAME);
    if (m_pList->isColumnHidden(COL_NAME))
        cell = model.index(nRow, m_pList->header()->logicalIndexAt(0));
    m_pList->scrollTo(cell);
    const QRect rcCell = m_pList->visualRect(cell);
    m_pRowPopup->popup(m_pList->viewport()->mapToGlobal(rcCell.bottomLeft()));
}

bool CMainWindow::SaveWindowPlacement()
{
    const bool bSaved = SavePlacement(m_strPlacementKey, QStringLiteral("Position"));
    // Stored once: the window's end has nothing left to store.
    m_strPlacementKey.clear();
    return bSaved;
}
