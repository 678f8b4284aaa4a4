#include "engine/LoudnessMeter.h"

#include <algorithm>
#include <cmath>
#include <utility>

// The histogram keeps the measure's memory fixed however long the file is (a list of blocks grows
// by ten a second); its steps of 0.1 LU move the result by far less than anyone hears.
CLoudnessMeter::CLoudnessMeter(uint32_t nRate, uint32_t nChannels)
    : m_pState(ebur128_init(nChannels, nRate,
                            EBUR128_MODE_I | EBUR128_MODE_SAMPLE_PEAK | EBUR128_MODE_HISTOGRAM)),
      m_nChannels(nChannels)
{
}

CLoudnessMeter::CLoudnessMeter(CLoudnessMeter &&other) noexcept
    : m_pState(std::exchange(other.m_pState, nullptr)), m_nChannels(other.m_nChannels)
{
}

CLoudnessMeter::~CLoudnessMeter()
{
    if (m_pState)
        ebur128_destroy(&m_pState);
}

void CLoudnessMeter::Add(const int32_t *pSamples, uint32_t nSamples)
{
    if (m_pState && nSamples >= m_nChannels)
        ebur128_add_frames_int(m_pState, pSamples, nSamples / m_nChannels);
}

std::optional<Loudness> CLoudnessMeter::Result() const
{
    return Together({this});
}

std::optional<Loudness> CLoudnessMeter::Together(const std::vector<const CLoudnessMeter *> &meters)
{
    std::vector<ebur128_state *> states;
    double fPeak = 0;
    for (const CLoudnessMeter *pMeter : meters) {
        if (!pMeter->m_pState)
            continue;
        states.push_back(pMeter->m_pState);
        for (uint32_t c = 0; c < pMeter->m_nChannels; ++c) {
            double fChannel = 0;
            if (ebur128_sample_peak(pMeter->m_pState, c, &fChannel) == EBUR128_SUCCESS)
                fPeak = std::max(fPeak, fChannel);
        }
    }
    double fLufs = 0;
    if (states.empty() ||
        ebur128_loudness_global_multiple(states.data(), states.size(), &fLufs) != EBUR128_SUCCESS ||
        !std::isfinite(fLufs))
        return std::nullopt;
    return Loudness{fLufs, fPeak};
}
