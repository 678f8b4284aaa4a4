#pragma once

#include <QIcon>
#include <QList>
#include <QStyledItemDelegate>

// Draws the report list's cells as the model colours them, with the images its image indexes
// name. Fixed light backgrounds come with their own dark text, so they stay readable under a
// dark desktop palette.
class CReportDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void SetImageList(const QList<QIcon> &images) { m_images = images; }
    // Where the cell's text goes, right of its image: the in-place editor lies over it.
    QRect TextRect(QStyleOptionViewItem option, const QModelIndex &index) const;

    // A text cut short with "..." shows whole as the cell's tip.
    bool helpEvent(QHelpEvent *pEvent, QAbstractItemView *pView, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *pOption, const QModelIndex &index) const override;

private:
    QList<QIcon> m_images;
};
