#include "platform/KnownFolders.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

QString XdgConfigHome()
{
    const QString strConfig = qEnvironmentVariable("XDG_CONFIG_HOME");
    return QDir::isAbsolutePath(strConfig) ? strConfig
                                           : QDir::homePath() + QLatin1String("/.config");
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
        const auto match = line.match(QString::fromUtf8(file.readLine()).trimmed());
        if (!match.hasMatch() || match.captured(1) != strName)
            continue;
        QString strPath = match.captured(2);
        strPath.replace(QLatin1String("$HOME"), QDir::homePath());
        return QDir::isAbsolutePath(strPath) ? strPath : QString();
    }
    return {};
}
