#include "batch/SkipExisting.h"

#include "batch/BatchBuilder.h"
#include "batch/TaskPlanner.h"
#include "engine/DestinationPath.h"
#include "platform/PathStatus.h"

QStringList SkipExisting(const EncoderSettings &settings, std::vector<FileListRow> &rows,
                         bool bSelectedOnly)
{
    QStringList skipped;
    std::erase_if(rows, [&](const FileListRow &row) {
        if (!IsConverted(row, bSelectedOnly))
            return false;
        // The name the MP3 was given, shortened as a run shortens a name too long for its folder.
        const QString strDest =
            FitNameLimit(PlanTask(settings, row.strFolder, row.strName, row.entry).m_strDest);
        // An empty file is no converted file, whoever left it.
        const PathStatus dest = StatPath(strDest);
        if (!dest.bRegular || dest.nSize == 0)
            return false;
        skipped
            << QStringLiteral("skipped %1: %2 exists").arg(row.strFolder + row.strName, strDest);
        return true;
    });
    return skipped;
}
