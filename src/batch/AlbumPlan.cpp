/*
 * Groups the batch's tasks by source folder and album tag, and gives each group of two or more
 * tasks one shared CAlbumGain, constructed with the group's member count.
 */
#include "batch/AlbumPlan.h"

#include "batch/TaskPlanner.h"

#include <map>
#include <utility>

namespace
{

QString FolderOf(const QString &strPath)
{
    // Keeps the trailing slash, so "/a/b.flac" gives "/a/"; a path without a slash gives an empty
    // folder, since -1 + 1 = 0.
    return strPath.left(strPath.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

void JoinAlbums(std::vector<CConversionTask> &tasks)
{
    std::map<std::pair<QString, QString>, std::vector<CConversionTask *>> albums;
    for (CConversionTask &task : tasks) {
        if (!task.m_bReplayGain || !task.m_parts.empty())
            continue;
        const QString strAlbum = ReadSourceTags(task.m_strSource).strAlbum;
        if (!strAlbum.isEmpty())
            albums[{FolderOf(task.m_strSource), strAlbum}].push_back(&task);
    }
    for (const auto &[key, members] : albums) {
        if (members.size() < 2)
            continue;
        // One object per album, shared by every member; for example, three files give
        // CAlbumGain(3).
        const auto pAlbum = std::make_shared<CAlbumGain>(members.size());
        for (CConversionTask *pTask : members)
            pTask->m_pAlbum = pAlbum;
    }
}
