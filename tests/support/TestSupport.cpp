/*
 * Shared helpers for the test binaries: fixture paths, an engine harness whose EngineProg collects
 * the log lines and progress the conversion stages post to it, runners for ffmpeg, ffprobe and
 * faad, and scoped changes to environment variables. The stages' messages arrive as posted events
 * on EngineProg, so readers such as EngineFixture::Log deliver them first with sendPostedEvents.
 * RunJob joins both stage threads while pumping events before it reads any result. Every tool
 * helper goes through RunTool, which throws when a tool cannot be started or outlives its two
 * minutes.
 */
#include "support/TestSupport.h"

#include "engine/TestPoint.h"
#include "platform/MessageTarget.h"
#include "platform/PathBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Googletest calls these PrintTo overloads to show Qt values in failure messages.
void PrintTo(const QString &strText, std::ostream *pOut)
{
    *pOut << '"' << strText.toStdString() << '"';
}

std::string FixturePath(const std::string &name)
{
    // SONWICK_FIXTURES comes from the build as the folder holding the fixture files.
    return std::string(SONWICK_FIXTURES) + "/" + name;
}

QString Fixture(const std::string &name)
{
    return QString::fromStdString(FixturePath(name));
}

QStringList CopyFixtures(const QTemporaryDir &dir, std::initializer_list<const char *> names)
{
    QStringList paths;
    for (const char *pszName : names) {
        paths << dir.filePath(QString::fromLatin1(pszName));
        // A failed copy is recorded as a non-fatal failure, and its path is still returned.
        EXPECT_TRUE(QFile::copy(Fixture(pszName), paths.back()));
    }
    return paths;
}

TestHook SlowEncoding(std::chrono::milliseconds perChunk)
{
    // Only EncodingChunk is slowed; the hook returns 0 at every point.
    return [perChunk](TestPoint point, const QString &) {
        if (point == TestPoint::EncodingChunk)
            std::this_thread::sleep_for(perChunk);
        return 0;
    };
}

EngineProg::EngineProg(const JobServices &services)
    : m_job(*this, {m_bRunning, m_bPaused, m_nOverallDone, m_nOverallTotal, m_fOverallSeconds},
            services)
{
    m_job.OwnRings(kRingCapacity);
}

EngineProg::~EngineProg()
{
    // Clearing the running flag before the joins tells the stages to stop, and events are pumped
    // while waiting so a stage blocked on a sent message can finish.
    m_bRunning = 0;
    // The stages may still post, or wait for a sent message.
    for (const CThreadSlot *pSlot : {&m_pProcessingThread, &m_pEncoderThread})
        JoinPumping(*pSlot, std::numeric_limits<int>::max());
    // Posted calls still queued capture this, so they are dropped before the object goes away.
    QCoreApplication::removePostedEvents(this);
}

void EngineProg::Log(const CConversionContext &, const QString &strText, int nSeverity)
{
    PostCall(this, [this, strText, nSeverity] { m_log.push_back({strText, nSeverity}); });
}

void EngineProg::Progress(const CConversionContext &job)
{
    PostCall(this, [this, c = job.FilePercent(), b = job.BatchPercent()] {
        m_progress.emplace_back(c, b);
    });
}

void EngineProg::FinalProgress(const CConversionContext &job)
{
    // Unlike Progress, this goes through CallAndWait, with the job's running state as the
    // condition passed along.
    CallAndWait(
        this,
        [this, c = job.FilePercent(), b = job.BatchPercent()] { m_progress.emplace_back(c, b); },
        [&job] { return job.IsRunning(); });
}

// The part's own log line tells the engine tests what they look for.
void EngineProg::PartStarted(const CConversionContext &, const QString &) {}

void EngineProg::Failed(const CConversionContext &)
{
    // Clearing m_bRunning as well makes the stages see the job as no longer running.
    m_bFailed = 1;
    m_bRunning = 0;
}

EngineFixture::EngineFixture()
    : m_prog(m_services.job), m_decoded(m_prog.m_job.m_pDecoded),
      m_processed(m_prog.m_job.m_pProcessed)
{
    // The stages read this flag, so the fixture starts as a running job.
    m_prog.m_bRunning = 1;
}

EngineFixture::~EngineFixture()
{
    QCoreApplication::removePostedEvents(&m_prog);
}

const std::vector<LogLine> &EngineFixture::Log()
{
    // The log lines arrive as posted calls, so they are delivered first to make m_log current.
    QCoreApplication::sendPostedEvents(&m_prog);
    return m_prog.m_log;
}

