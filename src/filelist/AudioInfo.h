#pragma once

#include "filelist/FileListEntry.h"

#include <QString>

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
