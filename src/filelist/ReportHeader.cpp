/*
 * A horizontal header that draws each section's heading followed by a 16-pixel SVG sort image,
 * chosen per column by the model through HeaderImageRole. The heading is shortened with an
 * ellipsis to leave room for the image, and text and image are aligned together as one block. Size
 * hints grow by the same room, and a mouse right-click becomes menuRequested at the global
 * position.
 */
#include "filelist/ReportHeader.h"

#include "filelist/ReportModel.h"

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

} // namespace

CReportHeader::CReportHeader(QWidget *pParent) : QHeaderView(Qt::Horizontal, pParent)
{
    // The resources must be registered before the ":/sort/" files below can load.
    InitSortImages();
    // The order makes HeaderImageRole values 0, 1 and 2 mean neutral, ascending and descending.
    const std::array<const char *, 3> files = {
        ":/sort/sort-neutral.svg", ":/sort/sort-ascending.svg", ":/sort/sort-descending.svg"};
    for (size_t i = 0; i < files.size(); ++i)
        m_arrImages[i] = new QSvgRenderer(QString::fromLatin1(files[i]), this);
}

QSvgRenderer *CReportHeader::HeaderImage(int nLogical) const
{
    if (!model())
        return nullptr;
    const QVariant image =
        model()->headerData(nLogical, orientation(), CReportModel::HeaderImageRole);
    bool bOk = false;
    const int nImage = image.toInt(&bOk);
    // No model, a non-number or a value outside 0 to 2 means no image.
    if (!bOk || nImage < 0 || size_t(nImage) >= m_arrImages.size())
        return nullptr;
    return m_arrImages[size_t(nImage)];
}

int CReportHeader::ImageSpace(int nLogical) const
{
    if (!HeaderImage(nLogical))
        return 0;
    // The image's width plus the style's header margin; with a margin of 4, this is 20 pixels.
    return kImageSize + style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
}

void CReportHeader::paintSection(QPainter *pPainter, const QRect &rc, int nLogical) const
{
    if (!rc.isValid())
        return;
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, nLogical);
    option.rect = rc;
    // The heading and alignment are kept before being cleared, so the style draws only the empty
    // section.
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
    const int nImageSpace = ImageSpace(nLogical);
    const QFontMetrics &metrics = option.fontMetrics;
    const QString strShown =
        metrics.elidedText(strHeading, Qt::ElideRight, std::max(0, rcLabel.width() - nImageSpace));
    const int nTextWidth = metrics.horizontalAdvance(strShown);
    const int nBlock = nTextWidth + nImageSpace;
    int nLeft = rcLabel.left();
    if (alignment & Qt::AlignRight)
        nLeft = rcLabel.right() + 1 - nBlock;
    else if (alignment & Qt::AlignHCenter)
        nLeft = rcLabel.left() + (rcLabel.width() - nBlock) / 2;
    // A block wider than the label starts at its left and runs off to the right.
    nLeft = std::max(nLeft, rcLabel.left());

    // The text box is exactly as wide as the text, so the image space starts right after it.
    const QRect rcText(nLeft, rcLabel.top(), nTextWidth, rcLabel.height());
    style()->drawItemText(pPainter, rcText, Qt::AlignLeft | Qt::AlignVCenter, option.palette,
                          isEnabled(), strShown, QPalette::ButtonText);
    if (QSvgRenderer *pImage = HeaderImage(nLogical)) {
        // The image sits at the right end of its space, with the margin between text and image:
        // text ending at 179 with 20 pixels of space puts it at 180 + 20 - 16 = 184.
        const QRect rcImage(rcText.right() + 1 + nImageSpace - kImageSize,
                            rcLabel.top() + (rcLabel.height() - kImageSize) / 2, kImageSize,
                            kImageSize);
        pPainter->save();
        // The clip keeps the image inside both label and section when the column is too narrow for
        // it.
        pPainter->setClipRect(rcLabel.intersected(rc));
        pImage->render(pPainter, QRectF(rcImage));
        pPainter->restore();
    }
}

QSize CReportHeader::sectionSizeFromContents(int nLogical) const
{
    QSize size = QHeaderView::sectionSizeFromContents(nLogical);
    // The width grows by the image space so that sizing to contents leaves room for the image.
    size.rwidth() += ImageSpace(nLogical);
    return size;
}

void CReportHeader::contextMenuEvent(QContextMenuEvent *pEvent)
{
    // Menus asked for by keyboard or other means emit nothing.
    if (pEvent->reason() == QContextMenuEvent::Mouse)
        Q_EMIT menuRequested(pEvent->globalPos());
    // Accepted in every case, so the event does not pass on to the parent.
    pEvent->accept();
}
