#include "batch/BatchSupport.h"
#include "engine/DestinationPath.h"
#include "engine/TestPoint.h"
#include "platform/PathBytes.h"
#include "settings/EncoderSettings.h"
#include "support/ByteNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

TEST_F(Batch, UncreatableFolderStopsBeforeTheTask)
{
    Touch(m_dir.filePath(QStringLiteral("file")));
    m_settings.strOutputFolder = m_dir.filePath(QStringLiteral("file/sub")) + QLatin1Char('/');
    CFakeView view;
    CConvProg prog(m_services.job, m_services.counters, &view);
    ASSERT_TRUE(RunFiles({Fixture("short.m4a")}, view, prog));
    EXPECT_EQ(
        view.LogTexts(),
        (QStringList{kSeparator,
                     QStringLiteral("Fail to create folder %1 ! (Not a directory)")
                         .arg(m_dir.filePath(QStringLiteral("file/sub"))),
                     QStringLiteral("Stopped: 0 file(s) converted, 1 failed, 0 not converted.")}));
    EXPECT_FALSE(prog.IsFinished());
}

TEST_F(Batch, TakenNamesGetTheNextFreeNumber)
{
    ASSERT_TRUE(QDir().mkpath(Out(QString())));
    Touch(Out(QStringLiteral("short.mp3")), "one");
    CFakeView view;
    CConvProg prog(m_services.job, m_services.counters, &view);
    ASSERT_TRUE(RunFiles({Fixture("short.m4a"), Fixture("short.m4a")}, view, prog));
    EXPECT_TRUE(view.LogTexts().contains(
        QStringLiteral("Destination: %1.").arg(Out(QStringLiteral("short (2).mp3")))));
    EXPECT_TRUE(view.LogTexts().contains(
        QStringLiteral("Destination: %1.").arg(Out(QStringLiteral("short (3).mp3")))));
    QFile first(Out(QStringLiteral("short.mp3")));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), QByteArray("one"));
    EXPECT_EQ(prog.Tasks()[0].m_strDest, Out(QStringLiteral("short.mp3")));
}

// A name taken by another program while the file is converted moves the file on to the next free
// number, and the log and the window name the file really written.
TEST_F(Batch, NameTakenMeanwhileMovesToTheNextFreeNumber)
{
    ASSERT_TRUE(QDir().mkpath(Out(QString())));
    Touch(Out(QStringLiteral("short.mp3")), "one");
    Touch(Out(QStringLiteral("short (2).mp3")), "two");
    const QString strRaced = Out(QStringLiteral("short (3).mp3"));
    m_services.job.testHook = [&](TestPoint point, const QString &) {
        if (point == TestPoint::CreatingUnnamedFile)
            Touch(strRaced, "three");
        return 0;
    };
    CFakeView view;
    CConvProg prog(m_services.job, m_services.counters, &view);
    ASSERT_TRUE(RunFiles({Fixture("short.m4a")}, view, prog));
    const QString strWritten = Out(QStringLiteral("short (4).mp3"));
    const QStringList texts = view.LogTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Destination: %1.").arg(strRaced)));
    EXPECT_TRUE(texts.contains(QStringLiteral("Saved as %1.").arg(strWritten)))
        << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(view.m_texts[IDC_DESTINATION], strWritten);
    EXPECT_EQ(FolderEntries(Out(QString())),
              (QStringList{QStringLiteral("short (2).mp3"), QStringLiteral("short (3).mp3"),
                           QStringLiteral("short (4).mp3"), QStringLiteral("short.mp3")}));
    QFile raced(strRaced);
    ASSERT_TRUE(raced.open(QIODevice::ReadOnly));
    EXPECT_EQ(raced.readAll(), QByteArray("three"));
    EXPECT_TRUE(ProbeMp3(strWritten).bInfoTag);
}

