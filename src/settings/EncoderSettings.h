#pragma once

#include <QString>
#include <array>
#include <cstdint>

// How every file of a batch is converted.
struct EncoderSettings {
    QString strOutputFolder;     // ends with "/"
    int16_t nFreqIndex = 0;      // into g_freqTable; 0 is Automatic
    int16_t nChannelMode = 0;    // 0 Automatic, 1 Mono, 2 Stereo
    int16_t nBitrateIndex = 11;  // into g_bitrateTable; 11 is 128 kbit/s
    int16_t nEncoderQuality = 9; // fixed; never shown or stored
    bool bCopyTags = true;       // the source's metadata goes into each MP3 as an ID3v2 tag
    bool bReplayGain = true;     // each MP3's loudness is measured and tagged as ReplayGain
    bool bNormalize = false;     // each MP3 is levelled to -18 LUFS, as far as its peaks allow
    uint32_t nJobs = 0;          // files the window converts at once; 0 the online CPUs
    bool bKeepGoing = false;     // a failed file does not stop the batch
    // A file whose MP3 is in the output folder already (not empty) is left out of a batch.
    bool bSkipExisting = false;
    // A file added through a folder goes into the subfolder of the output folder that mirrors
    // where it lies below the folder added.
    bool bKeepFolders = false;
    // Names each MP3 from the source's tags (NamePattern.h); empty names it after its source.
    QString strNamePattern{};
    // Names made from a pattern suit FAT sticks and Windows too.
    bool bFatSafe = false;
    // A book with chapters becomes one MP3 per chapter, in a folder named after the book.
    bool bSplitChapters = false;
    // A longer file becomes parts of at most this many minutes, for players that cannot seek; 0
    // keeps it whole. Splitting by chapters comes first where both are set.
    uint32_t nSplitMinutes = 0;
};

// Output sampling rates in Hz; entry 0 stands for Automatic.
extern const std::array<uint32_t, 9> g_freqTable;
// Constant bitrates in kbit/s.
extern const std::array<int16_t, 17> g_bitrateTable;

uint32_t ResolveOutputRate(const EncoderSettings &settings, uint32_t nSourceRate);
uint32_t ResolveOutputChannels(const EncoderSettings &settings, uint32_t nSourceChannels);
// The user's music folder, else the desktop, else ~/Music/; always with a trailing "/".
QString DefaultOutputFolder();
// The status-bar text of the settings, with its two leading blanks.
QString SettingsSummary(const EncoderSettings &settings);

// Files converted at once for a stored number of jobs: 0 stands for the online CPUs; at most
// kMaxJobs, since every job holds two sample buffers of 4 MiB.
inline constexpr uint32_t kMaxJobs = 64;
uint32_t ResolveJobs(uint32_t nJobs);

// The longest part a split may ask for: a day, far beyond any player's need to seek.
inline constexpr uint32_t kMaxSplitMinutes = 24 * 60;
