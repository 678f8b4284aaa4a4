#pragma once

#include <QLineEdit>

class CReportList;

// The line edit that the report list lays over a cell while editing it in place. Its keys go
// to the list's editor first: the moving and ending keys are the editor's, every other key the
// line edit's own, and none of them reaches a shortcut of the window while the edit is open.
class CReportEditBox : public QLineEdit
{
    Q_OBJECT

public:
    CReportEditBox(CReportList &list, QWidget *pParent);

protected:
    bool event(QEvent *pEvent) override;

private:
    CReportList &m_list;
};
