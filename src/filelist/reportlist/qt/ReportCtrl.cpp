/*
 * Lays a QTreeView over a CReportList and turns it into the list's view. Qt input goes to the list
 * first: presses, keys, scrolling, header clicks, drags, resizes and menu commands. The list
 * answers through the IReportView calls: ApplyColumnLayout, ContentWidth, and the overlay line
 * edit that ShowEditor, PlaceEditor and HideEditor manage. The selection model and all column
 * state belong to the list. m_bApplyingLayout keeps the header's own signals from being echoed
 * back while the list's layout is pushed in. When the list is empty, paintEvent draws a rotating
 * hint and a single-shot timer repaints it at each step.
 */
#include "filelist/reportlist/qt/ReportCtrl.h"

#include "dialogkit/qt/AccessibleCell.h"
#include "dialogkit/qt/DialogTemplate.h"
#include "filelist/reportlist/ReportList.h"
#include "filelist/reportlist/ReportTexts.h"
#include "filelist/reportlist/qt/ReportDelegate.h"
#include "filelist/reportlist/qt/ReportEditBox.h"
#include "filelist/reportlist/qt/ReportHeader.h"
#include "platform/TickCount.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <algorithm>

CReportCtrl::CReportCtrl(CReportList &list, QWidget *pParent)
    : QTreeView(pParent), m_list(list), m_pHeader(new CReportHeader(this)),
      m_pDelegate(new CReportDelegate(this)), m_pEditBox(new CReportEditBox(list, viewport()))
{
    setHeader(m_pHeader);
    setItemDelegate(m_pDelegate);
    setModel(&list.Model());
    QItemSelectionModel *pOwnSelection = selectionModel();
    // Selection and focus belong to the list, which keeps them on their rows through a sort.
    setSelectionModel(&list.States().SelectionModel());
    // setSelectionModel does not delete the model it replaces, so the tree's own one is freed
    // here.
    delete pOwnSelection;

    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    // Editing goes only through the list's editor and the overlay edit box, never through Qt's
    // delegates.
    setEditTriggers(NoEditTriggers);
    setIconSize(QSize(16, 16));
    m_pHeader->setStretchLastSection(false);
    m_pHeader->setSectionsMovable(true);
    m_pHeader->setFirstSectionMovable(true);
    m_pHeader->setSectionsClickable(true);
    // A fitted column fits every row, not only those in sight.
    m_pHeader->setResizeContentsPrecision(-1);
    m_pEditBox->hide();

    // Single-shot because each PaintHint restarts it with the time left to the next step, so at
    // most one wake-up is pending.
    m_hintTimer.setSingleShot(true);
    // qOverload<> picks the parameterless update(), which repaints the whole viewport.
    connect(&m_hintTimer, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    ConnectHeader();
    // actionTriggered fires for the user's scrollbar actions, so the list hears of scrolling that
    // it did not cause itself.
    for (const QScrollBar *pBar : {horizontalScrollBar(), verticalScrollBar()})
        connect(pBar, &QScrollBar::actionTriggered, this, [this] { m_list.OnScrolled(); });

    // The list's editor times double clicks with the desktop's interval, against the press
    // timestamps that ForwardPress passes on.
    m_list.Editor().SetDoubleClickInterval(
        uint32_t(QGuiApplication::styleHints()->mouseDoubleClickInterval()));
    // Once the list can reach this view, the header takes the list's stored order, visibility and
    // widths at once.
    m_list.SetView(this);
    ApplyColumnLayout();
}

CReportCtrl::~CReportCtrl()
{
    // Any open edit ends while the list can still reach this view, and the view then detaches so
    // the list holds no pointer to a destroyed widget.
    m_list.Editor().EndEdit(false);
    m_list.SetView(nullptr);
}

void CReportCtrl::ConnectHeader()
{
    // Fitting a column is the list's rule, not the tree's.
    disconnect(m_pHeader, &QHeaderView::sectionHandleDoubleClicked, this,
               &QTreeView::resizeColumnToContents);
    connect(m_pHeader, &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int nColumn) { m_list.OnDividerDoubleClicked(nColumn); });
    connect(m_pHeader, &QHeaderView::sectionClicked, this,
            [this](int nColumn) { m_list.OnHeaderClicked(nColumn); });
    connect(m_pHeader, &QHeaderView::sectionResized, this, [this](int nColumn, int, int nWidth) {
        // Resizes caused by ApplyColumnLayout are already the list's own state and are not
        // reported back as the user's.
        if (!m_bApplyingLayout)
            m_list.OnColumnResized(nColumn, nWidth);
    });
    // sectionMoved gives the logical column and its new visual position; the old position is not
    // needed.
    connect(m_pHeader, &QHeaderView::sectionMoved, this, [this](int nColumn, int, int nPosition) {
        if (!m_bApplyingLayout)
            m_list.OnColumnDropped(nColumn, nPosition);
    });
    connect(m_pHeader, &CReportHeader::menuRequested, this, &CReportCtrl::ShowHeaderMenu);
}

