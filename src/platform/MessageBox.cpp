/*
 * Keeps the process-wide message box service in an atomic pointer that starts at a stderr printer,
 * so ShowMessageBox works from any thread, even before a front end installs its own.
 */
#include "platform/MessageBox.h"

#include "platform/PathBytes.h"

#include <atomic>
#include <cstdio>

namespace
{

class CStderrMessageBox : public IMessageBoxService
{
public:
    MsgResult Show(const QString &strText, MsgIcon, MsgButtons buttons) override
    {
        std::fprintf(stderr, "%s\n", DisplayPath(strText).toLocal8Bit().constData());
        // A terminal cannot ask, so a question gets No and anything else gets Ok.
        return buttons != MsgButtons::Ok ? MsgResult::No : MsgResult::Ok;
    }
};

CStderrMessageBox g_stderrBox;
std::atomic<IMessageBoxService *> g_pService{&g_stderrBox};

} // namespace

void SetMessageBoxService(IMessageBoxService *pService)
{
    // Passing null restores the stderr printer.
    g_pService.store(pService ? pService : &g_stderrBox);
}

MsgResult ShowMessageBox(const QString &strText, MsgIcon icon, MsgButtons buttons)
{
    return g_pService.load()->Show(strText, icon, buttons);
}
