#include "cli/CliMessage.h"

#include "platform/TerminalText.h"

void Print(std::FILE *pOut, const QString &strText)
{
    std::fputs(strText.toLocal8Bit().constData(), pOut);
}

void PrintMessage(std::FILE *pOut, const QString &strText)
{
    Print(pOut, QStringLiteral("sonwick-cli: ") + EscapeControlChars(strText) + QLatin1Char('\n'));
}
