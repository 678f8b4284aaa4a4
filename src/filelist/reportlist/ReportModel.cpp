/*
 * Keeps the report list's rows and columns in vectors and serves them to Qt views through the
 * table-model roles, with added roles for colours, icons and sort arrows. Each change to rows or
 * columns sits between the matching begin/end or layout signals, so views and persistent indexes
 * stay in step. Each row's cells and its two colour lists are as long as the column list:
 * InsertColumn widens every row, and NewRow pads or cuts a new one. A sort reorders a range of
 * rows by the stored keys with a stable sort, moves the persistent indexes along, then emits
 * sorted and recolours every row.
 */
#include "filelist/reportlist/ReportModel.h"

#include "filelist/reportlist/ReportColours.h"
#include "filelist/reportlist/RowComparer.h"
#include "platform/PathBytes.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <numeric>

int CReportModel::rowCount(const QModelIndex &parent) const
{
    // Any valid parent gets 0, so the model is a flat table.
    return parent.isValid() ? 0 : int(m_arrRows.size());
}

int CReportModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_arrColumns.size());
}

QVariant CReportModel::data(const QModelIndex &index, int nRole) const
{
    // With IndexIsValid, checkIndex turns down invalid indexes, indexes of another model and
    // indexes out of range, so the vector accesses below need no bounds check of their own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const ReportRow &row = m_arrRows[size_t(index.row())];
    const size_t nColumn = size_t(index.column());
    switch (nRole) {
    case Qt::DisplayRole:
        // A cell keeps a name's bytes for the file system; people see them escaped.
        return DisplayPath(row.cells[qsizetype(nColumn)]);
    case Qt::TextAlignmentRole:
        // Vertical centring is added to the column's horizontal alignment.
        return int(m_arrColumns[nColumn].alignment | Qt::AlignVCenter);
    case TextColourRole:
        if (row.textColours[nColumn] != CLR_DEFAULT)
            return row.textColours[nColumn];
        // The palette's text colour could be light on the fixed light backgrounds.
        if (row.backColours[nColumn] != CLR_DEFAULT)
            return DARK_TEXT;
        return {};
    case BackColourRole:
        if (row.backColours[nColumn] != CLR_DEFAULT)
            return row.backColours[nColumn];
        return {};
    case ImageRole:
        // Only column 0 carries the row's icon; -1 means there is none.
        if (nColumn == 0 && row.nImage >= 0)
            return row.nImage;
        return {};
    default:
        return {};
    }
}

namespace
{

// Gives words for the ascending and descending arrows only. The neutral image and no image give an
// empty string, which leaves the heading's name on its own.
QString SortStateText(int32_t nImage)
{
    switch (nImage) {
    case HEADER_IMAGE_ASCENDING:
        return QStringLiteral("sorted ascending");
    case HEADER_IMAGE_DESCENDING:
        return QStringLiteral("sorted descending");
    default:
        return QString();
    }
}

} // namespace

