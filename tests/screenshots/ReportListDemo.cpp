/*
 * Builds a window around the report list set up as the main window sets it up, and fills it from
 * the fixtures. m_list holds the columns, sort keys, editor and rows; m_pCtrl is the view over it,
 * with this window as parent.
 */
#include "ReportListDemo.h"

#include "dialogkit/qt/DialogTemplate.h"
#include "filelist/FileListColumns.h"
#include "filelist/reportlist/qt/ReportCtrl.h"

#include <QDir>
#include <QFileIconProvider>
#include <QVBoxLayout>

// m_list is declared before m_pCtrl, so it exists when the control is handed it.
CReportListDemo::CReportListDemo() : m_pCtrl(new CReportCtrl(m_list, this))
{
    setWindowTitle(QStringLiteral("Sonwick"));
    setFont(DesignFont(QStringLiteral("Tahoma"), 8));
    auto *pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(2, 2, 2, 2);
    pLayout->addWidget(m_pCtrl);
    resize(940, 440);

    for (int nColumn = 0; nColumn < FILELIST_COLUMN_COUNT; ++nColumn)
        m_list.InsertColumn(nColumn, ColumnHeading(nColumn), ColumnAlignment(nColumn),
                            g_arrDefaultColumnWidths[size_t(nColumn)]);
    // Name is the one sort key before any header click.
    m_list.Model().SortKeys() = {{COL_NAME, 1}};
    // Each time the model reports a sort, the header images are redrawn to match it.
    QObject::connect(&m_list.Model(), &CReportModel::sorted, &m_list.Model(),
                     &CReportModel::ShowSortImages);
    m_list.Editor().SetEditable(true);
    m_list.Editor().AddEditableColumn(COL_NAME);
    m_list.SetShowTips(true);
}

CReportListDemo::~CReportListDemo()
{
    // The control goes before the list it shows, not with this window's other children.
    delete m_pCtrl;
}

void CReportListDemo::LoadFixtures()
{
    const QDir fixtures(QStringLiteral(SONWICK_FIXTURES));
    const QStringList names = fixtures.entryList({QStringLiteral("*.m4a")}, QDir::Files);
    m_pCtrl->SetSmallImageList(
        {QFileIconProvider().icon(QFileInfo(fixtures.filePath(names.value(0))))});
    std::vector<CReportList::NewItem> items;
    for (const QString &strName : names)
        items.push_back({ReadFileRow(fixtures.filePath(strName)), 0});
    // New rows go after any already present.
    m_list.InsertItems(m_list.Model().rowCount(), items);
    // Sorts every row, from the first to the last.
    m_list.SortRows(0, m_list.Model().rowCount() - 1, true);
}
