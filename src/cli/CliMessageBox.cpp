/*
 * Prints each box as a message; any box but Ok answers No.
 */
#include "cli/CliMessageBox.h"

#include "cli/CliMessage.h"

MsgResult CCliMessageBox::Show(const QString &strText, MsgIcon, MsgButtons buttons)
{
    PrintMessage(stderr, strText);
    return buttons != MsgButtons::Ok ? MsgResult::No : MsgResult::Ok;
}
