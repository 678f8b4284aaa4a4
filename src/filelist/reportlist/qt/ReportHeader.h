#pragma once

#include <QHeaderView>
#include <QSvgRenderer>
#include <array>

// The report list's header: each heading with its sort image (see CReportModel's
// HeaderImageRole) drawn right of the text, a secondary sort key's place beside a lighter arrow,
// and a popup request for a right-click with the mouse.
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
    // What a column shows right of its heading: an image, drawn lighter with the place of a
    // secondary sort key beside it.
    struct SortMark {
        QSvgRenderer *pImage = nullptr;
        int nPlace = 0; // 2 or more for a secondary key
    };
    SortMark MarkOf(int nLogical) const;
    QSvgRenderer *Image(int nLogical, int nRole) const;
    QFont PlaceFont() const;
    // The room the mark takes beside the text, or 0.
    int MarkSpace(const SortMark &mark) const;
    void PaintMark(QPainter *pPainter, const QRect &rcMark, const SortMark &mark) const;

    // Neutral, ascending, descending.
    std::array<QSvgRenderer *, 3> m_arrImages{};
};
