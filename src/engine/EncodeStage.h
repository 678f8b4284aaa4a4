#pragma once

#include "engine/EncoderModule.h"
#include "engine/EncoderStream.h"
#include "engine/PartialFile.h"
#include "tags/ReplayGain.h"

#include <cstdint>
#include <optional>
#include <vector>

class CConversionContext;

// The last stage of a job, on a thread of its own: reads the job's second ring buffer, encodes it
// with the encoder module and writes the MP3 file, which gets its final name once finished.
class CEncodeStage
{
public:
    explicit CEncodeStage(CConversionContext &job);
    CEncodeStage(const CEncodeStage &) = delete;
    CEncodeStage &operator=(const CEncodeStage &) = delete;

    // 1 when the file was finished, also one cut short by a cancel or an error; 0 when the encoder
    // or the file could not be set up.
    int32_t Encode();

private:
    bool LoadModule();
    bool CreateFile();
    // Reads, converts and encodes chunks until the input ends (true) or the job stops (false).
    bool EncodeChunks(uint32_t nChunk);
    void Finish(bool bComplete);
    void WriteInfoTag(const std::optional<ReplayGain> &gain);
    // The ReplayGain of the whole file, or none: not measured, or nothing to measure (logged).
    std::optional<ReplayGain> MeasuredGain() const;
    void WriteGainFrames(const ReplayGain &gain);
    void LogLoudness(const ReplayGain &gain) const;
    void ReportWriteError();
    void ReportChangedBitrate(uint32_t nAsked) const;

    CConversionContext &m_job;
    EncoderEntryPoints m_be;
    CPartialFile m_out;
    CEncoderStream m_stream;
    std::vector<uint8_t> m_mp3;
    // Samples handed to the encoder, all channels counted.
    uint64_t m_nEncoded = 0;
    // Where the first MP3 frame starts: after the ID3v2 tag.
    uint64_t m_nAudioStart = 0;
    // Where the ID3v2 tag keeps room for the ReplayGain frames.
    uint64_t m_nGainRoomAt = 0;
};

void EncoderThreadProc(CConversionContext *pJob);
