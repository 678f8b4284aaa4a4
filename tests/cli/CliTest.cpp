#include "batch/SpaceCheck.h"
#include "batch/TaskPlanner.h"
#include "cli/CliBatch.h"
#include "cli/TerminalView.h"
#include "engine/DestinationPath.h"
#include "filelist/FileListRow.h"
#include "platform/PathBytes.h"
#include "settings/EncoderSettings.h"
#include "support/ByteNames.h"
#include "support/ByteTempDir.h"
#include "support/OrdinaryUser.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{

// Runs the built sonwick-cli as a user would, with its own home and settings folders.
class Cli : public ::testing::Test
{
protected:
    struct Result {
        int nExit = -1;
        QString strOut;
        QString strErr;
    };

    void SetUp() override
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("home"));
        QDir(m_dir.path()).mkpath(QStringLiteral("config"));
        m_strOut = m_dir.filePath(QStringLiteral("out"));
    }
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        return env;
    }
    void StartCli(QProcess &process, const QStringList &args, bool bOrdinaryUser = false) const
    {
        process.setProcessEnvironment(Environment());
        if (bOrdinaryUser)
            process.setChildProcessModifier(BecomeOrdinaryUser);
        process.start(QStringLiteral(SONWICK_CLI), args);
        ASSERT_TRUE(process.waitForStarted());
    }
    // With bOrdinaryUser file modes hold for the program even when the tests run as root.
    Result Run(const QStringList &args, bool bOrdinaryUser = false) const
    {
        QProcess process;
        StartCli(process, args, bOrdinaryUser);
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }
    QStringList OutputFiles() const { return QDir(m_strOut).entryList(QDir::Files, QDir::Name); }
    void WriteConfig(const QByteArray &text) const
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("config/Sonwick"));
        QFile file(m_dir.filePath(QStringLiteral("config/Sonwick/Config.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The run's last line: what was converted, what failed and what was not converted.
    static QString LastLine(const Result &r)
    {
        const QStringList lines = r.strErr.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.back();
    }

    ByteTempDir m_dir;
    QString m_strOut;
};

// One file at a time, the log reads as the progress window's. A folder's audiobooks (.m4b) are
// converted with its .m4a files.
TEST_F(Cli, ConvertsFilesAndFolders)
{
    const QString strFolder = m_dir.filePath(QStringLiteral("in"));
    QDir().mkpath(strFolder + QStringLiteral("/sub"));
    QFile::copy(Fixture("mono8.m4a"), strFolder + QStringLiteral("/b.m4a"));
    QFile::copy(Fixture("short.m4a"), strFolder + QStringLiteral("/sub/a.M4A"));
    QFile::copy(Fixture("audiobook.m4b"), strFolder + QStringLiteral("/c.m4b"));
    QFile::copy(Fixture("not_mp4.m4a"), strFolder + QStringLiteral("/notes.txt"));
    const Result r = Run({QStringLiteral("-j"), QStringLiteral("1"), QStringLiteral("-o"), m_strOut,
                          Fixture("stereo48.m4a"), strFolder});
    EXPECT_EQ(r.nExit, 0) << r.strErr.toStdString();
    EXPECT_EQ(OutputFiles(),
              (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3"),
                           QStringLiteral("c.mp3"), QStringLiteral("stereo48.mp3")}));
    for (const QString &strName : OutputFiles())
        EXPECT_TRUE(ProbeMp3(m_strOut + QLatin1Char('/') + strName).bInfoTag)
            << strName.toStdString();
    const QStringList lines = r.strErr.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // Numbered and timed as in the window, plain when stderr is not a terminal.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^001 \\d\\d:\\d\\d:\\d\\d -{99}$"))
                    .match(lines[0])
                    .hasMatch())
        << lines[0].toStdString();
    EXPECT_FALSE(r.strErr.contains(QLatin1Char('\033')));
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[lines.size() - 2].endsWith(QLatin1String("Finished converting, all done")));
    EXPECT_EQ(lines.back(), QStringLiteral("sonwick-cli: 4 converted, 0 failed, 0 not converted"));
    // Folder files come in name order, after the files named before the folder.
    const qsizetype nA = r.strErr.indexOf(QLatin1String("sub/a.M4A")),
                    nB = r.strErr.indexOf(QLatin1String("in/b.m4a")),
                    n48 = r.strErr.indexOf(QLatin1String("stereo48.m4a"));
    EXPECT_LT(n48, nB);
    EXPECT_LT(nB, nA);

    const Result quiet =
        Run({QStringLiteral("-q"), QStringLiteral("-o"), m_strOut, Fixture("short.m4a")});
    EXPECT_EQ(quiet.nExit, 0);
    EXPECT_TRUE(quiet.strErr.isEmpty()) << quiet.strErr.toStdString();
    EXPECT_TRUE(OutputFiles().contains(QStringLiteral("short.mp3")));
}

// Two conversions that begin together set the audio library up at the same moment, which happens
// once per process: every round is a new process, and none may crash or fail.
TEST_F(Cli, TwoFilesAtOnceRightFromTheStart)
{
    const QString strFolder = m_dir.filePath(QStringLiteral("in"));
    QDir().mkpath(strFolder);
    for (const char *pszName : {"/a.m4a", "/b.m4a"})
        ASSERT_TRUE(QFile::copy(Fixture("short.m4a"), strFolder + QLatin1String(pszName)));
    for (int nRound = 0; nRound < 60; ++nRound) {
        QDir(m_strOut).removeRecursively();
        const Result r = Run({QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("2"),
                              QStringLiteral("-r"), QStringLiteral("22050"), QStringLiteral("-o"),
                              m_strOut, strFolder});
        ASSERT_EQ(r.nExit, 0) << "round " << nRound << ": " << r.strErr.toStdString();
        ASSERT_EQ(OutputFiles().size(), 2) << "round " << nRound;
    }
}

TEST_F(Cli, UsageErrorsNameTheBadOption)
{
    const struct {
        QStringList args;
        const char *mention;
    } cases[] = {
        {{QStringLiteral("--bogus"), Fixture("short.m4a")}, "bogus"},
        {{QStringLiteral("-b"), QStringLiteral("100"), Fixture("short.m4a")}, "--bitrate"},
        {{QStringLiteral("-c"), QStringLiteral("quad"), Fixture("short.m4a")}, "quad"},
        {{QStringLiteral("-r"), QStringLiteral("48000"), Fixture("short.m4a")}, "--rate"},
        {{QStringLiteral("-o")}, "-o"},
        {{QStringLiteral("-j"), QStringLiteral("0"), Fixture("short.m4a")}, "--jobs"},
        {{QStringLiteral("--jobs=x"), Fixture("short.m4a")}, "--jobs"},
        {{QStringLiteral("-j"), QStringLiteral("65"), Fixture("short.m4a")}, "--jobs"},
        {{}, "no input files"},
    };
    for (const auto &c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.nExit, 2) << c.mention;
        EXPECT_TRUE(r.strErr.contains(QLatin1String(c.mention))) << r.strErr.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(m_strOut));
    const Result help = Run({QStringLiteral("--help")});
    EXPECT_EQ(help.nExit, 0);
    EXPECT_TRUE(help.strOut.contains(QLatin1String("--bitrate KBPS")));
    EXPECT_TRUE(help.strOut.contains(QLatin1String("--jobs N")));
    EXPECT_TRUE(help.strOut.contains(QLatin1String("--skip-existing")));
    EXPECT_TRUE(help.strOut.contains(QLatin1String("--keep-folders")));
    EXPECT_TRUE(help.strOut.contains(QLatin1String("--no-space-check")));
}

