#include "engine/Engine.h"

#include "batch/ConvProg.h"
#include "platform/ConvEvents.h"
#include "platform/MessageTarget.h"

SampleRing *g_ringDecoded = nullptr;
SampleRing *g_ringProcessed = nullptr;
CConversionTask *g_pCurrentJob = nullptr;

void PostLog(const QString &strText, int nSeverity)
{
    if (g_pConvProg)
        PostMessage<ConvLogEvent>(g_pConvProg, strText, nSeverity);
}

void PostError(const QString &strText)
{
    PostLog(strText, LogError);
    if (g_pConvProg) {
        g_pConvProg->m_bFailed.store(1);
        g_pConvProg->m_bRunning.store(0);
    }
}

bool IsRunning()
{
    return g_pConvProg && g_pConvProg->m_bRunning.load() != 0;
}