QVariant CReportModel::headerData(int nSection, Qt::Orientation orientation, int nRole) const
{
    if (orientation != Qt::Horizontal || !IsValidColumn(nSection))
        return {};
    const Column &column = m_arrColumns[size_t(nSection)];
    switch (nRole) {
    case Qt::DisplayRole:
        return column.strHeading;
    case Qt::TextAlignmentRole:
        return int(column.alignment | Qt::AlignVCenter);
    case Qt::AccessibleTextRole: {
        // The arrows said in words, for those who cannot see them: screen readers read a
        // heading's name alone.
        const QString strState = column.nSortPlace >= 2
                                     ? QStringLiteral("%1, key %2")
                                           .arg(SortStateText(column.nSortPlaceImage))
                                           .arg(column.nSortPlace)
                                     : SortStateText(column.nHeaderImage);
        return strState.isEmpty() ? column.strHeading
                                  : column.strHeading + QStringLiteral(", ") + strState;
    }
    case HeaderImageRole:
        // HEADER_IMAGE_NONE (-1) gives no value, so the view draws no arrow.
        if (column.nHeaderImage >= 0)
            return column.nHeaderImage;
        return {};
    case SortPlaceRole:
        if (column.nSortPlace >= 2)
            return column.nSortPlace;
        return {};
    case SortPlaceImageRole:
        if (column.nSortPlace >= 2)
            return column.nSortPlaceImage;
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags CReportModel::flags(const QModelIndex &index) const
{
    // Editing goes through the list's own editor, never the view's.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

int CReportModel::InsertColumn(int nColumn, const QString &strHeading, Qt::Alignment alignment)
{
    if (nColumn < 0)
        return -1;
    // Negative indexes have already failed; larger ones are clamped, so they append.
    nColumn = std::min(nColumn, columnCount());
    beginInsertColumns({}, nColumn, nColumn);
    m_arrColumns.insert(m_arrColumns.begin() + nColumn, {strHeading, alignment});
    // Each row gets an empty cell and default colours at the same place, so every row's per-column
    // lists stay as long as m_arrColumns; data() indexes them without checking.
    for (ReportRow &row : m_arrRows) {
        row.cells.insert(nColumn, QString());
        row.textColours.insert(row.textColours.begin() + nColumn, CLR_DEFAULT);
        row.backColours.insert(row.backColours.begin() + nColumn, CLR_DEFAULT);
    }
    endInsertColumns();
    return nColumn;
}

QStringList CReportModel::Headings() const
{
    QStringList headings;
    for (const Column &column : m_arrColumns)
        headings << column.strHeading;
    return headings;
}

Qt::Alignment CReportModel::ColumnAlignment(int nColumn) const
{
    return IsValidColumn(nColumn) ? m_arrColumns[size_t(nColumn)].alignment : Qt::AlignLeft;
}

void CReportModel::SetHeaderImage(int nColumn, int32_t nImage)
{
    if (!IsValidColumn(nColumn))
        return;
    m_arrColumns[size_t(nColumn)].nHeaderImage = nImage;
    // Makes the views repaint this heading's arrow.
    Q_EMIT headerDataChanged(Qt::Horizontal, nColumn, nColumn);
}

void CReportModel::ShowSortImages(int nSortedColumn, bool bAscending)
{
    // Secondary keys show the primary key's direction and not a direction of their own.
    const int32_t nSortedImage = bAscending ? HEADER_IMAGE_ASCENDING : HEADER_IMAGE_DESCENDING;
    // Places are cleared first, so a column that is no longer a key loses its number.
    for (Column &column : m_arrColumns)
        column.nSortPlace = 0;
    // A stored key list may name a column twice or one that is not there: each column counts
    // once, where it comes first.
    int32_t nPlace = 1;
    for (const ColumnSortInfo &key : m_arrSortKeys) {
        if (!IsValidColumn(key.nColumn) || key.nColumn == nSortedColumn ||
            m_arrColumns[size_t(key.nColumn)].nSortPlace != 0)
            continue;
        Column &column = m_arrColumns[size_t(key.nColumn)];
        column.nSortPlace = ++nPlace;
        column.nSortPlaceImage = nSortedImage;
    }
    // Every column's image is set, and each one emits headerDataChanged.
    for (int nColumn = 0; nColumn < columnCount(); ++nColumn)
        SetHeaderImage(nColumn, nColumn == nSortedColumn ? nSortedImage : HEADER_IMAGE_NEUTRAL);
}

ReportRow CReportModel::NewRow(const QStringList &cells, const FileListEntry &entry,
                               int32_t nImage) const
{
    const size_t nColumns = m_arrColumns.size();
    ReportRow row;
    // mid drops cells past the column count and the loop pads short rows: with 3 columns, 5 cells
    // keep the first 3 and 1 cell gets two empty ones.
    row.cells = cells.mid(0, qsizetype(nColumns));
    while (size_t(row.cells.size()) < nColumns)
        row.cells << QString();
    row.nImage = nImage;
    row.textColours.assign(nColumns, CLR_DEFAULT);
    row.backColours.assign(nColumns, CLR_DEFAULT);
    row.entry = entry;
    return row;
}

int CReportModel::InsertRows(int nRow, std::vector<ReportRow> rows)
{
    if (nRow < 0)
        return -1;
    nRow = std::min(nRow, rowCount());
    // An empty batch returns the clamped index and emits no signals.
    if (rows.empty())
        return nRow;
    // The inserted range runs to nRow + count - 1; 3 rows at row 2 cover rows 2 to 4.
    beginInsertRows({}, nRow, nRow + int(rows.size()) - 1);
    m_arrRows.insert(m_arrRows.begin() + nRow, std::make_move_iterator(rows.begin()),
                     std::make_move_iterator(rows.end()));
    endInsertRows();
    return nRow;
}

void CReportModel::RemoveItem(int nRow)
{
    // A row out of range is ignored without a signal.
    if (!IsValidRow(nRow))
        return;
    beginRemoveRows({}, nRow, nRow);
    m_arrRows.erase(m_arrRows.begin() + nRow);
    endRemoveRows();
}

QString CReportModel::GetItemText(int nRow, int nColumn) const
{
    if (!IsValidRow(nRow) || !IsValidColumn(nColumn))
        return {};
    // Indexing cells directly is in range because every row has one cell per column.
    return m_arrRows[size_t(nRow)].cells[nColumn];
}

void CReportModel::SetItemText(int nRow, int nColumn, const QString &strText)
{
    if (!IsValidRow(nRow) || !IsValidColumn(nColumn))
        return;
    m_arrRows[size_t(nRow)].cells[nColumn] = strText;
    const QModelIndex cell = index(nRow, nColumn);
    // Only DisplayRole is named, since the text is all that changed.
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole});
}

FileListEntry *CReportModel::GetItemRecord(int nRow)
{
    return IsValidRow(nRow) ? &m_arrRows[size_t(nRow)].entry : nullptr;
}

const FileListEntry *CReportModel::GetItemRecord(int nRow) const
{
    return IsValidRow(nRow) ? &m_arrRows[size_t(nRow)].entry : nullptr;
}

void CReportModel::RecolourRows(bool bHighlight)
{
    // This also keeps index(rowCount() - 1, ...) below from being built on an empty table.
    if (m_arrRows.empty() || m_arrColumns.empty())
        return;
    // Only the primary key's column can be tinted; -1 matches no column.
    const int nSorted = m_arrSortKeys.empty() ? -1 : m_arrSortKeys.front().nColumn;
    for (size_t r = 0; r < m_arrRows.size(); ++r) {
        ReportRow &row = m_arrRows[r];
        for (size_t c = 0; c < m_arrColumns.size(); ++c)
            row.backColours[c] =
                RowBackground(int(r), row.entry.bUnreadable != 0, bHighlight && int(c) == nSorted);
    }
    // One dataChanged covers the whole table for both colour roles.
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                       {TextColourRole, BackColourRole});
}

