#include "platform/SystemError.h"

#include <cstring>

QString SystemErrorText(int nError)
{
    // Stage threads report failures too, so the thread-safe form: GNU strerror_r returns the text.
    char szBuffer[256];
    return QString::fromLocal8Bit(strerror_r(nError, szBuffer, sizeof szBuffer));
}