// Only regular files are read (a FIFO would block the run until some program writes to it), and
// each file that cannot be read is named with the reason before the batch starts.
TEST_F(Cli, UnreadableInputsAreListedAndSkipped)
{
    const QString strMissing = m_dir.filePath(QStringLiteral("missing.m4a"));
    const QString strFifo = m_dir.filePath(QStringLiteral("fifo.m4a"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(strFifo).constData(), 0666), 0);
    const Result r =
        Run({QStringLiteral("-o"), m_strOut, Fixture("not_mp4.m4a"), strMissing, strFifo,
             QStringLiteral("/dev/null"), Fixture("alac.m4a"), Fixture("short.m4a")});
    EXPECT_EQ(r.nExit, 1);
    const qsizetype nFirstLog = r.strErr.indexOf(QLatin1String("001 "));
    const std::pair<QString, const char *> unreadable[] = {
        {Fixture("not_mp4.m4a"), "No AAC audio track that can be read"},
        {Fixture("alac.m4a"), "Apple Lossless audio, not AAC"},
        {strMissing, "No such file or directory"},
        {strFifo, "Not a regular file"},
        {QStringLiteral("/dev/null"), "Not a regular file"},
    };
    for (const auto &[path, reason] : unreadable) {
        const qsizetype nAt = r.strErr.indexOf(QStringLiteral("sonwick-cli: cannot read ") + path +
                                               QStringLiteral(": ") + QLatin1String(reason));
        EXPECT_GE(nAt, 0) << path.toStdString() << "\n" << r.strErr.toStdString();
        EXPECT_LT(nAt, nFirstLog);
    }
    EXPECT_EQ(OutputFiles(), QStringList{QStringLiteral("short.mp3")});
    EXPECT_EQ(LastLine(r), QStringLiteral("sonwick-cli: 1 converted, 5 failed, 0 not converted"));
}

// A source that becomes a FIFO after the run has read it, while the file before it converts, is
// refused when its turn comes, for the same reason as a FIFO named on the command line, and the
// run ends. Nothing waits for a writer that never comes; the generous wait for the run's end only
// keeps this test from hanging if something did.
TEST_F(Cli, ASourceThatBecomesAFifoIsRefusedWithoutWaiting)
{
    const QString strFolder = m_dir.filePath(QStringLiteral("in"));
    const QString strLong = strFolder + QStringLiteral("/long.m4a");
    const QString strSecond = strFolder + QStringLiteral("/b.m4a");
    const QByteArray fifo = QFile::encodeName(m_dir.filePath(QStringLiteral("fifo")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const std::pair<const char *, bool> kinds[] = {{"a FIFO", false}, {"a link to a FIFO", true}};
    for (const auto &[pszKind, bLink] : kinds) {
        QDir(strFolder).removeRecursively();
        QDir(m_strOut).removeRecursively();
        QDir().mkpath(strFolder);
        ASSERT_TRUE(QFile::copy(Fixture("long60.m4a"), strLong));
        ASSERT_TRUE(QFile::copy(Fixture("short.m4a"), strSecond));
        QProcess process;
        // The swap must come while the first file converts; a run that got past it is run again.
        bool bSwapped = false;
        for (int nAttempt = 0; nAttempt < 5 && !bSwapped; ++nAttempt) {
            QDir(m_strOut).removeRecursively();
            StartCli(process, {QStringLiteral("-j"), QStringLiteral("1"), QStringLiteral("-o"),
                               m_strOut, strLong, strSecond});
            const auto converting = [&] {
                return UnnamedFilesBeingWritten(process.processId(), m_strOut, 1) > 0;
            };
            while (!converting() && process.state() == QProcess::Running)
                process.waitForFinished(10);
            // Stopped, the run is known to be still on the first file when the name changes.
            ::kill(pid_t(process.processId()), SIGSTOP);
            bSwapped = process.state() == QProcess::Running && converting();
            if (bSwapped) {
                const QByteArray second = QFile::encodeName(strSecond);
                ASSERT_EQ(::unlink(second.constData()), 0);
                ASSERT_EQ(bLink ? ::symlink(fifo.constData(), second.constData())
                                : ::mkfifo(second.constData(), 0600),
                          0);
            }
            ::kill(pid_t(process.processId()), SIGCONT);
            if (!bSwapped)
                process.waitForFinished(120000);
        }
        ASSERT_TRUE(bSwapped) << pszKind << ": the first file was never caught converting";
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            FAIL() << pszKind << ": the run waited on the FIFO";
        }
        const QString strErr = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << pszKind;
        EXPECT_EQ(process.exitCode(), 1) << pszKind;
        EXPECT_TRUE(strErr.contains(QLatin1String("File Error: Not a regular file")))
            << pszKind << "\n"
            << strErr.toStdString();
        const QStringList lines = strErr.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(lines.value(lines.size() - 1),
                  QStringLiteral("sonwick-cli: 1 converted, 1 failed, 0 not converted"))
            << pszKind;
        EXPECT_EQ(OutputFiles(), QStringList{QStringLiteral("long.mp3")}) << pszKind;
    }
}

// A folder without .m4a or .m4b files, or one that cannot be read, is reported rather than passed
// over; the files found elsewhere are still converted, and the run ends with status 1.
TEST_F(Cli, FoldersSayWhatTheyLack)
{
    if (!ChildrenCanBecomeOrdinary())
        GTEST_SKIP() << "root here may not shrink its capability bounding set, so an unreadable "
                        "folder cannot be made unreadable for the program";
    const QDir in(m_dir.filePath(QStringLiteral("in")));
    for (const char *pszFolder : {"in/empty", "in/full/locked"})
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QLatin1String(pszFolder)));
    ASSERT_TRUE(QFile::copy(Fixture("not_mp4.m4a"), in.filePath(QStringLiteral("empty/a.txt"))));
    ASSERT_TRUE(QFile::copy(Fixture("short.m4a"), in.filePath(QStringLiteral("full/a.m4a"))));
    ASSERT_TRUE(
        QFile::copy(Fixture("short.m4a"), in.filePath(QStringLiteral("full/locked/b.m4a"))));
    ASSERT_TRUE(QFile::setPermissions(in.filePath(QStringLiteral("full/locked")), {}));

    const Result r = Run({QStringLiteral("-o"), m_strOut, in.filePath(QStringLiteral("empty")),
                          in.filePath(QStringLiteral("full"))},
                         true);
    QFile::setPermissions(in.filePath(QStringLiteral("full/locked")), QFile::Permissions(0x7700));
    EXPECT_EQ(r.nExit, 1) << r.strErr.toStdString();
    EXPECT_TRUE(r.strErr.contains(QStringLiteral("sonwick-cli: no .m4a or .m4b files in ") +
                                  in.filePath(QStringLiteral("empty")) + QLatin1Char('\n')))
        << r.strErr.toStdString();
    EXPECT_TRUE(r.strErr.contains(QStringLiteral("sonwick-cli: cannot read folder ") +
                                  in.filePath(QStringLiteral("full/locked")) +
                                  QStringLiteral(": Permission denied\n")));
    EXPECT_EQ(OutputFiles(), QStringList{QStringLiteral("a.mp3")});
    EXPECT_EQ(LastLine(r), QStringLiteral("sonwick-cli: 1 converted, 0 failed, 0 not converted"));

    const Result none = Run({QStringLiteral("-o"), m_strOut, in.filePath(QStringLiteral("empty"))});
    EXPECT_EQ(none.nExit, 1);
    EXPECT_TRUE(none.strErr.contains(QStringLiteral("sonwick-cli: no .m4a or .m4b files in ")));
}

