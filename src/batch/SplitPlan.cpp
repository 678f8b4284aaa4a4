#include "batch/SplitPlan.h"

#include "batch/NamePattern.h"

#include <cmath>

namespace
{

constexpr uint64_t kMinuteUs = 60'000'000;

// The first sample frame at nRate that plays at or after nUs, to the nearest frame.
uint64_t FrameAt(uint64_t nUs, uint32_t nRate)
{
    return uint64_t(std::llround(double(nUs) * double(nRate) / 1e6));
}

struct PartStart {
    uint64_t nUs = 0;
    QString strTitle;
};

std::vector<PartStart> StartsOf(const EncoderSettings &settings, const ChapterList &chapters,
                                uint64_t nLengthUs)
{
    std::vector<PartStart> starts;
    if (settings.bSplitChapters && chapters.chapters.size() >= 2) {
        // Audio before the first chapter belongs to it.
        for (const Chapter &chapter : chapters.chapters)
            starts.push_back({starts.empty() ? 0 : chapter.nStartUs, chapter.strTitle});
        return starts;
    }
    if (settings.nSplitMinutes == 0)
        return starts;
    std::vector<uint64_t> chapterStarts;
    for (const Chapter &chapter : chapters.chapters)
        chapterStarts.push_back(chapter.nStartUs);
    starts.push_back({});
    for (uint64_t nUs :
         PartStartsByLength(chapterStarts, nLengthUs, settings.nSplitMinutes * kMinuteUs))
        starts.push_back({nUs, {}});
    return starts;
}

} // namespace

std::vector<uint64_t> PartStartsByLength(const std::vector<uint64_t> &chapterStartsUs,
                                         uint64_t nLengthUs, uint64_t nLimitUs)
{
    std::vector<uint64_t> starts;
    if (nLimitUs == 0)
        return starts;
    uint64_t nStart = 0;
    while (nLengthUs - nStart > nLimitUs) {
        const uint64_t nLimit = nStart + nLimitUs;
        uint64_t nCut = nLimit;
        for (uint64_t nChapter : chapterStartsUs)
            if (nChapter > nStart && nChapter <= nLimit && nLimit - nChapter <= kMinuteUs)
                nCut = nChapter;
        // Only a chapter within the minute before the limit moves the cut; it never stays put.
        if (nCut == nStart)
            nCut = nLimit;
        starts.push_back(nCut);
        nStart = nCut;
    }
    return starts;
}

void PlanParts(const EncoderSettings &settings, const ChapterList &chapters, const QString &strStem,
               CConversionTask &task)
{
    if (task.m_nOutRate == 0 || task.m_nOutChannels == 0)
        return;
    const uint64_t nFrames = task.m_nTotalSamples / task.m_nOutChannels;
    const uint64_t nLengthUs = uint64_t(double(nFrames) * 1e6 / double(task.m_nOutRate));
    const bool bByChapters = settings.bSplitChapters && chapters.chapters.size() >= 2;
    std::vector<OutputPart> parts;
    for (const PartStart &start : StartsOf(settings, chapters, nLengthUs)) {
        const uint64_t nFrame = FrameAt(start.nUs, task.m_nOutRate);
        // Chapters that start on the same sample, or after the audio, make no part of their own.
        if (!parts.empty() && (nFrame <= parts.back().nStartFrame || nFrame >= nFrames))
            continue;
        parts.push_back({{}, {}, nFrame, start.strTitle, !bByChapters});
    }
    if (parts.size() < 2)
        return;
    const QString strFolder = task.m_strDest.chopped(int(sizeof(".mp3") - 1));
    const int nDigits = parts.size() > 99 ? 3 : 2;
    for (size_t i = 0; i < parts.size(); ++i) {
        // The name pattern's own cleaning: a "/" or a control character of a title never makes a
        // folder, and the name fits the file system.
        NameFields fields;
        fields.tags.strTitle = parts[i].strTitle;
        fields.strStem = strStem;
        const QString strPattern =
            QStringLiteral("%1 %2")
                .arg(qulonglong(i + 1), nDigits, 10, QLatin1Char('0'))
                .arg(bByChapters ? QStringLiteral("%title%") : QStringLiteral("%name%"));
        parts[i].strDest = strFolder + QLatin1Char('/') +
                           ExpandNamePattern(strPattern, fields, settings.bFatSafe) +
                           QLatin1String(".mp3");
    }
    task.m_strDest = strFolder;
    task.m_parts = std::move(parts);
}
