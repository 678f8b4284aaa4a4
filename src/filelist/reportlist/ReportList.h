#pragma once

#include "filelist/FileListRow.h"
#include "filelist/reportlist/ColumnStates.h"
#include "filelist/reportlist/ItemStates.h"
#include "filelist/reportlist/ReportEditor.h"
#include "filelist/reportlist/ReportModel.h"

#include <functional>
#include <vector>

class IReportView;

// The report list of the file list without its widget: rows (CReportModel), row states
// (CItemStates), columns (CColumnStates) and the in-place editor (CReportEditor), with the
// rules that join them. The widget renders the model and these states and forwards what the
// user does to the On... calls; owners change rows through the calls here, which end an open
// edit first, and hear of sorts and edits through the model's sorted and the editor's edited.
class CReportList
{
public:
    void SetView(IReportView *pView);
    CReportModel &Model() { return m_model; }
    const CReportModel &Model() const { return m_model; }
    CItemStates &States() { return m_states; }
    const CItemStates &States() const { return m_states; }
    CReportEditor &Editor() { return m_editor; }
    const CReportEditor &Editor() const { return m_editor; }
    const CColumnStates &Columns() const { return m_columns; }

    // Rows and columns; each commits an open edit first.
    int InsertColumn(int nColumn, const QString &strHeading, Qt::Alignment alignment,
                     int32_t nWidth);
    // A file's row with its icon, for InsertItems.
    struct NewItem {
        FileListRow row;
        int32_t nImage = -1;
    };
    // Rows for files, all in one insertion, so that the view lays its rows out once for many
    // files; the Type of an unreadable file shows in red. The first new row's index, or -1.
    int InsertItems(int nRow, const std::vector<NewItem> &items);
    void SetItemText(int nRow, int nColumn, const QString &strText);
    // An edit of this row is cancelled, another committed. bSelectNext selects the row below.
    void DeleteItem(int nRow, bool bSelectNext);
    void SortRows(int nFirst, int nLast, bool bHighlight);

    // False when nothing changed; Name and Path cannot be hidden.
    bool ShowColumn(int nColumn, bool bShow);
    // Fits a shown column (-1: every shown column) to its cells, and heading with bUseHeader.
    void AutoSizeColumn(int nColumn, bool bUseHeader);
    std::vector<HeaderMenuEntry> HeaderMenu() const;

    // An empty list shows the hints of EmptyListHint when they are on (off at construction).
    void SetShowTips(bool bShowTips) { m_bShowTips = bShowTips; }
    bool ShowsHint() const { return m_bShowTips && m_model.rowCount() == 0; }

    // What the widget forwards.
    // A heading clicked: the sort keys change, an open edit is committed, the rows are sorted.
    void OnHeaderClicked(int nColumn);
    // An entry of the header's popup menu (requested with the mouse on the header) chosen.
    void OnHeaderMenuCommand(int nCommand);
    // The user resized or dragged a column: an open edit is cancelled. A hidden column keeps its
    // width and a drop among hidden columns moves right of them; the layout is applied again
    // where it differs from what the user did.
    void OnColumnResized(int nColumn, int32_t nWidth);
    void OnColumnDropped(int nColumn, int nPosition);
    void OnDividerDoubleClicked(int nColumn);
    // Scrolling, by the scroll bars or the wheel, cancels an open edit.
    void OnScrolled();
    void OnPress(const ListPress &press, const std::function<void()> &defaultProcessing);
    // Idle, Space is swallowed and Ctrl + keypad plus fits every column; while editing the keys
    // are the editor's (see CReportEditor).
    KeyRoute RouteKey(int nKey, Qt::KeyboardModifiers modifiers) const;
    KeyRoute OnKey(int nKey, Qt::KeyboardModifiers modifiers);

private:
    void ApplyColumnLayout();

    CReportModel m_model;
    CItemStates m_states{m_model};
    CColumnStates m_columns;
    CReportEditor m_editor{m_model, m_states};
    IReportView *m_pView = nullptr;
    bool m_bShowTips = false;
};
