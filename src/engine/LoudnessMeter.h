#pragma once

#include <cstdint>
#include <ebur128.h>
#include <optional>
#include <vector>

// What a file's audio measures, as the encoder received it.
struct Loudness {
    double fLufs = 0; // integrated loudness (EBU R128)
    double fPeak = 0; // largest sample magnitude; 1.0 is full scale
};

// Measures the integrated loudness and the sample peak of interleaved full-scale samples while
// they pass, so that a file's loudness costs no second reading of its source.
class CLoudnessMeter
{
public:
    CLoudnessMeter(uint32_t nRate, uint32_t nChannels);
    ~CLoudnessMeter();
    CLoudnessMeter(const CLoudnessMeter &) = delete;
    CLoudnessMeter &operator=(const CLoudnessMeter &) = delete;
    // Takes over the other's measure, which outlives the job that made it.
    CLoudnessMeter(CLoudnessMeter &&other) noexcept;

    // nSamples counts all channels and holds whole frames.
    void Add(const int32_t *pSamples, uint32_t nSamples);
    // None when nothing could be measured: no state, or audio silent or shorter than one 400 ms
    // block throughout, which has no loudness.
    std::optional<Loudness> Result() const;
    // What the audio of all the meters measures as one: the loudness over their blocks together
    // (not an average of their loudnesses), the largest peak. None as for Result.
    static std::optional<Loudness> Together(const std::vector<const CLoudnessMeter *> &meters);

private:
    ebur128_state *m_pState = nullptr;
    uint32_t m_nChannels;
};
