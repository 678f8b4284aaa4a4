/*
 * Copies a task field by field; the copy constructor assigns through operator=, so both copy the
 * same fields, and the copies share the album and the ring that the encoder input names.
 */
#include "engine/ConversionTask.h"

CConversionTask::CConversionTask(const CConversionTask &other)
{
    *this = other;
}

CConversionTask &CConversionTask::operator=(const CConversionTask &other)
{
    m_strSource = other.m_strSource;
    m_nSourceRate = other.m_nSourceRate;
    m_nSourceChannels = other.m_nSourceChannels;
    m_strDest = other.m_strDest;
    m_strOutputFolder = other.m_strOutputFolder;
    m_destReservation = other.m_destReservation;
    m_parts = other.m_parts;
    m_nOutRate = other.m_nOutRate;
    m_nOutChannels = other.m_nOutChannels;
    m_nTotalSamples = other.m_nTotalSamples;
    m_nBitrate = other.m_nBitrate;
    m_nEncoderQuality = other.m_nEncoderQuality;
    m_bCopyTags = other.m_bCopyTags;
    m_bReplayGain = other.m_bReplayGain;
    m_bNormalize = other.m_bNormalize;
    m_bMeasuring = other.m_bMeasuring;
    m_fLevelGain = other.m_fLevelGain;
    m_nEncodeCores = other.m_nEncodeCores;
    m_segment = other.m_segment;
    m_pAlbum = other.m_pAlbum;
    // An atomic cannot be copied, so each flag's current value is loaded and stored.
    m_bDecoding.store(other.m_bDecoding.load());
    m_bProcessing.store(other.m_bProcessing.load());
    m_pEncoderInput = other.m_pEncoderInput;
    return *this;
}