void CReportCtrl::SetSmallImageList(const QList<QIcon> &images)
{
    m_pDelegate->SetImageList(images);
    viewport()->update();
}

void CReportCtrl::ApplyColumnLayout()
{
    // moveSection and resizeSection emit header signals, so a reaction that comes back here does
    // nothing until the pass ends.
    if (m_bApplyingLayout)
        return;
    m_bApplyingLayout = true;
    const CColumnStates &columns = m_list.Columns();
    // Only columns that both the list and the header have are shown or hidden, so neither is
    // indexed past its end.
    const int nCount = std::min(columns.Count(), m_pHeader->count());
    const std::vector<int> &order = columns.Order();
    // Fills positions left to right. Order [2,0,1] over visual [0,1,2] moves 2 to position 0,
    // giving [2,0,1]; the later positions already match. A column the header lacks has visualIndex
    // -1 and is skipped.
    for (int nPosition = 0; nPosition < int(order.size()); ++nPosition) {
        const int nFrom = m_pHeader->visualIndex(order[size_t(nPosition)]);
        if (nFrom >= 0 && nFrom != nPosition)
            m_pHeader->moveSection(nFrom, nPosition);
    }
    for (int nColumn = 0; nColumn < nCount; ++nColumn) {
        const bool bVisible = columns.IsVisible(nColumn);
        // A hidden column keeps whatever width the header had, and only visible columns take the
        // list's width.
        m_pHeader->setSectionHidden(nColumn, !bVisible);
        if (bVisible)
            m_pHeader->resizeSection(nColumn, columns.Width(nColumn));
    }
    m_bApplyingLayout = false;
    // Moves and resizes can shift the cell being edited, so the editor is laid over it again.
    PlaceEditor();
}

int32_t CReportCtrl::ContentWidth(int nColumn, bool bUseHeader) const
{
    // With the resize precision set to -1 in the constructor, this measures every row of the
    // column.
    int nWidth = sizeHintForColumn(nColumn);
    if (bUseHeader)
        nWidth = std::max(nWidth, m_pHeader->sectionSizeHint(nColumn));
    // An empty list fits no narrower than a user could drag a column.
    return std::max(nWidth, m_pHeader->minimumSectionSize());
}

void CReportCtrl::ShowEditor(const EditorRequest &request)
{
    // The request gives the horizontal alignment; the text is always centred vertically.
    m_pEditBox->setAlignment(request.alignment | Qt::AlignVCenter);
    m_pEditBox->setText(request.strText);
    PlaceEditor();
    m_pEditBox->show();
    // setText clears any selection, so this comes after it. With nSelectLength 5, the first five
    // characters are selected.
    m_pEditBox->setSelection(0, request.nSelectLength);
    m_pEditBox->setFocus();
}

void CReportCtrl::HideEditor()
{
    // Focus is read before hiding, because hiding a focused widget moves the focus on. The tree
    // takes it back only when the edit box had it.
    const bool bHadFocus = window()->focusWidget() == m_pEditBox;
    m_pEditBox->hide();
    if (bHadFocus)
        setFocus();
}

QString CReportCtrl::EditorText() const
{
    return m_pEditBox->text();
}

void CReportCtrl::EnsureCellVisible(int nRow, int nColumn)
{
    scrollTo(model()->index(nRow, nColumn));
}

void CReportCtrl::PlaceEditor()
{
    const CReportEditor &editor = m_list.Editor();
    if (!editor.IsEditing())
        return;
    const QModelIndex index = model()->index(editor.EditRow(), editor.EditColumn());
    QStyleOptionViewItem option;
    // Fills font, decoration size and other settings as the view paints them, so the delegate's
    // text rectangle matches the drawn cell.
    initViewItemOption(&option);
    option.rect = visualRect(index);
    const QRect rcText = m_pDelegate->TextRect(option, index);
    // A row can be lower than a line edit needs; the editor then overlaps the rows around it.
    const int nHeight = std::max(rcText.height(), m_pEditBox->minimumSizeHint().height());
    // Centres on the row: a 20 px row at top 100 with a 24 px editor puts the editor's top at 100
    // + (20 - 24) / 2 = 98.
    m_pEditBox->setGeometry(rcText.left(), option.rect.top() + (option.rect.height() - nHeight) / 2,
                            rcText.width(), nHeight);
}

void CReportCtrl::ShowHeaderMenu(const QPoint &ptGlobal)
{
    auto *pMenu = new QMenu(this);
    // popup returns at once, and the menu deletes itself when it closes.
    pMenu->setAttribute(Qt::WA_DeleteOnClose);
    FillColumnsMenu(*pMenu);
    pMenu->popup(ptGlobal);
}

void CReportCtrl::FillColumnsMenu(QMenu &menu)
{
    for (const HeaderMenuEntry &entry : m_list.HeaderMenu()) {
        if (entry.bSeparatorBefore)
            menu.addSeparator();
        QAction *pAction = menu.addAction(entry.strText);
        pAction->setCheckable(true);
        pAction->setChecked(entry.bChecked);
        pAction->setEnabled(entry.bEnabled);
        // The command is copied into each lambda, so every action sends its own entry's command.
        connect(pAction, &QAction::triggered, this,
                [this, nCommand = entry.nCommand] { m_list.OnHeaderMenuCommand(nCommand); });
    }
}

