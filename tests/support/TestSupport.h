#pragma once

#include "batch/ConvProg.h"
#include "engine/ConversionContext.h"
#include "engine/ConversionTask.h"
#include "engine/EncoderModule.h"
#include "engine/JobServices.h"
#include "engine/LogSeverity.h"
#include "engine/RingBuffer.h"
#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"
#include "platform/TickCount.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Lets GoogleTest print a QString as text in its failure messages.
void PrintTo(const QString &strText, std::ostream *pOut);

std::string FixturePath(const std::string &name);
QString Fixture(const std::string &name);
// Copies of fixtures in a folder of the test's own, which the code under test may change.
QStringList CopyFixtures(const QTemporaryDir &dir, std::initializer_list<const char *> names);
// A hook that slows every encoded chunk by this much, so that a file is still in hand when a test
// acts.
TestHook SlowEncoding(std::chrono::milliseconds perChunk);

struct LogLine {
    QString strText;
    int nSeverity;
    bool operator==(const LogLine &) const = default;
};

// Records the message boxes shown through it, answering with m_answer.
class RecordingMessageBox : public IMessageBoxService
{
public:
    MsgResult Show(const QString &strText, MsgIcon, MsgButtons buttons) override
    {
        m_texts << strText;
        m_buttons.push_back(buttons);
        if (m_whileShown)
            m_whileShown();
        return m_answer;
    }
    QStringList m_texts;
    std::vector<MsgButtons> m_buttons; // those of each box, in order
    MsgResult m_answer = MsgResult::Ok;
    // What the test looks at while the box would be open.
    std::function<void()> m_whileShown;
};

// The steady clock, moved on by the test as far as it likes, from any thread, so that a long wait
// passes without being waited for.
class CTestClock : public IClock
{
public:
    uint32_t GetTickCount() const override
    {
        return m_steady.GetTickCount() + m_nAdvancedMs.load(std::memory_order_relaxed);
    }
    void Advance(uint32_t nMilliseconds)
    {
        m_nAdvancedMs.fetch_add(nMilliseconds, std::memory_order_relaxed);
    }

private:
    CSteadyClock m_steady;
    std::atomic<uint32_t> m_nAdvancedMs{0};
};

// What a program's start would build, as tests hand it in: message boxes recorded, a clock the
// test moves on, names reserved for this test alone, the built encoder module, no hook until the
// test sets one (while no thread of a batch runs), and the progress windows' counters.
struct TestServices {
    RecordingMessageBox messageBox;
    CTestClock clock;
    CReservedNames reservedNames;
    JobServices job{messageBox, clock, reservedNames, DefaultEncoderModulePath(), {}};
    CConvProg::Counters counters;
};

// What a job reports to, in engine tests: the batch's flags and counters, one job with ring
// buffers of its own, and the job's lines and progress, handed to this object's thread and
// collected there. An error stops the whole batch, as in a one-at-a-time batch.
class EngineProg : public CMessageTarget, private IJobHost
{
public:
    explicit EngineProg(const JobServices &services);
    ~EngineProg() override;

    std::atomic<int32_t> m_bRunning{0};
    std::atomic<int32_t> m_bPaused{0};
    std::atomic<int32_t> m_bFailed{0};
    std::atomic<uint64_t> m_nOverallDone{0};
    std::atomic<uint64_t> m_nOverallTotal{0};
    std::atomic<float> m_fOverallSeconds{0};

private:
    void Log(const CConversionContext &job, const QString &strText, int nSeverity) override;
    void Progress(const CConversionContext &job) override;
    void FinalProgress(const CConversionContext &job) override;
    void PartStarted(const CConversionContext &job, const QString &strDest) override;
    void Failed(const CConversionContext &job) override;

public:
    CConversionContext m_job;
    // Collected on this object's thread.
    std::vector<LogLine> m_log;
    // File and batch percentages of the progress reported so far.
    std::vector<std::pair<float, float>> m_progress;
    std::atomic<uint64_t> &m_nFileDone = m_job.m_nFileDone;
    CThreadSlot &m_pEncoderThread = m_job.m_pEncoderThread;
    CThreadSlot &m_pProcessingThread = m_job.m_pProcessingThread;
};

// A job for engine tests, without a batch: its run flag set, and what the stages post collected.
class EngineFixture
{
public:
    EngineFixture();
    ~EngineFixture();

    // Set the hook before RunJob.
    TestServices m_services;

