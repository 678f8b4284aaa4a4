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

MsgResult CCliMessageBox::Show(const QString &strText, MsgIcon, MsgButtons buttons)
{
    PrintMessage(stderr, strText);
    return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
}
