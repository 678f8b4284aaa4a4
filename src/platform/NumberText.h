#pragma once

#include <QString>

// A number as the windows show it: with the given decimals, or with negative decimals as "%f"
// without its trailing zeros and point (2.5, 3).
QString NumberText(double dValue, int nDecimals);