// The batch stops at a failed task: the summary counts it with the unreadable inputs and names
// what was never started.
TEST_F(Cli, TheSummaryCountsAFailedTask)
{
    QFile blocker(m_dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const Result r = Run({QStringLiteral("-o"), m_dir.filePath(QStringLiteral("file/sub")),
                          Fixture("short.m4a"), Fixture("not_mp4.m4a"), Fixture("mono8.m4a")});
    EXPECT_EQ(r.nExit, 1);
    EXPECT_EQ(LastLine(r), QStringLiteral("sonwick-cli: 0 converted, 2 failed, 1 not converted"));

    // Quiet, the errors and the files they left unconverted are all that is said, one line each.
    for (const QString &strJobs : {QStringLiteral("1"), QStringLiteral("2")}) {
        const Result quiet = Run({QStringLiteral("-q"), QStringLiteral("-j"), strJobs,
                                  QStringLiteral("-o"), m_dir.filePath(QStringLiteral("file/sub")),
                                  Fixture("short.m4a"), Fixture("mono8.m4a")});
        EXPECT_EQ(quiet.nExit, 1);
        // The failed file is named by its error, the file never started by the stop.
        EXPECT_EQ(quiet.strErr.count(QStringLiteral("Fail to create folder ")), 1)
            << strJobs.toStdString() << quiet.strErr.toStdString();
        for (const auto &[pszName, nLines] : {std::pair{"short.m4a", 0}, std::pair{"mono8.m4a", 1}})
            EXPECT_EQ(quiet.strErr.count(QStringLiteral("Not converted: ") + Fixture(pszName)),
                      nLines)
                << strJobs.toStdString() << quiet.strErr.toStdString();
        EXPECT_FALSE(quiet.strErr.contains(QStringLiteral("sonwick-cli: 0 converted")));
    }
}

// A source with a few damaged bytes in its middle is converted, its damaged frames silent, and
// every summary counts it apart: the log's last line, the run's last line and its status.
TEST_F(Cli, DamagedAudioIsCountedApart)
{
    QFile source(Fixture("long60.m4a"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    // The audio lies before the small index at the end: its middle is the file's middle.
    for (qsizetype nSpot = 0; nSpot < 8; ++nSpot)
        for (qsizetype i = 0; i < 40; ++i)
            bytes[bytes.size() / 2 + nSpot * 16384 + i] = char(0x5a + i);
    const QString strDamaged = m_dir.filePath(QStringLiteral("damaged.m4a"));
    QFile damaged(strDamaged);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    ASSERT_EQ(damaged.write(bytes), bytes.size());
    damaged.close();

    for (const char *pszJobs : {"1", "2"}) {
        QDir(m_strOut).removeRecursively();
        const Result r = Run({QStringLiteral("-j"), QLatin1String(pszJobs), QStringLiteral("-o"),
                              m_strOut, strDamaged, Fixture("short.m4a")});
        EXPECT_EQ(r.nExit, 1) << pszJobs << r.strErr.toStdString();
        EXPECT_EQ(OutputFiles(),
                  (QStringList{QStringLiteral("damaged.mp3"), QStringLiteral("short.mp3")}));
        EXPECT_TRUE(r.strErr.contains(QStringLiteral(" could not be decoded (")))
            << r.strErr.toStdString();
        EXPECT_TRUE(r.strErr.contains(
            QStringLiteral("Finished converting, 1 file(s) with damaged audio.\n")))
            << r.strErr.toStdString();
        EXPECT_EQ(LastLine(r), QStringLiteral("sonwick-cli: 1 converted, 1 with damaged audio, 0 "
                                              "failed, 0 not converted"));
    }
}

// With --keep-going a damaged file is logged and passed over, one job or several; the run still
// exits 1. [Batch] KeepGoing=1 in Config.ini does the same.
TEST_F(Cli, KeepGoingConvertsTheOtherFiles)
{
    const struct {
        QStringList options;
        QByteArray config;
    } cases[] = {
        {{QStringLiteral("-k"), QStringLiteral("-j"), QStringLiteral("1")}, {}},
        {{QStringLiteral("--keep-going"), QStringLiteral("-j"), QStringLiteral("2")}, {}},
        {{QStringLiteral("-j"), QStringLiteral("1")}, "[Batch]\nKeepGoing=1\n"},
    };
    for (const auto &[options, config] : cases) {
        WriteConfig(config);
        QDir(m_strOut).removeRecursively();
        const Result r =
            Run(options + QStringList{QStringLiteral("-o"), m_strOut, Fixture("short.m4a"),
                                      Fixture("truncated.m4a"), Fixture("mono8.m4a")});
        EXPECT_EQ(r.nExit, 1) << options.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(OutputFiles(),
                  (QStringList{QStringLiteral("mono8.mp3"), QStringLiteral("short.mp3")}));
        EXPECT_TRUE(r.strErr.contains(QStringLiteral("Converted 2 of 3 file(s); 1 failed.\n")))
            << r.strErr.toStdString();
        EXPECT_EQ(LastLine(r),
                  QStringLiteral("sonwick-cli: 2 converted, 1 failed, 0 not converted"));
    }
}

TEST_F(Cli, InfoPrintsTheListColumns)
{
    const Result r =
        Run({QStringLiteral("--info"), Fixture("stereo44.m4a"), Fixture("not_mp4.m4a")});
    EXPECT_EQ(r.nExit, 1);
    const QStringList lines = r.strOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(
        lines[0],
        QStringLiteral("Name\tPath\tType\tSize(MB)\tLast Modified\tDuration\tFrequency\tChannel\t"
                       "Chapters"));
    const QStringList good = lines[1].split(QLatin1Char('\t'));
    ASSERT_EQ(good.size(), 9);
    EXPECT_EQ(good[0], QStringLiteral("stereo44.m4a"));
    EXPECT_EQ(good[1], QFileInfo(Fixture("stereo44.m4a")).absolutePath() + QLatin1Char('/'));
    EXPECT_EQ(good[2], QStringLiteral("M4A"));
    EXPECT_EQ(good[3],
              QString::asprintf("%.2f", QFileInfo(Fixture("stereo44.m4a")).size() / 1048576.0));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(good[4])
                    .hasMatch());
    EXPECT_EQ(good.mid(5), (QStringList{QStringLiteral("00:00:02"), QStringLiteral("44100 Hz"),
                                        QStringLiteral("2 (Stereo)"), QStringLiteral("0")}));
    const QStringList bad = lines[2].split(QLatin1Char('\t'));
    ASSERT_EQ(bad.size(), 9);
    EXPECT_EQ(bad[2], QStringLiteral("Unknown"));
    EXPECT_EQ(bad.mid(5), (QStringList{QString(), QString(), QString(), QString()}));
    EXPECT_FALSE(QFileInfo::exists(m_strOut));
}

TEST_F(Cli, SaveStoresTheSettingsForLaterRuns)
{
    const Result saved =
        Run({QStringLiteral("--save"), QStringLiteral("-o"), m_strOut, QStringLiteral("-b"),
             QStringLiteral("64"), QStringLiteral("-c"), QStringLiteral("mono"),
             QStringLiteral("-r"), QStringLiteral("22050")});
    EXPECT_EQ(saved.nExit, 0) << saved.strErr.toStdString();
    QFile config(m_dir.filePath(QStringLiteral("config/Sonwick/Config.ini")));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QByteArray text = config.readAll();
    for (const char *pszLine : {"LameBits=7", "LameChannel=1", "Freq=5"})
        EXPECT_TRUE(text.contains(pszLine)) << pszLine;
    EXPECT_TRUE(text.contains(("DesDir=" + m_strOut + "/").toUtf8()));

    const Result r = Run({Fixture("stereo44.m4a")});
    EXPECT_EQ(r.nExit, 0) << r.strErr.toStdString();
    const Mp3Facts mp3 = ProbeMp3(m_strOut + QStringLiteral("/stereo44.mp3"));
    EXPECT_EQ(mp3.nRate, 22050u);
    EXPECT_EQ(mp3.nChannels, 1u);
    EXPECT_EQ(mp3.nBitrate, 64u);
}

// An interrupt, a termination request or the terminal closing cancel without a question: the
// file in hand is kept as a valid, shorter MP3 and named, no later file starts, and the exit
// status is 130. With several files at once, so is every file in flight, and nothing else is left.
TEST_F(Cli, InterruptFinishesTheCurrentFileAndStops)
{
    const QString strFolder = m_dir.filePath(QStringLiteral("many"));
    QDir().mkpath(strFolder);
    for (int i = 0; i < 10; ++i)
        QFile::link(Fixture("long60.m4a"), strFolder + QStringLiteral("/%1.m4a").arg(i));
    static const QRegularExpression kept(QStringLiteral("sonwick-cli: cancelled; kept the shorter "
                                                        "MP3 (.*/\\d \\(cut short\\)\\.mp3)\n"));
    static const QRegularExpression summary(QStringLiteral(
        "sonwick-cli: (\\d+) converted, (\\d+) cut short, 0 failed, (\\d+) not converted\n$"));
    const struct {
        int nSignal;
        int nJobs;
    } cases[] = {{SIGINT, 1}, {SIGHUP, 1}, {SIGTERM, 3}};
    for (const auto &c : cases) {
        QDir(m_strOut).removeRecursively();
        QProcess process;
        StartCli(process, {QStringLiteral("-j"), QString::number(c.nJobs), QStringLiteral("-o"),
                           m_strOut, strFolder});
        // Some audio of each file in flight is encoded before the signal, in its unnamed file.
        const auto encoding = [&] {
            return UnnamedFilesBeingWritten(process.processId(), m_strOut, 100000);
        };
        while (encoding() < c.nJobs && process.state() == QProcess::Running)
            process.waitForFinished(10);
        ASSERT_EQ(process.state(), QProcess::Running) << "ended before the signal";
        ::kill(pid_t(process.processId()), c.nSignal);
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString strErr = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.nSignal;
        EXPECT_EQ(process.exitCode(), 130) << strErr.toStdString();

        const auto summaryMatch = summary.match(strErr);
        ASSERT_TRUE(summaryMatch.hasMatch()) << strErr.toStdString();
        const int nConverted = summaryMatch.captured(1).toInt();
        EXPECT_EQ(summaryMatch.captured(2).toInt(), c.nJobs);
        EXPECT_EQ(nConverted + c.nJobs + summaryMatch.captured(3).toInt(), 10);
        // Only MP3 files are left.
        const QStringList files = OutputFiles();
        EXPECT_EQ(files.size(), nConverted + c.nJobs) << files.join(QLatin1Char(' ')).toStdString();

        QStringList keptFiles;
        for (auto it = kept.globalMatch(strErr); it.hasNext();)
            keptFiles << it.next().captured(1);
        ASSERT_EQ(keptFiles.size(), c.nJobs) << strErr.toStdString();
        for (const QString &strKept : keptFiles) {
            const Mp3Facts mp3 = ProbeMp3(strKept);
            EXPECT_TRUE(mp3.bInfoTag) << strKept.toStdString();
            EXPECT_EQ(mp3.nChannels, 2u);
            EXPECT_GT(mp3.nSamplesPerChannel, 0u);
            EXPECT_LT(mp3.nSamplesPerChannel, 60u * 44100u);
        }
    }
}

// Killed at any moment, a run leaves only complete MP3 files: nothing under a final name is empty
// or partial, and nothing else is left beside them; a run with --skip-existing then converts every
// file that the kill cut short, under its own name.
TEST_F(Cli, AKilledRunLeavesOnlyCompleteFiles)
{
    const QString strFolder = m_dir.filePath(QStringLiteral("in"));
    QDir().mkpath(strFolder);
    const char *const pszSources[] = {"long60.m4a", "stereo44.m4a", "short.m4a"};
    QStringList expected;
    for (const char *pszSource : pszSources) {
        ASSERT_TRUE(QFile::link(Fixture(pszSource),
                                strFolder + QLatin1Char('/') + QLatin1String(pszSource)));
        expected << QString::fromLatin1(pszSource).replace(QStringLiteral(".m4a"),
                                                           QStringLiteral(".mp3"));
    }
    expected.sort();
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> moment(0, 1500);
    for (int nKill = 0; nKill < 10; ++nKill) {
        QDir(m_strOut).removeRecursively();
        const QStringList args{QStringLiteral("-q"),
                               QStringLiteral("-j"),
                               QString::number(1 + nKill % 2),
                               QStringLiteral("-o"),
                               m_strOut,
                               strFolder};
        QProcess process;
        StartCli(process, args);
        // A run that ended already has no process left to kill (and pid 0 would be our group).
        process.waitForFinished(moment(random));
        if (process.state() != QProcess::NotRunning) {
            ::kill(pid_t(process.processId()), SIGKILL);
            ASSERT_TRUE(process.waitForFinished(10000));
        }
        for (const QFileInfo &file : QDir(m_strOut).entryInfoList(
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            EXPECT_TRUE(expected.contains(file.fileName()))
                << file.fileName().toStdString() << " after kill " << nKill;
            EXPECT_TRUE(DecodesCleanly(file.filePath())) << file.fileName().toStdString();
        }
        const Result r = Run(QStringList{QStringLiteral("--skip-existing")} + args);
        EXPECT_EQ(r.nExit, 0) << r.strErr.toStdString();
        EXPECT_EQ(OutputFiles(), expected) << "after kill " << nKill;
    }
}

// Run again over a library that has grown, a batch with --skip-existing converts only the new
// files: a file whose MP3 name is taken is named and left out. [Batch] SkipExisting=1 in
// Config.ini, the window's "Skip files that were converted before", does the same.
TEST_F(Cli, SkipExistingConvertsOnlyNewFiles)
{
    const struct {
        QStringList options;
        QByteArray config;
    } cases[] = {
        {{QStringLiteral("--skip-existing")}, {}},
        {{}, "[Batch]\nSkipExisting=1\n"},
    };
    for (const auto &[options, config] : cases) {
        const QString strCase = options.isEmpty() ? QStringLiteral("config") : options[0];
        WriteConfig(config);
        QDir(m_strOut).removeRecursively();
        const QString strFolder = m_dir.filePath(QStringLiteral("library ") + strCase);
        QDir().mkpath(strFolder);
        for (const char *pszName : {"a.m4a", "b.m4a"})
            ASSERT_TRUE(QFile::copy(Fixture("short.m4a"),
                                    strFolder + QLatin1Char('/') + QLatin1String(pszName)));
        const QStringList args = options + QStringList{QStringLiteral("-o"), m_strOut, strFolder};
        const Result first = Run(args);
        EXPECT_EQ(first.nExit, 0) << first.strErr.toStdString();
        EXPECT_FALSE(first.strErr.contains(QLatin1String("skipped")));

        ASSERT_TRUE(QFile::copy(Fixture("mono8.m4a"), strFolder + QStringLiteral("/c.m4a")));
        // An empty file under an MP3 name, whoever left it, is no converted file.
        ASSERT_TRUE(QFile::copy(Fixture("short.m4a"), strFolder + QStringLiteral("/d.m4a")));
        QFile empty(m_strOut + QStringLiteral("/d.mp3"));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.close();
        const Result again = Run(args);
        EXPECT_EQ(again.nExit, 0) << again.strErr.toStdString();
        for (const char *pszName : {"a", "b"})
            EXPECT_TRUE(
                again.strErr.contains(QStringLiteral("sonwick-cli: skipped %1/%2.m4a: %3/%2.mp3 "
                                                     "exists\n")
                                          .arg(strFolder, QLatin1String(pszName), m_strOut)))
                << again.strErr.toStdString();
        EXPECT_EQ(LastLine(again),
                  QStringLiteral("sonwick-cli: 2 converted, 0 failed, 0 not converted"));
        EXPECT_EQ(OutputFiles(), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3"),
                                              QStringLiteral("c.mp3"), QStringLiteral("d (2).mp3"),
                                              QStringLiteral("d.mp3")}))
            << strCase.toStdString();
    }

    // Without either, an existing name still means the next free one.
    WriteConfig({});
    const Result plain = Run(
        {QStringLiteral("-o"), m_strOut, m_dir.filePath(QStringLiteral("library config/a.m4a"))});
    EXPECT_EQ(plain.nExit, 0);
    EXPECT_TRUE(OutputFiles().contains(QStringLiteral("a (2).mp3")));
}

// A name pattern places each MP3 by its source's tags, inside the output folder whatever the tags
// say; --info -n shows the paths beforehand, and --skip-existing finds the MP3 files there.
TEST_F(Cli, NamePatternPlacesEachMp3ByItsTags)
{
    const QString strTagged = m_dir.filePath(QStringLiteral("Track 01.m4a"));
    int nExit = -1;
    RunTool(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
             Fixture("short.m4a"), QStringLiteral("-c"), QStringLiteral("copy"),
             QStringLiteral("-metadata"), QStringLiteral("artist=Café ÄÖÜ 東京"),
             QStringLiteral("-metadata"), QStringLiteral("album=Live"), QStringLiteral("-metadata"),
             QStringLiteral("title=AC/DC: Live?"), QStringLiteral("-metadata"),
             QStringLiteral("track=3"), strTagged},
            &nExit);
    ASSERT_EQ(nExit, 0);
    const QString strPlain = m_dir.filePath(QStringLiteral("plain.m4a"));
    ASSERT_TRUE(QFile::copy(Fixture("short.m4a"), strPlain));
    const QStringList args = {QStringLiteral("--name-pattern"),
                              QStringLiteral("%artist%/%album%/%track% %title%"),
                              QStringLiteral("-o"),
                              m_strOut,
                              strTagged,
                              strPlain};
    const QString strTaggedMp3 =
        m_strOut + QStringLiteral("/Café ÄÖÜ 東京/Live/03 AC_DC: Live?.mp3");
    const QString strPlainMp3 =
        m_strOut + QStringLiteral("/Unknown Artist/Unknown Album/plain.mp3");

    const Result info = Run(QStringList{QStringLiteral("--info"), QStringLiteral("-n")} + args);
    EXPECT_EQ(info.nExit, 0);
    EXPECT_TRUE(info.strOut.contains(QLatin1Char('\t') + strTaggedMp3 + QLatin1Char('\n')))
        << info.strOut.toStdString();
    EXPECT_TRUE(info.strOut.contains(QLatin1Char('\t') + strPlainMp3 + QLatin1Char('\n')));
    EXPECT_FALSE(QFileInfo::exists(m_strOut));

    const Result first = Run(args);
    EXPECT_EQ(first.nExit, 0) << first.strErr.toStdString();
    EXPECT_TRUE(DecodesCleanly(strTaggedMp3));
    EXPECT_TRUE(DecodesCleanly(strPlainMp3));
    const Result again = Run(QStringList{QStringLiteral("--skip-existing")} + args);
    EXPECT_EQ(again.nExit, 0);
    EXPECT_EQ(again.strErr.count(QLatin1String(" exists\n")), 2) << again.strErr.toStdString();
    QDirIterator all(m_strOut, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int nFiles = 0;
    for (; all.hasNext(); all.next())
        ++nFiles;
    EXPECT_EQ(nFiles, 2);

    // Names FAT and Windows accept hold none of their forbidden characters.
    const QString strFat = m_dir.filePath(QStringLiteral("fat"));
    const Result fat = Run({QStringLiteral("--fat-safe"), QStringLiteral("--name-pattern"),
                            QStringLiteral("%title%"), QStringLiteral("-o"), strFat, strTagged});
    EXPECT_EQ(fat.nExit, 0);
    EXPECT_EQ(QDir(strFat).entryList(QDir::Files), QStringList{QStringLiteral("AC_DC_ Live_.mp3")});
}

// A source name at the limit of a name, without an extension, leaves no room for ".mp3": the MP3
// gets the name shortened to fit, and --skip-existing finds it under that name.
TEST_F(Cli, SkipExistingFindsAShortenedName)
{
    const QString strSource = m_dir.filePath(QString(255, QLatin1Char('x')));
    ASSERT_TRUE(QFile::copy(Fixture("short.m4a"), strSource));
    for (const bool bAgain : {false, true}) {
        const Result r =
            Run({QStringLiteral("--skip-existing"), QStringLiteral("-o"), m_strOut, strSource});
        EXPECT_EQ(r.nExit, 0) << r.strErr.toStdString();
        EXPECT_EQ(r.strErr.contains(QLatin1String("sonwick-cli: skipped")), bAgain)
            << r.strErr.toStdString();
    }
    EXPECT_EQ(OutputFiles(), QStringList{QString(251, QLatin1Char('x')) + QStringLiteral(".mp3")});
}

// The files below a folder, each as its path relative to the folder, in bytes.
QList<QByteArray> TreeBytes(const QByteArray &folder, const QByteArray &below = {})
{
    QList<QByteArray> files;
    for (const QByteArray &name : EntryBytes(folder + '/' + below)) {
        struct stat st {
        };
        ::stat((folder + '/' + below + name).constData(), &st);
        if (S_ISDIR(st.st_mode))
            files << TreeBytes(folder, below + name + '/');
        else
            files << below + name;
    }
    return files;
}

// Three albums whose songs share their names keep their folders, a folder name that is not UTF-8
// among them, each MP3 under its own name; a file named directly goes to the top. Run again with
// --skip-existing, nothing is converted; without --keep-folders every MP3 goes to the top.
TEST_F(Cli, KeepFoldersMirrorsTheTreeOfAFolderNamed)
{
    const QByteArray in = QFile::encodeName(m_dir.filePath(QStringLiteral("library")));
    const QByteArray albums[] = {"Album A/", "Album B/", "M\xfcller/CD 1/"};
    for (const QByteArray &album : albums) {
        ASSERT_TRUE(CreateFolderTree(PathFromBytes(in + '/' + album)));
        ASSERT_TRUE(CopyToBytes(Fixture("short.m4a"), in + '/' + album + "01 Intro.m4a"));
    }
    const QString strLibrary = PathFromBytes(in);
    const QStringList args{QStringLiteral("--keep-folders"),
                           QStringLiteral("-j"),
                           QStringLiteral("2"),
                           QStringLiteral("-o"),
                           m_strOut,
                           strLibrary,
                           Fixture("mono8.m4a")};
    const Result r = Run(args);
    EXPECT_EQ(r.nExit, 0) << r.strErr.toStdString();
    const QByteArray out = QFile::encodeName(m_strOut);
    const QList<QByteArray> mirrored{"Album A/01 Intro.mp3", "Album B/01 Intro.mp3",
                                     "M\xfcller/CD 1/01 Intro.mp3", "mono8.mp3"};
    EXPECT_EQ(TreeBytes(out), mirrored);
    EXPECT_TRUE(DecodesCleanly(m_strOut + QStringLiteral("/Album B/01 Intro.mp3")));

    const Result again = Run(QStringList{QStringLiteral("--skip-existing")} + args);
    EXPECT_EQ(again.nExit, 0) << again.strErr.toStdString();
    EXPECT_EQ(LastLine(again),
              QStringLiteral("sonwick-cli: 0 converted, 0 failed, 0 not converted"));
    EXPECT_EQ(TreeBytes(out), mirrored);

    // Qt's own classes cannot remove a name that is not UTF-8.
    std::filesystem::remove_all(out.constData());
    const Result flat = Run({QStringLiteral("-o"), m_strOut, strLibrary});
    EXPECT_EQ(flat.nExit, 0) << flat.strErr.toStdString();
    EXPECT_EQ(TreeBytes(out),
              (QList<QByteArray>{"01 Intro (2).mp3", "01 Intro (3).mp3", "01 Intro.mp3"}));

    // A subfolder that cannot be made fails its file as the output folder would.
    std::filesystem::remove_all(out.constData());
    ASSERT_TRUE(QDir().mkpath(m_strOut));
    QFile blocking(m_strOut + QStringLiteral("/Album A"));
    ASSERT_TRUE(blocking.open(QIODevice::WriteOnly));
    blocking.close();
    const Result blocked = Run({QStringLiteral("--keep-folders"), QStringLiteral("-j"),
                                QStringLiteral("1"), QStringLiteral("-o"), m_strOut, strLibrary});
    EXPECT_EQ(blocked.nExit, 1);
    EXPECT_TRUE(blocked.strErr.contains(
        QStringLiteral("Fail to create folder %1/Album A ! (Not a directory)").arg(m_strOut)))
        << blocked.strErr.toStdString();
    std::filesystem::remove_all(in.constData());
}

// Two albums converted with --keep-going and --keep-folders, where the first album's folder cannot
// be made in the output folder.
class CliBlockedFolder : public Cli
{
protected:
    struct Case {
        const char *pszName;
        QString strOutput;
        QString strFirst; // the first album's folder in the library, which sorts before "Album B"
        std::function<void()> block;
        const char *pszReason;
        bool bStops; // the error meets every later file
    };

    void Check(const Case &c, bool bOrdinaryUser) const
    {
        SCOPED_TRACE(c.pszName);
        const QString strLibrary = m_dir.filePath(QStringLiteral("library"));
        for (const QString &strAlbum : {c.strFirst, QStringLiteral("Album B")}) {
            ASSERT_TRUE(QDir().mkpath(strLibrary + QLatin1Char('/') + strAlbum));
            ASSERT_TRUE(QFile::copy(Fixture("short.m4a"), strLibrary + QLatin1Char('/') + strAlbum +
                                                              QStringLiteral("/01 Intro.m4a")));
        }
        c.block();
        const Result r =
            Run({QStringLiteral("-k"), QStringLiteral("--keep-folders"), QStringLiteral("-j"),
                 QStringLiteral("1"), QStringLiteral("-o"), c.strOutput, strLibrary},
                bOrdinaryUser);
        EXPECT_EQ(r.nExit, 1);
        EXPECT_TRUE(
            r.strErr.contains(QStringLiteral("Fail to create folder %1/%2 ! (%3)")
                                  .arg(c.strOutput, c.strFirst, QLatin1String(c.pszReason))))
            << r.strErr.toStdString();
        const QString strOther = c.strOutput + QStringLiteral("/Album B/01 Intro.mp3");
        if (c.bStops) {
            EXPECT_EQ(LastLine(r),
                      QStringLiteral("sonwick-cli: 0 converted, 1 failed, 1 not converted"));
            EXPECT_FALSE(QFileInfo::exists(strOther));
        } else {
            EXPECT_TRUE(r.strErr.contains(QStringLiteral("Converted 1 of 2 file(s); 1 failed.\n")))
                << r.strErr.toStdString();
            EXPECT_EQ(LastLine(r),
                      QStringLiteral("sonwick-cli: 1 converted, 1 failed, 0 not converted"));
            EXPECT_GT(ProbeMp3(strOther).nChannels, 0u);
            EXPECT_TRUE(DecodesCleanly(strOther));
        }
        QDir(strLibrary).removeRecursively();
    }
};

// A folder of the tree that cannot be made fails only the file that goes into it, the other album
// is converted. An output folder that cannot be made fails every file: the batch stops at once.
TEST_F(CliBlockedFolder, OnlyItsFilesFailUnlessItIsTheOutputFolder)
{
    // The first album lies deep enough in the library for its folder in the longer output folder
    // to pass the system's limit on a path, while its source stays within it.
    const QString strLongOutput = m_dir.filePath(QString(250, QLatin1Char('o')));
    QString strDeep = QStringLiteral("Album A");
    const qsizetype nWanted = PATH_MAX + 4 - strLongOutput.size() - 1;
    while (strDeep.size() < nWanted)
        strDeep +=
            QLatin1Char('/') +
            QString(std::clamp<qsizetype>(nWanted - strDeep.size() - 1, 1, 200), QLatin1Char('x'));
    const QString strFile = m_dir.filePath(QStringLiteral("file"));
    const auto makeFile = [](const QString &strPath) {
        return [strPath] {
            QFile file(strPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        };
    };
    const Case cases[] = {
        {"a file in the album's place", m_dir.filePath(QStringLiteral("out1")),
         QStringLiteral("Album A"), makeFile(m_dir.filePath(QStringLiteral("out1/Album A"))),
         "Not a directory", false},
        {"a path over the system's limit", strLongOutput, strDeep, [] {}, "File name too long",
         false},
        {"a file in the output folder's way", strFile + QStringLiteral("/out"),
         QStringLiteral("Album A"), makeFile(strFile), "Not a directory", true},
    };
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("out1"))));
    for (const Case &c : cases)
        Check(c, false);
}

