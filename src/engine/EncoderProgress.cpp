/*
 * Turns the progress counters of the file and the batch into two percentages and hands them to the
 * progress window. They are posted without waiting while encoding, and sent and waited for at the
 * end of a file.
 */
#include "engine/EncoderProgress.h"

#include "batch/ConvProg.h"
#include "engine/Engine.h"
#include "platform/ConvEvents.h"
#include "platform/MessageTarget.h"

namespace
{

struct Percentages {
    float fFile;
    float fBatch;
};

Percentages CurrentPercentages(const CConversionTask &job)
{
    const CConvProg &prog = *g_pConvProg;
    // An empty plan has nothing to measure against; it shows 0 rather than a division by zero.
    const auto percent = [](uint64_t nDone, uint64_t nTotal) {
        // Computed in double so that large sample counts keep their precision: 441000 done of
        // 882000 gives 50.
        return nTotal ? float(double(nDone) * 100.0 / double(nTotal)) : 0.0f;
    };
    return {percent(prog.m_nFileDone.load(), job.m_nTotalSamples),
            percent(prog.m_nOverallDone.load(), prog.m_nOverallTotal.load())};
}

} // namespace

void PostProgress(const CConversionTask &job)
{
    const Percentages p = CurrentPercentages(job);
    PostMessage<ConvProgressEvent>(g_pConvProg, p.fFile, p.fBatch);
}

void SendFinalProgress(const CConversionTask &job)
{
    const Percentages p = CurrentPercentages(job);
    SendMessageAndWait(g_pConvProg, std::make_unique<ConvProgressEvent>(p.fFile, p.fBatch),
                       IsRunning);
}
