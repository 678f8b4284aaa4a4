#pragma once

#include "engine/EncoderModule.h"
#include "engine/EncoderStream.h"
#include "engine/FrameKeeper.h"
#include "engine/PartialFile.h"
#include "tags/ReplayGain.h"
#include "tags/TrackTags.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CConversionContext;

// The last stage of a job, on a thread of its own: reads the job's second ring buffer, encodes it
// with the encoder module and writes the MP3 file, which gets its final name once finished. A
// source split into parts gets one MP3 per part, each with an encoder of its own that is flushed
// at the part's last sample, so that the parts play one after another without a gap.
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
    // Creates the MP3 file of part nPart (the only file where there are no parts), writes its
    // tag and opens its encoder; false when the job failed.
    bool StartFile(size_t nPart);
    bool CreateFile(const QString &strDest);
    // Reads, converts and encodes chunks until the input ends (true) or the job stops (false).
    bool EncodeChunks();
    // Encodes n samples (all channels); false when the encoder failed.
    bool EncodeSamples(const int32_t *pSamples, uint32_t n);
    // Sample frames encoded of the segment's own span: those its kept MP3 frames hold.
    uint64_t OwnEncodedSamples() const;
    // Samples (all channels) still to go into the current part, or UINT64_MAX for the last one.
    uint64_t SamplesLeftInPart() const;
    // Flushes the current file's encoder and gives the file its name (one cut short by a
    // cancel where bComplete is false); a failed job's file is removed.
    void FinishFile(bool bComplete);
    void Finish(bool bComplete);
    void WriteInfoTag(const std::optional<ReplayGain> &gain);
    // The ReplayGain of the whole file, or none: not measured, or nothing to measure (logged).
    std::optional<ReplayGain> MeasuredGain() const;
    void WriteGainFrames(const ReplayGain &gain);
    // Hands a finished file of an album to its album, which names it once the album is measured;
    // false, with the file still here, when the file has no album or nothing to join it with.
    bool HoldForAlbum(const std::optional<ReplayGain> &gain);
    void LogLoudness(const ReplayGain &gain) const;
    // Writes what the encoder put out: all of it, or a segment's own frames.
    void WriteEncoded(const uint8_t *p, uint32_t n);
    // Appends the frames of the file's other segments as each ends; whether the file is whole.
    bool JoinSegments(bool bComplete);
    void ReportWriteError();
    void ReportChangedBitrate(uint32_t nAsked) const;

    CConversionContext &m_job;
    EncoderEntryPoints m_be;
    BE_CONFIG m_config{};
    std::optional<TrackTags> m_bookTags;
    // The file being written and its encoder.
    std::unique_ptr<CPartialFile> m_pOut;
    std::unique_ptr<CEncoderStream> m_pStream;
    // Where the file is encoded in segments, the frames this encoder's segment keeps.
    std::optional<CFrameKeeper> m_keeper;
    // The audio frames of the file, counted for its Info frame where it is joined from segments,
    // and the sample frames they hold.
    CInfoTagStream m_fileFrames;
    uint64_t m_nKeptSamples = 0;
    std::vector<uint8_t> m_kept;
    uint32_t m_nChunk = 0;
    std::vector<uint8_t> m_mp3;
    // A chunk's channels as the encoder takes them.
    std::vector<float> m_left;
    std::vector<float> m_right;
    // The part being written; 0 where there are no parts.
    size_t m_nPart = 0;
    // Samples handed to the encoder, all channels counted: of the whole source, of the file.
    uint64_t m_nEncoded = 0;
    uint64_t m_nFileEncoded = 0;
    // Where the first MP3 frame of the file starts: after the ID3v2 tag.
    uint64_t m_nAudioStart = 0;
    // Where the ID3v2 tag keeps room for the ReplayGain frames; past those already written.
    uint64_t m_nGainRoomAt = 0;
};

void EncoderThreadProc(CConversionContext *pJob);