// Percent signs in a file or folder name are text, never place markers for the name's number.
TEST_F(Batch, PercentSignsInNamesStayAsTheyAre)
{
    m_settings.strOutputFolder = m_dir.filePath(QStringLiteral("out %1")) + QLatin1Char('/');
    const QString strSource = m_dir.filePath(QStringLiteral("a %1 b %2.m4a"));
    ASSERT_TRUE(QFile::copy(Fixture("short.m4a"), strSource));
    CFakeView view;
    CConvProg prog(m_services.job, m_services.counters, &view);
    ASSERT_TRUE(RunFiles({strSource, strSource}, view, prog));
    EXPECT_TRUE(prog.IsFinished()) << view.LogTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(FolderEntries(Out(QString())),
              (QStringList{QStringLiteral("a %1 b %2 (2).mp3"), QStringLiteral("a %1 b %2.mp3")}));
    EXPECT_TRUE(view.LogTexts().contains(
        QStringLiteral("Destination: %1.").arg(Out(QStringLiteral("a %1 b %2 (2).mp3")))));
    EXPECT_EQ(FolderEntries(m_dir.path()),
              (QStringList{QStringLiteral("a %1 b %2.m4a"), QStringLiteral("out %1")}));
}

// A name at the file system's limit still gets its number: the stem gives way.
TEST_F(Batch, LongNamesAreShortenedToFitTheirNumber)
{
    const QString strStem(251, QLatin1Char('x'));
    const QString strSource = m_dir.filePath(strStem + QStringLiteral(".m4a"));
    ASSERT_TRUE(QFile::copy(Fixture("short.m4a"), strSource));
    CFakeView view;
    CConvProg prog(m_services.job, m_services.counters, &view);
    ASSERT_TRUE(RunFiles({strSource, strSource}, view, prog));
    EXPECT_TRUE(prog.IsFinished()) << view.LogTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(FolderEntries(Out(QString())),
              (QStringList{QString(247, QLatin1Char('x')) + QStringLiteral(" (2).mp3"),
                           strStem + QStringLiteral(".mp3")}));
}

struct LongNameCase {
    const char *name;
    QByteArray source; // 255 bytes, the most a name may have, without an extension
    QByteArray mp3;
    QByteArray numbered; // the second file's, shortened further for its number
};

class LongNames : public Batch, public ::testing::WithParamInterface<LongNameCase>
{
};

