#pragma once

#include "batch/ConvProg.h"
#include "engine/RingBuffer.h"
#include "platform/ConvEvents.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

std::string FixturePath(const std::string &name);
QString Fixture(const std::string &name);

struct LogLine {
    QString strText;
    int nSeverity;
    bool operator==(const LogLine &) const = default;
};

// A progress window stand-in for engine tests: installs itself as g_pConvProg with the run flag
// set, creates the two ring buffers, and collects what the stages post.
class EngineFixture
{
public:
    EngineFixture();
    ~EngineFixture();

    // Delivers the posted events and returns the log lines received so far.
    const std::vector<LogLine> &Log();
    QStringList LogTexts();

    CConvProg m_prog;
    std::unique_ptr<SampleRing> m_decoded;
    std::unique_ptr<SampleRing> m_processed;

private:
    class Collector;
    std::unique_ptr<Collector> m_collector;
    std::vector<LogLine> m_log;
};

// Runs a program and returns its standard output; stderr is dropped.
QByteArray RunTool(const QString &program, const QStringList &args, int *pExitCode = nullptr);
// Decodes a file with ffmpeg to interleaved signed 32-bit samples, keeping its channel count.
std::vector<int32_t> FfmpegDecodeS32(const QString &path, const QStringList &extraArgs = {});
// Decodes a file with the faad command-line decoder to interleaved signed 32-bit samples.
std::vector<int32_t> FaadDecodeS32(const QString &path);
// Drains a ring buffer into a vector.
std::vector<int32_t> DrainRing(SampleRing &ring);
