#pragma once

#include <QObject>
#include <QString>
#include <Qt>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CItemStates;
class CReportModel;
class IEditorOverlay;

// A mouse press on the list. Row and column are -1 where no cell was hit; the time stamp is in
// milliseconds of any clock that the view keeps using.
struct ListPress {
    int nRow;
    int nColumn;
    Qt::MouseButton button;
    uint32_t nTime;
};

// Where a key goes.
enum class KeyRoute {
    Default,  // the list's and the window's normal handling
    Editor,   // the open editor's: no window shortcut may take it
    Consumed, // handled here; it goes nowhere else
};

// The in-place editor of the report list as a state machine: idle, or editing one cell through
// a line edit that the view lays over it. It selects the edited row, moves between cells on
// Tab, Shift+Tab, Up and Down, and writes a changed text back to the cell.
class CReportEditor : public QObject
{
    Q_OBJECT

public:
    CReportEditor(CReportModel &model, CItemStates &states);

    void SetOverlay(IEditorOverlay *pOverlay) { m_pOverlay = pOverlay; }
    // Turning editing off commits an open edit. Off at construction.
    void SetEditable(bool bEditable);
    // Columns a click can edit, in Tab order. False when out of range or already listed.
    bool AddEditableColumn(int nColumn);
    // The longest gap between two presses on a row that still makes them one double-click.
    void SetDoubleClickInterval(uint32_t nMs) { m_nDoubleClickMs = nMs; }

    // Commits an open edit on another cell, selects and focuses the row alone, and shows the
    // editor. False when the cell is out of range or there is no overlay.
    bool StartEdit(int nRow, int nColumn);
    // The same with strText in the editor in place of the cell's text: an edit given back to the
    // user after its commit was turned down.
    bool StartEdit(int nRow, int nColumn, const QString &strText);
    // Hides the editor. With bCommit, a text that differs from the cell's is written to it and
    // edited is emitted, after the edit has ended. True when the cell changed.
    bool EndEdit(bool bCommit);
    bool IsEditing() const;
    int EditRow() const { return m_nEditRow; }
    int EditColumn() const { return m_nEditColumn; }
    // The Name text of the row when the edit of its Name started, for undoing a failed rename.
    QString GetTextBeforeEdit() const { return m_strTextBeforeEdit; }

    // A press commits an open edit, then the view handles it (defaultProcessing). A slow left
    // click on an editable cell of the row that was already selected and focused, with no edit
    // open, starts editing it; the second press of a double-click never does.
    void OnPress(const ListPress &press, const std::function<void()> &defaultProcessing);
    // While editing: Tab, Shift+Tab, Enter, Esc, Up and Down are consumed, every other key is the
    // editor's. Idle: Default.
    KeyRoute RouteKey(int nKey, Qt::KeyboardModifiers modifiers) const;
    // Carries out a key that RouteKey gives as Consumed and returns the route.
    KeyRoute OnKey(int nKey, Qt::KeyboardModifiers modifiers);

Q_SIGNALS:
    void edited(int nRow, int nColumn);

private:
    bool IsValidCell(int nRow, int nColumn) const;
    // The editor shows text, or the cell's text when there is none.
    bool BeginEdit(int nRow, int nColumn, const std::optional<QString> &text);
    bool IsSecondClick(const ListPress &press) const;
    void MoveToColumn(bool bBackward);
    void MoveToRow(bool bUp);

    CReportModel &m_model;
    CItemStates &m_states;
    IEditorOverlay *m_pOverlay = nullptr;
    bool m_bEditable = false;
    std::vector<int> m_arrEditableColumns;
    int m_nEditRow = -1;
    int m_nEditColumn = -1;
    QString m_strTextBeforeEdit;
    // The editor shows the text escaped, as the list does.
    bool m_bEditEscaped = false;
    uint32_t m_nDoubleClickMs = 400;
    bool m_bPressed = false; // a left press was seen
    int m_nLastPressRow = -1;
    uint32_t m_nLastPressTime = 0;
};