void CReportModel::SortRows(int nFirst, int nLast, bool bHighlight)
{
    // The flag stays up through the sort, the sorted signal and the recolouring, so slots reached
    // from them see IsBusy. It is lowered at the end even when the owner raised it beforehand.
    m_bBusy = true;
    // Rows move only when there is a key and the range holds two or more rows inside the table.
    // Otherwise sorted and the recolouring still happen.
    if (!m_arrSortKeys.empty() && 0 <= nFirst && nFirst < nLast && nLast < rowCount())
        SortRange(nFirst, nLast);
    const ColumnSortInfo primary =
        m_arrSortKeys.empty() ? ColumnSortInfo{-1, 1} : m_arrSortKeys.front();
    Q_EMIT sorted(primary.nColumn, primary.bAscending != 0);
    RecolourRows(bHighlight);
    m_bBusy = false;
}

void CReportModel::SortRange(int nFirst, int nLast)
{
    // The views and the selection model make their persistent indexes as the layout starts to
    // change, so they are collected only after this signal.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    // order starts as the range's old row indexes (rows 2 to 4 give {2, 3, 4}). The stable sort
    // permutes it, and rows that compare equal keep their previous order.
    std::vector<size_t> order(size_t(nLast - nFirst + 1));
    std::iota(order.begin(), order.end(), size_t(nFirst));
    // By reference: the sort copies its comparator at every level, and this one holds every
    // row's texts.
    const CRowComparer comparer(m_arrRows, m_arrSortKeys);
    std::stable_sort(order.begin(), order.end(), std::cref(comparer));

    // newRowOf maps an old row's offset in the range to its new row. With order {4, 2, 3} and
    // nFirst 2, row 4 goes to 2, row 2 to 3 and row 3 to 4.
    std::vector<int> newRowOf(order.size());
    std::vector<ReportRow> sortedRows;
    sortedRows.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        newRowOf[order[i] - size_t(nFirst)] = nFirst + int(i);
        // Rows are gathered in a separate vector first, because writing them straight back would
        // overwrite rows not yet read.
        sortedRows.push_back(std::move(m_arrRows[order[i]]));
    }
    std::move(sortedRows.begin(), sortedRows.end(), m_arrRows.begin() + nFirst);

    // Persistent indexes outside the range keep their row; those inside follow their row to its
    // new place, in the same column.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &old : from) {
        const int nRow = old.row();
        const bool bMoved = nRow >= nFirst && nRow <= nLast;
        to << index(bMoved ? newRowOf[size_t(nRow - nFirst)] : nRow, old.column());
    }
    changePersistentIndexList(from, to);
    // Closes the bracket opened above; views then read the rows again.
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
