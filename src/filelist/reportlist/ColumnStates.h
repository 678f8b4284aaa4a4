#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// One entry of the header's popup menu.
struct HeaderMenuEntry {
    QString strText;
    int nCommand; // the column index
    bool bChecked;
    bool bEnabled;
    bool bSeparatorBefore;

    bool operator==(const HeaderMenuEntry &) const = default;
};

// Visibility, width and display order of the report list's columns, independent of any header
// widget. Hidden columns stay at the far left of the display order, where a view shows nothing
// of them, and remember their width; a column shown again comes back at the far right.
class CColumnStates
{
public:
    // Inserts a shown column; a column already at or beyond that index moves up by one. It
    // takes the same display position, but never one among the hidden columns.
    void InsertColumn(int nColumn, int32_t nWidth);
    int Count() const { return int(m_arrStates.size()); }

    // Name and Path stay shown.
    static bool CanHide(int nColumn);
    bool IsVisible(int nColumn) const;
    // The width on screen: 0 for a hidden column.
    int32_t Width(int nColumn) const;
    // The width to keep: the current one of a shown column, the remembered one of a hidden one.
    int32_t StoredWidth(int nColumn) const;
    // The column at each display position, left to right.
    const std::vector<int> &Order() const { return m_arrOrder; }
    int HiddenCount() const;

    // False when nothing changed (index out of range, already so, or a column that stays).
    bool ShowColumn(int nColumn, bool bShow);
    // A hidden column keeps its width: false.
    bool SetWidth(int nColumn, int32_t nWidth);
    // A column dropped at a display position; among the hidden columns it lands just right of
    // them. A hidden column does not move: false.
    bool MoveColumn(int nColumn, int nPosition);

    // The columns a fit request sizes: the given one, every column for -1; never a hidden one.
    std::vector<int> FitTargets(int nColumn) const;

    // One checkable entry per heading, in column order, ticked when shown; Name and Path
    // disabled; a separator before the fourth.
    std::vector<HeaderMenuEntry> MenuEntries(const QStringList &headings) const;

private:
    struct ColumnState {
        bool bVisible = true;
        int32_t nWidth = 0;
    };

    bool IsValid(int nColumn) const { return nColumn >= 0 && nColumn < Count(); }
    void MoveInOrder(int nColumn, int nPosition);

    std::vector<ColumnState> m_arrStates; // by column index
    std::vector<int> m_arrOrder;
};
