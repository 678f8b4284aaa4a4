#pragma once

#include "engine/EncoderModule.h"

#include <QString>
#include <cstdint>
#include <vector>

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
    // The tag frame of the closed stream, which takes the place of its first MP3 frame; empty
    // when the stream has none. Only of a module with beGetInfoTag; false when it fails.
    bool TagFrame(std::vector<uint8_t> &frame) const;
    // Has the module complete the tag of the closed file at strPath itself and releases the
    // stream; false when the module reports that it could not.
    bool WriteTag(const QString &strPath);

private:
    BE_ERR Release(const char *pszPath);

    const EncoderEntryPoints &m_be;
    HBE_STREAM m_hStream = nullptr;
    bool m_bOpened = false;
    bool m_bClosed = false;
    bool m_bReleased = false;
};