// ".mp3" after a name at the file system's limit would be too long: the stem gives way by whole
// characters (a byte that is not UTF-8 counts as one), and the log names the file really written.
TEST_P(LongNames, ANameWithoutRoomForItsExtensionIsShortened)
{
    const LongNameCase &c = GetParam();
    ASSERT_EQ(c.source.size(), 255);
    const QByteArray source = PathToBytes(m_dir.path()) + '/' + c.source;
    ASSERT_TRUE(CopyToBytes(Fixture("short.m4a"), source));
    CFakeView view;
    CConvProg prog(m_services.job, m_services.counters, &view);
    ASSERT_TRUE(RunFiles({PathFromBytes(source), PathFromBytes(source)}, view, prog));
    const QStringList texts = view.LogTexts();
    EXPECT_TRUE(prog.IsFinished()) << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(EntryBytes(PathToBytes(Out(QString()))), (QList<QByteArray>{c.numbered, c.mp3}));
    EXPECT_TRUE(texts.contains(QStringLiteral("Saved as %1.").arg(Out(PathFromBytes(c.mp3)))))
        << texts.join(QLatin1Char('\n')).toStdString();
    // A reference reader reaches the MP3 under a plain name.
    const QByteArray plain = PathToBytes(m_dir.filePath(QStringLiteral("plain.mp3")));
    ASSERT_EQ(::symlink((PathToBytes(Out(QString())) + c.mp3).constData(), plain.constData()), 0);
    EXPECT_TRUE(DecodesCleanly(PathFromBytes(plain)));
    // Qt's temporary folder cannot remove names that are not UTF-8.
    for (const QByteArray &name :
         {source, PathToBytes(Out(QString())) + c.mp3, PathToBytes(Out(QString())) + c.numbered})
        ::unlink(name.constData());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongNames,
    ::testing::Values(
        LongNameCase{"Ascii", QByteArray(255, 'x'), QByteArray(251, 'x') + ".mp3",
                     QByteArray(247, 'x') + " (2).mp3"},
        // Two-byte characters: cut before a whole one, one byte short of the limit.
        LongNameCase{"TwoByteCharacters", QByteArray("\xc3\xa9").repeated(127) + 'x',
                     QByteArray("\xc3\xa9").repeated(125) + ".mp3",
                     QByteArray("\xc3\xa9").repeated(123) + " (2).mp3"},
        // Bytes that are not UTF-8 go one by one; the euro sign before them goes whole.
        LongNameCase{"NotUtf8", QByteArray(249, 'a') + "\xe2\x82\xac\xff\xff\xff",
                     QByteArray(249, 'a') + ".mp3", QByteArray(247, 'a') + " (2).mp3"},
        LongNameCase{"NotUtf8ByTheByte", QByteArray(248, 'a') + QByteArray(7, '\xfc'),
                     QByteArray(248, 'a') + QByteArray(3, '\xfc') + ".mp3",
                     QByteArray(247, 'a') + " (2).mp3"}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(DestinationPath, MakeUniquePathCountsFromTwo)
{
    QTemporaryDir dir;
    const QString strSong = dir.filePath(QStringLiteral("Song.mp3"));
    Touch(strSong, "x");
    EXPECT_EQ(MakeUniquePath(strSong), dir.filePath(QStringLiteral("Song (2).mp3")));
    Touch(dir.filePath(QStringLiteral("Song (2).mp3")));
    EXPECT_EQ(MakeUniquePath(strSong), dir.filePath(QStringLiteral("Song (3).mp3")));
    // A folder of that name is taken as well.
    QDir(dir.path()).mkdir(QStringLiteral("Song (3).mp3"));
    EXPECT_EQ(MakeUniquePath(strSong), dir.filePath(QStringLiteral("Song (4).mp3")));
    // Without an extension in the file name, the number goes at the end.
    EXPECT_EQ(MakeUniquePath(QStringLiteral("/no.such.dir/mp3")),
              QStringLiteral("/no.such.dir/mp3 (2)"));
    EXPECT_EQ(MakeUniquePath(QStringLiteral("/no %1 dir/%2 %3.%1")),
              QStringLiteral("/no %1 dir/%2 %3 (2).%1"));
}

// Shortening keeps whole characters: a name of two-byte characters never ends in half of one.
TEST(DestinationPath, NumberedNamesFitTheLimitByWholeCharacters)
{
    QTemporaryDir dir;
    const QString strName = QString(125, QChar(0xE9)) + QStringLiteral("x.mp3"); // 255 bytes
    ASSERT_EQ(strName.toUtf8().size(), 255);
    Touch(dir.filePath(strName));
    const QString strNumbered = QFileInfo(MakeUniquePath(dir.filePath(strName))).fileName();
    EXPECT_EQ(strNumbered, QString(123, QChar(0xE9)) + QStringLiteral(" (2).mp3"));
    EXPECT_LE(strNumbered.toUtf8().size(), 255);
    // The partial file of such a name keeps its extension and its mark.
    EXPECT_EQ(QFileInfo(PathWithSuffix(dir.filePath(strName), QStringLiteral(".part"))).fileName(),
              QString(123, QChar(0xE9)) + QStringLiteral(".mp3.part"));
}

TEST(DestinationPath, CreateFolderTreeMakesEveryParent)
{
    QTemporaryDir dir;
    const QString strDeep = dir.filePath(QStringLiteral("a/b/c"));
    EXPECT_EQ(CreateFolderTree(strDeep), 1);
    EXPECT_TRUE(QFileInfo(strDeep).isDir());
    EXPECT_EQ(CreateFolderTree(strDeep), 1);
    // A failure says why.
    struct Case {
        QString strFolder;
        int nError;
    };
    Touch(dir.filePath(QStringLiteral("f")));
    for (const Case &c :
         {Case{dir.filePath(QStringLiteral("f/g")), ENOTDIR},
          Case{dir.filePath(QStringLiteral("f")), ENOTDIR}, Case{QString(), ENOENT},
          Case{dir.path() + QLatin1Char('/') + QString(5000, QLatin1Char('x')), ENAMETOOLONG}}) {
        int nError = 0;
        EXPECT_EQ(CreateFolderTree(c.strFolder, &nError), 0);
        EXPECT_EQ(nError, c.nError) << c.strFolder.toStdString();
    }
}

} // namespace
