/*
 * Paints report cells with the text colour, background and image the model gives through its own
 * roles, on top of the standard item painting. TextRect reports where the style places a cell's
 * text once those options apply.
 */
#include "filelist/ReportDelegate.h"

#include "filelist/ReportModel.h"

#include <QApplication>

QRect CReportDelegate::TextRect(QStyleOptionViewItem option, const QModelIndex &index) const
{
    // The option is taken by value, so filling it leaves the caller's copy untouched.
    initStyleOption(&option, index);
    const QStyle *pStyle = option.widget ? option.widget->style() : QApplication::style();
    return pStyle->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
}

void CReportDelegate::initStyleOption(QStyleOptionViewItem *pOption, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(pOption, index);
    bool bOk = false;
    const uint nText = index.data(CReportModel::TextColourRole).toUInt(&bOk);
    // A missing or non-numeric role fails toUInt and keeps the style's colour.
    if (bOk)
        pOption->palette.setColor(QPalette::Text, QColor(QRgb(nText)));
    const uint nBack = index.data(CReportModel::BackColourRole).toUInt(&bOk);
    if (bOk)
        pOption->backgroundBrush = QColor(QRgb(nBack));
    const int nImage = index.data(CReportModel::ImageRole).toInt(&bOk);
    // An image index outside m_images shows no image.
    if (bOk && nImage >= 0 && nImage < m_images.size()) {
        pOption->features |= QStyleOptionViewItem::HasDecoration;
        pOption->icon = m_images[nImage];
    }
}
