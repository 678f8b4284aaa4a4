#pragma once

#include <QString>

// A text as a terminal may show it: control characters, which a file name may hold and which a
// terminal would obey (a line feed, an escape sequence), are written as C escapes such as "\n",
// "\t" or "\x1b", and so is each byte of a name that is not UTF-8 ("\xfc"). Everything else is
// kept.
QString EscapeControlChars(const QString &strText);
