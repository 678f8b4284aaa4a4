/*
 * Draws each header section in three parts: the style draws the bare section, the code draws the
 * heading text, and then a sort mark rendered from one of three SVG images. The model's header
 * roles choose the mark. A secondary key's mark is drawn lighter, with its place number beside it.
 * MarkSpace is shared by painting and by sectionSizeFromContents, so fitting a column leaves room
 * for its mark. Right-clicks are reported as a signal rather than shown as a menu.
 */
#include "filelist/reportlist/qt/ReportHeader.h"

#include "filelist/reportlist/ReportModel.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QStyleOptionHeader>

// Resources of a static library are registered by hand, outside any namespace.
static void InitSortImages()
{
    Q_INIT_RESOURCE(sort_images);
}

namespace
{

// The header images are small icons, as on the rows.
constexpr int kImageSize = 16;
constexpr double kSecondaryOpacity = 0.45;
// The bottom of the sort arrows in their 16 x 16 drawings.
constexpr int kPlaceBaseline = 12;

} // namespace

CReportHeader::CReportHeader(QWidget *pParent) : QHeaderView(Qt::Horizontal, pParent)
{
    // The resources must be registered before the ":/sort" files below are loaded.
    InitSortImages();
    const std::array<const char *, 3> files = {
        ":/sort/sort-neutral.svg", ":/sort/sort-ascending.svg", ":/sort/sort-descending.svg"};
    for (size_t i = 0; i < files.size(); ++i)
        m_arrImages[i] = new QSvgRenderer(QString::fromLatin1(files[i]), this);
}

QSvgRenderer *CReportHeader::Image(int nLogical, int nRole) const
{
    if (!model())
        return nullptr;
    bool bOk = false;
    const int nImage = model()->headerData(nLogical, orientation(), nRole).toInt(&bOk);
    // The role's value indexes neutral, ascending or descending; anything else gives no image.
    if (!bOk || nImage < 0 || size_t(nImage) >= m_arrImages.size())
        return nullptr;
    return m_arrImages[size_t(nImage)];
}

CReportHeader::SortMark CReportHeader::MarkOf(int nLogical) const
{
    if (!model())
        return {};
    const int nPlace =
        model()->headerData(nLogical, orientation(), CReportModel::SortPlaceRole).toInt();
    QSvgRenderer *pPlaceImage = Image(nLogical, CReportModel::SortPlaceImageRole);
    // Place numbers start at 2. A secondary key without a place image falls back to the plain
    // header image with no number.
    if (nPlace >= 2 && pPlaceImage)
        return {pPlaceImage, nPlace};
    return {Image(nLogical, CReportModel::HeaderImageRole), 0};
}

QFont CReportHeader::PlaceFont() const
{
    QFont small = font();
    // Three quarters of the header font, but not below 6 pt: 9 pt gives 6.75 and 7 pt gives 6.
    small.setPointSizeF(std::max(6.0, font().pointSizeF() * 0.75));
    return small;
}

int CReportHeader::MarkSpace(const SortMark &mark) const
{
    if (!mark.pImage)
        return 0;
    const int nPlaceWidth =
        mark.nPlace ? QFontMetrics(PlaceFont()).horizontalAdvance(QString::number(mark.nPlace)) : 0;
    // For place 2: 16 px of image, the width of "2" in the small font, and one header margin.
    return kImageSize + nPlaceWidth + style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
}

void CReportHeader::PaintMark(QPainter *pPainter, const QRect &rcMark, const SortMark &mark) const
{
    // The image is centred vertically in the mark's rectangle.
    const QRect rcImage(rcMark.left(), rcMark.top() + (rcMark.height() - kImageSize) / 2,
                        kImageSize, kImageSize);
    pPainter->save();
    if (mark.nPlace) {
        // Lighter than the primary key's arrow, so that the order of the keys reads at a glance.
        pPainter->setOpacity(kSecondaryOpacity);
        mark.pImage->render(pPainter, QRectF(rcImage));
        // The number is drawn at full opacity even though its arrow is dimmed.
        pPainter->setOpacity(1.0);
        pPainter->setFont(PlaceFont());
        pPainter->setPen(palette().color(QPalette::ButtonText));
        // On the line the arrows stand on, inside the room of the image.
        pPainter->drawText(QPoint(rcImage.right() + 1, rcImage.top() + kPlaceBaseline),
                           QString::number(mark.nPlace));
    } else {
        mark.pImage->render(pPainter, QRectF(rcImage));
    }
    pPainter->restore();
}

void CReportHeader::paintSection(QPainter *pPainter, const QRect &rc, int nLogical) const
{
    // Sections with no room are skipped entirely.
    if (!rc.isValid())
        return;
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, nLogical);
    option.rect = rc;
    const QString strHeading = option.text;
    const Qt::Alignment alignment = option.textAlignment;
    // The style draws the section itself; the heading and its image follow here, side by side.
    option.text.clear();
    option.icon = QIcon();
    // The style leaves the painter clipped to nothing when it was not clipped before.
    pPainter->save();
    style()->drawControl(QStyle::CE_Header, &option, pPainter, this);
    pPainter->restore();

    const QRect rcLabel = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
    const SortMark mark = MarkOf(nLogical);
    const int nMarkSpace = MarkSpace(mark);
    const QFontMetrics &metrics = option.fontMetrics;
    const QString strShown =
        metrics.elidedText(strHeading, Qt::ElideRight, std::max(0, rcLabel.width() - nMarkSpace));
    const int nTextWidth = metrics.horizontalAdvance(strShown);
    const int nBlock = nTextWidth + nMarkSpace;
    int nLeft = rcLabel.left();
    // Heading and mark align as one block: in a 100 px label, a 60 px centred block starts 20 px
    // in.
    if (alignment & Qt::AlignRight)
        nLeft = rcLabel.right() + 1 - nBlock;
    else if (alignment & Qt::AlignHCenter)
        nLeft = rcLabel.left() + (rcLabel.width() - nBlock) / 2;
    // A block wider than the label starts at its left edge.
    nLeft = std::max(nLeft, rcLabel.left());

    const QRect rcText(nLeft, rcLabel.top(), nTextWidth, rcLabel.height());
    style()->drawItemText(pPainter, rcText, Qt::AlignLeft | Qt::AlignVCenter, option.palette,
                          isEnabled(), strShown, QPalette::ButtonText);
    if (mark.pImage) {
        // The margin counted in MarkSpace sits between the text and the mark, so the mark itself
        // is that much narrower.
        const int nMarkWidth =
            nMarkSpace - style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        const QRect rcMark(rcText.right() + 1 + nMarkSpace - nMarkWidth, rcLabel.top(), nMarkWidth,
                           rcLabel.height());
        pPainter->save();
        // The mark is clipped to the part of the label inside this section, so a narrow column
        // does not draw it over its neighbour.
        pPainter->setClipRect(rcLabel.intersected(rc));
        PaintMark(pPainter, rcMark, mark);
        pPainter->restore();
    }
}

QSize CReportHeader::sectionSizeFromContents(int nLogical) const
{
    QSize size = QHeaderView::sectionSizeFromContents(nLogical);
    // Fitting a column to its heading includes the mark, and ContentWidth uses this through
    // sectionSizeHint.
    size.rwidth() += MarkSpace(MarkOf(nLogical));
    return size;
}

void CReportHeader::contextMenuEvent(QContextMenuEvent *pEvent)
{
    if (pEvent->reason() == QContextMenuEvent::Mouse)
        Q_EMIT menuRequested(pEvent->globalPos());
    // Keyboard requests are accepted as well, so they do not pass on to the parent.
    pEvent->accept();
}
