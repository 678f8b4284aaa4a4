#pragma once

#include "platform/UrlOpener.h"

// Opens addresses with the desktop's services, after making sure an application handles the
// address's scheme at all (the desktop's own call cannot tell that failure from others).
class CQtUrlOpener : public IUrlOpener
{
public:
    int OpenUrl(const QString &strAddress) override;
};
