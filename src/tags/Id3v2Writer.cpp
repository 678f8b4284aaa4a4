#include "tags/Id3v2Writer.h"

#include <algorithm>
#include <string>
#include <utility>

#include <taglib/attachedpictureframe.h>
#include <taglib/chapterframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/tableofcontentsframe.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unsynchronizedlyricsframe.h>

namespace
{

constexpr qsizetype kId3HeaderSize = 10;

TagLib::String ToTagString(const QString &strText)
{
    return TagLib::String(strText.toStdWString());
}

QByteArray ToByteArray(const TagLib::ByteVector &data)
{
    return QByteArray(data.data(), qsizetype(data.size()));
}

// Frames are made Latin-1; rendering as version 3 turns a text Latin-1 cannot hold into UTF-16.
TagLib::ID3v2::TextIdentificationFrame *TextFrame(const char *pszId, const QString &strText)
{
    auto *pFrame = new TagLib::ID3v2::TextIdentificationFrame(pszId, TagLib::String::Latin1);
    pFrame->setText(ToTagString(strText));
    return pFrame;
}

void AddText(TagLib::ID3v2::Tag &tag, const char *pszId, const QString &strText)
{
    if (!strText.isEmpty())
        tag.addFrame(TextFrame(pszId, strText));
}

// "n" or "n/N"; nothing without n.
QString Position(uint32_t n, uint32_t nCount)
{
    if (n == 0)
        return {};
    return nCount ? QStringLiteral("%1/%2").arg(n).arg(nCount) : QString::number(n);
}

// A frame holds times of up to 49 days; a later one stops there.
uint32_t Milliseconds(uint64_t nMicroseconds)
{
    return uint32_t(std::min<uint64_t>((nMicroseconds + 500) / 1000, UINT32_MAX));
}

// One CHAP frame per chapter (ids ch0, ch1, ...) and a top-level, ordered table of contents that
// lists them, which is what players look for before they show chapters.
void AddChapters(TagLib::ID3v2::Tag &tag, const ChapterList &list)
{
    if (list.IsEmpty())
        return;
    // Byte offsets are left to the times: a player finds a time in a constant-bitrate file itself.
    constexpr unsigned int kNoOffset = 0xFFFFFFFF;
    auto *pToc = new TagLib::ID3v2::TableOfContentsFrame(TagLib::ByteVector("toc"));
    pToc->setIsTopLevel(true);
    pToc->setIsOrdered(true);
    for (size_t i = 0; i < list.chapters.size(); ++i) {
        const TagLib::ByteVector id(("ch" + std::to_string(i)).c_str());
        auto *pChapter =
            new TagLib::ID3v2::ChapterFrame(id, Milliseconds(list.chapters[i].nStartUs),
                                            Milliseconds(list.EndUs(i)), kNoOffset, kNoOffset);
        // The chapter renders its title in the tag's version.
        pChapter->addEmbeddedFrame(TextFrame("TIT2", list.chapters[i].strTitle));
        tag.addFrame(pChapter);
        pToc->addChildElement(id);
    }
    tag.addFrame(pToc);
}

// Where the frames of a rendered ID3v2.3 tag end and its padding begins: a frame header is its id,
// a 32-bit size and two flag bytes, and padding starts with a zero byte where an id would be.
qsizetype FramesEnd(const QByteArray &tag)
{
    constexpr qsizetype kFrameHeader = 10;
    qsizetype nAt = kId3HeaderSize;
    while (nAt + kFrameHeader <= tag.size() && tag[nAt] != 0) {
        const auto *p = reinterpret_cast<const uint8_t *>(tag.constData() + nAt + 4);
        const uint32_t nSize =
            (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        nAt += kFrameHeader + qsizetype(nSize);
    }
    return std::min(nAt, tag.size());
}

// An ID3v2.3 header, no flags, for a tag of nSize bytes after it (a 28-bit number, seven bits a
// byte).
QByteArray Id3v2Header(uint32_t nSize)
{
    QByteArray header("ID3\x03\x00\x00", 6);
    for (int nShift = 21; nShift >= 0; nShift -= 7)
        header.append(char((nSize >> nShift) & 0x7F));
    return header;
}

// MP4 metadata names no language; English is what players look for.
const TagLib::ByteVector kLanguage("eng", 3);

} // namespace

QByteArray RenderId3v2(const TrackTags &tags)
{
    if (tags.IsEmpty())
        return {};
    TagLib::ID3v2::Tag tag;
    AddText(tag, "TIT2", tags.strTitle);
    AddText(tag, "TPE1", tags.strArtist);
    AddText(tag, "TALB", tags.strAlbum);
    AddText(tag, "TPE2", tags.strAlbumArtist);
    // A version 4 recording time; version 3 rendering turns it into its year and date frames.
    AddText(tag, "TDRC", tags.strDate);
    AddText(tag, "TRCK", Position(tags.nTrack, tags.nTrackCount));
    AddText(tag, "TPOS", Position(tags.nDisc, tags.nDiscCount));
    AddText(tag, "TCON", tags.strGenre);
    AddText(tag, "TCOM", tags.strComposer);
    AddText(tag, "TIT1", tags.strGrouping);
    if (tags.nBpm)
        AddText(tag, "TBPM", QString::number(tags.nBpm));
    if (tags.bCompilation)
        AddText(tag, "TCMP", QStringLiteral("1"));
    if (!tags.strComment.isEmpty()) {
        auto *pFrame = new TagLib::ID3v2::CommentsFrame(TagLib::String::Latin1);
        pFrame->setLanguage(kLanguage);
        pFrame->setText(ToTagString(tags.strComment));
        tag.addFrame(pFrame);
    }
    if (!tags.strLyrics.isEmpty()) {
        auto *pFrame = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::Latin1);
        pFrame->setLanguage(kLanguage);
        pFrame->setText(ToTagString(tags.strLyrics));
        tag.addFrame(pFrame);
    }
    for (size_t i = 0; i < tags.pictures.size(); ++i) {
        const TagPicture &picture = tags.pictures[i];
        auto *pFrame = new TagLib::ID3v2::AttachedPictureFrame;
        pFrame->setTextEncoding(TagLib::String::Latin1);
        pFrame->setMimeType(ToTagString(picture.strMimeType));
        // Two pictures may not share a description, so the others are numbered.
        pFrame->setType(i == 0 ? TagLib::ID3v2::AttachedPictureFrame::FrontCover
                               : TagLib::ID3v2::AttachedPictureFrame::Other);
        if (i > 0)
            pFrame->setDescription(ToTagString(QStringLiteral("Picture %1").arg(i + 1)));
        pFrame->setPicture(TagLib::ByteVector(picture.data.constData(), uint(picture.data.size())));
        tag.addFrame(pFrame);
    }
    AddChapters(tag, tags.chapters);
    return ToByteArray(tag.render(TagLib::ID3v2::v3));
}

