/*
 * Keeps each column's visibility and width in m_arrStates, by column index, and the display order
 * in m_arrOrder, where the hidden columns fill the first HiddenCount positions. ShowColumn moves a
 * column to one end of the order as its visibility changes, and MoveColumn keeps a shown column
 * out of the hidden block. InsertColumn renumbers the order before it adds the new column. Width
 * gives 0 for a hidden column, while StoredWidth still returns its remembered width.
 */
#include "filelist/reportlist/ColumnStates.h"

#include "filelist/FileListColumns.h"

#include <algorithm>

namespace
{

// The menu's first group holds Name, Path and Type.
constexpr int kSeparatorBefore = 3;

} // namespace

void CColumnStates::InsertColumn(int nColumn, int32_t nWidth)
{
    // Indices at or above the new one move up first, so the inserted entry is the only one with
    // its index: order {2,0,1} with an insert at 1 becomes {3,0,2}, then {3,1,0,2}.
    nColumn = std::clamp(nColumn, 0, Count());
    for (int &nOrdered : m_arrOrder) {
        if (nOrdered >= nColumn)
            ++nOrdered;
    }
    const int nPosition = std::max(nColumn, HiddenCount());
    m_arrStates.insert(m_arrStates.begin() + nColumn, {true, nWidth});
    m_arrOrder.insert(m_arrOrder.begin() + nPosition, nColumn);
}

bool CColumnStates::CanHide(int nColumn)
{
    return nColumn != COL_NAME && nColumn != COL_PATH;
}

bool CColumnStates::IsVisible(int nColumn) const
{
    return IsValid(nColumn) && m_arrStates[size_t(nColumn)].bVisible;
}

int32_t CColumnStates::Width(int nColumn) const
{
    return IsVisible(nColumn) ? m_arrStates[size_t(nColumn)].nWidth : 0;
}

int32_t CColumnStates::StoredWidth(int nColumn) const
{
    return IsValid(nColumn) ? m_arrStates[size_t(nColumn)].nWidth : 0;
}

int CColumnStates::HiddenCount() const
{
    return int(std::count_if(m_arrStates.begin(), m_arrStates.end(),
                             [](const ColumnState &state) { return !state.bVisible; }));
}

void CColumnStates::MoveInOrder(int nColumn, int nPosition)
{
    // The column is taken out before it is reinserted, so the clamp range is at most one less than
    // Count.
    m_arrOrder.erase(std::find(m_arrOrder.begin(), m_arrOrder.end(), nColumn));
    m_arrOrder.insert(m_arrOrder.begin() + std::clamp(nPosition, 0, int(m_arrOrder.size())),
                      nColumn);
}

bool CColumnStates::ShowColumn(int nColumn, bool bShow)
{
    if (!IsValid(nColumn) || IsVisible(nColumn) == bShow || (!bShow && !CanHide(nColumn)))
        return false;
    // A column being shown goes to the far right; a column being hidden goes to position 0, inside
    // the hidden block.
    MoveInOrder(nColumn, bShow ? Count() : 0);
    m_arrStates[size_t(nColumn)].bVisible = bShow;
    return true;
}

bool CColumnStates::SetWidth(int nColumn, int32_t nWidth)
{
    if (!IsVisible(nColumn))
        return false;
    m_arrStates[size_t(nColumn)].nWidth = nWidth;
    return true;
}

bool CColumnStates::MoveColumn(int nColumn, int nPosition)
{
    if (!IsVisible(nColumn))
        return false;
    // The position is raised to HiddenCount, so a shown column never lands among the hidden ones
    // at the left.
    MoveInOrder(nColumn, std::max(nPosition, HiddenCount()));
    return true;
}

std::vector<int> CColumnStates::FitTargets(int nColumn) const
{
    std::vector<int> targets;
    for (int c = 0; c < Count(); ++c) {
        if (IsVisible(c) && (nColumn == -1 || nColumn == c))
            targets.push_back(c);
    }
    return targets;
}

std::vector<HeaderMenuEntry> CColumnStates::MenuEntries(const QStringList &headings) const
{
    std::vector<HeaderMenuEntry> entries;
    for (int c = 0; c < Count(); ++c)
        entries.push_back({headings.value(c), c, IsVisible(c), CanHide(c), c == kSeparatorBefore});
    return entries;
}
