#pragma once

#include <QString>
#include <cstdio>

// Writes a text as it stands, in the terminal's encoding.
void Print(std::FILE *pOut, const QString &strText);
// Writes "sonwick-cli: " and the text as one line, with the control characters of any name in it
// escaped.
void PrintMessage(std::FILE *pOut, const QString &strText);
