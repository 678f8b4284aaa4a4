#pragma once

#include "platform/MessageBox.h"

#include <QString>

// The core's message boxes as the command line's messages: one PrintMessage line on stderr each,
// questions answered No.
class CCliMessageBox : public IMessageBoxService
{
public:
    MsgResult Show(const QString &strText, MsgIcon icon, MsgButtons buttons) override;
};