QByteArray RenderId3v2WithRoom(const TrackTags &tags, uint32_t nRoom, uint32_t &nRoomAt)
{
    const QByteArray tag = RenderId3v2(tags);
    const QByteArray frames =
        tag.isEmpty() ? QByteArray() : tag.mid(kId3HeaderSize, FramesEnd(tag) - kId3HeaderSize);
    nRoomAt = uint32_t(kId3HeaderSize + frames.size());
    return Id3v2Header(uint32_t(frames.size()) + nRoom) + frames + QByteArray(qsizetype(nRoom), 0);
}

QByteArray RenderReplayGainFrames(const ReplayGain &gain, GainScope scope)
{
    TagLib::ID3v2::Tag tag;
    const bool bAlbum = scope == GainScope::Album;
    const std::pair<const char *, QString> values[] = {
        {bAlbum ? "REPLAYGAIN_ALBUM_GAIN" : "REPLAYGAIN_TRACK_GAIN", gain.GainText()},
        {bAlbum ? "REPLAYGAIN_ALBUM_PEAK" : "REPLAYGAIN_TRACK_PEAK", gain.PeakText()}};
    for (const auto &[pszName, strText] : values) {
        auto *pFrame = new TagLib::ID3v2::UserTextIdentificationFrame(TagLib::String::Latin1);
        pFrame->setDescription(pszName);
        pFrame->setText(ToTagString(strText));
        tag.addFrame(pFrame);
    }
    // Frames render in the tag's version; the tag around them is left behind.
    const QByteArray rendered = ToByteArray(tag.render(TagLib::ID3v2::v3));
    return rendered.mid(kId3HeaderSize, FramesEnd(rendered) - kId3HeaderSize);
}

uint32_t ReplayGainRoom()
{
    return uint32_t(RenderReplayGainFrames(ReplayGain{-100.0, 10.0}).size());
}
