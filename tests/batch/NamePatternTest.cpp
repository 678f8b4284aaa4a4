#include "batch/NamePattern.h"
#include "batch/TaskPlanner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

TrackTags Tagged()
{
    TrackTags tags;
    tags.strArtist = QStringLiteral("Café ÄÖÜ 東京");
    tags.strAlbumArtist = QStringLiteral("Various");
    tags.strAlbum = QStringLiteral("Live");
    tags.strTitle = QStringLiteral("Song");
    tags.nTrack = 3;
    tags.nDisc = 2;
    tags.strDate = QStringLiteral("2019-05-03T07:00:00Z");
    tags.strGenre = QStringLiteral("Rock");
    return tags;
}

TrackTags With(TrackTags tags, QString TrackTags::*pField, const QString &strValue)
{
    tags.*pField = strValue;
    return tags;
}

} // namespace

// Each field in its place, the fallbacks of missing tags, and values that could leave their place
// (a "/", control characters, "." and "..", spaces) kept inside their own name.
TEST(NamePattern, FieldsFallbacksAndValuesKeptInTheirPlace)
{
    const struct {
        const char *pszPattern;
        TrackTags tags;
        const char *pszExpected;
        bool bFatSafe = false;
    } cases[] = {
        {"%artist%/%album%/%track% %title%", Tagged(), "Café ÄÖÜ 東京/Live/03 Song"},
        {"%albumartist% - %year% - %genre% - %disc%-%track% %name%", Tagged(),
         "Various - 2019 - Rock - 2-03 stem"},
        {"%artist%/%album%/%track% %title%", TrackTags{}, "Unknown Artist/Unknown Album/stem"},
        {"%albumartist%/%artist%", With(TrackTags{}, &TrackTags::strArtist, QStringLiteral("A")),
         "A/A"},
        {"%disc%-%track%. %title%", With(TrackTags{}, &TrackTags::strTitle, QStringLiteral("T")),
         "T"},
        {"%artist%/%title%", With(Tagged(), &TrackTags::strTitle, QStringLiteral("AC/DC: Live?")),
         "Café ÄÖÜ 東京/AC_DC: Live?"},
        {"%album%/%title%", With(Tagged(), &TrackTags::strAlbum, QStringLiteral("..")), "__/Song"},
        {"../%album%/./%title%", With(Tagged(), &TrackTags::strTitle, QStringLiteral("  a\tb\n  ")),
         "__/Live/_/a_b_"},
        {"/%title%", With(Tagged(), &TrackTags::strTitle, QString::fromUtf8("x\0y", 3)), "x_y"},
        {"%title%/", Tagged(), "Song/stem"},
        {"%folder%%title% %unknown% 100%", Tagged(), "sub/dir/Song %unknown% 100%"},
        {"%artist%/%title%",
         With(Tagged(), &TrackTags::strTitle, QStringLiteral("a<b>c:d\"e|f?g*h. ")),
         "Café ÄÖÜ 東京/a_b_c_d_e_f_g_h", true},
        {"%title%/%album%", With(Tagged(), &TrackTags::strTitle, QStringLiteral("con")),
         "con_/Live", true},
        {"%album%.%title%", With(Tagged(), &TrackTags::strAlbum, QStringLiteral("COM1")),
         "COM1_.Song", true},
        {"%title%", With(Tagged(), &TrackTags::strTitle, QStringLiteral("con")), "con"},
    };
    for (const auto &c : cases) {
        const NameFields fields{c.tags, QStringLiteral("stem"), QStringLiteral("sub/dir/")};
        EXPECT_EQ(ExpandNamePattern(QString::fromUtf8(c.pszPattern), fields, c.bFatSafe),
                  QString::fromUtf8(c.pszExpected))
            << c.pszPattern;
    }
}

// Names are cut to 255 bytes of UTF-8 at a character boundary, the file name leaving room for
// " (2).mp3"; a folder name made only of a long value is cut to the full limit.
TEST(NamePattern, LongNamesAreCutAtACharacterBoundary)
{
    NameFields fields{Tagged(), QStringLiteral("stem"), QString()};
    fields.tags.strAlbum = QStringLiteral("a") + QString(200, QChar(0x00E9));  // 401 bytes
    fields.tags.strTitle = QString::fromUtf8("\xF0\x9F\x8E\xB5").repeated(80); // 320 bytes
    const QStringList names =
        ExpandNamePattern(QStringLiteral("%album%/%title%"), fields, false).split(QLatin1Char('/'));
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[0].toUtf8().size(), 255);
    EXPECT_EQ(names[1].toUtf8().size(), 244); // 61 four-byte characters of the 247 bytes allowed
    EXPECT_TRUE(names[1].isValidUtf16());
}

// Keeping the folder structure puts the pattern's path below the kept subfolder, unless the
// pattern places the subfolder itself; without a pattern the MP3 is named after its source.
TEST(NamePattern, KeptFoldersGoInFrontUnlessThePatternPlacesThem)
{
    EncoderSettings settings;
    FileListEntry entry;
    entry.strSubfolder = QStringLiteral("sub/dir/");
    const struct {
        const char *pszPattern;
        bool bKeepFolders;
        const char *pszExpected;
    } cases[] = {
        {"", false, "Track 1.mp3"},
        {"", true, "sub/dir/Track 1.mp3"},
        {"%track% %title%", false, "03 Song.mp3"},
        {"%track% %title%", true, "sub/dir/03 Song.mp3"},
        {"%artist%/%folder%%title%", true, "Café ÄÖÜ 東京/sub/dir/Song.mp3"},
        {"%folder%%title%", false, "sub/dir/Song.mp3"},
    };
    for (const auto &c : cases) {
        settings.strNamePattern = QString::fromUtf8(c.pszPattern);
        settings.bKeepFolders = c.bKeepFolders;
        EXPECT_EQ(PlannedMp3Path(settings, QStringLiteral("Track 1.m4a"), entry, Tagged()),
                  QString::fromUtf8(c.pszExpected))
            << c.pszPattern << ' ' << c.bKeepFolders;
    }
}
