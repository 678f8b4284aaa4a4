#pragma once

#include <QString>

// The system's text for an error number.
QString SystemErrorText(int nError);
