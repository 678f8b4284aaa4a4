#pragma once

#include <QString>
#include <cstdint>

// The main window's status bar panes.
enum StatusPane : int {
    PANE_TOTALS = 0,
    PANE_SELECTION = 1,
    PANE_SETTINGS = 2,
};

// What the main window's logic asks of whatever shows it. The file list itself is drawn by the
// report list's own view, over the logic's CReportList.
class IZARODlgView
{
public:
    virtual ~IZARODlgView() = default;
    virtual void SetCaption(const QString &strCaption) = 0;
    virtual void SetPaneText(int nPane, const QString &strText) = 0;
    virtual void SetPaneTip(int nPane, const QString &strTip) = 0;
    // The file list's painting, off while many rows go at once (a removal).
    virtual void SetListRedraw(bool bRedraw) = 0;
    // The icon of a file's type, as an index into the list's small image list; -1 for none.
    virtual int32_t ImageForFile(const QString &strPath) = 0;
    // The default width of a column of the list in pixels of the window's font, from the width
    // the design gives it in pixels of its own font.
    virtual int32_t ScaledColumnWidth(int32_t nDesignWidth) const = 0;
    // The loading dialog: shown centred over the window, with a caption naming the file read.
    virtual void ShowLoadingDialog(bool bShow) = 0;
    virtual void SetLoadingCaption(const QString &strCaption) = 0;
    // The loading dialog's line below its bar: how far the load is.
    virtual void SetLoadingText(const QString &strText) = 0;
    // The row popup menu, at the mouse pointer.
    virtual void ShowRowPopup() = 0;
    // The row popup menu, opened by a key: at row nRow, which is in view.
    virtual void ShowRowPopupAtRow(int nRow) = 0;
    // Stores the window's placement; false when it could not be written.
    virtual bool SaveWindowPlacement() = 0;
};
