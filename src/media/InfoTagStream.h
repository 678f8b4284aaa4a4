#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Counts the audio frames of an MP3 file as they are written after its Info frame, so that the
// Info frame can then describe the stream the file really holds (joined from several encoders'
// parts, say) without the frames being kept.
class CInfoTagStream
{
public:
    // One whole audio frame, in file order.
    void AddFrame(const uint8_t *p, size_t n);

    // Rewrites a LAME Info frame for the frames added and nSamples samples per channel of audio:
    // the frame and byte counts, the table of contents, the encoder padding (its delay stays),
    // the music length and check sum, and last the frame's own check sum. False, with the frame
    // untouched, when it is not a LAME Info frame, or the counts do not fit into its fields: more
    // than 4 GiB, or a padding that is negative or above 4095 samples.
    bool Rewrite(std::vector<uint8_t> &infoFrame, uint64_t nSamples) const;

private:
    std::vector<uint16_t> m_frameSizes; // a Layer III frame has at most 1441 bytes
    uint64_t m_nBytes = 0;
    uint16_t m_nMusicCrc = 0;
};
