#include "tags/Id3v2Writer.h"

#include <algorithm>
#include <string>

#include <taglib/attachedpictureframe.h>
#include <taglib/chapterframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/tableofcontentsframe.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unsynchronizedlyricsframe.h>

namespace
{

TagLib::String ToTagString(const QString &strText)
{
    return TagLib::String(strText.toStdWString());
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
    const TagLib::ByteVector data = tag.render(TagLib::ID3v2::v3);
    return QByteArray(data.data(), qsizetype(data.size()));
}