// A folder below the output folder that may not be written fails only the files that go into it;
// an output folder that may not be written fails every file.
TEST_F(CliBlockedFolder, OnlyAReadOnlyOutputFolderStopsTheBatch)
{
    if (!ChildrenCanBecomeOrdinary())
        GTEST_SKIP() << "root here may not shrink its capability bounding set, so a read-only "
                        "folder cannot be made read-only for the program";
    const auto readOnly = [](const QString &strFolder) {
        return [strFolder] {
            ASSERT_TRUE(QDir().mkpath(strFolder));
            ASSERT_TRUE(QFile::setPermissions(strFolder, QFile::Permissions(0x5555)));
        };
    };
    const Case cases[] = {
        {"a read-only album folder", m_dir.filePath(QStringLiteral("out1")),
         QStringLiteral("Album A/CD 1"), readOnly(m_dir.filePath(QStringLiteral("out1/Album A"))),
         "Permission denied", false},
        {"a read-only output folder", m_dir.filePath(QStringLiteral("out2")),
         QStringLiteral("Album A"), readOnly(m_dir.filePath(QStringLiteral("out2"))),
         "Permission denied", true},
    };
    for (const Case &c : cases)
        Check(c, true);
}

// Names may hold control characters that a terminal would obey; they are shown escaped, and a
// "%1" in a name stays as it is.
TEST_F(Cli, ControlCharactersInNamesAreEscaped)
{
    const QString strName = QStringLiteral("tab\there\x1b[2J %1 z.m4a");
    const QString strPath = m_dir.filePath(strName);
    ASSERT_TRUE(QFile::copy(Fixture("short.m4a"), strPath));
    const QString strShown = m_dir.path() + QStringLiteral("/tab\\there\\x1b[2J %1 z.m4a");

    const Result r = Run({QStringLiteral("-o"), m_strOut, strPath});
    EXPECT_EQ(r.nExit, 0) << r.strErr.toStdString();
    EXPECT_TRUE(r.strErr.contains(QStringLiteral("Source:  ") + strShown + QLatin1Char('.')))
        << r.strErr.toStdString();
    EXPECT_FALSE(r.strErr.contains(QLatin1Char('\033')));
    EXPECT_FALSE(r.strErr.contains(QLatin1Char('\t')));
    EXPECT_EQ(OutputFiles(), QStringList{QStringLiteral("tab\there\x1b[2J %1 z.mp3")});

    const Result info = Run({QStringLiteral("--info"), strPath});
    const QStringList lines = info.strOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QStringList cells = lines[1].split(QLatin1Char('\t'));
    ASSERT_EQ(cells.size(), 9) << lines[1].toStdString();
    EXPECT_EQ(cells[0], QStringLiteral("tab\\there\\x1b[2J %1 z.m4a"));
}

