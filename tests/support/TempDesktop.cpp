/*
 * Builds an XDG desktop inside a temporary folder: the constructor points the configuration and
 * data variables at "<temp>/config-user", "<temp>/config-system", "<temp>/data-user" and
 * "<temp>/data-system". The ScopedEnvironment member puts the old values back when the object
 * goes. The writers create their folders on demand and ignore a file that cannot be opened.
 */
#include "support/TempDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempDesktop::TempDesktop()
{
    m_environment.Set("XDG_CONFIG_HOME", Folder("config", User));
    m_environment.Set("XDG_CONFIG_DIRS", Folder("config", System));
    m_environment.Set("XDG_DATA_HOME", Folder("data", User));
    m_environment.Set("XDG_DATA_DIRS", Folder("data", System));
    m_environment.Unset("XDG_CURRENT_DESKTOP");
}

QString TempDesktop::Folder(const char *pszKind, Level level) const
{
    // For example, Folder("data", System) gives "<temp>/data-system".
    return m_dir.path() + QLatin1Char('/') + QLatin1String(pszKind) +
           (level == User ? QLatin1String("-user") : QLatin1String("-system"));
}

QString TempDesktop::Entry(const QString &strExec, const QString &strMimeTypes)
{
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=App\nExec=") + strExec +
           QStringLiteral("\nMimeType=") + strMimeTypes + QLatin1Char('\n');
}

void TempDesktop::AddApplication(const QString &strRelativePath, const QString &strEntry,
                                 Level level)
{
    const QString strPath =
        Folder("data", level) + QStringLiteral("/applications/") + strRelativePath;
    // The relative path may name subfolders, so every folder above the file is created first.
    QDir().mkpath(QFileInfo(strPath).path());
    QFile file(strPath);
    if (file.open(QIODevice::WriteOnly))
        file.write(strEntry.toUtf8());
}

void TempDesktop::WriteMimeApps(const QString &strText, Level level, const QString &strFileName)
{
    const QString strFolder = Folder("config", level);
    QDir().mkpath(strFolder);
    QFile file(strFolder + QLatin1Char('/') + strFileName);
    if (file.open(QIODevice::WriteOnly))
        file.write(strText.toUtf8());
}
