#pragma once

#include "batch/DestinationPath.h"
#include "engine/RingBuffer.h"

#include <QString>
#include <atomic>
#include <cstdint>

// One file of a batch. A plain record: copying it copies every field. The job's own operations
// (checking, decoding, processing, encoding) run on the runner's copy.
class CConversionTask
{
public:
    CConversionTask() = default;
    CConversionTask(const CConversionTask &other);
    CConversionTask &operator=(const CConversionTask &other);

    // Runs one file: checks the source, starts the processing thread (which starts the encoder
    // thread) and decodes on the calling thread. Returns when decoding is over; the two stage
    // threads may still run and are recorded in the progress window for the caller to join.
    int32_t Convert();
    int32_t CheckSource(const QString &strPath);
    int32_t Decode();
    int32_t Process();
    int32_t Encode();

    QString m_strSource;
    uint32_t m_nSourceRate = 0xFFFFFFFF;
    uint32_t m_nSourceChannels = 0xFFFFFFFF;
    QString m_strDest;
    // Set when the runner has reserved m_strDest by an empty file; the encoder's finished file
    // takes its place.
    DestReservation m_destReservation;
    uint32_t m_nOutRate = 0xFFFFFFFF;
    uint32_t m_nOutChannels = 0xFFFFFFFF;
    uint64_t m_nTotalSamples = 0;
    std::atomic<int32_t> m_bDecoding{0};
    std::atomic<int32_t> m_bProcessing{0};
    SampleRing *m_pEncoderInput = nullptr;
};

void ProcessingThreadProc(CConversionTask *pJob);
void EncoderThreadProc(CConversionTask *pJob);
