#pragma once

#include "engine/EncoderModule.h"

#include <QString>

// One encoding stream of the encoder module, closed once and released (by its tag call) whatever
// way the encoder leaves.
class CEncoderStream
{
public:
    explicit CEncoderStream(const EncoderEntryPoints &be) : m_be(be) {}
    ~CEncoderStream();
    CEncoderStream(const CEncoderStream &) = delete;
    CEncoderStream &operator=(const CEncoderStream &) = delete;

    // Configures and opens the stream; out: the chunk size (samples, all channels) and the MP3
    // buffer size (bytes).
    BE_ERR Open(BE_CONFIG &config, uint32_t &nChunk, uint32_t &nBufferSize);
    HBE_STREAM Handle() const { return m_hStream; }
    // The bitrate the stream really uses, or 0 when the module cannot tell.
    uint32_t Bitrate() const;
    void Close();
    // Completes the tag of the closed file at strPath and releases the stream.
    void WriteTag(const QString &strPath);

private:
    void Release(const char *pszPath);

    const EncoderEntryPoints &m_be;
    HBE_STREAM m_hStream = nullptr;
    bool m_bOpened = false;
    bool m_bClosed = false;
    bool m_bReleased = false;
};
