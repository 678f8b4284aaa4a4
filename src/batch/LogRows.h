#pragma once

#include "batch/ConvProgView.h"
#include "platform/Colour.h"

#include <QString>
#include <cstdint>

// A new row of a batch's log: numbered after every row the process has logged (rows are numbered
// across batches), with the local time.
LogRow NumberLogRow(const QString &strText, int nSeverity);
// The number of the newest row of the process.
int32_t LogRowsNumbered();
// A row's text colour by its severity (0 information, 1 warning, 2 error), nDefault for others.
uint32_t LogTextColour(int nSeverity, uint32_t nDefault);
// Rows alternate between two backgrounds.
uint32_t LogRowBackground(int nRow);
