#include "platform/SystemError.h"

#include <cstring>

QString SystemErrorText(int nError)
{
    return QString::fromLocal8Bit(std::strerror(nError));
}
