#pragma once

#include <QHeaderView>
#include <QSvgRenderer>
#include <array>

// The report list's header: each heading with its sort image (see CReportModel's
// HeaderImageRole) drawn right of the text, and a popup request for a right-click with the mouse.
class CReportHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit CReportHeader(QWidget *pParent = nullptr);

Q_SIGNALS:
    // A right-click on the header; a menu asked for from the keyboard is not reported.
    void menuRequested(const QPoint &ptGlobal);

protected:
    void paintSection(QPainter *pPainter, const QRect &rc, int nLogical) const override;
    QSize sectionSizeFromContents(int nLogical) const override;
    void contextMenuEvent(QContextMenuEvent *pEvent) override;

private:
    // The image a column shows, or null.
    QSvgRenderer *HeaderImage(int nLogical) const;
    // The room the image takes beside the text, or 0.
    int ImageSpace(int nLogical) const;

    // Neutral, ascending, descending.
    std::array<QSvgRenderer *, 3> m_arrImages{};
};
