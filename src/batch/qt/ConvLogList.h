#pragma once

#include "batch/ConvProgView.h"

#include <QTreeWidget>

// The progress window's log: a report list of numbered, time-stamped lines, each drawn in the
// colour of its severity on alternating light rows, the newest always in view. Each row keeps
// its severity as data of its first cell.
class CConvLogList : public QTreeWidget
{
public:
    explicit CConvLogList(QWidget *pParent = nullptr);

    void AppendRow(const LogRow &row);
    void ClearRows();
    // Fits the description column to its longest text.
    void FitDescription();

private:
    // The widest description so far, so that fitting never measures every row again.
    int m_nLongest = 0;
};
