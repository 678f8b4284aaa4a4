/*
 * Carries out CReportList's calls by handing each to the model, the row states, the column states
 * or the editor, in an order that keeps an open edit from outliving the row or layout it belongs
 * to. Calls that change rows or text commit an open edit before the model changes; resizes, drops,
 * divider double-clicks and scrolling cancel it. Column changes go to CColumnStates, and then
 * ApplyColumnLayout passes the result to the view, which is skipped while no view is set. While
 * the editor is editing, keys are its own; otherwise this file handles Space and Ctrl + keypad
 * plus.
 */
#include "filelist/reportlist/ReportList.h"

#include "filelist/FileListColumns.h"
#include "filelist/reportlist/ReportColours.h"
#include "filelist/reportlist/ReportView.h"

namespace
{

// Qt sets KeypadModifier for keys of the numeric keypad, so the plus on the main keyboard does not
// match. Extra modifiers such as Shift do not stop a match.
bool IsFitAllKey(int nKey, Qt::KeyboardModifiers modifiers)
{
    return nKey == Qt::Key_Plus && (modifiers & Qt::ControlModifier) &&
           (modifiers & Qt::KeypadModifier);
}

} // namespace

void CReportList::SetView(IReportView *pView)
{
    m_pView = pView;
    // The view is also the editor's overlay, so setting the view, or null, sets both.
    m_editor.SetOverlay(pView);
}

void CReportList::ApplyColumnLayout()
{
    if (m_pView)
        m_pView->ApplyColumnLayout();
}

int CReportList::InsertColumn(int nColumn, const QString &strHeading, Qt::Alignment alignment,
                              int32_t nWidth)
{
    m_editor.EndEdit(true);
    const int nInserted = m_model.InsertColumn(nColumn, strHeading, alignment);
    if (nInserted >= 0) {
        // The column states hear of the column only when the model inserted it, and at the index
        // the model chose: the model clamps indexes past the end, so 9 with 3 columns gives 3.
        m_columns.InsertColumn(nInserted, nWidth);
        ApplyColumnLayout();
    }
    return nInserted;
}

int CReportList::InsertItems(int nRow, const std::vector<NewItem> &items)
{
    m_editor.EndEdit(true);
    std::vector<ReportRow> rows;
    rows.reserve(items.size());
    for (const NewItem &item : items) {
        ReportRow row = m_model.NewRow(item.row.cells, item.row.entry, item.nImage);
        // NewRow sizes textColours to the column count, so this check skips the colour when the
        // list has no Type column yet.
        if (item.row.entry.bUnreadable && size_t(COL_TYPE) < row.textColours.size())
            row.textColours[size_t(COL_TYPE)] = UNREADABLE_TEXT;
        rows.push_back(std::move(row));
    }
    return m_model.InsertRows(nRow, std::move(rows));
}

void CReportList::SetItemText(int nRow, int nColumn, const QString &strText)
{
    m_editor.EndEdit(true);
    m_model.SetItemText(nRow, nColumn, strText);
}

void CReportList::DeleteItem(int nRow, bool bSelectNext)
{
    // An edit of the deleted row is cancelled because its text would have no cell to go to. An
    // edit of another row is committed before the removal shifts the row indexes.
    if (m_editor.IsEditing())
        m_editor.EndEdit(m_editor.EditRow() != nRow);
    // The row below is marked while the deleted row still exists, so nRow + 1 still names it.
    if (bSelectNext)
        m_states.SetItemStates(nRow + 1, STATE_SELECTED);
    m_model.RemoveItem(nRow);
}

void CReportList::SortRows(int nFirst, int nLast, bool bHighlight)
{
    // The edit belongs to a row index, which the sort gives to another file.
    m_editor.EndEdit(true);
    m_model.SortRows(nFirst, nLast, bHighlight);
}

bool CReportList::ShowColumn(int nColumn, bool bShow)
{
    if (!m_columns.ShowColumn(nColumn, bShow))
        return false;
    ApplyColumnLayout();
    return true;
}

