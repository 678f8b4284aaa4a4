#pragma once

#include "filelist/reportlist/ReportList.h"

#include <QWidget>

class CReportCtrl;

// A window holding the file list's report list as the main window sets it up: the eight
// columns at their default widths, Name editable in place, hints in the empty list, and the
// header images following the sort.
class CReportListDemo : public QWidget
{
public:
    CReportListDemo();
    ~CReportListDemo() override;

    // Adds a row for each media fixture, with its file icon, and sorts as after a load.
    void LoadFixtures();
    CReportList &List() { return m_list; }
    CReportCtrl &Ctrl() { return *m_pCtrl; }

private:
    CReportList m_list;
    CReportCtrl *m_pCtrl;
};
