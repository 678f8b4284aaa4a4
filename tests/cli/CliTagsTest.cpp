// Tags on the command line: on by default, off with --no-tags for one run or with CopyTags=0 in
// Config.ini for good.
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Each case gives the Config.ini text written before the run (none when null), whether --no-tags
// is passed, and whether the MP3 should carry tags.
struct TagsCase {
    const char *pszConfig; // Config.ini, or none
    bool bNoTags;
    bool bTagged;
};

class CliTags : public ::testing::TestWithParam<TagsCase>
{
};

TEST_P(CliTags, TagsFollowTheOptionAndTheSettings)
{
    const TagsCase &c = GetParam();
    TempConfigHome config;
    if (c.pszConfig) {
        ASSERT_TRUE(config.WriteSettings(c.pszConfig));
    }
    QTemporaryDir out;
    // Without ReplayGain, whose frames would make a tag of their own (CliReplayGainTest.cpp).
    QStringList args = {QStringLiteral("-q"), QStringLiteral("--no-replaygain"),
                        QStringLiteral("-o"), out.path()};
    if (c.bNoTags)
        args << QStringLiteral("--no-tags");
    int nExit = -1;
    // RunTool stores the program's exit status in nExit, which starts at -1 so that a run that
    // leaves it unset fails the check.
    RunTool(QStringLiteral(SONWICK_CLI), args << Fixture("tagged.m4a"), &nExit);
    EXPECT_EQ(nExit, 0);
    QFile mp3(out.filePath(QStringLiteral("tagged.mp3")));
    ASSERT_TRUE(mp3.open(QIODevice::ReadOnly));
    // A tagged MP3 begins with an ID3 header, so the first three bytes read "ID3" exactly when
    // tags were written.
    EXPECT_EQ(mp3.read(3) == "ID3", c.bTagged);
    const QString strTitle = QString::fromUtf8(
        RunTool(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format_tags=title"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), mp3.fileName()})
            .trimmed());
    // With csv=p=0 ffprobe prints only the title's value; an untagged file gives an empty line,
    // which trims to an empty string.
    EXPECT_EQ(strTitle, c.bTagged ? QStringLiteral("Ä é 日本") : QString());
}

// The table shows that --no-tags wins even over copytags=1, and that CopyTags=yes leaves tags on.
INSTANTIATE_TEST_SUITE_P(Cases, CliTags,
                         ::testing::Values(TagsCase{nullptr, false, true},
                                           TagsCase{nullptr, true, false},
                                           TagsCase{"[MP3]\nCopyTags=0\n", false, false},
                                           TagsCase{"[mp3]\ncopytags=1\n", true, false},
                                           TagsCase{"[MP3]\nCopyTags=yes\n", false, true}));

} // namespace
