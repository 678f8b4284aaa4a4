#include "engine/LoudnessMeter.h"

#include <algorithm>
#include <cmath>

// The histogram keeps the measure's memory fixed however long the file is (a list of blocks grows
// by ten a second); its steps of 0.1 LU move the result by far less than anyone hears.
CLoudnessMeter::CLoudnessMeter(uint32_t nRate, uint32_t nChannels)
    : m_pState(ebur128_init(nChannels, nRate,
                            EBUR128_MODE_I | EBUR128_MODE_SAMPLE_PEAK | EBUR128_MODE_HISTOGRAM)),
      m_nChannels(nChannels)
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

std::optional<Loudness>
CLoudnessMeter::Result(const std::vector<const CLoudnessMeter *> &others) const
{
    std::vector<ebur128_state *> states{m_pState};
    for (const CLoudnessMeter *pOther : others)
        states.push_back(pOther->m_pState);
    if (std::find(states.begin(), states.end(), nullptr) != states.end())
        return std::nullopt;
    double fLufs = 0;
    if (ebur128_loudness_global_multiple(states.data(), states.size(), &fLufs) != EBUR128_SUCCESS ||
        !std::isfinite(fLufs))
        return std::nullopt;
    double fPeak = 0;
    for (ebur128_state *pState : states)
        for (uint32_t c = 0; c < m_nChannels; ++c) {
            double fChannel = 0;
            if (ebur128_sample_peak(pState, c, &fChannel) == EBUR128_SUCCESS)
                fPeak = std::max(fPeak, fChannel);
        }
    return Loudness{fLufs, fPeak};
}
