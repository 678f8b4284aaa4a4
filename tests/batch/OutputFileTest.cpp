#include "batch/BatchSupport.h"
#include "engine/TestPoint.h"
#include "settings/EncoderSettings.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/mount.h>

namespace
{

// Whatever makes a file fail, nothing is left under its name: no truncated MP3, no empty
// reservation, no partial file.
TEST_F(Batch, FailedFileLeavesNothingBehind)
{
    CFakeView view;
    CConvProg prog(&view);
    ASSERT_TRUE(RunFiles({Fixture("truncated.m4a")}, view, prog));
    const QStringList texts = view.LogTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Reading from M4A file failed.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Converting status: ERROR.")));
    EXPECT_EQ(FolderEntries(Out(QString())), QStringList{});
}

// What a killed process leaves is what the disk holds at any moment of a conversion: the final
// name only reserved (empty) and the audio in a clearly marked partial file beside it.
TEST_F(Batch, MidConversionTheFinalNameIsOnlyReserved)
{
    QStringList entries;
    qint64 nReservedSize = -1;
    int nWrites = 0;
    g_testHook = [&](TestPoint point, const QString &) {
        if (point == TestPoint::WritingOutput && ++nWrites == 5) {
            entries = FolderEntries(Out(QString()));
            nReservedSize = QFileInfo(Out(QStringLiteral("short.mp3"))).size();
        }
        return 0;
    };
    CFakeView view;
    CConvProg prog(&view);
    ASSERT_TRUE(RunFiles({Fixture("short.m4a")}, view, prog));
    EXPECT_EQ(entries,
              (QStringList{QStringLiteral("short.mp3"), QStringLiteral("short.mp3.part")}));
    EXPECT_EQ(nReservedSize, 0);
    EXPECT_EQ(FolderEntries(Out(QString())), QStringList{QStringLiteral("short.mp3")});
    EXPECT_TRUE(ProbeMp3(Out(QStringLiteral("short.mp3"))).bInfoTag);
}

TEST_F(Batch, UncreatableMp3SaysWhyAndWhere)
{
    g_testHook = [](TestPoint point, const QString &) {
        return point == TestPoint::CreatingFile ? EACCES : 0;
    };
    CFakeView view;
    CConvProg prog(&view);
    ASSERT_TRUE(RunFiles({Fixture("short.m4a")}, view, prog));
    const QStringList texts = view.LogTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Error creating file %1 (Permission denied)")
                                   .arg(Out(QStringLiteral("short.mp3")))))
        << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Not converted: %1.").arg(Fixture("short.m4a"))));
    EXPECT_EQ(FolderEntries(Out(QString())), QStringList{});
}

struct DiskFullCase {
    const char *name;
    bool bTmpfs; // a real small file system; otherwise the writes are made to fail
};

class DiskFull : public Batch, public ::testing::WithParamInterface<DiskFullCase>
{
};

// A full disk stops the batch with the system's reason, leaves no truncated file, and the log
// says which files were not converted.
TEST_P(DiskFull, LeavesNoTruncatedFileAndSaysWhatWasNotConverted)
{
    ASSERT_TRUE(QDir().mkpath(Out(QString())));
    const QByteArray mountPoint = QFile::encodeName(Out(QString()));
    if (GetParam().bTmpfs) {
        if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=256k") != 0)
            GTEST_SKIP() << "no tmpfs can be mounted here";
    } else {
        int nWrites = 0;
        g_testHook = [nWrites](TestPoint point, const QString &) mutable {
            return point == TestPoint::WritingOutput && ++nWrites > 20 ? ENOSPC : 0;
        };
    }
    {
        CFakeView view;
        CConvProg prog(&view);
        EXPECT_TRUE(RunFiles({Fixture("long60.m4a"), Fixture("short.m4a")}, view, prog));
        const QStringList texts = view.LogTexts();
        EXPECT_TRUE(
            texts.contains(QStringLiteral("Output file write error: %1 (No space left on device)")
                               .arg(Out(QStringLiteral("long60.mp3.part")))))
            << texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Converting status: ERROR.")));
        EXPECT_TRUE(
            texts.contains(QStringLiteral("Not converted: %1.").arg(Fixture("long60.m4a"))));
        EXPECT_TRUE(texts.contains(QStringLiteral("Not converted: %1.").arg(Fixture("short.m4a"))));
        EXPECT_EQ(FolderEntries(Out(QString())), QStringList{});
    }
    if (GetParam().bTmpfs)
        ::umount2(mountPoint.constData(), MNT_DETACH);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiskFull,
                         ::testing::Values(DiskFullCase{"SmallTmpfs", true},
                                           DiskFullCase{"InjectedFailure", false}),
                         [](const auto &param) { return std::string(param.param.name); });

} // namespace
