#pragma once

#include <QItemSelectionModel>
#include <cstdint>

class CReportModel;

// A row's state, and the filters and change requests made of the same flags. A reported state
// holds exactly one flag of each pair; a filter matches a row when it holds STATE_ANY or every
// flag of the filter is in the row's state (an empty filter matches nothing).
enum ItemState : uint32_t {
    STATE_ANY = 1,
    STATE_SELECTED = 2,
    STATE_UNSELECTED = 4,
    STATE_FOCUSED = 32,
    STATE_UNFOCUSED = 64,
};

// Selection and focus of the report list's rows. They live in the selection model, which the
// view shares, so they follow their rows through sorts.
class CItemStates
{
public:
    explicit CItemStates(CReportModel &model);

    QItemSelectionModel &SelectionModel() { return m_selection; }

    uint32_t GetItemStates(int nRow) const;
    // Applies the requests in flag order; false for a row out of range or no request.
    bool SetItemStates(int nRow, uint32_t nChange);
    // SetItemStates on every row that matched the filter before any change; the number of rows.
    int SetItemStatesWhere(uint32_t nFilter, uint32_t nChange);
    int CountItems(uint32_t nFilter) const;
    // The first matching row after nAfter (-1: from the start), or -1.
    int FindNextItem(uint32_t nFilter, int nAfter) const;

private:
    bool Matches(int nRow, uint32_t nFilter) const;
    QModelIndex RowIndex(int nRow) const;
    void ChangeRows(const QItemSelection &rows, uint32_t nChange);

    CReportModel &m_model;
    QItemSelectionModel m_selection;
};
