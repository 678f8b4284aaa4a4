#pragma once

#include "filelist/FileListEntry.h"
#include "mp4ff/mp4ff.h"

#include <QString>

// Reads rate, channels, expected samples and duration of a file's first AAC track from its index
// and configuration (decoding at most a few frames, to tell parametric stereo from mono). Sets
// bUnreadable when there is no readable AAC track. Only a regular file is read: anything else
// is unreadable at once. Returns why the file is unreadable, or an empty text.
QString ReadAudioInfo(const QString &strPath, FileListEntry &entry);
// The same over a stream; returns what the file holds instead of AAC audio ("Apple Lossless
// audio, not AAC", "Encrypted (DRM) audio") when that is why it is unreadable, else empty.
QString ReadAudioInfo(mp4ff_callback_t &callbacks, FileListEntry &entry);

// The texts of the audio columns of the file list.
struct AudioCells {
    QString strType; // upper-case extension, or "Unknown" (shown in red) when unreadable
    QString strDuration;
    QString strFrequency;
    QString strChannel;
    QString strReason; // why the file cannot be read: the system's text, or what it lacks
};

// A channel count as the Channel column shows it: "1 (Mono)", "2 (Stereo)", or the number.
QString ChannelText(uint32_t nChannels);

// Upper-case text after the last "." of a file name; the whole name when it has none.
QString FileTypeText(const QString &strFileName);

// Fills nFormat, the audio fields and bUnreadable of the entry for the file, and returns the
// Type and audio cell texts.
AudioCells FillAudioColumns(const QString &strPath, FileListEntry &entry);
