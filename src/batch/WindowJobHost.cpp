#include "batch/WindowJobHost.h"

#include "batch/ConvProg.h"
#include "platform/ConvEvents.h"
#include "platform/MessageTarget.h"

void CWindowJobHost::Log(const CConversionContext &, const QString &strText, int nSeverity)
{
    PostMessage<ConvLogEvent>(&m_prog, strText, nSeverity);
}

void CWindowJobHost::Progress(const CConversionContext &job)
{
    PostMessage<ConvProgressEvent>(&m_prog, job.FilePercent(), job.BatchPercent());
}

void CWindowJobHost::FinalProgress(const CConversionContext &job)
{
    // Sent, so that the window has shown the file's last figures before the runner goes on.
    SendMessageAndWait(&m_prog,
                       std::make_unique<ConvProgressEvent>(job.FilePercent(), job.BatchPercent()),
                       [&job] { return job.IsRunning(); });
}

void CWindowJobHost::Failed(const CConversionContext &)
{
    m_prog.m_bFailed = 1;
    m_prog.m_bRunning = 0;
}
