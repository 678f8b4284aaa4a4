/*
 * Runs in-place editing of report cells. It tracks the one cell being edited, uses an
 * IEditorOverlay for the line edit and CItemStates for the selection, and writes committed text
 * back into the model before emitting edited. Mouse presses go through OnPress, which decides
 * whether a click on a row that was already focused and selected opens an edit. Keys go through
 * RouteKey and OnKey, which keep Tab, the arrows, Enter and Esc for moving between cells or ending
 * the edit. Each move to another cell commits the current edit first.
 */
#include "filelist/reportlist/ReportEditor.h"

#include "filelist/reportlist/EditorOverlay.h"
#include "filelist/reportlist/ItemStates.h"
#include "filelist/reportlist/ReportModel.h"
#include "platform/PathBytes.h"

#include <algorithm>

namespace
{

enum class EditKey { None, Tab, Backtab, Commit, Cancel, Up, Down };

EditKey ClassifyKey(int nKey, Qt::KeyboardModifiers modifiers)
{
    switch (nKey) {
    case Qt::Key_Tab:
        // Shift+Tab and Key_Backtab both move backward.
        return modifiers & Qt::ShiftModifier ? EditKey::Backtab : EditKey::Tab;
    case Qt::Key_Backtab:
        return EditKey::Backtab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return EditKey::Commit;
    case Qt::Key_Escape:
        return EditKey::Cancel;
    case Qt::Key_Up:
        return EditKey::Up;
    case Qt::Key_Down:
        return EditKey::Down;
    default:
        return EditKey::None;
    }
}

// A centred heading gives a centred editor, then right, then left: AlignRight|AlignVCenter gives
// AlignRight.
Qt::Alignment EditorAlignment(Qt::Alignment columnAlignment)
{
    if (columnAlignment & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    if (columnAlignment & Qt::AlignRight)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

} // namespace

CReportEditor::CReportEditor(CReportModel &model, CItemStates &states)
    : m_model(model), m_states(states)
{
}

void CReportEditor::SetEditable(bool bEditable)
{
    // Turning editing off commits any open edit before the flag changes.
    if (!bEditable)
        EndEdit(true);
    m_bEditable = bEditable;
}

bool CReportEditor::AddEditableColumn(int nColumn)
{
    const bool bListed = std::find(m_arrEditableColumns.begin(), m_arrEditableColumns.end(),
                                   nColumn) != m_arrEditableColumns.end();
    // Out-of-range and repeated columns are refused. The order of the list is the Tab order that
    // MoveToColumn uses.
    if (nColumn < 0 || nColumn >= m_model.columnCount() || bListed)
        return false;
    m_arrEditableColumns.push_back(nColumn);
    return true;
}

bool CReportEditor::IsValidCell(int nRow, int nColumn) const
{
    return nRow >= 0 && nRow < m_model.rowCount() && nColumn >= 0 &&
           nColumn < m_model.columnCount();
}

bool CReportEditor::IsEditing() const
{
    // The edit cell is -1 when no edit is open. A cell that has left the model after rows were
    // removed also counts as not editing.
    return IsValidCell(m_nEditRow, m_nEditColumn);
}

bool CReportEditor::StartEdit(int nRow, int nColumn)
{
    return BeginEdit(nRow, nColumn, std::nullopt);
}

bool CReportEditor::StartEdit(int nRow, int nColumn, const QString &strText)
{
    return BeginEdit(nRow, nColumn, strText);
}

bool CReportEditor::BeginEdit(int nRow, int nColumn, const std::optional<QString> &text)
{
    if (!IsValidCell(nRow, nColumn) || !m_pOverlay)
        return false;
    // Asking for the cell that is already open keeps it and its current text, even when a
    // different text is passed.
    if (IsEditing() && nRow == m_nEditRow && nColumn == m_nEditColumn)
        return true;
    EndEdit(true);
    // Whoever heard of the commit may have changed the rows.
    if (!IsValidCell(nRow, nColumn))
        return false;
    m_nEditRow = nRow;
    m_nEditColumn = nColumn;
    // The edited row becomes the only selected row and the focused one.
    m_states.SetItemStatesWhere(STATE_SELECTED, STATE_UNSELECTED);
    m_states.SetItemStates(nRow, STATE_SELECTED | STATE_FOCUSED);

    const QString strCell = m_model.GetItemText(nRow, nColumn);
    if (nColumn == 0)
        m_strTextBeforeEdit = strCell;
    // A name that holds bytes that are not UTF-8 or control characters is edited as the list shows
    // it, escaped; the escapes the user leaves stand for what they stood for.
    const QString strText = text.value_or(strCell);
    m_bEditEscaped = NeedsEscaping(strText);
    const QString strShown = DisplayPath(strText);
    // The selection covers the name up to its last dot: "song.mp3" selects 4 characters, "readme"
    // all 6, and ".cfg" none.
    const qsizetype nDot = strShown.lastIndexOf(QLatin1Char('.'));
    const int nSelectLength = int(nDot < 0 ? strShown.size() : nDot);
    m_pOverlay->ShowEditor({nRow, nColumn, strShown, nSelectLength,
                            EditorAlignment(m_model.ColumnAlignment(nColumn))});
    return true;
}

bool CReportEditor::EndEdit(bool bCommit)
{
    if (!IsEditing())
        return false;
    const int nRow = m_nEditRow;
    const int nColumn = m_nEditColumn;
    // The overlay's text is read before the edit is closed. When the starting text needed
    // escaping, the user's text is turned back from its escaped form.
    const QString strText =
        m_bEditEscaped ? PathFromDisplay(m_pOverlay->EditorText()) : m_pOverlay->EditorText();
    // The edit is over before anyone hears of it, so that a listener may change the cell or
    // start another edit.
    m_nEditRow = m_nEditColumn = -1;
    m_pOverlay->HideEditor();
    // A cancel and unchanged text both return false and emit nothing. The comparison is with the
    // model's current text, after any unescaping.
    if (!bCommit || strText == m_model.GetItemText(nRow, nColumn))
        return false;
    m_model.SetItemText(nRow, nColumn, strText);
    Q_EMIT edited(nRow, nColumn);
    return true;
}

bool CReportEditor::IsSecondClick(const ListPress &press) const
{
    // A second click needs an earlier left press on the same row less than m_nDoubleClickMs
    // before; m_bPressed stays false until the first left press.
    return m_bPressed && press.nRow == m_nLastPressRow &&
           press.nTime - m_nLastPressTime < m_nDoubleClickMs;
}

void CReportEditor::OnPress(const ListPress &press, const std::function<void()> &defaultProcessing)
{
    // Other buttons only commit and pass the press on. They leave the press record alone, so they
    // never count toward a second click.
    if (press.button != Qt::LeftButton) {
        EndEdit(true);
        defaultProcessing();
        return;
    }
    // These states are read before the default processing, which may change the selection and
    // focus. An edit opens only for a single click in a listed column on a row that was already
    // focused and selected, while no edit was open.
    const bool bWasEditing = IsEditing();
    const uint32_t nFocusedSelection = STATE_SELECTED | STATE_FOCUSED;
    const bool bWasFocusedSelection =
        (m_states.GetItemStates(press.nRow) & nFocusedSelection) == nFocusedSelection;
    const bool bSecondClick = IsSecondClick(press);
    m_bPressed = true;
    m_nLastPressRow = press.nRow;
    m_nLastPressTime = press.nTime;

    EndEdit(true);
    defaultProcessing();
    const bool bEditableColumn = std::find(m_arrEditableColumns.begin(), m_arrEditableColumns.end(),
                                           press.nColumn) != m_arrEditableColumns.end();
    if (m_bEditable && !bWasEditing && bWasFocusedSelection && !bSecondClick && bEditableColumn)
        StartEdit(press.nRow, press.nColumn);
}

KeyRoute CReportEditor::RouteKey(int nKey, Qt::KeyboardModifiers modifiers) const
{
    if (!IsEditing())
        return KeyRoute::Default;
    // While an edit is open, the six navigation keys are Consumed and any other key goes to the
    // editor; with no edit open, every key takes the default path.
    return ClassifyKey(nKey, modifiers) == EditKey::None ? KeyRoute::Editor : KeyRoute::Consumed;
}

KeyRoute CReportEditor::OnKey(int nKey, Qt::KeyboardModifiers modifiers)
{
    const KeyRoute route = RouteKey(nKey, modifiers);
    if (route != KeyRoute::Consumed)
        return route;
    switch (ClassifyKey(nKey, modifiers)) {
    case EditKey::Tab:
        MoveToColumn(false);
        break;
    case EditKey::Backtab:
        MoveToColumn(true);
        break;
    case EditKey::Commit:
        EndEdit(true);
        break;
    case EditKey::Cancel:
        EndEdit(false);
        break;
    case EditKey::Up:
        MoveToRow(true);
        break;
    case EditKey::Down:
        MoveToRow(false);
        break;
    case EditKey::None:
        break;
    }
    return route;
}

void CReportEditor::MoveToColumn(bool bBackward)
{
    const int n = int(m_arrEditableColumns.size());
    if (n == 0)
        return;
    const auto found =
        std::find(m_arrEditableColumns.rbegin(), m_arrEditableColumns.rend(), m_nEditColumn);
    int nNext = 0;
    if (found == m_arrEditableColumns.rend())
        nNext = bBackward ? n - 1 : 0;
    else {
        const int p = int(m_arrEditableColumns.rend() - found) - 1;
        nNext = bBackward ? (p + n - 1) % n : (p + 1) % n;
    }
    // Row and column are copied here because EndEdit resets the edit cell to -1.
    const int nRow = m_nEditRow;
    const int nColumn = m_arrEditableColumns[size_t(nNext)];
    EndEdit(true);
    m_pOverlay->EnsureCellVisible(nRow, nColumn);
    StartEdit(nRow, nColumn);
}

void CReportEditor::MoveToRow(bool bUp)
{
    const int nCount = m_model.rowCount();
    // Wraps around: with 5 rows, up from row 0 goes to row 4 and down from row 4 goes to row 0.
    // nCount is positive because an edit is open. Whoever hears of the commit may change the rows,
    // hence the check after EndEdit.
    const int nRow = bUp ? (m_nEditRow + nCount - 1) % nCount : (m_nEditRow + 1) % nCount;
    const int nColumn = m_nEditColumn;
    EndEdit(true);
    if (!IsValidCell(nRow, nColumn))
        return;
    m_pOverlay->EnsureCellVisible(nRow, nColumn);
    StartEdit(nRow, nColumn);
}