std::vector<LogLine> EngineFixture::LogBesidesLoudness()
{
    std::vector<LogLine> log = Log();
    // Only informational lines (severity 0) starting with "Loudness " are dropped; a warning with
    // that start stays.
    std::erase_if(log, [](const LogLine &line) {
        return line.nSeverity == 0 && line.strText.startsWith(QLatin1String("Loudness "));
    });
    return log;
}

QStringList EngineFixture::LogTexts()
{
    QStringList texts;
    for (const auto &line : Log())
        texts << line.strText;
    return texts;
}

// posix_spawn rather than QProcess: QProcess starts its child with a clone that shares the
// parent's memory, and the sanitizer bookkeeping the child touches there makes ThreadSanitizer
// ignore the parent's later locking and report races that are none.
QByteArray RunTool(const QString &program, const QStringList &args, int *pExitCode)
{
    // argBytes owns the encoded bytes, so the char pointers in argv stay valid until the spawn.
    std::vector<QByteArray> argBytes{QFile::encodeName(program)};
    for (const QString &arg : args)
        argBytes.push_back(QFile::encodeName(arg));
    std::vector<char *> argv;
    for (QByteArray &arg : argBytes)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    // O_CLOEXEC keeps the tool from inheriting the read end; the dup2 onto its standard output
    // makes a descriptor without that flag, so the tool still writes there.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for " + program.toStdString());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int nSpawn = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so that read returns 0 once the tool closes its output.
    close(pipeFds[1]);
    QByteArray output;
    bool bTimedOut = false;
    if (nSpawn == 0) {
        QElapsedTimer timer;
        timer.start();
        char buffer[65536];
        for (;;) {
            pollfd pfd{pipeFds[0], POLLIN, 0};
            // The two-minute limit covers the whole run: each wait gets only what is left of
            // 120000 ms since the start.
            const int nLeft = int(std::max<qint64>(0, 120000 - timer.elapsed()));
            // Any poll result other than ready (timeout or error) kills the tool and counts as a
            // timeout.
            if (poll(&pfd, 1, nLeft) <= 0) {
                kill(pid, SIGKILL);
                bTimedOut = true;
                break;
            }
            const ssize_t nRead = read(pipeFds[0], buffer, sizeof buffer);
            if (nRead <= 0)
                break;
            output.append(buffer, nRead);
        }
    }
    close(pipeFds[0]);
    int nStatus = 0;
    // waitpid always reaps the tool, even after SIGKILL, before the failure is thrown.
    if (nSpawn != 0 || waitpid(pid, &nStatus, 0) != pid || bTimedOut)
        throw std::runtime_error("tool did not finish: " + program.toStdString());
    if (pExitCode)
        *pExitCode = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    return output;
}

