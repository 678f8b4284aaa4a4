/*
 * Turns one row of the file list into a conversion task: it plans the MP3 path under the output
 * folder, works out the output rate and channels, and scales the sample count to them. It hands
 * the task to PlanParts when splitting is set. Source files are opened only when tags or chapters
 * are needed, and a source that fails to open or read gives empty tags or chapters rather than
 * stopping the plan.
 */
#include "batch/TaskPlanner.h"

#include "batch/NamePattern.h"
#include "batch/SplitPlan.h"
#include "media/ChapterList.h"
#include "platform/FileIo.h"
#include "tags/Mp4TagReader.h"

#include <algorithm>

namespace
{

// The name without its extension.
QString FileStem(const QString &strFileName)
{
    const qsizetype nDot = strFileName.lastIndexOf(QLatin1Char('.'));
    const auto isExtension = [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); };
    // A dot at the start, as in ".m4a", is no extension, and neither is a tail holding anything
    // but ASCII letters and digits: "Vol. 2 (live)" keeps its whole name, while "song.m4a" gives
    // "song".
    if (nDot <= 0 || !std::all_of(strFileName.begin() + nDot + 1, strFileName.end(), isExtension))
        return strFileName;
    return strFileName.left(nDot);
}

// What read makes of the source file, or nothing when the file cannot be opened or read: the
// plan goes on without it, and the conversion reports the file's faults.
template <typename Result, typename Read> Result ReadFromSource(const QString &strPath, Read read)
{
    QString strReason;
    const FileHandle file = OpenRegularFile(strPath, strReason);
    if (!file)
        return {};
    // Any exception from the reader becomes an empty result, like a file that would not open.
    try {
        return read(fileno(file.get()));
    } catch (...) {
        return {};
    }
}

// The chapters of a source file, read where it is planned.
ChapterList ReadSourceChapters(const QString &strPath)
{
    return ReadFromSource<ChapterList>(strPath, [](int fd) { return ReadChapterList(fd); });
}

} // namespace

TrackTags ReadSourceTags(const QString &strPath)
{
    return ReadFromSource<TrackTags>(
        strPath, [](int fd) { return CMp4TagReader().ReadDescriptor(fd).value_or(TrackTags{}); });
}

QString Mp3FileName(const QString &strFileName)
{
    return FileStem(strFileName) + QLatin1String(".mp3");
}

QString PlannedMp3Path(const EncoderSettings &settings, const QString &strFileName,
                       const FileListEntry &entry, const TrackTags &tags)
{
    const QString &strPattern = settings.strNamePattern;
    // A pattern that makes folders of its own replaces the source's subfolder, so the two are
    // never stacked.
    const bool bSubfolder =
        settings.bKeepFolders && (strPattern.isEmpty() || !PatternPlacesFolder(strPattern));
    const QString strSubfolder = bSubfolder ? entry.strSubfolder : QString();
    if (strPattern.isEmpty())
        return strSubfolder + Mp3FileName(strFileName);
    const NameFields fields{tags, FileStem(strFileName), entry.strSubfolder};
    return strSubfolder + ExpandNamePattern(strPattern, fields, settings.bFatSafe) +
           QLatin1String(".mp3");
}

CConversionTask PlanTask(const EncoderSettings &settings, const QString &strFolder,
                         const QString &strFileName, const FileListEntry &entry)
{
    CConversionTask task;
    task.m_strSource = strFolder + strFileName;
    // Without a pattern, no tags are needed for the name, so the source is not opened here.
    const TrackTags tags =
        settings.strNamePattern.isEmpty() ? TrackTags{} : ReadSourceTags(task.m_strSource);
    task.m_strDest = settings.strOutputFolder + PlannedMp3Path(settings, strFileName, entry, tags);
    task.m_strOutputFolder = settings.strOutputFolder;
    task.m_nSourceRate = entry.nSampleRate;
    task.m_nSourceChannels = entry.nChannels;
    task.m_nOutChannels = ResolveOutputChannels(settings, entry.nChannels);
    task.m_nOutRate = ResolveOutputRate(settings, entry.nSampleRate);
    // Counts are over all channels, so the ratio scales both rate and channels: 1,000,000 samples
    // at 44100 Hz stereo become 250,000 at 22050 Hz mono.
    const double dRatio =
        double(task.m_nOutRate * task.m_nOutChannels) / double(entry.nSampleRate * entry.nChannels);
    uint64_t nTotal = uint64_t(dRatio * double(entry.nTotalSamples));
    // The count is trimmed down to whole frames, so it divides evenly by the output channels.
    while (task.m_nOutChannels != 0 && nTotal % task.m_nOutChannels != 0)
        --nTotal;
    task.m_nTotalSamples = nTotal;
    task.m_nBitrate = uint32_t(g_bitrateTable[size_t(settings.nBitrateIndex)]);
    task.m_nEncoderQuality = uint32_t(settings.nEncoderQuality);
    task.m_bCopyTags = settings.bCopyTags;
    // PlanParts derives the parts' folder from m_strDest, which must already be set.
    if (settings.bSplitChapters || settings.nSplitMinutes)
        PlanParts(settings, ReadSourceChapters(task.m_strSource), FileStem(strFileName), task);
    task.m_bReplayGain = settings.bReplayGain;
    task.m_bNormalize = settings.bNormalize;
    return task;
}