// File names are bytes: Latin-1 names and bytes that are not UTF-8 at all convert, found in a
// folder and named on the command line, into an output folder whose name is not UTF-8 either. Each
// MP3 takes its source's bytes; the terminal shows them escaped.
TEST_F(Cli, NamesThatAreNotUtf8ConvertUnderTheirOwnBytes)
{
    const QByteArray dir = PathToBytes(m_dir.path());
    const QByteArray in = dir + "/in-\xe9";
    ASSERT_EQ(::mkdir(in.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((in + "/Caf\xe9").constData(), 0755), 0);
    ASSERT_TRUE(CopyToBytes(Fixture("short.m4a"), in + "/M\xfcller.m4a"));
    ASSERT_TRUE(CopyToBytes(Fixture("mono8.m4a"), in + "/Caf\xe9/\xff\xfe.m4a"));
    const QByteArray named = dir + "/lone \xc3(";
    ASSERT_TRUE(CopyToBytes(Fixture("short.m4a"), named));
    const QList<QByteArray> mp3s{"M\xfcller.mp3", "lone \xc3(.mp3", "\xff\xfe.mp3"};

    for (const QByteArray jobs : {"1", "2"}) {
        const QByteArray out = dir + "/out-\xfc" + jobs;
        QByteArray err;
        EXPECT_EQ(RunWithByteArguments(QStringLiteral(SONWICK_CLI),
                                       {"-j", jobs, "-o", out, in, named}, Environment(), &err),
                  0)
            << err.toStdString();
        EXPECT_EQ(EntryBytes(out), mp3s) << jobs.constData();
        EXPECT_TRUE(err.contains(dir + "/in-\\xe9/M\\xfcller.m4a")) << err.toStdString();
        EXPECT_TRUE(err.contains("sonwick-cli: 3 converted, 0 failed, 0 not converted"))
            << err.toStdString();
        EXPECT_FALSE(err.contains('\xfc'));
        // Each is a whole MP3, as a reference reader sees it under a plain name.
        for (const QByteArray &mp3 : mp3s) {
            const QByteArray plain = PathToBytes(m_dir.filePath(QStringLiteral("plain.mp3")));
            ::unlink(plain.constData());
            ASSERT_EQ(::symlink((out + '/' + mp3).constData(), plain.constData()), 0);
            EXPECT_GT(ProbeMp3(PathFromBytes(plain)).nSamplesPerChannel, 0u)
                << mp3.toHex().constData();
        }
    }

    // Their MP3s are found again under those bytes.
    QByteArray err;
    EXPECT_EQ(RunWithByteArguments(QStringLiteral(SONWICK_CLI),
                                   {"--skip-existing", "-o",
                                    dir + "/out-\xfc"
                                          "1",
                                    in, named},
                                   Environment(), &err),
              0);
    EXPECT_EQ(err.count("skipped "), 3) << err.toStdString();
    EXPECT_EQ(EntryBytes(dir + "/out-\xfc"
                               "1"),
              mp3s);
}

// The size predicted for an MP3 before a batch is the size of the file the conversion writes, for
// either kind of MP3 frame, with and without tags and cover pictures.
TEST_F(Cli, PredictedSizesAreTheSizesOfTheMp3Files)
{
    const struct {
        const char *pszFixture;
        int16_t nBitrateIndex, nChannelMode, nFreqIndex;
        bool bTags;
    } cases[] = {
        {"long60.m4a", 11, 0, 0, true},   // 128 kbit/s, 44100 Hz stereo
        {"long60.m4a", 3, 1, 5, true},    // 32 kbit/s, 22050 Hz mono
        {"stereo48.m4a", 16, 0, 0, true}, // 320 kbit/s
        {"tagged.m4a", 11, 0, 0, true},   // texts and two pictures
        {"tagged.m4a", 11, 0, 0, false},  {"mono8.m4a", 3, 0, 0, true},
    };
    for (const auto &c : cases) {
        const QString strOut = m_dir.filePath(QStringLiteral("out%1").arg(&c - cases));
        QStringList args{QStringLiteral("-q"),
                         QStringLiteral("-o"),
                         strOut,
                         QStringLiteral("-b"),
                         QString::number(g_bitrateTable[size_t(c.nBitrateIndex)]),
                         QStringLiteral("-c"),
                         QStringList{QStringLiteral("auto"), QStringLiteral("mono"),
                                     QStringLiteral("stereo")}[c.nChannelMode],
                         QStringLiteral("-r"),
                         c.nFreqIndex ? QString::number(g_freqTable[size_t(c.nFreqIndex)])
                                      : QStringLiteral("auto"),
                         Fixture(c.pszFixture)};
        if (!c.bTags)
            args << QStringLiteral("--no-tags");
        const Result r = Run(args);
        ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();

        const EncoderSettings settings{
            strOut + QLatin1Char('/'), c.nFreqIndex, c.nChannelMode, c.nBitrateIndex, 9, c.bTags};
        const FileListRow row = ReadFileRow(Fixture(c.pszFixture));
        const CConversionTask task = PlanTask(settings, row.strFolder, row.strName, row.entry);
        const double dPredicted = double(PredictMp3Bytes(task, row.entry));
        const double dWritten = double(QFileInfo(task.m_strDest).size());
        EXPECT_NEAR(dPredicted, dWritten, 1024 + dWritten * 0.02)
            << c.pszFixture << " case " << &c - cases;
    }
}

TEST(SizeText, OneDecimalInMegabytesOrGigabytes)
{
    const std::pair<uint64_t, const char *> cases[] = {
        {0, "0.0 MB"},          {2936013, "2.8 MB"},    {1073741823, "1024.0 MB"},
        {1073741824, "1.0 GB"}, {5583457485, "5.2 GB"},
    };
    for (const auto &[nBytes, pszText] : cases)
        EXPECT_EQ(SizeText(nBytes), QLatin1String(pszText)) << nBytes;
}

// A batch that needs more than the output folder's file system has free is refused before
// anything is written, unless --no-space-check says to convert anyway; then the full disk stops
// it as it would any batch.
TEST_F(Cli, TooLittleFreeSpaceIsRefusedUnlessTold)
{
    ASSERT_TRUE(QDir().mkpath(m_strOut));
    const QByteArray mountPoint = QFile::encodeName(m_strOut);
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=2m") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString strIn = m_dir.filePath(QStringLiteral("in"));
    QDir().mkpath(strIn);
    for (const char *pszName : {"/a.m4a", "/b.m4a", "/c.m4a"})
        ASSERT_TRUE(QFile::copy(Fixture("long60.m4a"), strIn + QLatin1String(pszName)));

    const Result refused = Run({QStringLiteral("-o"), m_strOut, strIn});
    EXPECT_EQ(refused.nExit, 1);
    const QRegularExpression question(
        QStringLiteral(
            "^sonwick-cli: The MP3 files need about 2\\.\\d MB; %1/ has 2\\.0 MB free\\. "
            "Convert anyway\\?\nsonwick-cli: nothing converted; --no-space-check "
            "converts anyway\n$")
            .arg(QRegularExpression::escape(m_strOut)));
    EXPECT_TRUE(question.match(refused.strErr).hasMatch()) << refused.strErr.toStdString();
    EXPECT_EQ(OutputFiles(), QStringList{});

    // One file fits.
    const Result one = Run({QStringLiteral("-o"), m_strOut, strIn + QStringLiteral("/a.m4a")});
    EXPECT_EQ(one.nExit, 0) << one.strErr.toStdString();
    EXPECT_EQ(OutputFiles(), QStringList{QStringLiteral("a.mp3")});
    ASSERT_TRUE(QFile::remove(m_strOut + QStringLiteral("/a.mp3")));

    const Result told = Run({QStringLiteral("--no-space-check"), QStringLiteral("-j"),
                             QStringLiteral("1"), QStringLiteral("-o"), m_strOut, strIn});
    EXPECT_EQ(told.nExit, 1);
    EXPECT_TRUE(told.strErr.contains(QLatin1String("No space left on device")))
        << told.strErr.toStdString();
    EXPECT_FALSE(told.strErr.contains(QLatin1String("Convert anyway?")));
    EXPECT_TRUE(OutputFiles().contains(QStringLiteral("a.mp3"))) << told.strErr.toStdString();
    EXPECT_TRUE(DecodesCleanly(m_strOut + QStringLiteral("/a.mp3")));
    ::umount2(mountPoint.constData(), MNT_DETACH);
}

// Where a subfolder of the output folder lies on a smaller file system (a mount, or a link to one),
// the question names that subfolder, whose space is short, not the output folder.
TEST_F(Cli, TooLittleFreeSpaceNamesTheFolderShortOfIt)
{
    const QString strSmall = m_strOut + QStringLiteral("/small");
    ASSERT_TRUE(QDir().mkpath(strSmall));
    const QByteArray mountPoint = QFile::encodeName(strSmall);
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=2m") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });
    // A folder of the small file system below its top.
    ASSERT_TRUE(QDir().mkpath(strSmall + QStringLiteral("/album")));
    const QString strIn = m_dir.filePath(QStringLiteral("in"));
    QDir().mkpath(strIn + QStringLiteral("/small/album"));
    for (const char *pszName : {"/small/album/a.m4a", "/small/album/b.m4a", "/small/c.m4a"})
        ASSERT_TRUE(QFile::copy(Fixture("long60.m4a"), strIn + QLatin1String(pszName)));
    ASSERT_TRUE(QFile::copy(Fixture("short.m4a"), strIn + QStringLiteral("/top.m4a")));

    const Result refused =
        Run({QStringLiteral("--keep-folders"), QStringLiteral("-o"), m_strOut, strIn});
    EXPECT_EQ(refused.nExit, 1);
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^sonwick-cli: The MP3 files need about 2\\.\\d MB; %1/ has "
                                   "2\\.0 MB free\\. Convert anyway\\?\n")
                        .arg(QRegularExpression::escape(strSmall)))
                    .match(refused.strErr)
                    .hasMatch())
        << refused.strErr.toStdString();
}