namespace
{
std::vector<int32_t> ToSamples(const QByteArray &bytes)
{
    // Trailing bytes short of a whole sample are dropped: 10 bytes give 2 samples.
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
    // Reads exactly what is available at this moment; samples written later stay in the ring.
    ring.Read(samples.data(), uint32_t(samples.size()));
    return samples;
}

std::vector<ProbedChapter> ProbeChapters(const QString &strPath)
{
    const QJsonArray chapters =
        QJsonDocument::fromJson(RunTool(QStringLiteral("ffprobe"),
                                        {QStringLiteral("-v"), QStringLiteral("error"),
                                         QStringLiteral("-show_chapters"), QStringLiteral("-of"),
                                         QStringLiteral("json"), strPath}))
            .object()
            .value(QStringLiteral("chapters"))
            .toArray();
    std::vector<ProbedChapter> probed;
    for (const QJsonValue &value : chapters) {
        const QJsonObject chapter = value.toObject();
        probed.push_back({chapter.value(QStringLiteral("start_time")).toString().toDouble(),
                          chapter.value(QStringLiteral("end_time")).toString().toDouble(),
                          chapter.value(QStringLiteral("tags"))
                              .toObject()
                              .value(QStringLiteral("title"))
                              .toString()});
    }
    return probed;
}

Mp3Facts ProbeMp3(const QString &path)
{
    Mp3Facts facts;
    const QByteArray stream =
        RunTool(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("a:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=sample_rate,channels"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), path});
    // A file with ReplayGain adds its side data as a field after these.
    const QList<QByteArray> fields = stream.trimmed().split(',');
    // CSV output such as "44100,2" gives the rate and channel count; output with fewer fields
    // leaves the defaults.
    if (fields.size() >= 2) {
        facts.nRate = fields[0].toUInt();
        facts.nChannels = fields[1].toUInt();
    }
    // The bitrate of each audio frame, from its own header: ffprobe skips the Info frame.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return facts;
    const QByteArray bytes = file.readAll();
    // The tag is looked for only in the first 200 bytes of the file.
    facts.bInfoTag = bytes.left(200).contains("Info");
    const QByteArray packets = RunTool(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
         QStringLiteral("a:0"), QStringLiteral("-show_entries"), QStringLiteral("packet=pos"),
         QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    // Rows are picked by MPEG version (first row for MPEG-1), columns by the bitrate index in the
    // upper four bits of the header's third byte.
    static const int kBitrates[2][16] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
    std::set<int> bitrates;
    for (const QByteArray &line : packets.split('\n')) {
        bool bOk = false;
        const qint64 nPos = line.trimmed().toLongLong(&bOk);
        // Lines that are not a number, including the empty one after the last newline, and
        // positions too near the end of the file are skipped.
        if (!bOk || nPos + 4 > bytes.size())
            continue;
        const auto b = [&](qint64 i) { return uint8_t(bytes[i]); };
        // The frame header starts at the packet's byte position; both version bits set in its
        // second byte mean MPEG-1.
        const bool bMpeg1 = (b(nPos + 1) & 0x18) == 0x18;
        bitrates.insert(kBitrates[bMpeg1 ? 0 : 1][b(nPos + 2) >> 4]);
    }
    // One distinct bitrate over all frames means constant bitrate; otherwise nBitrate is the
    // smallest one seen, since a std::set is ordered.
    facts.bConstantBitrate = bitrates.size() == 1;
    facts.nBitrate = bitrates.empty() ? 0 : uint32_t(*bitrates.begin());
    const std::vector<float> decoded = FfmpegDecodeFloat(path);
    // The float decode is interleaved, so dividing by the channel count gives frames; a channel
    // count of 0 gives 0.
    facts.nSamplesPerChannel = facts.nChannels ? decoded.size() / facts.nChannels : 0;
    return facts;
}

std::vector<float> FfmpegDecodeFloat(const QString &path)
{
    const QByteArray bytes =
        RunTool(QStringLiteral("ffmpeg"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                 QStringLiteral("-f"), QStringLiteral("f32le"), QStringLiteral("-")});
    std::vector<float> samples(size_t(bytes.size()) / 4);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 4);
    return samples;
}

double ToneAmplitude(const std::vector<float> &samples, uint32_t nChannels, uint32_t nChannel,
                     double dRate, double dFrequency, size_t nFirstFrame, size_t nFrames)
{
    // Correlation with a sine and a cosine of the frequency over a whole number of frames.
    double dSin = 0, dCos = 0;
    // Phase step per frame in radians, e.g. 1000 Hz at 48000 Hz gives about 0.131.
    const double w = 2 * M_PI * dFrequency / dRate;
    size_t n = 0;
    // Frames past the end of the samples stop the sum early, and n counts only the frames used.
    for (size_t i = nFirstFrame; i < nFirstFrame + nFrames; ++i) {
        const size_t k = i * nChannels + nChannel;
        if (k >= samples.size())
            break;
        dSin += samples[k] * std::sin(w * double(i));
        dCos += samples[k] * std::cos(w * double(i));
        ++n;
    }
    // For a pure sine of amplitude A over whole periods, the sine sum is about A·n/2, so
    // 2·sqrt(...)/n gives back A; no frames gives 0.
    return n ? 2 * std::sqrt(dSin * dSin + dCos * dCos) / double(n) : 0;
}

bool JoinPumping(const CThreadSlot &slot, int nMilliseconds)
{
    // Waits in 5 ms steps, delivering events between them so stages waiting on the main thread can
    // go on.
    for (int nWaited = 0; nWaited < nMilliseconds; nWaited += 5) {
        if (slot.Join(5))
            return true;
        QCoreApplication::processEvents();
    }
    return false;
}

int32_t EngineFixture::RunJob(CConversionTask &task)
{
    m_prog.m_nOverallTotal = task.m_nTotalSamples;
    m_prog.m_bFailed = 0;
    Job().Begin(task);
    const int32_t nResult = Job().Convert();
    // The encoder thread is joined only once the processing thread has ended, each with up to a
    // minute.
    const bool bJoined = JoinPumping(m_prog.m_pProcessingThread, 60000) &&
                         JoinPumping(m_prog.m_pEncoderThread, 60000);
    QCoreApplication::sendPostedEvents(&m_prog);
    // The task is copied back from the job so the caller sees what the run changed in it.
    task = Job().m_task;
    return bJoined ? nResult : -1;
}

