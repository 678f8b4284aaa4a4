#pragma once

#include "filelist/reportlist/ReportView.h"

#include <QIcon>
#include <QList>
#include <QTimer>
#include <QTreeView>
#include <functional>

class CReportDelegate;
class CReportEditBox;
class CReportHeader;
class CReportList;
class QMenu;

// The widget of the report list: a tree view in report form over a CReportList, which decides
// everything it shows and hears of everything the user does to it. Qt's own editing, keyboard
// search and Space are off; editing goes through a line edit laid over the cell.
class CReportCtrl : public QTreeView, public IReportView
{
    Q_OBJECT

public:
    // The list must outlive the control.
    explicit CReportCtrl(CReportList &list, QWidget *pParent = nullptr);
    ~CReportCtrl() override;

    // The icons that the rows' image indexes name.
    void SetSmallImageList(const QList<QIcon> &images);
    // The header's commands as entries of a menu, for the keyboard as much as for the mouse: the
    // columns to show or hide, and the columns to sort by (the sorted one checked).
    void FillColumnsMenu(QMenu &menu);
    void FillSortMenu(QMenu &menu);

    void keyboardSearch(const QString &) override {}

    // IReportView
    void ApplyColumnLayout() override;
    int32_t ContentWidth(int nColumn, bool bUseHeader) const override;
    void ShowEditor(const EditorRequest &request) override;
    void HideEditor() override;
    QString EditorText() const override;
    void EnsureCellVisible(int nRow, int nColumn) override;

protected:
    void keyPressEvent(QKeyEvent *pEvent) override;
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *pEvent) override;
    void wheelEvent(QWheelEvent *pEvent) override;
    void paintEvent(QPaintEvent *pEvent) override;
    void focusInEvent(QFocusEvent *pEvent) override;
    void updateGeometries() override;

private:
    void ConnectHeader();
    void ShowHeaderMenu(const QPoint &ptGlobal);
    // Hands a press to the list, which runs the view's own handling in the middle.
    void ForwardPress(QMouseEvent *pEvent, const std::function<void()> &defaultProcessing);
    // Lays the editor over the text of the cell being edited.
    void PlaceEditor();
    // nNow: the uptime the hint was chosen at, from which its next change is timed.
    void PaintHint(const QString &strHint, uint32_t nNow);

    CReportList &m_list;
    CReportHeader *m_pHeader;
    CReportDelegate *m_pDelegate;
    CReportEditBox *m_pEditBox;
    // Repaints the hint when the uptime reaches its next step.
    QTimer m_hintTimer;
    // Set while the header is made to match the list's columns, whose changes are not the user's.
    bool m_bApplyingLayout = false;
};
