#include "batch/ConversionTask.h"
#include "engine/AacStreamDecoder.h"
#include "engine/Engine.h"
#include "mp4ff/Mp4Stream.h"
#include "platform/ConvEvents.h"

#include <QFile>
#include <chrono>
#include <thread>

namespace
{

// The job's side of decoding: samples into g_ringDecoded, reports to the progress window.
class CRingSink : public IDecodeSink
{
public:
    bool Put(const int32_t *pSamples, uint32_t n) override
    {
        while (g_ringDecoded->FreeSpace() < n) {
            if (!IsRunning())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!IsRunning())
            return false;
        g_ringDecoded->Write(pSamples, n);
        return true;
    }
    bool Running() override { return IsRunning(); }
    void Warn(const QString &strText) override { PostLog(strText, LogWarning); }
    void Fail(const QString &strText) override { PostError(strText); }
};

} // namespace

int32_t CConversionTask::Decode()
{
    const FileHandle file(std::fopen(QFile::encodeName(m_strSource).constData(), "rb"));
    if (!file) {
        PostError(QStringLiteral("Error : could not open file : %1").arg(m_strSource));
        return 0;
    }
    mp4ff_callback_t callbacks = FileCallbacks(file.get());
    CRingSink sink;
    return DecodeAacStream(callbacks, m_strSource, m_nSourceChannels, sink);
}
