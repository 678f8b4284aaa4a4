#pragma once

#include "batch/ConvProg.h"
#include "batch/FakeView.h"
#include "filelist/FileListRow.h"
#include "settings/EncoderSettings.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <vector>

void Touch(const QString &strPath, const QByteArray &content = {});
// Delivers events until the view says the batch thread ended.
bool PumpUntilBatchEnds(const CFakeView &view, int nMilliseconds = 60000);
std::vector<FileListRow> Rows(const std::vector<QString> &paths);
// Starts the window's batch of one task with its runner held before that task for as long as the
// batch runs, and shows the opening message: the window runs, and the test alone reports to it as
// the runner would. The hold is the hook of services, which prog runs with; the test ends it with
// CancelNow.
void StartHeld(CConvProg &prog, JobServices &services);
// Holds the batch paused from before its first task for as long as the test likes on the test
// clock, without waiting that long: while the clock runs, every look a runner takes at its paused
// stages finds the clock moved on by the stall limit. It sets the hook of services, which prog
// runs with.
class PauseOnTestClock
{
public:
    PauseOnTestClock(CConvProg &prog, TestServices &services, uint32_t nStallLimitMs);
    // Delivers events until the runner of each of the files has looked at its paused stages
    // nLooks times with the clock running, then stops the clock and waits for two more looks of
    // each: the first starts its wait afresh, the second shows that the first has ended, so that a
    // Resume leaves no runner a jump of the clock to see. False when the runners did not look.
    bool LetPass(const std::vector<QString> &sources, int nLooks);
    // How many processing stages have handed on all their audio.
    int ProcessingEnded() const { return m_nProcessingEnded.load(); }

private:
    bool AllLooked(const std::vector<QString> &sources, const std::map<QString, int> &since,
                   int nLooks);

    std::mutex m_mutex;
    std::map<QString, int> m_looks; // by source file
    bool m_bClockRuns = true;
    std::atomic<int> m_nProcessingEnded{0};
};
// Names in a folder, sorted; hidden names included.
QStringList FolderEntries(const QString &strFolder);
// Sends progress messages to a window of its own until exactly nBefore more messages counted by
// the services come before the next tenth one, the kind on which times and speeds are recomputed.
void AlignProgressMessages(TestServices &services, int nBefore);

extern const QString kSeparator;

// A batch writing into out/ of a temporary folder, with services of the test's own.
class Batch : public ::testing::Test
{
protected:
    void SetUp() override;
    // Builds and runs a batch of the files to its end; false when it did not end in time.
    bool RunFiles(const std::vector<QString> &paths, CFakeView &view, CConvProg &prog);
    QString Out(const QString &strName) const { return m_settings.strOutputFolder + strName; }
    // Copies a fixture into a folder of the temporary folder under a name of its own.
    QString Source(const QString &strFolder, const std::string &fixture, const QString &strName);
    // Delivers events until n partial files in the output folder hold encoded audio.
    bool PumpUntilEncoding(int n) const;

    QTemporaryDir m_dir;
    TestServices m_services;
    // What the batch is converted with; its output folder is out/.
    EncoderSettings m_settings;
};