// Config.ini as written by hand: a folder without its trailing "/" is that folder, and a bitrate
// that is not a number is the default 128 kbit/s. A settings file that cannot be read is
// reported; the run goes on with the defaults and ends with status 1.
TEST_F(Cli, HandWrittenSettings)
{
    WriteConfig("[OUTPUT]\nDesDir=" + m_strOut.toUtf8() + "\n[MP3]\nLameBits=abc\n");
    const Result r = Run({Fixture("short.m4a")});
    EXPECT_EQ(r.nExit, 0) << r.strErr.toStdString();
    EXPECT_EQ(OutputFiles(), QStringList{QStringLiteral("short.mp3")});
    EXPECT_EQ(ProbeMp3(m_strOut + QStringLiteral("/short.mp3")).nBitrate, 128u);

    const QString strConfig = m_dir.filePath(QStringLiteral("config/Sonwick/Config.ini"));
    ASSERT_TRUE(QFile::remove(strConfig));
    ASSERT_TRUE(QDir().mkdir(strConfig));
    const Result unreadable = Run({QStringLiteral("-o"), m_strOut, Fixture("mono8.m4a")});
    EXPECT_EQ(unreadable.nExit, 1);
    EXPECT_TRUE(unreadable.strErr.startsWith(
        QStringLiteral("sonwick-cli: An Error Occurred while loading settings! ") + strConfig +
        QStringLiteral(": Is a folder\n")))
        << unreadable.strErr.toStdString();
    EXPECT_TRUE(OutputFiles().contains(QStringLiteral("mono8.mp3")));
}

