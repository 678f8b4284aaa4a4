#include "batch/qt/ConvLogList.h"

#include "batch/LogRows.h"
#include "dialogkit/qt/AccessibleCell.h"
#include "engine/LogSeverity.h"
#include "platform/PathBytes.h"

#include <QHeaderView>
#include <algorithm>

namespace
{

enum LogColumn : int { COL_EMPTY, COL_NUMBER, COL_TIME, COL_TEXT, COL_COUNT };

struct ColumnTemplate {
    QStringView strHeading;
    Qt::Alignment alignment;
    int nWidth; // pixels
};

const ColumnTemplate kColumns[COL_COUNT] = {
    {u"", Qt::AlignLeft, 0},
    {u"#", Qt::AlignHCenter, 55},
    {u"Time", Qt::AlignHCenter, 63},
    {u"Description", Qt::AlignLeft, 500},
};

QColor ColourOf(uint32_t nRgb)
{
    return QColor::fromRgb(QRgb(nRgb));
}

// The colour of a line in words, for those who cannot see it.
QString SeverityWord(int nSeverity)
{
    switch (nSeverity) {
    case LogWarning:
        return QStringLiteral("Warning");
    case LogError:
        return QStringLiteral("Error");
    default:
        return QStringLiteral("Information");
    }
}

} // namespace

CConvLogList::CConvLogList(QWidget *pParent) : QTreeWidget(pParent)
{
    setColumnCount(COL_COUNT);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(ExtendedSelection);
    setEditTriggers(NoEditTriggers);
    // The rows are light whatever the desktop's theme, so is the list around them, and a text
    // without a colour of its own is dark on them.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, ColourOf(LogRowBackground(0)));
    palette.setColor(QPalette::Text, Qt::black);
    setPalette(palette);

    QHeaderView *pHeader = header();
    pHeader->setSectionsClickable(false);
    pHeader->setSectionsMovable(true);
    pHeader->setStretchLastSection(false);
    QTreeWidgetItem *pHeading = headerItem();
    for (int nColumn = 0; nColumn < COL_COUNT; ++nColumn) {
        pHeading->setText(nColumn, kColumns[nColumn].strHeading.toString());
        pHeading->setTextAlignment(nColumn, kColumns[nColumn].alignment | Qt::AlignVCenter);
        pHeader->resizeSection(nColumn, kColumns[nColumn].nWidth);
    }
}

void CConvLogList::AppendRow(const LogRow &row)
{
    // Names in the text may hold bytes that are not UTF-8: shown escaped.
    const QString strText = DisplayPath(row.strText);
    auto *pItem = new QTreeWidgetItem({QString(), row.strNumber, row.strTime, strText});
    pItem->setData(COL_EMPTY, Qt::UserRole, row.nSeverity);
    const QBrush text(ColourOf(LogTextColour(row.nSeverity, RGB(0, 0, 0))));
    const QBrush background(ColourOf(LogRowBackground(topLevelItemCount())));
    for (int nColumn = 0; nColumn < COL_COUNT; ++nColumn) {
        pItem->setTextAlignment(nColumn, kColumns[nColumn].alignment | Qt::AlignVCenter);
        pItem->setForeground(nColumn, text);
        pItem->setBackground(nColumn, background);
    }
    pItem->setToolTip(COL_TEXT, strText);
    pItem->setData(COL_EMPTY, Qt::AccessibleTextRole, SeverityWord(row.nSeverity));
    if (row.nSeverity == LogWarning || row.nSeverity == LogError)
        pItem->setData(COL_TEXT, Qt::AccessibleTextRole,
                       SeverityWord(row.nSeverity) + QStringLiteral(": ") + strText);
    addTopLevelItem(pItem);
    m_nLongest = qMax(m_nLongest, sizeHintForIndex(indexFromItem(pItem, COL_TEXT)).width());
    scrollToBottom();
    // Only now, the scroll having laid the row out: screen readers find rows laid out alone.
    if (row.nSeverity == LogError)
        NotifyAccessibleCell(*this, indexFromItem(pItem, COL_TEXT), QAccessible::Alert);
}

void CConvLogList::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The description is what a screen reader is to read of a line, wherever it was clicked.
    if (current.isValid() && current.column() != COL_TEXT) {
        selectionModel()->setCurrentIndex(current.siblingAtColumn(COL_TEXT),
                                          QItemSelectionModel::NoUpdate);
        return;
    }
    QTreeWidget::currentChanged(current, previous);
}

void CConvLogList::ClearRows()
{
    clear();
    m_nLongest = 0;
    m_nFitted = 0;
    FillWidth();
}

void CConvLogList::FitDescription()
{
    // An empty log keeps its width, so that the heading stays readable.
    if (topLevelItemCount() > 0)
        m_nFitted = m_nLongest;
    FillWidth();
}

void CConvLogList::resizeEvent(QResizeEvent *pEvent)
{
    QTreeWidget::resizeEvent(pEvent);
    FillWidth();
}

void CConvLogList::FillWidth()
{
    QHeaderView *pHeader = header();
    const int nOthers = pHeader->length() - pHeader->sectionSize(COL_TEXT);
    pHeader->resizeSection(COL_TEXT, std::max({viewport()->width() - nOthers, m_nFitted,
                                               pHeader->sectionSizeHint(COL_TEXT)}));
}
