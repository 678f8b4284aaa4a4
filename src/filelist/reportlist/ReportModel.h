#pragma once

#include "filelist/reportlist/ColumnSortInfo.h"
#include "filelist/reportlist/ReportRow.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

// Images of the header's image list: the sort arrows drawn right of a heading.
enum HeaderImage : int32_t {
    HEADER_IMAGE_NONE = -1,
    HEADER_IMAGE_NEUTRAL = 0,
    HEADER_IMAGE_ASCENDING = 1,
    HEADER_IMAGE_DESCENDING = 2,
};

// The rows of the report list with their cells, icons, colours and records, its column
// headings, and its sort keys. Rows are changed through CReportList, which ends an open edit
// first; the model itself knows nothing of editing.
class CReportModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // What a view draws besides text and alignment. Colours are 0xRRGGBB as uint; no value means
    // the palette's colour. Images are indexes into the view's image lists; no value, no image.
    // Only a row's first column has one.
    enum Role : int {
        TextColourRole = Qt::UserRole + 1,
        BackColourRole,
        ImageRole,
        HeaderImageRole, // header data: a HeaderImage
        // Header data of a secondary sort key, shown after a sort: its place among the keys (2,
        // 3, ...), and the arrow of the direction its rows run in (the primary key's, which
        // orders the whole comparison). Nothing for the primary key and the other columns.
        SortPlaceRole,
        SortPlaceImageRole,
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int nRole = Qt::DisplayRole) const override;
    QVariant headerData(int nSection, Qt::Orientation orientation,
                        int nRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Columns. An index beyond the last appends; a negative one fails with -1.
    int InsertColumn(int nColumn, const QString &strHeading, Qt::Alignment alignment);
    QStringList Headings() const;
    Qt::Alignment ColumnAlignment(int nColumn) const;
    // The arrows after a sort: the sorted column shows its direction, every other one neutral;
    // the secondary keys show their places too.
    void ShowSortImages(int nSortedColumn, bool bAscending);

    // A row to be changed further before InsertRows. Cells beyond the column count are dropped,
    // missing ones are empty; every colour is the palette's and the image, when given, is
    // column 0's.
    ReportRow NewRow(const QStringList &cells, const FileListEntry &entry, int32_t nImage) const;
    // Many rows at once before row nRow (beyond the last: appended): views hear of one insertion
    // and lay their rows out once. The first new row's index, -1 for a negative nRow.
    int InsertRows(int nRow, std::vector<ReportRow> rows);
    void RemoveItem(int nRow);
    QString GetItemText(int nRow, int nColumn) const;
    void SetItemText(int nRow, int nColumn, const QString &strText);
    // Null for a row out of range. Valid until rows are inserted or removed.
    FileListEntry *GetItemRecord(int nRow);
    const FileListEntry *GetItemRecord(int nRow) const;

    // Alternating backgrounds, unreadable files pink, and with bHighlight the primary sort
    // column tinted. Text colours stay.
    void RecolourRows(bool bHighlight);

    // Primary key first.
    std::vector<ColumnSortInfo> &SortKeys() { return m_arrSortKeys; }
    const std::vector<ColumnSortInfo> &SortKeys() const { return m_arrSortKeys; }
    // Sorts rows nFirst..nLast by the keys (nothing when the range holds fewer than two rows or
    // there is no key), then emits sorted and recolours. Every row keeps its selection, focus,
    // record, icon and colours through persistent indexes.
    void SortRows(int nFirst, int nLast, bool bHighlight);
    // Raised while a sort rewrites the rows, so that the owner ignores the selection changes
    // that come with it; the owner raises it too when the next sort is to lower it.
    bool IsBusy() const { return m_bBusy; }
    void RaiseBusy() { m_bBusy = true; }

Q_SIGNALS:
    // After every sort run: the primary key, or column -1 when there is none.
    void sorted(int nColumn, bool bAscending);

private:
    struct Column {
        QString strHeading;
        Qt::Alignment alignment;
        int32_t nHeaderImage = HEADER_IMAGE_NONE;
        int32_t nSortPlace = 0; // 2 or more for a secondary sort key
        int32_t nSortPlaceImage = HEADER_IMAGE_NONE;
    };

    bool IsValidRow(int nRow) const { return nRow >= 0 && size_t(nRow) < m_arrRows.size(); }
    bool IsValidColumn(int nColumn) const
    {
        return nColumn >= 0 && size_t(nColumn) < m_arrColumns.size();
    }
    void SetHeaderImage(int nColumn, int32_t nImage);
    void SortRange(int nFirst, int nLast);

    std::vector<Column> m_arrColumns;
    std::vector<ReportRow> m_arrRows;
    std::vector<ColumnSortInfo> m_arrSortKeys;
    bool m_bBusy = false;
};
