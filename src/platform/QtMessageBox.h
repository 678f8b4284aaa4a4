#pragma once

#include "platform/MessageBox.h"

#include <QObject>

// Message boxes as dialogs, on top of the active modal window when there is one. A call from
// another thread waits until the user-interface thread has shown the box and the user has
// answered. Create it on the user-interface thread.
class CQtMessageBox : public QObject, public IMessageBoxService
{
public:
    MsgResult Show(const QString &strText, MsgIcon icon, MsgButtons buttons) override;
};
