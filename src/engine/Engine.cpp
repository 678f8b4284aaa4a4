#include "engine/Engine.h"

#include "batch/ConvProg.h"
#include "platform/ConvEvents.h"

#include <QCoreApplication>

SampleRing *g_ringDecoded = nullptr;
SampleRing *g_ringProcessed = nullptr;
CConversionTask *g_pCurrentJob = nullptr;

void PostLog(const QString &strText, int nSeverity)
{
    if (g_pConvProg)
        QCoreApplication::postEvent(g_pConvProg, new ConvLogEvent(strText, nSeverity));
}

void PostError(const QString &strText)
{
    PostLog(strText, LogError);
    if (g_pConvProg)
        g_pConvProg->m_bRunning.store(0);
}

bool IsRunning()
{
    return g_pConvProg && g_pConvProg->m_bRunning.load() != 0;
}
