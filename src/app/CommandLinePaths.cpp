/*
 * Keeps the arguments after the program name that name an existing path, as cleaned absolute
 * paths.
 */
#include "app/CommandLinePaths.h"

#include <QDir>
#include <QFileInfo>

QStringList CommandLinePaths(const QStringList &arguments)
{
    QStringList paths;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QFileInfo info(arguments[i]);
        if (!arguments[i].isEmpty() && info.exists())
            paths << QDir::cleanPath(info.absoluteFilePath());
    }
    return paths;
}
