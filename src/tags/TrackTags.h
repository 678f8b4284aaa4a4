#pragma once

#include "media/ChapterList.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// A picture of a track: its image bytes and their MIME type ("image/jpeg" or "image/png").
struct TagPicture {
    QByteArray data;
    QString strMimeType;
    bool operator==(const TagPicture &) const = default;
};

// The largest picture a tag takes. Players load a tag whole before they play, and an ID3v2 tag
// holds at most 256 MB, so a picture larger than this, or one that would bring the pictures
// together past kMaxPicturesBytes, is left out.
inline constexpr qsizetype kMaxPictureBytes = 16 * 1024 * 1024;
// What the pictures of one tag may take together, leaving room for the texts.
inline constexpr qsizetype kMaxPicturesBytes = 240 * 1024 * 1024;

// What a source file tells about its track, as plain values. Empty texts and zero numbers are
// absent.
struct TrackTags {
    QString strTitle;
    QString strArtist;
    QString strAlbum;
    QString strAlbumArtist;
    QString strDate; // as stored: a year, or a date and time such as "2019-05-03T07:00:00Z"
    QString strGenre;
    QString strComment;
    QString strComposer;
    QString strGrouping;
    QString strLyrics;
    uint32_t nTrack = 0;
    uint32_t nTrackCount = 0;
    uint32_t nDisc = 0;
    uint32_t nDiscCount = 0;
    uint32_t nBpm = 0;
    bool bCompilation = false;
    std::vector<TagPicture> pictures; // the first is the front cover
    uint32_t nSkippedPictures = 0;    // pictures left out: neither JPEG nor PNG
    uint32_t nOversizedPictures = 0;  // pictures left out: too large for the tag
    ChapterList chapters;             // on the MP3's timeline

    bool IsEmpty() const;
    bool operator==(const TrackTags &) const = default;
};
