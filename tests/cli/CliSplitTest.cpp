// A book split into one MP3 per chapter or into parts of at most N minutes: the parts' names,
// tags, chapters and decoded lengths as ffmpeg and ffprobe see them, and the never-overwrite and
// --skip-existing rules applied to parts.
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// The format tags ffprobe reads from a file.
QJsonObject ProbeTags(const QString &strPath)
{
    return QJsonDocument::fromJson(
               RunTool(QStringLiteral("ffprobe"),
                       {QStringLiteral("-v"), QStringLiteral("error"),
                        QStringLiteral("-show_entries"), QStringLiteral("format_tags"),
                        QStringLiteral("-of"), QStringLiteral("json"), strPath}))
        .object()
        .value(QStringLiteral("format"))
        .toObject()
        .value(QStringLiteral("tags"))
        .toObject();
}

QStringList Mp3sIn(const QString &strFolder)
{
    return QDir(strFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Runs the command line over one source into strOut; its exit status, and what it wrote to
// stderr.
int Convert(const QStringList &options, const QString &strSource, const QString &strOut,
            QByteArray *pStderr = nullptr)
{
    QProcess cli;
    cli.start(QStringLiteral(SONWICK_CLI),
              QStringList{QStringLiteral("-o"), strOut} + options + QStringList{strSource});
    if (!cli.waitForFinished(-1) || cli.exitStatus() != QProcess::NormalExit)
        return -1;
    if (pStderr)
        *pStderr = cli.readAllStandardError();
    return cli.exitCode();
}

struct PartFacts {
    const char *pszName;
    const char *pszTitle;
    // The chapters ffprobe lists in the part: title and start in seconds from the part's start.
    std::vector<std::pair<const char *, double>> chapters;
};

struct SplitCase {
    const char *pszLabel;
    const char *pszFixture;
    std::vector<const char *> options;
    const char *pszFolder; // where the parts go; none where the source stays one MP3
    const char *pszAlbum;
    std::vector<PartFacts> parts;
    // The parts' lengths in seconds, where the cuts fall at known times.
    std::vector<double> lengths;
};

void PrintTo(const SplitCase &c, std::ostream *pOut)
{
    *pOut << c.pszLabel;
}

const char kTokyo[] = "Chapitre 3 \u2013 \u6771\u4EAC";

const SplitCase kSplitCases[] = {
    {"chapters_with_track_and_list",
     "chapters.m4b",
     {"--split-chapters"},
     "chapters",
     "A Book",
     {{"01 Opening.mp3", "Opening", {}},
      {"02 Chapter 2.mp3", "Chapter 2", {}},
      {"03 Chapitre 3 \u2013 \u6771\u4EAC.mp3", kTokyo, {}}},
     {}},
    {"chapters_with_track_alone",
     "chapters_track.m4b",
     {"--split-chapters"},
     "chapters_track",
     "A Book",
     {{"01 Opening.mp3", "Opening", {}},
      {"02 Chapter 2.mp3", "Chapter 2", {}},
      {"03 Chapitre 3 \u2013 \u6771\u4EAC.mp3", kTokyo, {}}},
     {}},
    // A "/" of a title makes no folder.
    {"chapters_title_with_slash",
     "long_chapters.m4b",
     {"--split-chapters"},
     "long_chapters",
     "A Long Book",
     {{"01 Opening.mp3", "Opening", {}},
      {"02 Side A_B.mp3", "Side A/B", {}},
      {"03 Closing.mp3", "Closing", {}}},
     {45, 85, 20}},
    // Chapters win over minutes where both are asked for.
    {"chapters_win_over_minutes",
     "long_chapters.m4b",
     {"--split-chapters", "--split-minutes", "1"},
     "long_chapters",
     "A Long Book",
     {{"01 Opening.mp3", "Opening", {}},
      {"02 Side A_B.mp3", "Side A/B", {}},
      {"03 Closing.mp3", "Closing", {}}},
     {45, 85, 20}},
    // The first cut on the chapter that starts 15 s before the minute, the second at the limit:
    // no chapter starts within the minute before it. Each part keeps the chapters inside it.
    {"minutes",
     "long_chapters.m4b",
     {"--split-minutes", "1"},
     "long_chapters",
     "A Long Book",
     {{"01 long_chapters.mp3", "A Long Book", {{"Opening", 0}}},
      {"02 long_chapters.mp3", "A Long Book", {{"Side A/B", 0}}},
      {"03 long_chapters.mp3", "A Long Book", {{"Side A/B", 0}, {"Closing", 25}}}},
     {45, 60, 45}},
    // A file without chapters stays one MP3, as it would without the option.
    {"no_chapters", "short.m4a", {"--split-chapters"}, nullptr, nullptr, {}, {}},
};

class CliSplit : public ::testing::TestWithParam<SplitCase>
{
};

// The parts have the names, tags and chapters of the table; decoded, they add up to the unsplit
// MP3's length within 5 ms per part, and where the cuts are known each part has its length.
TEST_P(CliSplit, PartsAddUpToTheBook)
{
    const SplitCase &c = GetParam();
    TempConfigHome config;
    QTemporaryDir out;
    const QString strWhole = out.filePath(QStringLiteral("whole"));
    const QString strSplit = out.filePath(QStringLiteral("split"));
    QStringList options;
    for (const char *pszOption : c.options)
        options << QString::fromUtf8(pszOption);
    ASSERT_EQ(Convert({QStringLiteral("-q")}, Fixture(c.pszFixture), strWhole), 0);
    ASSERT_EQ(Convert(options << QStringLiteral("-q"), Fixture(c.pszFixture), strSplit), 0);
    const QStringList whole = Mp3sIn(strWhole);
    ASSERT_EQ(whole.size(), 1);
    if (!c.pszFolder) {
        EXPECT_EQ(Mp3sIn(strSplit), whole);
        EXPECT_EQ(QDir(strSplit).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        return;
    }
    const QString strFolder = strSplit + QLatin1Char('/') + QLatin1String(c.pszFolder);
    EXPECT_EQ(Mp3sIn(strSplit), QStringList());
    QStringList expected;
    for (const PartFacts &part : c.parts)
        expected << QString::fromUtf8(part.pszName);
    ASSERT_EQ(Mp3sIn(strFolder), expected);

    const QJsonObject book = ProbeTags(strWhole + QLatin1Char('/') + whole.front());
    uint64_t nParts = 0;
    for (size_t i = 0; i < c.parts.size(); ++i) {
        const PartFacts &part = c.parts[i];
        const QString strPart = strFolder + QLatin1Char('/') + QString::fromUtf8(part.pszName);
        const QJsonObject tags = ProbeTags(strPart);
        EXPECT_EQ(tags.value(QStringLiteral("title")).toString(), QString::fromUtf8(part.pszTitle))
            << i;
        EXPECT_EQ(tags.value(QStringLiteral("album")).toString(), QString::fromUtf8(c.pszAlbum))
            << i;
        EXPECT_EQ(tags.value(QStringLiteral("track")).toString(),
                  QStringLiteral("%1/%2").arg(i + 1).arg(c.parts.size()))
            << i;
        EXPECT_EQ(tags.value(QStringLiteral("artist")), book.value(QStringLiteral("artist"))) << i;
        const std::vector<ProbedChapter> chapters = ProbeChapters(strPart);
        ASSERT_EQ(chapters.size(), part.chapters.size()) << i;
        for (size_t k = 0; k < chapters.size(); ++k) {
            EXPECT_EQ(chapters[k].strTitle, QString::fromUtf8(part.chapters[k].first)) << i;
            EXPECT_NEAR(chapters[k].dStart, part.chapters[k].second, 0.005) << i;
        }
        const Mp3Facts facts = ProbeMp3(strPart);
        if (!c.lengths.empty()) {
            EXPECT_NEAR(double(facts.nSamplesPerChannel) / facts.nRate, c.lengths[i], 0.005) << i;
        }
        nParts += facts.nSamplesPerChannel;
    }
    const Mp3Facts facts = ProbeMp3(strWhole + QLatin1Char('/') + whole.front());
    EXPECT_NEAR(double(nParts) / facts.nRate, double(facts.nSamplesPerChannel) / facts.nRate,
                0.005 * double(c.parts.size()));
}

INSTANTIATE_TEST_SUITE_P(Books, CliSplit, ::testing::ValuesIn(kSplitCases),
                         [](const auto &param) { return std::string(param.param.pszLabel); });

// A taken part name is never written over: that part gets the numbered name, and its line says
// so. --skip-existing leaves a book out while all its parts are there, and converts it again
// (numbering the parts still there) once one is missing.
TEST(CliSplitNames, TakenPartsAreNumberedAndACompleteBookIsSkipped)
{
    TempConfigHome config;
    QTemporaryDir out;
    const QString strFolder = out.filePath(QStringLiteral("chapters"));
    ASSERT_TRUE(QDir().mkpath(strFolder));
    const QString strTaken = strFolder + QStringLiteral("/02 Chapter 2.mp3");
    QFile taken(strTaken);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("not an MP3");
    taken.close();
    const QString strTokyo = QStringLiteral("03 Chapitre 3 \u2013 \u6771\u4EAC");
    QByteArray log;
    ASSERT_EQ(
        Convert({QStringLiteral("--split-chapters")}, Fixture("chapters.m4b"), out.path(), &log),
        0);
    EXPECT_TRUE(log.contains("Part 1 of 3: 01 Opening.mp3.")) << log.toStdString();
    EXPECT_TRUE(log.contains("Part 2 of 3: 02 Chapter 2 (2).mp3.")) << log.toStdString();
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), QByteArray("not an MP3"));
    taken.close();
    EXPECT_EQ(Mp3sIn(strFolder),
              (QStringList{QStringLiteral("01 Opening.mp3"), QStringLiteral("02 Chapter 2 (2).mp3"),
                           QStringLiteral("02 Chapter 2.mp3"), strTokyo + QStringLiteral(".mp3")}));

    // Every part there: the book is left out.
    ASSERT_EQ(Convert({QStringLiteral("--split-chapters"), QStringLiteral("--skip-existing")},
                      Fixture("chapters.m4b"), out.path(), &log),
              0);
    EXPECT_TRUE(log.contains("skipped " + Fixture("chapters.m4b").toUtf8() + ": " +
                             strFolder.toUtf8() + " exists"))
        << log.toStdString();
    EXPECT_EQ(Mp3sIn(strFolder).size(), 4);

    // One part missing: the book is converted again, beside the parts still there.
    ASSERT_TRUE(QFile::remove(strFolder + QStringLiteral("/01 Opening.mp3")));
    ASSERT_EQ(Convert({QStringLiteral("-q"), QStringLiteral("--split-chapters"),
                       QStringLiteral("--skip-existing")},
                      Fixture("chapters.m4b"), out.path()),
              0);
    EXPECT_EQ(
        Mp3sIn(strFolder),
        (QStringList{QStringLiteral("01 Opening.mp3"), QStringLiteral("02 Chapter 2 (2).mp3"),
                     QStringLiteral("02 Chapter 2 (3).mp3"), QStringLiteral("02 Chapter 2.mp3"),
                     strTokyo + QStringLiteral(" (2).mp3"), strTokyo + QStringLiteral(".mp3")}));
}

} // namespace
