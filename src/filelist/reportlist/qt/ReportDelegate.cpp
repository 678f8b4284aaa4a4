/*
 * Extends the styled delegate with the report model's own roles: per-cell text and back colours,
 * and an image index into a list the control sets. TextRect lets the control place its editor
 * where the style puts a cell's text. The tooltip handler shows a cell's full text only when the
 * style would elide it.
 */
#include "filelist/reportlist/qt/ReportDelegate.h"

#include "filelist/reportlist/ReportModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

QRect CReportDelegate::TextRect(QStyleOptionViewItem option, const QModelIndex &index) const
{
    // option is taken by value, so filling it changes only this copy.
    initStyleOption(&option, index);
    const QStyle *pStyle = option.widget ? option.widget->style() : QApplication::style();
    return pStyle->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
}

bool CReportDelegate::helpEvent(QHelpEvent *pEvent, QAbstractItemView *pView,
                                const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (pEvent->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(pEvent, pView, option, index);
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QStyle *pStyle = cell.widget ? cell.widget->style() : QApplication::style();
    // The style keeps this margin on either side of a cell's text and elides what does not fit
    // between.
    const int nMargin = pStyle->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
    const int nRoom =
        pStyle->subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget).width() -
        2 * nMargin;
    // Tooltip requests on cells whose text fits hide any tip still showing from another cell.
    if (QFontMetrics(cell.font).horizontalAdvance(cell.text) > nRoom)
        QToolTip::showText(pEvent->globalPos(), cell.text, pView->viewport(), option.rect);
    else
        QToolTip::hideText();
    // Handled in both cases, so the base class does not show the model's own tooltip as well.
    return true;
}

void CReportDelegate::initStyleOption(QStyleOptionViewItem *pOption, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(pOption, index);
    bool bOk = false;
    const uint nText = index.data(CReportModel::TextColourRole).toUInt(&bOk);
    // bOk stays false when the role holds nothing convertible, so such cells keep the palette's
    // text colour.
    if (bOk)
        pOption->palette.setColor(QPalette::Text, QColor(QRgb(nText)));
    const uint nBack = index.data(CReportModel::BackColourRole).toUInt(&bOk);
    if (bOk)
        pOption->backgroundBrush = QColor(QRgb(nBack));
    const int nImage = index.data(CReportModel::ImageRole).toInt(&bOk);
    // A missing or out-of-range index leaves the cell without an image.
    if (bOk && nImage >= 0 && nImage < m_images.size()) {
        pOption->features |= QStyleOptionViewItem::HasDecoration;
        pOption->icon = m_images[nImage];
    }
}
