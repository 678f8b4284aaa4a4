#include "tags/ReplayGain.h"

ReplayGain ReplayGain::FromLoudness(double fLufs, double fPeak)
{
    return {kReplayGainReferenceLufs - fLufs, fPeak};
}

QString ReplayGain::GainText() const
{
    // A gain that rounds to zero from below would read "-0.00".
    const double fGain = fGainDb > -0.005 && fGainDb < 0 ? 0.0 : fGainDb;
    return QString::asprintf("%.2f dB", fGain);
}

QString ReplayGain::PeakText() const
{
    return QString::asprintf("%.6f", fPeak);
}
