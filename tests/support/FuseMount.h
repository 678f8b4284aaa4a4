#pragma once

#include <QString>
#include <QTemporaryDir>

// A file system mounted through FUSE in a temporary folder for as long as the object lives: a FAT
// image (mkfs.vfat, fusefat), which has neither unnamed files nor hard links nor a rename that
// refuses a taken name, or a folder bound through bindfs, which has hard links but no unnamed
// files and no such rename either. Tests that need one skip where it cannot be had.
class FuseMount
{
public:
    enum class Kind { Fat, Bind };

    explicit FuseMount(Kind kind);
    ~FuseMount();
    FuseMount(const FuseMount &) = delete;
    FuseMount &operator=(const FuseMount &) = delete;

    // Why nothing was mounted (no /dev/fuse, no fusermount, a tool missing, the mount refused);
    // empty when Path() is mounted.
    const QString &Failure() const { return m_strFailure; }
    // The mount point, without a trailing "/".
    QString Path() const { return m_dir.filePath(QStringLiteral("mount")); }

private:
    QString Run(const QString &strProgram, const QStringList &arguments);

    QTemporaryDir m_dir;
    QString m_strFailure;
    bool m_bMounted = false;
};
