#pragma once

#include "batch/ConvProgView.h"

#include <QTreeWidget>

// The progress window's log: a report list of numbered, time-stamped lines, each drawn in the
// colour of its severity on alternating light rows, the newest always in view. Each row keeps
// its severity as data of its first cell. Screen readers hear the severity as a word, land on
// the description, and are told of each new error.
class CConvLogList : public QTreeWidget
{
public:
    explicit CConvLogList(QWidget *pParent = nullptr);

    void AppendRow(const LogRow &row);
    void ClearRows();
    // Fits the description column to its longest text; it still fills the width left by the
    // other columns.
    void FitDescription();

protected:
    // The description column follows the width of the list, and so of the window.
    void resizeEvent(QResizeEvent *pEvent) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    // Makes the description column fill the width the other columns leave, and no narrower than
    // its heading or the text it was last fitted to.
    void FillWidth();

    // The widest description so far, so that fitting never measures every row again.
    int m_nLongest = 0;
    // The width the last fitting asked for; 0 before any.
    int m_nFitted = 0;
};
