#include "media/ChapterList.h"

#include "media/AacConfig.h"
#include "mp4ff/Mp4Chapters.h"
#include "mp4ff/Mp4Stream.h"

#include <QStringDecoder>
#include <algorithm>

namespace
{

// A stored title as text: UTF-16 after a byte order mark, else UTF-8. Bytes that are not text of
// that encoding, or that hold control characters, give no title.
QString TitleText(const std::string &strBytes)
{
    QByteArrayView bytes(strBytes.data(), qsizetype(strBytes.size()));
    auto encoding = QStringConverter::Utf8;
    if (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE")) {
        encoding =
            bytes.startsWith("\xFE\xFF") ? QStringConverter::Utf16BE : QStringConverter::Utf16LE;
        bytes = bytes.sliced(2);
    }
    QStringDecoder decoder(encoding);
    QString strText = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    // Some writers end a title with a terminating null.
    while (strText.endsWith(QChar(u'\0')))
        strText.chop(1);
    if (std::any_of(strText.cbegin(), strText.cend(), [](QChar c) { return c.unicode() < 0x20; }))
        return {};
    return strText.trimmed();
}

uint64_t Microseconds(uint64_t nTime, int32_t nTimeScale)
{
    // Far beyond any MP3 (the tag's times stop at 49 days); the bound keeps the conversion defined.
    constexpr double kLongest = 9e18;
    return uint64_t(std::min(double(nTime) * 1e6 / nTimeScale + 0.5, kLongest));
}

} // namespace

ChapterList ReadChapterList(mp4ff_t *pMp4, int32_t nTrack)
{
    std::vector<Mp4Chapter> stored = ReadMp4Chapters(pMp4, nTrack);
    const int32_t nTimeScale = mp4ff_time_scale(pMp4, nTrack);
    const int32_t nSamples = mp4ff_num_samples(pMp4, nTrack);
    if (stored.empty() || nTimeScale <= 0 || nSamples <= 0)
        return {};
    // The decoder gives nothing for the first frame, so the MP3 starts where the second one does,
    // and it ends where the last one does.
    uint64_t nFirst = 0;
    uint64_t nEnd = 0;
    for (int32_t i = 0; i < nSamples; ++i) {
        const int32_t nDuration = mp4ff_get_sample_duration(pMp4, nTrack, i);
        if (nDuration < 0)
            break;
        nEnd += uint32_t(nDuration);
        if (i == 0)
            nFirst = nEnd;
    }
    ChapterList list;
    list.nLengthUs = Microseconds(nEnd - std::min(nFirst, nEnd), nTimeScale);
    std::stable_sort(stored.begin(), stored.end(),
                     [](const Mp4Chapter &a, const Mp4Chapter &b) { return a.nStart < b.nStart; });
    for (const Mp4Chapter &chapter : stored) {
        const uint64_t nStartUs =
            Microseconds(chapter.nStart - std::min(nFirst, chapter.nStart), nTimeScale);
        if (nStartUs >= list.nLengthUs)
            break;
        QString strTitle = TitleText(chapter.strTitle);
        if (strTitle.isEmpty())
            strTitle = QStringLiteral("Chapter %1").arg(list.chapters.size() + 1);
        list.chapters.push_back({nStartUs, std::move(strTitle)});
    }
    if (list.chapters.empty())
        list.nLengthUs = 0;
    return list;
}

ChapterList ReadChapterList(int fd)
{
    DescriptorStream stream{fd};
    mp4ff_callback_t callbacks = DescriptorCallbacks(&stream);
    const Mp4Handle mp4(mp4ff_open_read(&callbacks));
    return mp4 ? ReadChapterList(mp4.get(), FindAacTrack(mp4.get())) : ChapterList{};
}

ChapterList ChapterList::Slice(uint64_t nFromUs, uint64_t nToUs) const
{
    ChapterList slice;
    if (nToUs <= nFromUs)
        return slice;
    slice.nLengthUs = nToUs - nFromUs;
    for (size_t i = 0; i < chapters.size(); ++i)
        if (chapters[i].nStartUs < nToUs && EndUs(i) > nFromUs)
            slice.chapters.push_back(
                {chapters[i].nStartUs - std::min(chapters[i].nStartUs, nFromUs),
                 chapters[i].strTitle});
    if (slice.chapters.empty())
        slice.nLengthUs = 0;
    return slice;
}
