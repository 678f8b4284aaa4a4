#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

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
    void StartCli(QProcess &process, const QStringList &args) const
    {
        process.setProcessEnvironment(Environment());
        process.start(QStringLiteral(SONWICK_CLI), args);
        ASSERT_TRUE(process.waitForStarted());
    }
    Result Run(const QStringList &args) const
    {
        QProcess process;
        StartCli(process, args);
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }
    QStringList OutputFiles() const { return QDir(m_strOut).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir m_dir;
    QString m_strOut;
};

TEST_F(Cli, ConvertsFilesAndFolders)
{
    const QString strFolder = m_dir.filePath(QStringLiteral("in"));
    QDir().mkpath(strFolder + QStringLiteral("/sub"));
    QFile::copy(Fixture("mono8.m4a"), strFolder + QStringLiteral("/b.m4a"));
    QFile::copy(Fixture("short.m4a"), strFolder + QStringLiteral("/sub/a.M4A"));
    QFile::copy(Fixture("not_mp4.m4a"), strFolder + QStringLiteral("/notes.txt"));
    const Result r = Run({QStringLiteral("-o"), m_strOut, Fixture("stereo48.m4a"), strFolder});
    EXPECT_EQ(r.nExit, 0) << r.strErr.toStdString();
    EXPECT_EQ(OutputFiles(), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3"),
                                          QStringLiteral("stereo48.mp3")}));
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
    EXPECT_TRUE(lines.back().endsWith(QLatin1String("Finished converting, all done")));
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
}

TEST_F(Cli, UnreadableInputsAreListedAndSkipped)
{
    const QString strMissing = m_dir.filePath(QStringLiteral("missing.m4a"));
    const Result r = Run(
        {QStringLiteral("-o"), m_strOut, Fixture("not_mp4.m4a"), strMissing, Fixture("short.m4a")});
    EXPECT_EQ(r.nExit, 1);
    const qsizetype nFirstLog = r.strErr.indexOf(QLatin1String("001 "));
    const qsizetype nBad =
        r.strErr.indexOf(QStringLiteral("cannot read %1").arg(Fixture("not_mp4.m4a")));
    EXPECT_GE(nBad, 0) << r.strErr.toStdString();
    EXPECT_LT(nBad, nFirstLog);
    EXPECT_TRUE(r.strErr.contains(QStringLiteral("cannot read %1").arg(strMissing)));
    EXPECT_EQ(OutputFiles(), QStringList{QStringLiteral("short.mp3")});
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
        QStringLiteral("Name\tPath\tType\tSize(MB)\tLast Modified\tDuration\tFrequency\tChannel"));
    const QStringList good = lines[1].split(QLatin1Char('\t'));
    ASSERT_EQ(good.size(), 8);
    EXPECT_EQ(good[0], QStringLiteral("stereo44.m4a"));
    EXPECT_EQ(good[1], QFileInfo(Fixture("stereo44.m4a")).absolutePath() + QLatin1Char('/'));
    EXPECT_EQ(good[2], QStringLiteral("M4A"));
    EXPECT_EQ(good[3],
              QString::asprintf("%.2f", QFileInfo(Fixture("stereo44.m4a")).size() / 1048576.0));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(good[4])
                    .hasMatch());
    EXPECT_EQ(good.mid(5), (QStringList{QStringLiteral("00:00:02"), QStringLiteral("44100 Hz"),
                                        QStringLiteral("2 (Stereo)")}));
    const QStringList bad = lines[2].split(QLatin1Char('\t'));
    ASSERT_EQ(bad.size(), 8);
    EXPECT_EQ(bad[2], QStringLiteral("Unknown"));
    EXPECT_EQ(bad.mid(5), (QStringList{QString(), QString(), QString()}));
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

// An interrupt cancels without a question: the file in hand is finished validly (or leaves
// nothing when no audio was encoded yet), no later file starts, and the exit status is 130.
TEST_F(Cli, InterruptFinishesTheCurrentFileAndStops)
{
    const QString strFolder = m_dir.filePath(QStringLiteral("many"));
    QDir().mkpath(strFolder);
    for (int i = 0; i < 10; ++i)
        QFile::link(Fixture("long60.m4a"), strFolder + QStringLiteral("/%1.m4a").arg(i));
    QProcess process;
    StartCli(process, {QStringLiteral("-o"), m_strOut, strFolder});
    QByteArray err;
    while (!err.contains("Converting status: OK.") && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        err += process.readAllStandardError();
    }
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 130) << (err + process.readAllStandardError()).toStdString();
    const QStringList files = OutputFiles();
    ASSERT_GE(files.size(), 1);
    EXPECT_LT(files.size(), 10);
    for (const QString &strName : files) {
        const Mp3Facts mp3 = ProbeMp3(m_strOut + QLatin1Char('/') + strName);
        EXPECT_TRUE(mp3.bInfoTag) << strName.toStdString();
        EXPECT_EQ(mp3.nChannels, 2u);
    }
}

} // namespace