// A relative DesDir counts as absent and is reported, but not when -o replaces it anyway.
TEST_F(Cli, RelativeOutputFolderIsReportedUnlessReplaced)
{
    WriteConfig("[OUTPUT]\nDesDir=music/out\n");
    const Result replaced =
        Run({QStringLiteral("--info"), QStringLiteral("-o"), m_strOut, Fixture("short.m4a")});
    EXPECT_EQ(replaced.nExit, 0);
    EXPECT_TRUE(replaced.strErr.isEmpty()) << replaced.strErr.toStdString();
    const Result kept = Run({QStringLiteral("--info"), Fixture("short.m4a")});
    EXPECT_TRUE(
        kept.strErr.startsWith(QStringLiteral("sonwick-cli: The output folder \"music/out\" "
                                              "in ")))
        << kept.strErr.toStdString();
}

// A settings folder that cannot be made gives the system's reason; the files are still converted
// with the given options, the run says what was not saved and ends with status 1.
TEST_F(Cli, FailedSaveSaysWhyAndStillConverts)
{
    const QString strConfig = m_dir.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFile::Permissions(0x7777)));
    ASSERT_TRUE(QFile::setPermissions(strConfig, QFile::Permissions(0x5555)));
    const Result r = Run({QStringLiteral("--save"), QStringLiteral("-b"), QStringLiteral("192"),
                          QStringLiteral("-o"), m_strOut, Fixture("short.m4a")},
                         true);
    QFile::setPermissions(strConfig, QFile::Permissions(0x7700));
    EXPECT_EQ(r.nExit, 1) << r.strErr.toStdString();
    const QStringList lines = r.strErr.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(
        lines.mid(0, 2),
        (QStringList{QStringLiteral("sonwick-cli: An error occurred while saving settings! ") +
                         strConfig + QStringLiteral("/Sonwick/Config.ini: Permission denied"),
                     QStringLiteral("sonwick-cli: not saved: output folder ") + m_strOut +
                         QStringLiteral("/, 192 kbit/s; this run uses them")}));
    EXPECT_EQ(ProbeMp3(m_strOut + QStringLiteral("/short.mp3")).nBitrate, 192u);
    EXPECT_FALSE(QFileInfo::exists(strConfig + QStringLiteral("/Sonwick")));
}