    // The job, to run a stage of on the calling thread after Begin.
    CConversionContext &Job() { return m_prog.m_job; }
    // Runs a job as the batch runner does and waits for its stage threads while delivering
    // events; the task then holds the job's copy (the name really written). Returns Convert's
    // result, or -1 when a stage thread did not end.
    int32_t RunJob(CConversionTask &task);
    // Delivers the posted events and returns the log lines received so far.
    const std::vector<LogLine> &Log();
    // The log without the loudness line of a converted file, whose values CliReplayGainTest.cpp
    // checks.
    std::vector<LogLine> LogBesidesLoudness();
    QStringList LogTexts();

    EngineProg m_prog;
    SampleRing *m_decoded;
    SampleRing *m_processed;
    // File and batch percentages of the progress reported so far.
    std::vector<std::pair<float, float>> &m_progress = m_prog.m_progress;
};

// Runs a program and returns its standard output; stderr is dropped.
QByteArray RunTool(const QString &program, const QStringList &args, int *pExitCode = nullptr);
// Decodes a file with ffmpeg to interleaved signed 32-bit samples, keeping its channel count.
std::vector<int32_t> FfmpegDecodeS32(const QString &path, const QStringList &extraArgs = {});
// Decodes a file with the faad command-line decoder to interleaved signed 32-bit samples.
std::vector<int32_t> FaadDecodeS32(const QString &path);
// Drains a ring buffer into a vector.
std::vector<int32_t> DrainRing(SampleRing &ring);

// What a reference reader (ffprobe) sees in an MP3 file.
struct Mp3Facts {
    uint32_t nRate = 0;
    uint32_t nChannels = 0;
    uint32_t nBitrate = 0;           // kbit/s of the audio frames
    bool bConstantBitrate = false;   // every audio frame of one bitrate
    uint64_t nSamplesPerChannel = 0; // after the encoder's delay and padding are removed
    bool bInfoTag = false;           // the first frame carries an Info tag
};
Mp3Facts ProbeMp3(const QString &path);
struct ProbedChapter {
    double dStart;
    double dEnd;
    QString strTitle;
};
// The chapters ffprobe finds in a file.
std::vector<ProbedChapter> ProbeChapters(const QString &strPath);
// One tag of an MP3's ID3v2 tag as ffprobe reads it; empty when absent.
QString ProbeTag(const QString &strMp3, const QString &strKey);
// Makes an AAC file of nSeconds of an ffmpeg lavfi source (its sources and filters, e.g.
// "anoisesrc=c=pink:r=44100") at 128 kbit/s, with ffmpeg's further encoder options; true when it
// is there.
bool MakeLavfiSource(const QString &strPath, const QString &strSource, int nSeconds,
                     const QStringList &encoderArgs = {});
// Whether ffmpeg decodes the whole file without an error.
bool DecodesCleanly(const QString &strPath);
// Decodes a file with ffmpeg to interleaved 32-bit floats.
std::vector<float> FfmpegDecodeFloat(const QString &path);
// Amplitude of a sine of the given frequency in one channel, over the given span of frames.
double ToneAmplitude(const std::vector<float> &samples, uint32_t nChannels, uint32_t nChannel,
                     double dRate, double dFrequency, size_t nFirstFrame, size_t nFrames);

// How many unnamed output files of at least nMinSize bytes the process holds open in strFolder:
// the MP3 files it is writing, which have no name until they are finished.
int UnnamedFilesBeingWritten(qint64 nPid, const QString &strFolder, qint64 nMinSize);

// Waits for a stage thread while delivering the events posted to this thread, as a window does.
bool JoinPumping(const CThreadSlot &slot, int nMilliseconds);

// Points $XDG_CONFIG_HOME at a fresh temporary folder while it lives, so nothing a test saves
// reaches the user's own configuration; the previous value comes back at the end.
class TempConfigHome
{
public:
    TempConfigHome();
    ~TempConfigHome();
    QString Path() const { return m_dir.path(); }
    // Writes the program's Config.ini there; whether it could.
    bool WriteSettings(const QByteArray &text) const;
    // Points it somewhere else until the end, a place that cannot be written to, say.
    static void Redirect(const QString &strPath);

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_bWasSet;
};

// Sets environment variables while it lives; each comes back to its old value (or unset) at the
// end.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;
    ~ScopedEnvironment();
    void Set(const char *pszName, const QString &strValue);
    void Unset(const char *pszName);

private:
    void Save(const char *pszName);
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

// Waits up to 5 s, delivering events, until the condition holds; whether it did. (QTest's QTRY_
// macros return from the test silently when they fail outside a QTest run: use this instead.)
bool Eventually(const std::function<bool()> &condition);

// Readable values in failure messages.
void PrintTo(const QRect &rc, std::ostream *pOut);
void PrintTo(const QSize &sz, std::ostream *pOut);
