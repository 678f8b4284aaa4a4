/*
 * Reads and changes the selection and focus of rows through one QItemSelectionModel over the
 * model. GetItemStates builds each row's state with one flag of each pair, and Matches tests that
 * state against a filter. The Set, Count and Find methods walk the rows with Matches. Every change
 * goes through ChangeRows, which applies select, deselect, focus and unfocus in that order.
 */
#include "filelist/reportlist/ItemStates.h"

#include "filelist/reportlist/ReportModel.h"

CItemStates::CItemStates(CReportModel &model) : m_model(model), m_selection(&model) {}

QModelIndex CItemStates::RowIndex(int nRow) const
{
    return m_model.index(nRow, 0);
}

uint32_t CItemStates::GetItemStates(int nRow) const
{
    if (nRow < 0 || nRow >= m_model.rowCount())
        return 0;
    // A row counts as selected when any of its cells is in the selection.
    uint32_t nStates = m_selection.rowIntersectsSelection(nRow) ? STATE_SELECTED : STATE_UNSELECTED;
    nStates |= m_selection.currentIndex().row() == nRow ? STATE_FOCUSED : STATE_UNFOCUSED;
    return nStates;
}

bool CItemStates::Matches(int nRow, uint32_t nFilter) const
{
    if (nFilter == 0)
        return false;
    // STATE_ANY matches every row without reading its state; otherwise every flag of the filter
    // must be present, so SELECTED|UNSELECTED matches no row.
    return (nFilter & STATE_ANY) || (GetItemStates(nRow) & nFilter) == nFilter;
}

void CItemStates::ChangeRows(const QItemSelection &rows, uint32_t nChange)
{
    using Flag = QItemSelectionModel::SelectionFlag;
    // Select runs before Deselect, so a request that holds both leaves the rows unselected.
    if (nChange & STATE_SELECTED)
        m_selection.select(rows, Flag::Select | Flag::Rows);
    if (nChange & STATE_UNSELECTED)
        m_selection.select(rows, Flag::Deselect | Flag::Rows);
    // Requests go row by row, so the last row asked for the focus keeps it.
    if ((nChange & STATE_FOCUSED) && !rows.isEmpty())
        m_selection.setCurrentIndex(RowIndex(rows.last().bottom()), Flag::NoUpdate);
    if (nChange & STATE_UNFOCUSED) {
        const int nFocused = m_selection.currentIndex().row();
        for (const QItemSelectionRange &range : rows) {
            // The focus is cleared only when the focused row lies inside one of the ranges: with
            // the focus on row 5, the ranges 2-4 and 7 leave it in place.
            if (nFocused >= range.top() && nFocused <= range.bottom())
                m_selection.setCurrentIndex({}, Flag::NoUpdate);
        }
    }
}

bool CItemStates::SetItemStates(int nRow, uint32_t nChange)
{
    if (nRow < 0 || nRow >= m_model.rowCount() || nChange == 0)
        return false;
    ChangeRows(QItemSelection(RowIndex(nRow), RowIndex(nRow)), nChange);
    return true;
}

int CItemStates::SetItemStatesWhere(uint32_t nFilter, uint32_t nChange)
{
    if (nFilter == 0 || nChange == 0)
        return 0;
    // Runs of matching rows, so that a change of many rows is one selection change.
    QItemSelection rows;
    int nCount = 0;
    // Every matching row is collected before ChangeRows runs, so the change cannot alter which
    // rows match. Rows 1, 2, 3 and 5 give the ranges 1-3 and 5.
    for (int nRow = 0; nRow < m_model.rowCount(); ++nRow) {
        if (!Matches(nRow, nFilter))
            continue;
        ++nCount;
        if (!rows.isEmpty() && rows.last().bottom() == nRow - 1)
            rows.last() = QItemSelectionRange(rows.last().topLeft(), RowIndex(nRow));
        else
            rows.append(QItemSelectionRange(RowIndex(nRow)));
    }
    if (nCount > 0)
        ChangeRows(rows, nChange);
    return nCount;
}

int CItemStates::CountItems(uint32_t nFilter) const
{
    if (nFilter & STATE_ANY)
        return m_model.rowCount();
    int nCount = 0;
    for (int nRow = 0; nRow < m_model.rowCount(); ++nRow)
        nCount += Matches(nRow, nFilter);
    return nCount;
}

int CItemStates::FindNextItem(uint32_t nFilter, int nAfter) const
{
    for (int nRow = std::max(nAfter + 1, 0); nRow < m_model.rowCount(); ++nRow) {
        if (Matches(nRow, nFilter))
            return nRow;
    }
    return -1;
}
