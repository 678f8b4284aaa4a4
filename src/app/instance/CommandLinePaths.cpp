/*
 * Turns each argument after the first into an absolute path and keeps the ones that exist, in
 * command-line order.
 */
#include "app/instance/CommandLinePaths.h"

#include "platform/PathStatus.h"

QStringList CommandLinePaths(const QStringList &arguments)
{
    QStringList paths;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString strPath = AbsolutePath(arguments[i]);
        if (!arguments[i].isEmpty() && PathExists(strPath))
            paths << strPath;
    }
    return paths;
}
