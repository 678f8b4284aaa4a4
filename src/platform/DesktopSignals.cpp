/*
 * Holds the one desktop-signals service in use; installing null restores a do-nothing one, so
 * DesktopSignals() always has an object.
 */
#include "platform/DesktopSignals.h"

namespace
{

class CNoDesktopSignals : public IDesktopSignals
{
public:
    void ShowNotice(const QString &, const QString &) override {}
    void ShowLauncherProgress(double, bool) override {}
};

CNoDesktopSignals g_none;
IDesktopSignals *g_pService = &g_none;

} // namespace

void SetDesktopSignals(IDesktopSignals *pService)
{
    g_pService = pService ? pService : &g_none;
}

IDesktopSignals &DesktopSignals()
{
    return *g_pService;
}
