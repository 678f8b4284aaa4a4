#pragma once

#include "engine/ConversionTask.h"
#include "media/ChapterList.h"
#include "settings/EncoderSettings.h"

#include <QString>
#include <cstdint>
#include <vector>

// Where the parts after the first start, for audio of nLengthUs cut into parts of at most
// nLimitUs: each cut falls on the latest chapter start (of chapterStartsUs, in order) within a
// minute before the limit where there is one, else at the limit. Empty when the audio fits one
// part.
std::vector<uint64_t> PartStartsByLength(const std::vector<uint64_t> &chapterStartsUs,
                                         uint64_t nLengthUs, uint64_t nLimitUs);

// Splits a planned task whose one MP3 would be task.m_strDest into the parts the settings ask
// for: one per chapter ("NN Title.mp3"), or parts of at most nSplitMinutes ("NN Stem.mp3"), in a
// folder that takes the MP3's name without ".mp3", which becomes task.m_strDest. Chapters win
// where both are set and the source has them. A source that would give a single part stays one
// MP3.
void PlanParts(const EncoderSettings &settings, const ChapterList &chapters, const QString &strStem,
               CConversionTask &task);
