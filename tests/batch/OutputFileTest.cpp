#include "batch/BatchSupport.h"
#include "engine/TestPoint.h"
#include "settings/EncoderSettings.h"
#include "support/FuseMount.h"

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
    CConvProg prog(m_services.job, m_services.counters, &view);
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
    m_services.job.testHook = [&](TestPoint point, const QString &) {
        if (point == TestPoint::WritingOutput && ++nWrites == 5)
            entries = QDir(Out(QString()))
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        return 0;
    };
    CFakeView view;
    CConvProg prog(m_services.job, m_services.counters, &view);
    ASSERT_TRUE(RunFiles({Fixture("short.m4a")}, view, prog));
    EXPECT_EQ(entries, QStringList{});
    EXPECT_EQ(FolderEntries(Out(QString())), QStringList{QStringLiteral("short.mp3")});
    EXPECT_TRUE(ProbeMp3(Out(QStringLiteral("short.mp3"))).bInfoTag);
}

struct LeftoverCase {
    const char *name;
    const char *pszEarlier; // a hidden partial file of short.mp3 that an earlier run left
    bool bHeldByAnotherRun;
    QStringList whileWriting; // the hidden files while short.mp3 is written
};

class Leftovers : public Batch, public ::testing::WithParamInterface<LeftoverCase>
{
};

// Without unnamed files the audio goes into a hidden partial file, locked while it is written. A
// leftover of a killed run, which nobody holds locked, is removed with a log line, a numbered one
// (a second writer's of the same name) too; one that another run holds locked is left alone, and
// so is another name's.
TEST_P(Leftovers, WithoutUnnamedFilesAHiddenLockedPartialFileIsWritten)
{
    const LeftoverCase &c = GetParam();
    ASSERT_TRUE(QDir().mkpath(Out(QString())));
    const QString strEarlier = Out(QLatin1String(c.pszEarlier));
    Touch(strEarlier, "audio of an earlier run");
    const QString strOtherName = QStringLiteral(".shorter.mp3 (2).part");
    Touch(Out(strOtherName), "another name's");
    QFile earlier(strEarlier);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    if (c.bHeldByAnotherRun) {
        ASSERT_EQ(::flock(earlier.handle(), LOCK_EX), 0);
    }
    QStringList entries;
    int nWrites = 0;
    m_services.job.testHook = [&](TestPoint point, const QString &) {
        if (point == TestPoint::CreatingUnnamedFile)
            return EOPNOTSUPP;
        if (point == TestPoint::WritingOutput && ++nWrites == 5)
            entries = QDir(Out(QString())).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        return 0;
    };
    CFakeView view;
    CConvProg prog(m_services.job, m_services.counters, &view);
    ASSERT_TRUE(RunFiles({Fixture("short.m4a")}, view, prog));
    earlier.close();
    m_services.job.testHook = nullptr;
    const bool bRemoved = view.LogTexts().contains(
        QStringLiteral("Removed %1, a partial file left by an earlier run.").arg(strEarlier));
    EXPECT_EQ(bRemoved, !c.bHeldByAnotherRun)
        << view.LogTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(entries, c.whileWriting + QStringList{strOtherName});
    QStringList after{strOtherName, QStringLiteral("short.mp3")};
    if (c.bHeldByAnotherRun)
        after.prepend(strEarlier.mid(Out(QString()).size()));
    EXPECT_EQ(QDir(Out(QString())).entryList(QDir::Files | QDir::Hidden, QDir::Name), after);
    EXPECT_TRUE(DecodesCleanly(Out(QStringLiteral("short.mp3"))));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Leftovers,
    ::testing::Values(
        LeftoverCase{"Leftover", ".short.mp3.part", false, {QStringLiteral(".short.mp3.part")}},
        LeftoverCase{"HeldByAnotherRun",
                     ".short.mp3.part",
                     true,
                     {QStringLiteral(".short.mp3 (2).part"), QStringLiteral(".short.mp3.part")}},
        // A second writer's, with a gap before it: the writer of (2) has finished meanwhile.
        LeftoverCase{
            "NumberedLeftover", ".short.mp3 (3).part", false, {QStringLiteral(".short.mp3.part")}}),
    [](const auto &param) { return std::string(param.param.name); });

struct FuseCase {
    const char *name;
    FuseMount::Kind kind;
};

class FuseOutput : public Batch, public ::testing::WithParamInterface<FuseCase>
{
};

// FUSE mounts (FAT sticks, phones, remote folders) have no unnamed files, so the audio goes into
// the hidden partial file; nor a rename that refuses a taken name, so the finished file gets its
// name by a hard link where there are hard links (bindfs) and by a check and rename under the
// folder's lock where there are none (FAT). A name another program took meanwhile stays its own.
TEST_P(FuseOutput, TheFinishedFileGetsAFreeName)
{
    const FuseMount mount(GetParam().kind);
    if (!mount.Failure().isEmpty())
        GTEST_SKIP() << "no FUSE mount: " << mount.Failure().toStdString();
    m_settings.strOutputFolder = mount.Path() + QLatin1Char('/');
    const QString strTaken = Out(QStringLiteral("short.mp3"));
    QStringList entries;
    int nWrites = 0;
    m_services.job.testHook = [&](TestPoint point, const QString &) {
        if (point == TestPoint::CreatingUnnamedFile)
            Touch(strTaken, "taken meanwhile");
        if (point == TestPoint::WritingOutput && ++nWrites == 5)
            entries = FolderEntries(Out(QString()));
        return 0;
    };
    CFakeView view;
    CConvProg prog(m_services.job, m_services.counters, &view);
    ASSERT_TRUE(RunFiles({Fixture("short.m4a")}, view, prog));
    m_services.job.testHook = nullptr;
    const QStringList texts = view.LogTexts();
    const QString strWritten = Out(QStringLiteral("short (2).mp3"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Saved as %1.").arg(strWritten)))
        << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(entries,
              (QStringList{QStringLiteral(".short.mp3.part"), QStringLiteral("short.mp3")}));
    EXPECT_EQ(FolderEntries(Out(QString())),
              (QStringList{QStringLiteral("short (2).mp3"), QStringLiteral("short.mp3")}));
    QFile taken(strTaken);
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), QByteArray("taken meanwhile"));
    EXPECT_TRUE(DecodesCleanly(strWritten));
}

INSTANTIATE_TEST_SUITE_P(Cases, FuseOutput,
                         ::testing::Values(FuseCase{"Fat", FuseMount::Kind::Fat},
                                           FuseCase{"Bind", FuseMount::Kind::Bind}),
                         [](const auto &param) { return std::string(param.param.name); });

TEST_F(Batch, UncreatableMp3SaysWhyAndWhere)
{
    m_services.job.testHook = [](TestPoint point, const QString &) {
        return point == TestPoint::CreatingUnnamedFile ? EACCES : 0;
    };
    CFakeView view;
    CConvProg prog(m_services.job, m_services.counters, &view);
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
        m_services.job.testHook = [nWrites](TestPoint point, const QString &) mutable {
            return point == TestPoint::WritingOutput && ++nWrites > 20 ? ENOSPC : 0;
        };
    }
    {
        CFakeView view;
        CConvProg prog(m_services.job, m_services.counters, &view);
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
