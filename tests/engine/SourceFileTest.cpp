// A job's source is opened once, without waiting, and only when it is a regular file; the stages
// read that open file, whatever the name comes to point to afterwards.
#include "batch/TaskPlanner.h"
#include "engine/DecodeStage.h"
#include "engine/LogSeverity.h"
#include "engine/TestPoint.h"
#include "filelist/AudioInfo.h"
#include "settings/EncoderSettings.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

// Keeps a test that a FIFO would hang from hanging: after a generous wait, whoever waits to open
// or read the FIFO is let go again and again (a writer comes and goes, so a reader meets the end
// of the file), and Released() tells the test that somebody waited. The wait is a guard, not a
// measure: a sound program never reaches it.
class FifoGuard
{
public:
    explicit FifoGuard(const QString &strPath)
        : m_path(QFile::encodeName(strPath)), m_thread([this] { Run(); })
    {
    }
    ~FifoGuard()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_bDone = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    bool Released()
    {
        const std::lock_guard lock(m_mutex);
        return m_bReleased;
    }

private:
    void Run()
    {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::seconds(20), [this] { return m_bDone; }))
            return;
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_bDone; })) {
            // Opens only while a reader has the FIFO open or waits to.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_bReleased = true;
                ::close(fd);
            }
        }
    }

    const QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bDone = false;
    bool m_bReleased = false;
    std::thread m_thread;
};

// A task planned for a copy of a fixture in dir, while the copy is still the file it was.
CConversionTask PlanCopy(const QTemporaryDir &dir, const char *pszFixture)
{
    const QString strSource = CopyFixtures(dir, {pszFixture}).front();
    EncoderSettings settings;
    settings.strOutputFolder = dir.filePath(QStringLiteral("out/"));
    QDir().mkpath(settings.strOutputFolder);
    FileListEntry entry;
    FillAudioColumns(strSource, entry);
    const QFileInfo info(strSource);
    return PlanTask(settings, info.absolutePath() + QLatin1Char('/'), info.fileName(), entry);
}

bool MakeFifo(const QString &strPath)
{
    return ::mkfifo(QFile::encodeName(strPath).constData(), 0600) == 0;
}

bool ReplaceWithFifo(const QString &strPath)
{
    return QFile::remove(strPath) && MakeFifo(strPath);
}

// Puts something else under the name of a source that has been planned.
struct Kind {
    const char *name;
    bool (*replace)(const QString &strPath);
    const char *pszReason;
};

const Kind kKinds[] = {
    {"nothing", [](const QString &s) { return QFile::remove(s); }, "No such file or directory"},
    {"a FIFO", ReplaceWithFifo, "Not a regular file"},
    {"a folder", [](const QString &s) { return QFile::remove(s) && QDir().mkdir(s); },
     "Is a folder"},
    {"a link to a device",
     [](const QString &s) {
         return QFile::remove(s) && QFile::link(QStringLiteral("/dev/null"), s);
     },
     "Not a regular file"},
    {"a link to a FIFO",
     [](const QString &s) {
         return QFile::remove(s) && MakeFifo(s + QStringLiteral(".fifo")) &&
                QFile::link(s + QStringLiteral(".fifo"), s);
     },
     "Not a regular file"},
};

// Whatever the name of a planned source has come to be, the job refuses it at once with the
// reason and starts nothing.
TEST(SourceFile, WhatIsNotARegularFileIsRefusedWithoutWaiting)
{
    for (const Kind &kind : kKinds) {
        QTemporaryDir dir;
        CConversionTask task = PlanCopy(dir, "short.m4a");
        ASSERT_TRUE(kind.replace(task.m_strSource)) << kind.name;
        EngineFixture engine;
        int32_t nResult = -1;
        bool bReleased = false;
        {
            FifoGuard guard(task.m_strSource);
            nResult = engine.RunJob(task);
            bReleased = guard.Released();
        }
        EXPECT_FALSE(bReleased) << kind.name << ": waited on the FIFO";
        EXPECT_EQ(nResult, 0) << kind.name;
        const std::vector<LogLine> expected = {
            {QStringLiteral("File Error: ") + QLatin1String(kind.pszReason), LogError}};
        EXPECT_EQ(engine.Log(), expected) << kind.name;
        EXPECT_FALSE(engine.m_prog.m_pProcessingThread.Get()) << kind.name;
        EXPECT_EQ(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files), QStringList())
            << kind.name;
    }
}

// A FIFO put in place of the source once the job has checked it: the decoder and the tag reader
// read the file that was checked, and neither waits on the FIFO.
TEST(SourceFile, TheStagesReadTheFileThatWasChecked)
{
    {
        QTemporaryDir dir;
        const CConversionTask task = PlanCopy(dir, "short.m4a");
        EngineFixture engine;
        engine.Job().Begin(task);
        ASSERT_EQ(engine.Job().CheckSource(task.m_strSource), 1);
        ASSERT_TRUE(ReplaceWithFifo(task.m_strSource));
        int32_t nResult = -1;
        bool bReleased = false;
        {
            FifoGuard guard(task.m_strSource);
            nResult = CDecodeStage(engine.Job()).Decode();
            bReleased = guard.Released();
        }
        EXPECT_FALSE(bReleased) << "the decoder waited on the FIFO";
        EXPECT_EQ(nResult, 1);
        EXPECT_TRUE(engine.LogBesidesLoudness().empty())
            << engine.LogTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_GT(engine.m_decoded->Available(), 0u);
    }
    {
        // The tags are read when the encoder makes its file, long after the check.
        QTemporaryDir dir;
        CConversionTask task = PlanCopy(dir, "tagged.m4a");
        const QString strSource = task.m_strSource;
        bool bReplaced = false;
        EngineFixture engine;
        engine.m_services.job.testHook = [&](TestPoint point, const QString &) {
            if (point == TestPoint::CreatingUnnamedFile && !bReplaced)
                bReplaced = ReplaceWithFifo(strSource);
            return 0;
        };
        int32_t nResult = -1;
        bool bReleased = false;
        {
            FifoGuard guard(strSource);
            nResult = engine.RunJob(task);
            bReleased = guard.Released();
        }
        ASSERT_TRUE(bReplaced);
        EXPECT_FALSE(bReleased) << "a stage waited on the FIFO";
        EXPECT_EQ(nResult, 1);
        EXPECT_TRUE(engine.LogBesidesLoudness().empty())
            << engine.LogTexts().join(QLatin1Char('\n')).toStdString();
        const QString strTitle = QString::fromUtf8(
            RunTool(QStringLiteral("ffprobe"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                     QStringLiteral("format_tags=title"), QStringLiteral("-of"),
                     QStringLiteral("csv=p=0"), task.m_strDest})
                .trimmed());
        EXPECT_EQ(strTitle, QStringLiteral("Ä é 日本"));
    }
}

} // namespace
