#pragma once

#include "batch/ConvProgView.h"
#include "platform/Colour.h"

#include <QString>
#include <atomic>
#include <cstdint>

// The numbers of a log's rows, which go on across the batches of one program run: its start keeps
// one and lends it to every batch's log. Usable from any thread.
class CLogLineCounter
{
public:
    // A new row: numbered after every row counted before, with the local time.
    LogRow NumberRow(const QString &strText, int nSeverity);
    // The number of the newest row.
    int32_t Count() const { return m_nLines.load(); }

private:
    std::atomic<int32_t> m_nLines{0};
};

// A row's text colour by its severity (0 information, 1 warning, 2 error), nDefault for others.
uint32_t LogTextColour(int nSeverity, uint32_t nDefault);
// Rows alternate between two backgrounds.
uint32_t LogRowBackground(int nRow);
