// A book's chapters: in its MP3 as ffprobe reads them, unless tags are off, and in --info.
#include "support/Mp4Builder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A book with a chpl box alone, which ffmpeg does not write: the audio of chapters.m4b behind the
// encoder's one-frame edit, and a title whose UTF-16 form is longer than 127 bytes.
QString ListOnlyBook(const QTemporaryDir &dir)
{
    Mp4Layout layout;
    layout.nMovieTimeScale = 1000;
    layout.tracks.push_back(TrackFromFile(FixturePath("chapters.m4b")));
    layout.tracks[0].nTrackId = 1;
    layout.tracks[0].nEditMediaTime = 1024;
    std::string strLong;
    for (int i = 0; i < 70; ++i)
        strLong += "\xE6\x9D\xB1"; // 東
    layout.udta = ChapterListBox({{0, "D\xC3\xA9"
                                      "but"},
                                  {13000000, strLong},
                                  {26000000, "Fin"}});
    const QString strPath = dir.filePath(QStringLiteral("list_only.m4b"));
    WriteFileBytes(strPath.toStdString(), BuildMp4(layout));
    return strPath;
}

struct ChapterCase {
    const char *name;
    const char *pszConfig; // Config.ini, or none
    bool bChapters;        // whether the MP3 has them
};

class CliChapters : public ::testing::TestWithParam<ChapterCase>
{
};

// Each layout gives an MP3 whose chapters ffprobe lists with the source's titles (an empty one
// numbered) and times, within 30 ms; with CopyTags=0 it has none.
TEST_P(CliChapters, ChaptersReachTheMp3)
{
    const ChapterCase &c = GetParam();
    TempConfigHome config;
    if (c.pszConfig) {
        ASSERT_TRUE(config.WriteSettings(c.pszConfig));
    }
    QTemporaryDir in;
    QTemporaryDir out;
    const QString strSource = QLatin1String(c.name) == QLatin1String("list_only.m4b")
                                  ? ListOnlyBook(in)
                                  : Fixture(c.name);
    int nExit = -1;
    RunTool(QStringLiteral(SONWICK_CLI),
            {QStringLiteral("-q"), QStringLiteral("-o"), out.path(), strSource}, &nExit);
    ASSERT_EQ(nExit, 0);
    const QString strMp3 =
        out.filePath(QFileInfo(strSource).completeBaseName() + QStringLiteral(".mp3"));
    ASSERT_TRUE(QFile::exists(strMp3));
    const std::vector<ProbedChapter> source = ProbeChapters(strSource);
    const std::vector<ProbedChapter> mp3 = ProbeChapters(strMp3);
    ASSERT_EQ(source.size(), 3u);
    if (!c.bChapters) {
        EXPECT_TRUE(mp3.empty());
        return;
    }
    ASSERT_EQ(mp3.size(), source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        EXPECT_EQ(mp3[i].strTitle, source[i].strTitle.isEmpty()
                                       ? QStringLiteral("Chapter %1").arg(i + 1)
                                       : source[i].strTitle)
            << i;
        EXPECT_NEAR(mp3[i].dStart, source[i].dStart, 0.03) << i;
        if (i + 1 < source.size()) {
            EXPECT_NEAR(mp3[i].dEnd, source[i].dEnd, 0.03) << i;
        }
    }
    // A source's last chapter may end nowhere (a chpl box gives starts alone): the MP3's ends
    // with its audio, within the last AAC frame (46 ms at 22.05 kHz), which the decoder gives
    // whole at these files' doubled rate.
    const Mp3Facts facts = ProbeMp3(strMp3);
    ASSERT_GT(facts.nRate, 0u);
    EXPECT_NEAR(mp3.back().dEnd, double(facts.nSamplesPerChannel) / facts.nRate, 1024.0 / 22050);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliChapters,
                         ::testing::Values(ChapterCase{"chapters.m4b", nullptr, true},
                                           ChapterCase{"chapters_track.m4b", nullptr, true},
                                           ChapterCase{"list_only.m4b", nullptr, true},
                                           ChapterCase{"chapters.m4b", "[MP3]\nCopyTags=0\n",
                                                       false}),
                         [](const auto &param) {
                             std::string strName = param.param.name;
                             strName = strName.substr(0, strName.find('.'));
                             return strName + (param.param.bChapters ? "" : "_CopyTags0");
                         });

// --info counts each file's chapters in a last column; -v adds a line per chapter under its file:
// its start and title, as ffprobe finds them in the source.
TEST(CliChapters, InfoCountsAndListsThem)
{
    TempConfigHome config;
    for (const bool bVerbose : {false, true}) {
        QStringList args = {QStringLiteral("--info"), Fixture("chapters.m4b"),
                            Fixture("stereo44.m4a")};
        if (bVerbose)
            args.prepend(QStringLiteral("-v"));
        int nExit = -1;
        const QStringList lines =
            QString::fromUtf8(RunTool(QStringLiteral(SONWICK_CLI), args, &nExit))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(nExit, 0);
        QStringList expected = {
            QStringLiteral("Name\tPath\tType\tSize(MB)\tLast Modified\tDuration\t"
                           "Frequency\tChannel\tChapters")};
        const std::vector<ProbedChapter> chapters = ProbeChapters(Fixture("chapters.m4b"));
        ASSERT_EQ(lines.size(), bVerbose ? 3 + qsizetype(chapters.size()) : 3);
        EXPECT_EQ(lines[0], expected[0]);
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("chapters.m4b\t")))
            << lines[1].toStdString();
        EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\t3"))) << lines[1].toStdString();
        EXPECT_TRUE(lines.last().startsWith(QStringLiteral("stereo44.m4a\t")));
        EXPECT_TRUE(lines.last().endsWith(QStringLiteral("\t0"))) << lines.last().toStdString();
        for (size_t i = 0; bVerbose && i < chapters.size(); ++i) {
            const auto nMs = qint64(chapters[i].dStart * 1000 + 0.5);
            const QString strTitle = chapters[i].strTitle.isEmpty()
                                         ? QStringLiteral("Chapter %1").arg(i + 1)
                                         : chapters[i].strTitle;
            EXPECT_EQ(lines[qsizetype(i) + 2],
                      QStringLiteral("\t%1:%2:%3.%4\t")
                              .arg(nMs / 3600000, 2, 10, QLatin1Char('0'))
                              .arg(nMs / 60000 % 60, 2, 10, QLatin1Char('0'))
                              .arg(nMs / 1000 % 60, 2, 10, QLatin1Char('0'))
                              .arg(nMs % 1000, 3, 10, QLatin1Char('0')) +
                          strTitle);
        }
    }
}

} // namespace
