/*
 * Writes text in the local 8-bit encoding; messages get the program prefix and DisplayPath
 * escaping.
 */
#include "cli/CliMessage.h"

#include "platform/PathBytes.h"

void Print(std::FILE *pOut, const QString &strText)
{
    std::fputs(strText.toLocal8Bit().constData(), pOut);
}

void PrintMessage(std::FILE *pOut, const QString &strText)
{
    Print(pOut, QStringLiteral("sonwick-cli: ") + DisplayPath(strText) + QLatin1Char('\n'));
}
