/*
 * Convert clears both stage thread records, checks that the source opens, points the encoder's
 * input at the processed buffer, starts the processing thread and decodes on the calling thread.
 * An exception while decoding, or in the encoder thread, fails the job with a message that names
 * the source or the destination.
 */
#include "engine/ConversionContext.h"
#include "platform/PathBytes.h"
#include "platform/SystemError.h"

#include <cerrno>

int32_t CConversionContext::CheckSource(const QString &strPath)
{
    std::FILE *pFile = std::fopen(PathToBytes(strPath).constData(), "rb");
    if (!pFile) {
        // The error number is read at once, before building the message can change errno.
        const int nError = errno;
        // The system's text for the failure, at most 1024 characters.
        Fail(QStringLiteral("File Error: %1").arg(SystemErrorText(nError).left(1024)));
        return 0;
    }
    std::fclose(pFile);
    return 1;
}

int32_t CConversionContext::Convert()
{
    m_task.m_bDecoding = 1;
    m_pProcessingThread.Clear();
    m_pEncoderThread.Clear();
    if (!CheckSource(m_task.m_strSource)) {
        m_task.m_bDecoding = 0;
        return 0;
    }
    int32_t nResult = 0;
    try {
        m_task.m_pEncoderInput = m_pProcessed;
        auto pThread = std::make_shared<CWorkerThread>([this] { ProcessingThreadProc(this); });
        m_pProcessingThread.Record(pThread);
        pThread->Resume();
        nResult = Decode();
    } catch (...) {
        Fail(QStringLiteral("An error occurred while decoding %1").arg(m_task.m_strSource));
        nResult = 0;
    }
    // The flag is cleared on every way out, as it is after the failed check, the caught exception
    // included.
    m_task.m_bDecoding = 0;
    return nResult;
}

void ProcessingThreadProc(CConversionContext *pJob)
{
    pJob->Process();
}

void EncoderThreadProc(CConversionContext *pJob)
{
    try {
        pJob->Encode();
    } catch (...) {
        pJob->Fail(
            QStringLiteral("An error occurred while encoding %1").arg(pJob->m_task.m_strDest));
    }
}
