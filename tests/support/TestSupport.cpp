#include "support/TestSupport.h"

#include "engine/Engine.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>
#include <stdexcept>

std::string FixturePath(const std::string &name)
{
    return std::string(SONWICK_FIXTURES) + "/" + name;
}

QString Fixture(const std::string &name)
{
    return QString::fromStdString(FixturePath(name));
}

class EngineFixture::Collector : public QObject
{
public:
    explicit Collector(std::vector<LogLine> &log) : m_log(log) {}
    bool eventFilter(QObject *, QEvent *pEvent) override
    {
        if (pEvent->type() == WM_CONV_LOG) {
            const auto *pLog = static_cast<ConvLogEvent *>(pEvent);
            m_log.push_back({pLog->m_strText, pLog->m_nSeverity});
            return true;
        }
        return false;
    }

private:
    std::vector<LogLine> &m_log;
};

EngineFixture::EngineFixture()
    : m_decoded(std::make_unique<SampleRing>(kRingCapacity)),
      m_processed(std::make_unique<SampleRing>(kRingCapacity)),
      m_collector(std::make_unique<Collector>(m_log))
{
    m_prog.installEventFilter(m_collector.get());
    m_prog.m_bRunning = 1;
    g_pConvProg = &m_prog;
    g_ringDecoded = m_decoded.get();
    g_ringProcessed = m_processed.get();
}

EngineFixture::~EngineFixture()
{
    QCoreApplication::removePostedEvents(&m_prog);
    g_pConvProg = nullptr;
    g_ringDecoded = nullptr;
    g_ringProcessed = nullptr;
}

const std::vector<LogLine> &EngineFixture::Log()
{
    QCoreApplication::sendPostedEvents(&m_prog);
    return m_log;
}

QStringList EngineFixture::LogTexts()
{
    QStringList texts;
    for (const auto &line : Log())
        texts << line.strText;
    return texts;
}

QByteArray RunTool(const QString &program, const QStringList &args, int *pExitCode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, args);
    if (!process.waitForFinished(120000))
        throw std::runtime_error("tool did not finish: " + program.toStdString());
    if (pExitCode)
        *pExitCode = process.exitCode();
    return process.readAllStandardOutput();
}

namespace
{
std::vector<int32_t> ToSamples(const QByteArray &bytes)
{
    std::vector<int32_t> samples(size_t(bytes.size()) / 4);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 4);
    return samples;
}
} // namespace

std::vector<int32_t> FfmpegDecodeS32(const QString &path, const QStringList &extraArgs)
{
    QStringList args = {QStringLiteral("-v"), QStringLiteral("error")};
    args << extraArgs << QStringLiteral("-i") << path << QStringLiteral("-f")
         << QStringLiteral("s32le") << QStringLiteral("-");
    return ToSamples(RunTool(QStringLiteral("ffmpeg"), args));
}

std::vector<int32_t> FaadDecodeS32(const QString &path)
{
    // faad exits 0 even when it fails, so its output file is what tells.
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.raw"));
    RunTool(QStringLiteral("faad"),
            {QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-b"),
             QStringLiteral("3"), QStringLiteral("-o"), out, path});
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ToSamples(file.readAll());
}

std::vector<int32_t> DrainRing(SampleRing &ring)
{
    std::vector<int32_t> samples(ring.Available());
    ring.Read(samples.data(), uint32_t(samples.size()));
    return samples;
}
