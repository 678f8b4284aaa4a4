/*
 * Resolves the XDG base directories and user-dirs entries from environment variables, with
 * defaults under the home folder. HomeFolder serves the single-folder variables and FolderList the
 * colon-separated search lists. XdgUserDir reads user-dirs.dirs from the config home. A relative
 * value counts as unset everywhere.
 */
#include "platform/KnownFolders.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace
{

// A variable holding one absolute folder, else the default under the home folder.
QString HomeFolder(const char *pszVariable, const char *pszDefault)
{
    const QString strFolder = qEnvironmentVariable(pszVariable);
    // An empty or relative value falls back; XDG_CACHE_HOME="cache" gives the home folder plus
    // "/.cache".
    return QDir::isAbsolutePath(strFolder) ? strFolder
                                           : QDir::homePath() + QLatin1String(pszDefault);
}

QStringList FolderList(const char *pszVariable, const char *pszDefault)
{
    QString strList = qEnvironmentVariable(pszVariable);
    // Only an empty variable takes the default. A list of relative entries alone yields an empty
    // list.
    if (strList.isEmpty())
        strList = QLatin1String(pszDefault);
    QStringList folders;
    // "/a::/b" yields "/a" and "/b"; empty parts are skipped.
    for (const QString &strFolder : strList.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(strFolder))
            folders << strFolder;
    return folders;
}

} // namespace

QString XdgConfigHome()
{
    return HomeFolder("XDG_CONFIG_HOME", "/.config");
}

QString XdgDataHome()
{
    return HomeFolder("XDG_DATA_HOME", "/.local/share");
}

QString XdgCacheHome()
{
    return HomeFolder("XDG_CACHE_HOME", "/.cache");
}

QString XdgRuntimeDir()
{
    const QString strFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // There is no default here, so each caller chooses its own fallback.
    return QDir::isAbsolutePath(strFolder) ? strFolder : QString();
}

QStringList XdgConfigDirs()
{
    return FolderList("XDG_CONFIG_DIRS", "/etc/xdg");
}

QStringList XdgDataDirs()
{
    return FolderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
}

QString XdgUserDir(const QString &strName)
{
    QFile file(XdgConfigHome() + QLatin1String("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Lines read XDG_MUSIC_DIR="$HOME/Music"; only $HOME is expanded, as the format allows.
    static const QRegularExpression line(
        QStringLiteral(R"re(^\s*XDG_(\w+)_DIR\s*=\s*"(.*)"\s*$)re"));
    while (!file.atEnd()) {
        // Each line is trimmed before matching, and the first line naming strName wins, compared
        // case-sensitively ("MUSIC").
        const auto match = line.match(QString::fromUtf8(file.readLine()).trimmed());
        if (!match.hasMatch() || match.captured(1) != strName)
            continue;
        QString strPath = match.captured(2);
        // "$HOME/Music" becomes the home folder plus "/Music". Any other variable stays literal,
        // and a path left relative gives an empty string.
        strPath.replace(QLatin1String("$HOME"), QDir::homePath());
        return QDir::isAbsolutePath(strPath) ? strPath : QString();
    }
    return {};
}