void CReportList::AutoSizeColumn(int nColumn, bool bUseHeader)
{
    if (!m_pView)
        return;
    // FitTargets turns -1 into every shown column. Each target gets the width that the view
    // measures for its content.
    for (const int nTarget : m_columns.FitTargets(nColumn))
        m_columns.SetWidth(nTarget, m_pView->ContentWidth(nTarget, bUseHeader));
    ApplyColumnLayout();
}

std::vector<HeaderMenuEntry> CReportList::HeaderMenu() const
{
    return m_columns.MenuEntries(m_model.Headings());
}

void CReportList::OnHeaderClicked(int nColumn)
{
    if (nColumn < 0 || nColumn >= m_model.columnCount())
        return;
    ClickSortKey(m_model.SortKeys(), nColumn);
    // The list's SortRows commits an open edit. With no rows, nLast is -1 and nothing moves, but
    // the model still emits sorted and recolours.
    SortRows(0, m_model.rowCount() - 1, true);
}

void CReportList::OnHeaderMenuCommand(int nCommand)
{
    // The command is a column index, and choosing it flips whether that column is shown.
    ShowColumn(nCommand, !m_columns.IsVisible(nCommand));
}

void CReportList::OnColumnResized(int nColumn, int32_t nWidth)
{
    m_editor.EndEdit(false);
    // When SetWidth refuses, as for a hidden column, the layout is applied again so the view drops
    // the width the user dragged.
    if (!m_columns.SetWidth(nColumn, nWidth))
        ApplyColumnLayout();
}

void CReportList::OnColumnDropped(int nColumn, int nPosition)
{
    m_editor.EndEdit(false);
    m_columns.MoveColumn(nColumn, nPosition);
    // The layout is applied even after a drop, because a drop among hidden columns ends right of
    // them and not where the user let go.
    ApplyColumnLayout();
}

void CReportList::OnDividerDoubleClicked(int nColumn)
{
    m_editor.EndEdit(false);
    AutoSizeColumn(nColumn, false);
}

void CReportList::OnScrolled()
{
    m_editor.EndEdit(false);
}

void CReportList::OnPress(const ListPress &press, const std::function<void()> &defaultProcessing)
{
    m_editor.OnPress(press, defaultProcessing);
}

KeyRoute CReportList::RouteKey(int nKey, Qt::KeyboardModifiers modifiers) const
{
    if (m_editor.IsEditing())
        return m_editor.RouteKey(nKey, modifiers);
    // Plain Space is consumed too, so it never reaches the list's default handling, although OnKey
    // acts only on Ctrl+Space.
    if (nKey == Qt::Key_Space || IsFitAllKey(nKey, modifiers))
        return KeyRoute::Consumed;
    return KeyRoute::Default;
}

KeyRoute CReportList::OnKey(int nKey, Qt::KeyboardModifiers modifiers)
{
    if (m_editor.IsEditing())
        return m_editor.OnKey(nKey, modifiers);
    if (IsFitAllKey(nKey, modifiers))
        AutoSizeColumn(-1, false);
    // Ctrl+Space selects or leaves the current row, so that rows apart from each other can be
    // chosen without a mouse (Ctrl+arrows move the current row alone).
    if (nKey == Qt::Key_Space && (modifiers & Qt::ControlModifier)) {
        // The focused row, if there is one; a negative result means no row has focus and nothing
        // changes.
        const int nRow = m_states.FindNextItem(STATE_FOCUSED, -1);
        if (nRow >= 0)
            m_states.SetItemStates(nRow, m_states.GetItemStates(nRow) & STATE_SELECTED
                                             ? STATE_UNSELECTED
                                             : STATE_SELECTED);
    }
    // The route is worked out again after acting, so the caller gets Consumed for Space and
    // fit-all and Default for every other key.
    return RouteKey(nKey, modifiers);
}
