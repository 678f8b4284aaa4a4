#pragma once

#include <QString>

// A track's ReplayGain 2.0 values: the gain that brings it to -18 LUFS, and its sample peak.
struct ReplayGain {
    double fGainDb; // -18 - integrated loudness
    double fPeak;   // largest sample magnitude; 1.0 is full scale

    static ReplayGain FromLoudness(double fLufs, double fPeak);
    // "-4.07 dB", "3.10 dB": a sign only when negative.
    QString GainText() const;
    // "0.447601"
    QString PeakText() const;
};

// Whom ReplayGain values describe: one track, or the album its tracks make together.
enum class GainScope { Track, Album };

// Loudness that ReplayGain 2.0 brings every track to.
inline constexpr double kReplayGainReferenceLufs = -18.0;
