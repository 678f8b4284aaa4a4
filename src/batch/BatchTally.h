#pragma once

#include "batch/BatchReport.h"

#include <QString>
#include <utility>

// What became of the files of a batch, one count per file, so that every line, caption and notice
// that sums a batch up gives the same figures.
struct BatchTally {
    int nConverted = 0;
    // Converted, with frames that could not be decoded replaced by silence.
    int nDamaged = 0;
    // A cancel kept the audio up to where the file was cut.
    int nCutShort = 0;
    int nFailed = 0;
    // Never started, or cancelled before any of its audio was written.
    int nNotConverted = 0;

    void Add(TaskOutcome outcome);
    int Total() const { return nConverted + nDamaged + nCutShort + nFailed + nNotConverted; }
    // "2 converted, 1 with damaged audio, 1 cut short, 1 failed, 3 not converted", the converted
    // files named as strConverted says; files with damaged audio and cut short ones only when
    // there are any, and failed and not converted ones too unless bZeros.
    QString Text(const QString &strConverted = QStringLiteral("converted"),
                 bool bZeros = true) const;
    // The remarks a finished batch's caption adds: "1 failed, 1 with damaged audio", or empty.
    QString Remarks() const;
    // The last line of a batch that ran to its end, and its severity.
    std::pair<QString, int> FinishedLine() const;
};
