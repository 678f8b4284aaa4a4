#pragma once

#include <QString>
#include <Qt>

// What the editor asks of the line edit laid over a cell.
struct EditorRequest {
    int nRow;
    int nColumn;
    QString strText;
    int nSelectLength;       // characters selected from the start: the name without its extension
    Qt::Alignment alignment; // left, centre or right, after the column's heading
};

// The line edit that a view lays over a cell for the report list's in-place editor.
class IEditorOverlay
{
public:
    virtual ~IEditorOverlay() = default;
    // Lays the line edit over the cell's text (right of the cell's image when it has one), fills
    // it, selects, scrolls the caret into view, shows it and gives it the focus.
    virtual void ShowEditor(const EditorRequest &request) = 0;
    virtual void HideEditor() = 0;
    virtual QString EditorText() const = 0;
    virtual void EnsureCellVisible(int nRow, int nColumn) = 0;
};
