#pragma once

#include <QString>

enum class MsgIcon { Error, Warning, Question, Information };
// YesNoDefaultNo asks a question whose careless answer would cost something: Enter answers No.
enum class MsgButtons { Ok, YesNo, YesNoDefaultNo };
enum class MsgResult { Ok, Yes, No };

// Shows message boxes for whichever front end runs: the GUI on its user-interface thread (the
// caller waits for the answer), the terminal on stderr. Callable from any thread. Each front end's
// start builds one and hands it to what shows boxes.
class IMessageBoxService
{
public:
    virtual ~IMessageBoxService() = default;
    virtual MsgResult Show(const QString &strText, MsgIcon icon, MsgButtons buttons) = 0;
};

// A box shown through the service: an error with an OK button unless said otherwise.
inline MsgResult ShowMessageBox(IMessageBoxService &service, const QString &strText,
                                MsgIcon icon = MsgIcon::Error, MsgButtons buttons = MsgButtons::Ok)
{
    return service.Show(strText, icon, buttons);
}