TempConfigHome::TempConfigHome()
    : m_old(qgetenv("XDG_CONFIG_HOME")), m_bWasSet(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    Redirect(m_dir.path());
}

TempConfigHome::~TempConfigHome()
{
    if (m_bWasSet)
        qputenv("XDG_CONFIG_HOME", m_old);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

bool TempConfigHome::WriteSettings(const QByteArray &text) const
{
    QDir(Path()).mkpath(QStringLiteral("Sonwick"));
    QFile file(Path() + QStringLiteral("/Sonwick/Config.ini"));
    // True only when the whole text was written.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

void TempConfigHome::Redirect(const QString &strPath)
{
    qputenv("XDG_CONFIG_HOME", strPath.toUtf8());
}

ScopedEnvironment::~ScopedEnvironment()
{
    // Restoring in reverse leaves each variable with its first saved value: X unset, then Set X=a
    // and Set X=b, restores a and then unsets X.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->second)
            qputenv(it->first.constData(), *it->second);
        else
            qunsetenv(it->first.constData());
    }
}

void ScopedEnvironment::Save(const char *pszName)
{
    m_saved.emplace_back(pszName, qEnvironmentVariableIsSet(pszName)
                                      ? std::optional<QByteArray>(qgetenv(pszName))
                                      : std::nullopt);
}

void ScopedEnvironment::Set(const char *pszName, const QString &strValue)
{
    Save(pszName);
    qputenv(pszName, strValue.toUtf8());
}

void ScopedEnvironment::Unset(const char *pszName)
{
    Save(pszName);
    qunsetenv(pszName);
}

bool Eventually(const std::function<bool()> &condition)
{
    // Waits up to five seconds, processing events while it waits.
    return QTest::qWaitFor(condition, 5000);
}

QString ProbeTag(const QString &strMp3, const QString &strKey)
{
    // A file without the tag gives an empty string.
    return QString::fromUtf8(
        RunTool(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format_tags=") + strKey, QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), strMp3})
            .trimmed());
}

bool MakeLavfiSource(const QString &strPath, const QString &strSource, int nSeconds,
                     const QStringList &encoderArgs)
{
    // The extra encoder arguments come after the AAC defaults and before the output path.
    RunTool(QStringLiteral("ffmpeg"),
            QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                        QStringLiteral("lavfi"), QStringLiteral("-i"), strSource,
                        QStringLiteral("-t"), QString::number(nSeconds), QStringLiteral("-c:a"),
                        QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("128k")} +
                encoderArgs + QStringList{strPath});
    // Success is judged by the file existing, not by ffmpeg's exit status.
    return QFile::exists(strPath);
}

bool DecodesCleanly(const QString &strPath)
{
    int nExit = -1;
    // With -xerror ffmpeg stops on the first decoding error and exits with nonzero status.
    RunTool(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-xerror"),
             QStringLiteral("-i"), strPath, QStringLiteral("-f"), QStringLiteral("null"),
             QStringLiteral("-")},
            &nExit);
    // A file that decodes without errors yet yields no samples does not count.
    return nExit == 0 && !FfmpegDecodeS32(strPath).empty();
}

int UnnamedFilesBeingWritten(qint64 nPid, const QString &strFolder, qint64 nMinSize)
{
    // The system shows such a file as "#<inode> (deleted)" in the folder it was made in.
    const QByteArray prefix = PathToBytes(QDir(strFolder).absolutePath()) + "/#";
    int nFiles = 0;
    std::error_code error;
    for (const auto &fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(nPid) + "/fd", error)) {
        char target[PATH_MAX];
        const ssize_t nTarget = ::readlink(fd.path().c_str(), target, sizeof target);
        struct stat st {
        };
        // Each descriptor adds 1 only when its link target has the prefix and stat through the
        // descriptor link shows at least nMinSize bytes; an unreadable fd folder gives 0.
        nFiles += nTarget > 0 && QByteArray(target, nTarget).startsWith(prefix) &&
                  ::stat(fd.path().c_str(), &st) == 0 && st.st_size >= nMinSize;
    }
    return nFiles;
}

void PrintTo(const QRect &rc, std::ostream *pOut)
{
    *pOut << "QRect(" << rc.x() << ", " << rc.y() << ", " << rc.width() << " x " << rc.height()
          << ")";
}

void PrintTo(const QSize &sz, std::ostream *pOut)
{
    *pOut << "QSize(" << sz.width() << " x " << sz.height() << ")";
}
