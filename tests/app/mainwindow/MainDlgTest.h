#pragma once

#include "MainDlgFakes.h"
#include "filelist/FileListColumns.h"
#include "filelist/reportlist/ItemStates.h"
#include "filelist/reportlist/ReportModel.h"
#include "settings/EncoderSettings.h"
#include "support/ByteTempDir.h"
#include "support/TestSupport.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

// Adds one to a count when the thread that owns it ends.
struct CountAtThreadEnd {
    std::shared_ptr<std::atomic<int>> pCount;
    ~CountAtThreadEnd()
    {
        if (pCount)
            ++*pCount;
    }
};

// The logic of a main window over fakes, started as the window starts, in a configuration
// folder of its own.
class MainDlgTest : public ::testing::Test
{
protected:
    ~MainDlgTest() override
    {
        // A test that stops a loader midway must let it go before the logic waits for it.
        m_gate.release(100);
    }

    std::unique_ptr<CZARODlg> Start()
    {
        auto pDlg = std::make_unique<CZARODlg>(m_view, m_fakes.Services());
        pDlg->OnInitDialog();
        return pDlg;
    }
    CZARODlg &Dlg()
    {
        if (!m_pDlg)
            m_pDlg = Start();
        return *m_pDlg;
    }

    // Adds files through the chooser and waits until the load has ended.
    void Load(const QStringList &paths)
    {
        m_fakes.chooser.m_answers.push_back(paths);
        Dlg().OnAddFiles();
        ASSERT_TRUE(Eventually([&] { return !Dlg().IsLoading(); }));
    }
    static QStringList Fixtures(std::initializer_list<const char *> names)
    {
        QStringList paths;
        for (const char *pszName : names)
            paths << Fixture(pszName);
        return paths;
    }
    // Copies of fixtures in a folder of the test's own, which commands may change.
    QStringList Copies(std::initializer_list<const char *> names)
    {
        return CopyFixtures(m_files, names);
    }
    // A reader that holds back the files whose names contain strHeld until the gate opens.
    // Holds each loader at the files whose path contains strHeld until m_gate lets it go; every
    // loader thread that read a file counts itself in m_pLoadersEnded as it ends, when all it sent
    // is queued.
    void HoldFilesNamed(const QString &strHeld)
    {
        Dlg().SetRowReader([this, strHeld, pEnded = m_pLoadersEnded](const QString &strPath) {
            thread_local CountAtThreadEnd count;
            count.pCount = pEnded;
            if (strPath.contains(strHeld)) {
                m_nHeld.fetch_add(1);
                m_gate.acquire();
            }
            return ReadFileRow(strPath);
        });
    }

    QStringList Names()
    {
        QStringList names;
        for (int nRow = 0; nRow < Dlg().List().Model().rowCount(); ++nRow)
            names << Dlg().List().Model().GetItemText(nRow, COL_NAME);
        return names;
    }
    void Select(std::initializer_list<int> rows)
    {
        for (const int nRow : rows)
            Dlg().List().States().SetItemStates(nRow, STATE_SELECTED);
    }
    const QString &Pane(int nPane) const { return m_view.m_paneTexts[size_t(nPane)]; }

    TempConfigHome m_configHome;
    RecordingMessageBox &m_messages = m_fakes.messages;
    ByteTempDir m_files;
    FakeMainView m_view;
    FakeMainServices m_fakes;
    QSemaphore m_gate;
    std::atomic<int> m_nHeld{0};
    std::shared_ptr<std::atomic<int>> m_pLoadersEnded = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<CZARODlg> m_pDlg;
};
