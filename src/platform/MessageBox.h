#pragma once

#include <QString>

enum class MsgIcon { Error, Warning, Question, Information };
// YesNoDefaultNo asks a question whose careless answer would cost something: Enter answers No.
enum class MsgButtons { Ok, YesNo, YesNoDefaultNo };
enum class MsgResult { Ok, Yes, No };

// Shows message boxes for whichever front end runs: the GUI on its user-interface thread (the
// caller waits for the answer), the terminal on stderr. Callable from any thread.
class IMessageBoxService
{
public:
    virtual ~IMessageBoxService() = default;
    virtual MsgResult Show(const QString &strText, MsgIcon icon, MsgButtons buttons) = 0;
};

// The service in use; null restores the default, which prints to stderr and answers No to
// questions.
void SetMessageBoxService(IMessageBoxService *pService);
MsgResult ShowMessageBox(const QString &strText, MsgIcon icon = MsgIcon::Error,
                         MsgButtons buttons = MsgButtons::Ok);
