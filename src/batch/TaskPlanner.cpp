#include "batch/TaskPlanner.h"

#include <algorithm>

QString Mp3FileName(const QString &strFileName)
{
    const qsizetype nDot = strFileName.lastIndexOf(QLatin1Char('.'));
    const auto isExtension = [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); };
    if (nDot <= 0 || !std::all_of(strFileName.begin() + nDot + 1, strFileName.end(), isExtension))
        return strFileName + QLatin1String(".mp3");
    return strFileName.left(nDot) + QLatin1String(".mp3");
}

CConversionTask PlanTask(const EncoderSettings &settings, const QString &strFolder,
                         const QString &strFileName, const FileListEntry &entry)
{
    CConversionTask task;
    task.m_strSource = strFolder + strFileName;
    const QString strSubfolder = settings.bKeepFolders ? entry.strSubfolder : QString();
    task.m_strDest = settings.strOutputFolder + strSubfolder + Mp3FileName(strFileName);
    task.m_strOutputFolder = settings.strOutputFolder;
    task.m_nSourceRate = entry.nSampleRate;
    task.m_nSourceChannels = entry.nChannels;
    task.m_nOutChannels = ResolveOutputChannels(settings, entry.nChannels);
    task.m_nOutRate = ResolveOutputRate(settings, entry.nSampleRate);
    const double dRatio =
        double(task.m_nOutRate * task.m_nOutChannels) / double(entry.nSampleRate * entry.nChannels);
    uint64_t nTotal = uint64_t(dRatio * double(entry.nTotalSamples));
    while (task.m_nOutChannels != 0 && nTotal % task.m_nOutChannels != 0)
        --nTotal;
    task.m_nTotalSamples = nTotal;
    task.m_nBitrate = uint32_t(g_bitrateTable[size_t(settings.nBitrateIndex)]);
    task.m_nEncoderQuality = uint32_t(settings.nEncoderQuality);
    task.m_bCopyTags = settings.bCopyTags;
    return task;
}
