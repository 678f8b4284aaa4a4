/*
 * Mounts a FUSE file system under a temporary folder and unmounts it on destruction, keeping in
 * m_strFailure the first reason a step failed. The constructor checks /dev/fuse and fusermount,
 * then either formats a FAT image and mounts it with fusefat or binds a subfolder onto the mount
 * point with bindfs. Each tool goes through Run, which returns empty on success or the tool's name
 * and stderr. m_bMounted is set only when every step succeeded, and only then does the destructor
 * unmount.
 */
#include "support/FuseMount.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Large enough for a few short MP3 files, small enough to be made at once.
constexpr qint64 kFatImageBytes = 16 * 1024 * 1024;

// Returns 0 when stat fails.
dev_t DeviceOf(const QString &strPath)
{
    struct stat st {
    };
    return ::stat(QFile::encodeName(strPath).constData(), &st) == 0 ? st.st_dev : 0;
}

} // namespace

FuseMount::FuseMount(Kind kind)
{
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        m_strFailure = QStringLiteral("/dev/fuse cannot be opened");
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("fusermount")).isEmpty()) {
        m_strFailure = QStringLiteral("no fusermount");
        return;
    }
    QDir(m_dir.path()).mkpath(QStringLiteral("mount"));
    if (kind == Kind::Fat) {
        const QString strImage = m_dir.filePath(QStringLiteral("fat.img"));
        QFile image(strImage);
        if (!image.open(QIODevice::WriteOnly) || !image.resize(kFatImageBytes)) {
            m_strFailure = QStringLiteral("no room for a FAT image");
            return;
        }
        image.close();
        m_strFailure = Run(QStringLiteral("mkfs.vfat"), {strImage});
        if (m_strFailure.isEmpty())
            m_strFailure = Run(QStringLiteral("fusefat"),
                               {QStringLiteral("-o"), QStringLiteral("rw+"), strImage, Path()});
    } else {
        QDir(m_dir.path()).mkpath(QStringLiteral("bound"));
        m_strFailure =
            Run(QStringLiteral("bindfs"), {m_dir.filePath(QStringLiteral("bound")), Path()});
    }
    // A real mount gives the mount point a device number other than its parent folder's; equal
    // numbers mean the tool exited cleanly without mounting.
    if (m_strFailure.isEmpty() && DeviceOf(Path()) == DeviceOf(m_dir.path()))
        m_strFailure = QStringLiteral("the mount did not take place");
    m_bMounted = m_strFailure.isEmpty();
}

FuseMount::~FuseMount()
{
    if (!m_bMounted)
        return;
    // A file still open on it (a failed test's) would refuse a plain unmount.
    if (!Run(QStringLiteral("fusermount"), {QStringLiteral("-u"), Path()}).isEmpty())
        Run(QStringLiteral("fusermount"), {QStringLiteral("-u"), QStringLiteral("-z"), Path()});
}

QString FuseMount::Run(const QString &strProgram, const QStringList &arguments)
{
    // Looks on PATH first, then in /usr/sbin and /sbin, which PATH may leave out.
    QString strPath = QStandardPaths::findExecutable(strProgram);
    if (strPath.isEmpty())
        strPath = QStandardPaths::findExecutable(
            strProgram, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (strPath.isEmpty())
        return QStringLiteral("no %1 (scripts/setup installs it)").arg(strProgram);
    // Files rather than pipes: the FUSE programs go into the background once mounted and write
    // on long after this returns.
    const QString strErrors = m_dir.filePath(QStringLiteral("errors"));
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(strErrors);
    process.start(strPath, arguments);
    // A tool still running after 60 seconds, one that crashed and one with a non-zero exit all
    // count as failures.
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
        process.exitCode() == 0)
        return {};
    QFile errors(strErrors);
    // Every Run writes the same errors file and each start truncates it, so it holds only this
    // tool's output.
    errors.open(QIODevice::ReadOnly);
    return QStringLiteral("%1 failed: %2")
        .arg(strProgram, QString::fromLocal8Bit(errors.readAll()).trimmed());
}
