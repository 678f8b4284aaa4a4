#pragma once

#include "filelist/FileListColumns.h"
#include "filelist/reportlist/ReportList.h"
#include "filelist/reportlist/ReportView.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// Records what the report list asks of its widget; the editor's text is whatever the test
// "types" into m_strTyped.
class CFakeReportView : public IReportView
{
public:
    void ShowEditor(const EditorRequest &request) override
    {
        m_editor = request;
        m_strTyped = request.strText;
        ++m_nShown;
    }
    void HideEditor() override { m_editor.reset(); }
    QString EditorText() const override { return m_strTyped; }
    void EnsureCellVisible(int nRow, int nColumn) override { m_ensured.push_back({nRow, nColumn}); }
    void ApplyColumnLayout() override { ++m_nLayouts; }
    int32_t ContentWidth(int nColumn, bool) const override { return 200 + nColumn; }

    std::optional<EditorRequest> m_editor;
    QString m_strTyped;
    int m_nShown = 0;
    int m_nLayouts = 0;
    std::vector<std::pair<int, int>> m_ensured;
};

// A report list with the file list's eight columns, a fake widget, and Qt's model checker
// watching every change.
class ReportListFixture
{
public:
    ReportListFixture()
    {
        m_list.SetView(&m_view);
        for (int c = 0; c < FILELIST_COLUMN_COUNT; ++c)
            m_list.InsertColumn(c, ColumnHeading(c), ColumnAlignment(c),
                                g_arrDefaultColumnWidths[size_t(c)]);
    }

    // A row for a file: its name, a folder, and the numbers the numeric columns sort by.
    int AddRow(const QString &strName, double dSizeMB = 1.0, uint32_t nRate = 44100,
               uint32_t nChannels = 2, bool bUnreadable = false, int32_t nImage = -1)
    {
        FileListRow row;
        row.entry.bUnreadable = bUnreadable;
        row.entry.dSizeMB = dSizeMB;
        row.entry.nSampleRate = nRate;
        row.entry.nChannels = nChannels;
        row.cells = QStringList{strName, QStringLiteral("/music/"), QStringLiteral("M4A")};
        row.cells << QString::number(dSizeMB) << QString() << QString() << QString::number(nRate)
                  << QString::number(nChannels);
        return m_list.InsertItems(m_list.Model().rowCount(), {{row, nImage}});
    }

    QStringList Names() const
    {
        QStringList names;
        for (int r = 0; r < m_list.Model().rowCount(); ++r)
            names << m_list.Model().GetItemText(r, COL_NAME);
        return names;
    }

    CReportList m_list;
    CFakeReportView m_view;
    QAbstractItemModelTester m_tester{&m_list.Model(),
                                      QAbstractItemModelTester::FailureReportingMode::Fatal};
};
