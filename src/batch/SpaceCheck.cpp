#include "batch/SpaceCheck.h"

#include "batch/BatchBuilder.h"
#include "batch/TaskPlanner.h"
#include "platform/PathBytes.h"
#include "platform/PathStatus.h"

#include <map>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace
{

// An ID3v2 tag's own header, before its frames.
constexpr uint64_t kId3HeaderBytes = 10;
// LAME's delay at the start and the padding of the last frame, in samples per channel.
constexpr uint64_t kEncoderDelay = 576;

// The folder itself when it exists, else the nearest one above it that does; where the MP3 files'
// file system can be asked before their subfolders are made.
QString ExistingFolder(QString strFolder)
{
    while (!IsFolder(strFolder)) {
        const qsizetype nSlash = strFolder.lastIndexOf(QLatin1Char('/'), strFolder.size() - 2);
        if (nSlash < 0)
            return QStringLiteral("/");
        strFolder = strFolder.left(nSlash + 1);
    }
    return strFolder;
}

// The folder that names strFolder's file system to people: the output folder itself when it lies
// there, else the topmost folder between the output folder and strFolder that does (where a file
// system is mounted or a link leads to another), or strFolder when it is not below the output
// folder.
QString FolderNamingFileSystem(const QString &strOutputFolder, QString strFolder, dev_t nDevice)
{
    if (!strFolder.startsWith(strOutputFolder))
        return strFolder;
    while (strFolder.size() > strOutputFolder.size()) {
        const QString strParent =
            strFolder.left(strFolder.lastIndexOf(QLatin1Char('/'), strFolder.size() - 2) + 1);
        struct stat st {
        };
        if (::stat(PathToBytes(strParent).constData(), &st) != 0 || st.st_dev != nDevice)
            break;
        strFolder = strParent;
    }
    return strFolder;
}

struct FileSystemUse {
    QString strFolder;
    uint64_t nNeeded = 0;
    uint64_t nFree = 0;
    uint64_t nBlock = 1;
};

} // namespace

uint64_t PredictMp3Bytes(const CConversionTask &task, const FileListEntry &entry)
{
    if (task.m_nOutRate == 0 || task.m_nOutChannels == 0)
        return 0;
    const uint64_t nFrameLength = task.m_nOutRate >= 32000 ? 1152 : 576;
    const uint64_t nSamples = task.m_nTotalSamples / task.m_nOutChannels + kEncoderDelay;
    // The audio frames, the last one padded, and the Info frame before them.
    const uint64_t nFrames = (nSamples + nFrameLength - 1) / nFrameLength + 1;
    const double dFrameBytes =
        double(task.m_nBitrate) * 1000.0 / 8.0 * double(nFrameLength) / double(task.m_nOutRate);
    const uint64_t nTag =
        task.m_bCopyTags && entry.nMetadataBytes > 0 ? entry.nMetadataBytes + kId3HeaderBytes : 0;
    return uint64_t(double(nFrames) * dFrameBytes) + nTag;
}

std::optional<SpaceShortage> FindSpaceShortage(const EncoderSettings &settings,
                                               const std::vector<FileListRow> &rows,
                                               bool bSelectedOnly)
{
    std::map<dev_t, FileSystemUse> uses;
    std::vector<dev_t> order;
    for (const FileListRow &row : rows) {
        if (!IsConverted(row, bSelectedOnly))
            continue;
        const CConversionTask task = PlanTask(settings, row.strFolder, row.strName, row.entry);
        const QString strFolder =
            ExistingFolder(task.m_strDest.left(task.m_strDest.lastIndexOf(QLatin1Char('/')) + 1));
        const QByteArray folder = PathToBytes(strFolder);
        struct stat st {
        };
        struct statvfs fs {
        };
        // Where the system cannot say, the conversion itself finds out.
        if (::stat(folder.constData(), &st) != 0 || ::statvfs(folder.constData(), &fs) != 0)
            continue;
        auto [it, bNew] = uses.try_emplace(st.st_dev);
        FileSystemUse &use = it->second;
        if (bNew) {
            order.push_back(st.st_dev);
            use.strFolder = FolderNamingFileSystem(settings.strOutputFolder, strFolder, st.st_dev);
            use.nBlock = fs.f_frsize ? uint64_t(fs.f_frsize) : 1;
            use.nFree = uint64_t(fs.f_bavail) * use.nBlock;
        }
        const uint64_t nBytes = PredictMp3Bytes(task, row.entry);
        use.nNeeded += (nBytes + use.nBlock - 1) / use.nBlock * use.nBlock;
    }
    for (const dev_t nDevice : order) {
        const FileSystemUse &use = uses[nDevice];
        if (use.nNeeded > use.nFree)
            return SpaceShortage{use.strFolder, use.nNeeded, use.nFree};
    }
    return std::nullopt;
}

QString SpaceShortageText(const SpaceShortage &shortage)
{
    return QStringLiteral("The MP3 files need about %1; %2 has %3 free. Convert anyway?")
        .arg(SizeText(shortage.nNeeded), DisplayPath(shortage.strFolder), SizeText(shortage.nFree));
}

QString SizeText(uint64_t nBytes)
{
    constexpr double dMB = 1048576.0, dGB = 1073741824.0;
    return double(nBytes) < dGB ? QString::asprintf("%.1f MB", double(nBytes) / dMB)
                                : QString::asprintf("%.1f GB", double(nBytes) / dGB);
}
