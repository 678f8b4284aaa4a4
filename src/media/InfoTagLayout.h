#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Where the fields of an encoder's Info (or Xing) frame lie, and of the LAME extension after them.
struct InfoTagLayout {
    size_t nInfoAt = 0;   // the "Info" or "Xing" text, after the frame header and side information
    size_t nFramesAt = 0; // 0 for each field the flags leave out
    size_t nBytesAt = 0;
    size_t nTocAt = 0;
    size_t nLameAt = 0;    // the LAME extension, whose 36 bytes the frame holds
    uint32_t nSamples = 0; // per frame and channel
};

// Offsets in the LAME extension: the encoder's name and version, revision and method, low-pass,
// then the fields below; its check sum over everything before it closes the extension.
constexpr size_t kLamePeakAt = 11;
constexpr size_t kLameRadioGainAt = 15;
constexpr size_t kLameDelayAt = 21; // 12 bits of encoder delay, then 12 of padding
constexpr size_t kLameMusicLengthAt = 28;
constexpr size_t kLameMusicCrcAt = 32;
constexpr size_t kLameTagCrcAt = 34;
constexpr size_t kLameExtensionSize = 36;

// The layout of an Info frame with a LAME extension; nothing for any other frame.
std::optional<InfoTagLayout> FindInfoTag(const std::vector<uint8_t> &frame);

uint32_t ReadBigEndian(const uint8_t *p, int nBytes);
void PutBigEndian(uint8_t *p, uint32_t nValue, int nBytes);
