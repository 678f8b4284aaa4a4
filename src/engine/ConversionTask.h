#pragma once

#include "engine/AlbumGain.h"
#include "engine/DestinationPath.h"
#include "engine/EncodeSegment.h"
#include "engine/OutputPart.h"
#include "engine/RingBuffer.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// One file of a batch, as planned. A plain record: copying it copies every field. Its job runs in
// a conversion context (ConversionContext.h) on the context's own copy.
class CConversionTask
{
public:
    CConversionTask() = default;
    CConversionTask(const CConversionTask &other);
    CConversionTask &operator=(const CConversionTask &other);

    QString m_strSource;
    uint32_t m_nSourceRate = 0xFFFFFFFF;
    uint32_t m_nSourceChannels = 0xFFFFFFFF;
    QString m_strDest;
    // The batch's output folder, in which m_strDest lies or in a subfolder of it (the source's
    // folder kept); empty for a task planned without one, whose destination's folder is its own.
    QString m_strOutputFolder;
    // Set when the runner has reserved m_strDest by an empty file; the encoder's finished file
    // takes its place.
    DestReservation m_destReservation;
    // The MP3 files the source is split into, in order; then m_strDest is the folder that holds
    // them, until a cancel cuts a part short: it then names that part, as it names a whole file
    // cut short. Empty for a source that becomes one MP3, m_strDest.
    std::vector<OutputPart> m_parts;
    uint32_t m_nOutRate = 0xFFFFFFFF;
    uint32_t m_nOutChannels = 0xFFFFFFFF;
    uint64_t m_nTotalSamples = 0;
    // The encoder settings the file was planned with, so that changing the settings while a batch
    // runs changes none of its files. Until planned, the settings' defaults.
    uint32_t m_nBitrate = 128; // kbit/s
    uint32_t m_nEncoderQuality = 9;
    // Whether the source's metadata is written to the MP3 file as an ID3v2 tag.
    bool m_bCopyTags = true;
    // Whether the file's loudness is measured and written as ReplayGain (ID3v2 and Info tag).
    bool m_bReplayGain = true;
    // Whether the file is levelled: a first pass measures it, the second converts it with a gain.
    bool m_bNormalize = false;
    // Set while the first pass measures; the gain, as a factor, the second pass applies.
    bool m_bMeasuring = false;
    double m_fLevelGain = 1.0;
    // The cores the file's encoding may be spread over, when it gains from it; 1 encodes it in one
    // piece.
    uint32_t m_nEncodeCores = 1;
    // The piece of the file a segment's chain encodes; the whole file outside a split.
    EncodeSegment m_segment;
    // The album the file is measured with, shared by the album's tasks; none for a file of no
    // album (ReplayGain off, split, no album tag, or alone of its album in the batch).
    std::shared_ptr<CAlbumGain> m_pAlbum;
    std::atomic<int32_t> m_bDecoding{0};
    std::atomic<int32_t> m_bProcessing{0};
    SampleRing *m_pEncoderInput = nullptr;

    // The work the file's progress counts: its samples, and a quarter more for a file whose first
    // pass measures its loudness.
    uint64_t PlannedWork() const
    {
        return m_bNormalize ? m_nTotalSamples + m_nTotalSamples / 4 : m_nTotalSamples;
    }
};