// A signal that comes once every file is converted cancels nothing: the run has succeeded.
TEST(CliBatch, AnInterruptAfterTheLastFileChangesNothing)
{
    QTemporaryDir dir;
    EncoderSettings settings;
    settings.strOutputFolder = dir.path() + QLatin1Char('/');
    std::FILE *pNull = std::fopen("/dev/null", "w");
    ASSERT_NE(pNull, nullptr);
    TestServices services;
    // Interrupts the batch when the line that says the file is converted comes.
    class CConvertedView : public CTerminalView
    {
    public:
        using CTerminalView::CTerminalView;
        void AppendLogRow(const LogRow &row) override
        {
            if (row.strText == QLatin1String("Converting status: OK."))
                m_pBatch->Interrupt();
            CTerminalView::AppendLogRow(row);
        }
        CCliBatch *m_pBatch = nullptr;
    } view(pNull, false, services.clock);
    CCliBatch batch(services.job, settings, {ReadFileRow(Fixture("short.m4a"))}, view);
    view.m_pBatch = &batch;
    const CliBatchResult result = batch.Run();
    std::fclose(pNull);
    EXPECT_FALSE(result.bInterrupted);
    EXPECT_EQ(result.tally.nConverted, 1);
    EXPECT_TRUE(result.kept.isEmpty());
    EXPECT_EQ(ExitStatusOf(result, true), 0);
    EXPECT_EQ(SummaryText(result, 0), QStringLiteral("1 converted, 0 failed, 0 not converted"));
}

} // namespace
