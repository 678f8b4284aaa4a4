#include "batch/ConvProg.h"
#include "batch/ConversionTask.h"
#include "engine/Engine.h"
#include "platform/SystemError.h"

#include <QFile>
#include <cerrno>

int32_t CConversionTask::CheckSource(const QString &strPath)
{
    std::FILE *pFile = std::fopen(QFile::encodeName(strPath).constData(), "rb");
    if (!pFile) {
        const int nError = errno;
        // The system's text for the failure, at most 1024 characters.
        PostError(QStringLiteral("File Error: %1").arg(SystemErrorText(nError).left(1024)));
        return 0;
    }
    std::fclose(pFile);
    return 1;
}

int32_t CConversionTask::Convert()
{
    g_pCurrentJob = this;
    m_bDecoding = 1;
    g_pConvProg->m_pProcessingThread.Clear();
    g_pConvProg->m_pEncoderThread.Clear();
    if (!CheckSource(m_strSource)) {
        m_bDecoding = 0;
        return 0;
    }
    int32_t nResult = 0;
    try {
        m_pEncoderInput = g_ringProcessed;
        auto pThread = std::make_shared<CWorkerThread>([this] { ProcessingThreadProc(this); });
        g_pConvProg->m_pProcessingThread.Record(pThread);
        pThread->Resume();
        nResult = Decode();
    } catch (...) {
        PostError(QStringLiteral("An error occurred while decoding %1").arg(m_strSource));
        nResult = 0;
    }
    m_bDecoding = 0;
    return nResult;
}

void ProcessingThreadProc(CConversionTask *pJob)
{
    pJob->Process();
}

void EncoderThreadProc(CConversionTask *pJob)
{
    try {
        pJob->Encode();
    } catch (...) {
        PostError(QStringLiteral("An error occurred while encoding %1").arg(pJob->m_strDest));
    }
}
