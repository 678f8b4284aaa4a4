#pragma once

#include "engine/DecodeSink.h"
#include "mp4ff/mp4ff.h"

#include <QString>
#include <cstdint>

// Decodes the first AAC track of an MP4 stream frame by frame, trims the decoder's start-up frames
// by the container's frame durations, and hands every frame's samples to the sink as full-scale
// 32-bit integers with the planned channel count (a mono stream comes from the decoder as two
// identical channels and is folded back). A stream of any other channel count fails the file.
// A frame that cannot be decoded becomes silence of its length, reported to the sink at the end;
// a file in which no frame decodes fails. strSource names the file in the messages. Returns 1, or
// 0 after a failure reported to the sink.
//
// Given nFrom, decoding starts at that frame, whose output is the decoder's start-up as the first
// frame's is, and stops before frame nTo: a piece of a file whose frames all last the same.
int32_t DecodeAacStream(mp4ff_callback_t &callbacks, const QString &strSource,
                        uint32_t nPlannedChannels, IDecodeSink &sink, int32_t nFrom = 0,
                        int32_t nTo = INT32_MAX);