void CReportCtrl::FillSortMenu(QMenu &menu)
{
    const std::vector<ColumnSortInfo> &keys = m_list.Model().SortKeys();
    const QStringList headings = m_list.Model().Headings();
    for (const int nColumn : m_list.Columns().Order()) {
        // Hidden columns and columns without a heading get no entry.
        if (!m_list.Columns().IsVisible(nColumn) || nColumn >= headings.size())
            continue;
        QAction *pAction = menu.addAction(headings[nColumn]);
        pAction->setCheckable(true);
        // Only the primary key's column is checked; secondary keys are not.
        pAction->setChecked(!keys.empty() && keys.front().nColumn == nColumn);
        // As a click on the heading: the sorted column's entry reverses the order.
        connect(pAction, &QAction::triggered, this,
                [this, nColumn] { m_list.OnHeaderClicked(nColumn); });
    }
}

void CReportCtrl::ForwardPress(QMouseEvent *pEvent, const std::function<void()> &defaultProcessing)
{
    const QModelIndex index = indexAt(pEvent->position().toPoint());
    // A press outside any cell reaches the list as row and column -1.
    const int nRow = index.isValid() ? index.row() : -1;
    const int nColumn = index.isValid() ? index.column() : -1;
    m_list.OnPress({nRow, nColumn, pEvent->button(), uint32_t(pEvent->timestamp())},
                   defaultProcessing);
}

void CReportCtrl::mousePressEvent(QMouseEvent *pEvent)
{
    // The lambda holds pEvent, which lives only for this call.
    ForwardPress(pEvent, [this, pEvent] { QTreeView::mousePressEvent(pEvent); });
}

void CReportCtrl::mouseDoubleClickEvent(QMouseEvent *pEvent)
{
    ForwardPress(pEvent, [this, pEvent] { QTreeView::mouseDoubleClickEvent(pEvent); });
}

void CReportCtrl::wheelEvent(QWheelEvent *pEvent)
{
    // The list hears of the scroll before the view moves.
    m_list.OnScrolled();
    QTreeView::wheelEvent(pEvent);
}

void CReportCtrl::keyPressEvent(QKeyEvent *pEvent)
{
    // A key the list consumes never reaches the tree's own handling.
    if (m_list.OnKey(pEvent->key(), pEvent->modifiers()) == KeyRoute::Consumed) {
        pEvent->accept();
        return;
    }
    QTreeView::keyPressEvent(pEvent);
}

void CReportCtrl::focusInEvent(QFocusEvent *pEvent)
{
    QTreeView::focusInEvent(pEvent);
    // A screen reader follows the focus to the list as a whole, of which it hears after this
    // event; the cell is where the user is, and it is told so last.
    QMetaObject::invokeMethod(
        this, [this] { NotifyAccessibleCell(*this, currentIndex(), QAccessible::Focus); },
        Qt::QueuedConnection);
}

void CReportCtrl::updateGeometries()
{
    QTreeView::updateGeometries();
    PlaceEditor();
}

void CReportCtrl::paintEvent(QPaintEvent *pEvent)
{
    QTreeView::paintEvent(pEvent);
    // One reading of the clock both chooses the hint and times its next change.
    const uint32_t nNow = CSteadyClock().GetTickCount();
    const QString strHint = m_list.ShowsHint() ? EmptyListHint(nNow) : QString();
    if (!strHint.isEmpty())
        PaintHint(strHint, nNow);
    // What the empty list shows is what a screen reader says of it.
    if (accessibleDescription() != strHint)
        setAccessibleDescription(strHint);
}

void CReportCtrl::PaintHint(const QString &strHint, uint32_t nNow)
{
    const QFont font = DesignFont(QString::fromLatin1(HINT_FONT_FAMILY), HINT_POINT_SIZE);
    const QRect rcArea = viewport()->rect();
    // QRect::bottom is inclusive, hence the +1. For a viewport 400 px high with 20 px lines, nTop
    // = 0 + 400 / 2 - 20 = 180.
    const int nTop = HintTop(rcArea.top(), rcArea.bottom() + 1, QFontMetrics(font).height());
    // The rectangle runs from nTop to the bottom, so wrapped lines grow downward from there.
    const QRect rcText(rcArea.left(), nTop, rcArea.width(), rcArea.bottom() + 1 - nTop);

    QPainter painter(viewport());
    painter.setFont(font);
    painter.setPen(QColor(QRgb(HINT_TEXT_COLOUR)));
    painter.setBackground(QColor(QRgb(HINT_BACK_COLOUR)));
    // Opaque mode fills behind the glyphs with the hint's back colour.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.drawText(rcText, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, strHint);
    // Waits until the next multiple of the period. At nNow 14500 that is 6000 - 2500 = 3500 ms,
    // which is the moment 18000.
    m_hintTimer.start(int(HINT_PERIOD_MS - nNow % HINT_PERIOD_MS));
}
