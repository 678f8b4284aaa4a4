#pragma once

#include "batch/ConvProg.h"
#include "batch/ConversionTask.h"
#include "engine/RingBuffer.h"
#include "platform/ConvEvents.h"
#include "platform/MessageBox.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Readable QStrings in assertion messages.
inline void PrintTo(const QString &str, std::ostream *pOut)
{
    *pOut << '"' << str.toStdString() << '"';
}

std::string FixturePath(const std::string &name);
QString Fixture(const std::string &name);

struct LogLine {
    QString strText;
    int nSeverity;
    bool operator==(const LogLine &) const = default;
};

// The two ring buffers of the engine, installed as the globals while the object lives.
class EngineRings
{
public:
    EngineRings();
    ~EngineRings();
    std::unique_ptr<SampleRing> m_decoded;
    std::unique_ptr<SampleRing> m_processed;
};

// A progress window stand-in for engine tests: installs itself as g_pConvProg with the run flag
// set, creates the two ring buffers, and collects what the stages post.
class EngineFixture
{
public:
    EngineFixture();
    ~EngineFixture();

    // Runs a job as the batch runner does and waits for its stage threads while delivering
    // events. Returns Convert's result, or -1 when a stage thread did not end.
    int32_t RunJob(CConversionTask &task);
    // Delivers the posted events and returns the log lines received so far.
    const std::vector<LogLine> &Log();
    QStringList LogTexts();

    EngineRings m_rings; // before the window, whose end waits for the threads that use them
    CConvProg m_prog;
    SampleRing *m_decoded;
    SampleRing *m_processed;

private:
    class Collector;
    std::unique_ptr<Collector> m_collector;
    std::vector<LogLine> m_log;

public:
    // File and batch percentages of the progress messages received so far.
    std::vector<std::pair<float, float>> m_progress;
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
// Decodes a file with ffmpeg to interleaved 32-bit floats.
std::vector<float> FfmpegDecodeFloat(const QString &path);
// Amplitude of a sine of the given frequency in one channel, over the given span of frames.
double ToneAmplitude(const std::vector<float> &samples, uint32_t nChannels, uint32_t nChannel,
                     double dRate, double dFrequency, size_t nFirstFrame, size_t nFrames);

// Waits for a stage thread while delivering the events posted to this thread, as a window does.
bool JoinPumping(const CThreadSlot &slot, int nMilliseconds);

// Records the message boxes shown while it exists, answering with m_answer.
class RecordingMessageBox : public IMessageBoxService
{
public:
    RecordingMessageBox() { SetMessageBoxService(this); }
    ~RecordingMessageBox() override { SetMessageBoxService(nullptr); }
    MsgResult Show(const QString &strText, MsgIcon, MsgButtons) override
    {
        m_texts << strText;
        return m_answer;
    }
    QStringList m_texts;
    MsgResult m_answer = MsgResult::Ok;
};
