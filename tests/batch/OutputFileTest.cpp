#include "batch/BatchSupport.h"
#include "engine/TestPoint.h"
#include "settings/EncoderSettings.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/file.h>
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

// What a killed process leaves is what the disk holds at any moment of a conversion: nothing,
// since the audio goes into an unnamed file until it is finished.
TEST_F(Batch, MidConversionNothingIsInTheOutputFolder)
{
    QStringList entries{QStringLiteral("not looked at")};
    int nWrites = 0;
    g_testHook = [&](TestPoint point, const QString &) {
        if (point == TestPoint::WritingOutput && ++nWrites == 5)
            entries = QDir(Out(QString()))
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        return 0;
    };
    CFakeView view;
    CConvProg prog(&view);
    ASSERT_TRUE(RunFiles({Fixture("short.m4a")}, view, prog));
    EXPECT_EQ(entries, QStringList{});
    EXPECT_EQ(FolderEntries(Out(QString())), QStringList{QStringLiteral("short.mp3")});
    EXPECT_TRUE(ProbeMp3(Out(QStringLiteral("short.mp3"))).bInfoTag);
}

// Without unnamed files the audio goes into a hidden partial file, locked while it is written. A
// leftover of a killed run, which nobody holds locked, is removed with a log line; one that another
// run holds locked is left alone.
TEST_F(Batch, WithoutUnnamedFilesAHiddenLockedPartialFileIsWritten)
{
    for (const bool bHeldByAnotherRun : {false, true}) {
        QDir(Out(QString())).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(Out(QString())));
        const QString strEarlier = Out(QStringLiteral(".short.mp3.part"));
        Touch(strEarlier, "audio of an earlier run");
        QFile earlier(strEarlier);
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        if (bHeldByAnotherRun) {
            ASSERT_EQ(::flock(earlier.handle(), LOCK_EX), 0);
        }
        QStringList entries;
        int nWrites = 0;
        g_testHook = [&](TestPoint point, const QString &) {
            if (point == TestPoint::CreatingUnnamedFile)
                return EOPNOTSUPP;
            if (point == TestPoint::WritingOutput && ++nWrites == 5)
                entries = QDir(Out(QString())).entryList(QDir::Files | QDir::Hidden, QDir::Name);
            return 0;
        };
        CFakeView view;
        CConvProg prog(&view);
        ASSERT_TRUE(RunFiles({Fixture("short.m4a")}, view, prog));
        earlier.close();
        const QString strRemoved =
            QStringLiteral("Removed %1, a partial file left by an earlier run.").arg(strEarlier);
        const QStringList after =
            QDir(Out(QString())).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        if (bHeldByAnotherRun) {
            EXPECT_FALSE(view.LogTexts().contains(strRemoved));
            EXPECT_EQ(entries, (QStringList{QStringLiteral(".short.mp3 (2).part"),
                                            QStringLiteral(".short.mp3.part")}));
            EXPECT_EQ(after, (QStringList{QStringLiteral(".short.mp3.part"),
                                          QStringLiteral("short.mp3")}));
        } else {
            EXPECT_TRUE(view.LogTexts().contains(strRemoved));
            EXPECT_EQ(entries, QStringList{QStringLiteral(".short.mp3.part")});
            EXPECT_EQ(after, QStringList{QStringLiteral("short.mp3")});
        }
        EXPECT_TRUE(DecodesCleanly(Out(QStringLiteral("short.mp3"))));
        g_testHook = nullptr;
    }
}

TEST_F(Batch, UncreatableMp3SaysWhyAndWhere)
{
    g_testHook = [](TestPoint point, const QString &) {
        return point == TestPoint::CreatingUnnamedFile ? EACCES : 0;
    };
    CFakeView view;
    CConvProg prog(&view);
    ASSERT_TRUE(RunFiles({Fixture("short.m4a")}, view, prog));
    const QStringList texts = view.LogTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Error creating file %1 (Permission denied)")
                                   .arg(Out(QStringLiteral("short.mp3")))))
        << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(texts.back(),
              QStringLiteral("Stopped: 0 file(s) converted, 1 failed, 0 not converted."));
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
                               .arg(Out(QStringLiteral("long60.mp3")))))
            << texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Converting status: ERROR.")));
        // The full disk is said once; the failed file is counted as failed, the other as not
        // converted.
        EXPECT_EQ(texts.filter(QStringLiteral("No space left on device")).size(), 1)
            << texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(
            texts.contains(QStringLiteral("Not converted: %1.").arg(Fixture("long60.m4a"))));
        EXPECT_TRUE(texts.contains(QStringLiteral("Not converted: %1.").arg(Fixture("short.m4a"))));
        EXPECT_EQ(texts.back(),
                  QStringLiteral("Stopped: 0 file(s) converted, 1 failed, 1 not converted."));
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
