#pragma once

#include "filelist/reportlist/EditorOverlay.h"

#include <cstdint>

// What the report list asks of the widget that shows it, besides the editor overlay. Rows,
// cells, colours, images and headings reach the widget as the model's data and signals.
class IReportView : public IEditorOverlay
{
public:
    // Makes the header show the column states: display order, hidden columns (shown as nothing,
    // without a divider to drag), and the widths of the others.
    virtual void ApplyColumnLayout() = 0;
    // The width that fits every cell of the column, and its heading too with bUseHeader.
    virtual int32_t ContentWidth(int nColumn, bool bUseHeader) const = 0;
};
