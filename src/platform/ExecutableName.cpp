#include "platform/ExecutableName.h"

#include <QFile>
#include <QFileInfo>

QString ExecutableBaseName()
{
    // Follows /proc/self/exe, so the program file's real name counts.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).completeBaseName();
}
