// Frame headers of each MPEG version read as the standard lays them out, and bytes that are not a
// Layer III header, or too few, give nothing.
#include "media/Mp3FrameHeader.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

// One case's frame bytes and the header fields they must parse to: nRate in Hz, nBitrate in
// kbit/s, nFrameSize in bytes, nSamples per frame, and nMainDataAt as the byte offset where main
// data begins.
struct HeaderCase {
    const char *pszName;
    std::vector<uint8_t> bytes; // header, then the first side information bytes
    MpegVersion version;
    uint32_t nRate, nBitrate, nFrameSize, nSamples, nMainDataAt;
    bool bCrc;
};

// The fixture holds nothing; it exists only so each HeaderCase runs as its own named test.
class Mp3Header : public ::testing::TestWithParam<HeaderCase>
{
};

// Each case is parsed from a buffer of exactly its frame length, and every field of the result
// must match the case.
TEST_P(Mp3Header, ReadsTheFields)
{
    const HeaderCase &c = GetParam();
    std::vector<uint8_t> bytes = c.bytes;
    // The case lists only the header and a few side information bytes, so the buffer is
    // zero-filled to the full frame size.
    bytes.resize(c.nFrameSize);
    const std::optional<Mp3FrameHeader> header = ParseMp3FrameHeader(bytes.data(), bytes.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->version, c.version);
    EXPECT_EQ(header->nSampleRate, c.nRate);
    EXPECT_EQ(header->nBitrate, c.nBitrate);
    EXPECT_EQ(header->nFrameSize, c.nFrameSize);
    EXPECT_EQ(header->nSamples, c.nSamples);
    EXPECT_EQ(header->nMainDataAt, c.nMainDataAt);
    EXPECT_EQ(header->bCrc, c.bCrc);
}

INSTANTIATE_TEST_SUITE_P(Cases, Mp3Header,
                         ::testing::Values(
                             // 128 kbit/s, 44.1 kHz, joint stereo.
                             HeaderCase{"Mpeg1",
                                        {0xFF, 0xFB, 0x90, 0x64, 0xAB, 0x80},
                                        MpegVersion::Mpeg1,
                                        44100,
                                        128,
                                        417,
                                        1152,
                                        36,
                                        false},
                             // The same padded, with a check sum after the header.
                             HeaderCase{"Mpeg1PaddedWithCrc",
                                        {0xFF, 0xFA, 0x92, 0x64, 0, 0, 0xFF, 0xFF},
                                        MpegVersion::Mpeg1,
                                        44100,
                                        128,
                                        418,
                                        1152,
                                        38,
                                        true},
                             // 320 kbit/s, 48 kHz, stereo.
                             HeaderCase{"Mpeg1At48k",
                                        {0xFF, 0xFB, 0xE4, 0x00, 0x00, 0x00},
                                        MpegVersion::Mpeg1,
                                        48000,
                                        320,
                                        960,
                                        1152,
                                        36,
                                        false},
                             // 32 kbit/s, 16 kHz, mono.
                             HeaderCase{"Mpeg2",
                                        {0xFF, 0xF3, 0x48, 0xC4, 0xFF},
                                        MpegVersion::Mpeg2,
                                        16000,
                                        32,
                                        144,
                                        576,
                                        13,
                                        false},
                             // 64 kbit/s, 22.05 kHz, padded, joint stereo.
                             HeaderCase{"Mpeg2At22050",
                                        {0xFF, 0xF3, 0x82, 0x44, 0x12},
                                        MpegVersion::Mpeg2,
                                        22050,
                                        64,
                                        209,
                                        576,
                                        21,
                                        false},
                             // 8 kbit/s, 8 kHz, mono.
                             HeaderCase{"Mpeg25",
                                        {0xFF, 0xE3, 0x18, 0xC4, 0x07},
                                        MpegVersion::Mpeg25,
                                        8000,
                                        8,
                                        72,
                                        576,
                                        13,
                                        false}),
                         [](const ::testing::TestParamInfo<HeaderCase> &param) {
                             // Each instantiated test is named after its case's pszName.
                             return std::string(param.param.pszName);
                         });

TEST(Mp3HeaderGarbage, GivesNothing)
{
    // Each entry breaks one field of an otherwise valid MPEG-1 header in its second or third byte,
    // or is one byte too short to hold a header.
    const std::vector<std::vector<uint8_t>> cases = {
        {0x00, 0x00, 0x00, 0x00}, // no sync
        {0xFF, 0xFB, 0x90},       // cut short
        {0xFF, 0xEB, 0x90, 0x64}, // reserved version
        {0xFF, 0xFD, 0x90, 0x64}, // Layer II
        {0xFF, 0xFF, 0x90, 0x64}, // Layer I
        {0xFF, 0xF9, 0x90, 0x64}, // reserved layer
        {0xFF, 0xFB, 0x00, 0x64}, // free format
        {0xFF, 0xFB, 0xF0, 0x64}, // forbidden bitrate
        {0xFF, 0xFB, 0x9C, 0x64}, // reserved rate
    };
    // The first two bytes are streamed as ints so a failure shows which case it was.
    for (const std::vector<uint8_t> &bytes : cases)
        EXPECT_FALSE(ParseMp3FrameHeader(bytes.data(), bytes.size()))
            << int(bytes[0]) << ' ' << int(bytes[1]);
    // A null pointer with zero length must also give nothing rather than be read.
    EXPECT_FALSE(ParseMp3FrameHeader(nullptr, 0));
}

} // namespace
