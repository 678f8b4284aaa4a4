#include "engine/DecodeStage.h"

#include "engine/AacStreamDecoder.h"
#include "engine/ConversionContext.h"
#include "engine/LogSeverity.h"
#include "mp4ff/Mp4Stream.h"

#include <chrono>
#include <thread>

int32_t CDecodeStage::Decode()
{
    // The file the job checked; its name may point to something else by now.
    DescriptorStream source{m_job.SourceDescriptor()};
    mp4ff_callback_t callbacks = DescriptorCallbacks(&source);
    const CConversionTask &task = m_job.m_task;
    return DecodeAacStream(callbacks, task.m_strSource, task.m_nSourceChannels, *this,
                           task.m_segment.nDecodeFrom, task.m_segment.nDecodeTo);
}

bool CDecodeStage::Put(const int32_t *pSamples, uint32_t n)
{
    SampleRing &ring = *m_job.m_pDecoded;
    while (ring.FreeSpace() < n) {
        if (!m_job.IsRunning())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!m_job.IsRunning())
        return false;
    ring.Write(pSamples, n);
    return true;
}

bool CDecodeStage::Running()
{
    return m_job.IsRunning();
}

void CDecodeStage::Warn(const QString &strText)
{
    m_job.Log(strText, LogWarning);
}

void CDecodeStage::DamagedAudio(const QString &strWarning)
{
    // A failed file leaves no MP3 file whose silence there would be to tell of.
    if (m_job.m_bFailed.load())
        return;
    m_job.m_bDamagedAudio = 1;
    m_job.Log(strWarning, LogWarning);
}

void CDecodeStage::Fail(const QString &strText)
{
    m_job.Fail(strText);
}
