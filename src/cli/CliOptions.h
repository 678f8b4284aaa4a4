#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// What the command line asks for. Settings left unset keep their saved values.
struct CliOptions {
    std::optional<QString> strOutputFolder;
    std::optional<int16_t> nBitrateIndex;
    std::optional<int16_t> nChannelMode;
    std::optional<int16_t> nFreqIndex;
    int nJobs = 1;              // files converted at once
    bool bKeepGoing = false;    // go on with the next file when one fails
    bool bSkipExisting = false; // skip a file whose MP3 name is taken already
    bool bKeepFolders = false;  // mirror the subfolders of a folder named in the output folder
    std::optional<QString> strNamePattern; // name each MP3 from its source's tags
    bool bFatSafe = false;                 // names that FAT and Windows accept
    bool bSplitChapters = false;           // one MP3 per chapter
    std::optional<uint32_t> nSplitMinutes; // parts of at most this many minutes
    bool bNoSpaceCheck = false; // convert even when the output's file system looks too full
    bool bNoTags = false;       // copy none of the source's tags, whatever the settings say
    bool bNoReplayGain = false; // neither measure nor tag loudness, whatever the settings say
    bool bNormalize = false;    // level loudness to -18 LUFS, whatever the settings say
    bool bInfo = false;
    bool bShowNames = false; // --info also prints the planned MP3 paths
    bool bVerbose = false;   // --info lists each file's chapters too
    bool bSave = false;
    bool bQuiet = false;
    QStringList inputs;
};

struct CliParse {
    enum class Outcome { Run, Exit, UsageError } outcome = Outcome::Run;
    QString strMessage; // printed on stdout for Exit (help, version), stderr for UsageError
    CliOptions options;
};

CliParse ParseCommandLine(const QStringList &arguments);
