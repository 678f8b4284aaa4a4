#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// Whole MP3 frames of one encoder, in order, and the index of the first of them in the numbering
// that all encoders of one file share (frame i of every encoder holds the same samples).
struct Mp3FrameRun {
    int64_t nFirst = 0;
    std::vector<std::vector<uint8_t>> frames;
};

// Joins encoder A's stream to encoder B's, which started earlier than the join so that its bit
// reservoir is full, without a seam: finds the first index k, at or after nEarliest and held by
// both runs, where the main data that B's frame k borrows from the frames before it fits into the
// room A leaves free before its own frame k. Then it puts those bytes of B's into the last main
// data bytes of A's frames before k and clears the rest of that room (the main data of A's frames
// from k on, which are dropped), and returns k: A's frames before k followed by B's from k decode
// as B would have from k. Nothing changes when no such k is found (or the runs' frames do not
// parse or differ in version, rate or channels); the caller then lets A go on.
std::optional<int64_t> JoinMp3Runs(Mp3FrameRun &a, const Mp3FrameRun &b, int64_t nEarliest);
