#pragma once

#include "batch/ConvProgView.h"

#include <QString>
#include <cstdint>

// A new row of a batch's log: numbered after every row the process has logged (rows are numbered
// across batches), with the local time.
LogRow NumberLogRow(const QString &strText, int nSeverity);
// The number of the newest row of the process.
int32_t LogRowsNumbered();
