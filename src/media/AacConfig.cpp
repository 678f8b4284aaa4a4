/*
 * Reads the few fields of an AAC AudioSpecificConfig whose coded values the decoder does not
 * report, and wraps the FAAD2 and mp4ff calls that open a decoder and fetch a track's
 * configuration. ParseAacCodedLayout drives a BitReader, which reads the most significant bit
 * first, through the object type, sampling rate and channel configuration, and for SBR or PS
 * object types through the extension rate as well. FrameLength then combines FAAD2's parsed
 * configuration with that layout to tell how many samples per channel one frame yields.
 */
#include "media/AacConfig.h"

#include <cstdlib>

namespace
{

constexpr uint32_t kSampleRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                     22050, 16000, 12000, 11025, 8000,  7350};
constexpr uint32_t kObjectTypeSbr = 5;
constexpr uint32_t kObjectTypePs = 29;

class BitReader
{
public:
    BitReader(const unsigned char *p, uint32_t n) : m_p(p), m_nBits(uint64_t(n) * 8) {}
    bool Ok() const { return m_bOk; }
    // Bits are read most significant first and may cross byte boundaries. Reading past the end
    // returns 0 and sets Ok to false for good, so callers need to check only once, at the end. For
    // example, reading 5 bits from the byte 0x12 gives 2.
    uint32_t Bits(unsigned n)
    {
        uint32_t v = 0;
        for (unsigned i = 0; i < n; ++i) {
            if (m_nPos >= m_nBits) {
                m_bOk = false;
                return 0;
            }
            v = (v << 1) | ((m_p[m_nPos / 8] >> (7 - m_nPos % 8)) & 1u);
            ++m_nPos;
        }
        return v;
    }

private:
    const unsigned char *m_p;
    uint64_t m_nBits;
    uint64_t m_nPos = 0;
    bool m_bOk = true;
};

uint32_t ReadObjectType(BitReader &bits)
{
    const uint32_t n = bits.Bits(5);
    // Object type 31 is an escape: the type is then 32 plus a further six bits.
    return n == 31 ? 32 + bits.Bits(6) : n;
}

// Channel configurations 1 to 6 code as many channels; 7 codes 7.1, eight channels. 0 leaves the
// count to a program config element, and the rest are reserved.
uint32_t ChannelsOfConfiguration(uint32_t nConfiguration)
{
    if (nConfiguration == 7)
        return 8;
    return nConfiguration <= 6 ? nConfiguration : 0;
}

uint32_t ReadSampleRate(BitReader &bits)
{
    const uint32_t nIndex = bits.Bits(4);
    // Index 15 codes the rate explicitly in 24 bits. Indexes 13 and 14 fall outside the table and
    // give 0.
    if (nIndex == 15)
        return bits.Bits(24);
    return nIndex < std::size(kSampleRates) ? kSampleRates[nIndex] : 0;
}

} // namespace

bool ParseAacCodedLayout(const unsigned char *pConfig, uint32_t nSize, AacCodedLayout &layout)
{
    BitReader bits(pConfig, nSize);
    const uint32_t nObjectType = ReadObjectType(bits);
    layout.nRate = ReadSampleRate(bits);
    layout.nChannels = ChannelsOfConfiguration(bits.Bits(4));
    // Object types 5 and 29 carry an extension sampling rate right after the channel
    // configuration, and that rate replaces the core rate.
    layout.bExplicitSbr = nObjectType == kObjectTypeSbr || nObjectType == kObjectTypePs;
    if (layout.bExplicitSbr)
        layout.nRate = ReadSampleRate(bits);
    // A configuration too short for any one of its fields fails as a whole.
    return bits.Ok();
}

int32_t FindAacTrack(mp4ff_t *pMp4)
{
    const int32_t nTracks = mp4ff_total_tracks(pMp4);
    for (int32_t i = 0; i < nTracks; ++i) {
        uint32_t nSize = 0;
        const ConfigBuffer config = GetDecoderConfig(pMp4, i, nSize);
        if (!config)
            continue;
        mp4AudioSpecificConfig asc{};
        // The first track that FAAD2 can parse wins. Tracks without a configuration are skipped.
        if (NeAACDecAudioSpecificConfig(config.get(), nSize, &asc) >= 0)
            return i;
    }
    return -1;
}

uint32_t FrameLength(const mp4AudioSpecificConfig &asc, uint32_t nReportedRate,
                     const AacCodedLayout &layout)
{
    const uint32_t nBase = asc.frameLengthFlag == 1 ? 960 : 1024;
    // A 22050 Hz core that the decoder reports at 44100 Hz gives 2 * 1024 = 2048. The nRate check
    // keeps an unknown coded rate of 0 from matching a reported rate of 0.
    const bool bDoubled =
        asc.sbr_present_flag == 1 || (layout.nRate != 0 && nReportedRate == 2 * layout.nRate);
    return bDoubled ? 2 * nBase : nBase;
}

AacDecoderHandle OpenAacDecoder()
{
    AacDecoderHandle hDecoder(NeAACDecOpen());
    if (!hDecoder)
        return hDecoder;
    NeAACDecConfigurationPtr pConfig = NeAACDecGetCurrentConfiguration(hDecoder.get());
    pConfig->outputFormat = FAAD_FMT_DOUBLE;
    // Zero keeps every coded channel instead of folding multichannel audio down to stereo.
    pConfig->downMatrix = 0;
    NeAACDecSetConfiguration(hDecoder.get(), pConfig);
    return hDecoder;
}

ConfigBuffer GetDecoderConfig(mp4ff_t *pMp4, int32_t nTrack, uint32_t &nSize)
{
    unsigned char *pBuffer = nullptr;
    // The size is reset first so that a failed lookup leaves a size of zero beside the null
    // buffer.
    nSize = 0;
    mp4ff_get_decoder_config(pMp4, nTrack, &pBuffer, &nSize);
    return ConfigBuffer(pBuffer);
}
