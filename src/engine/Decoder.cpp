/*
 * Decodes the job's source on the calling thread. It opens the source by its name and hands the
 * stream decoder callbacks that read that file, along with a sink that writes the samples into the
 * context's first ring buffer. The file is closed when Decode returns. The sink waits for room in
 * 1 ms sleeps and gives up once the job stops.
 */
#include "engine/AacStreamDecoder.h"
#include "engine/ConversionContext.h"
#include "engine/LogSeverity.h"
#include "mp4ff/Mp4Stream.h"
#include "platform/FileHandle.h"
#include "platform/PathBytes.h"

#include <chrono>
#include <thread>

namespace
{

// The job's side of decoding: samples into the context's first buffer, reports through it.
class CRingSink : public IDecodeSink
{
public:
    explicit CRingSink(CConversionContext &job) : m_job(job) {}
    bool Put(const int32_t *pSamples, uint32_t n) override
    {
        SampleRing &ring = *m_job.m_pDecoded;
        while (ring.FreeSpace() < n) {
            if (!m_job.IsRunning())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The job is checked again after the wait, since it can stop while room is found; a
        // stopped job takes no more samples.
        if (!m_job.IsRunning())
            return false;
        ring.Write(pSamples, n);
        return true;
    }
    bool Running() override { return m_job.IsRunning(); }
    void Warn(const QString &strText) override { m_job.Log(strText, LogWarning); }
    void Fail(const QString &strText) override { m_job.Fail(strText); }

private:
    CConversionContext &m_job;
};

} // namespace

int32_t CConversionContext::Decode()
{
    const FileHandle file(std::fopen(PathToBytes(m_task.m_strSource).constData(), "rb"));
    if (!file) {
        Fail(QStringLiteral("Error : could not open file : %1").arg(m_task.m_strSource));
        return 0;
    }
    mp4ff_callback_t callbacks = FileCallbacks(file.get());
    CRingSink sink(*this);
    return DecodeAacStream(callbacks, m_task.m_strSource, m_task.m_nSourceChannels, sink);
}
