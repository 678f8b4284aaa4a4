#pragma once

#include "platform/MessageBox.h"

#include <QObject>
#include <memory>

class QMessageBox;
class QWidget;

// Message boxes as dialogs, on top of the active modal window when there is one. A call from
// another thread waits until the user-interface thread has shown the box and the user has
// answered. Create it on the user-interface thread.
class CQtMessageBox : public QObject, public IMessageBoxService
{
public:
    MsgResult Show(const QString &strText, MsgIcon icon, MsgButtons buttons) override;
};

// The box the service shows, not yet shown: for pictures of the windows that ask.
std::unique_ptr<QMessageBox> CreateMessageBox(const QString &strText, MsgIcon icon,
                                              MsgButtons buttons, QWidget *pParent = nullptr);
