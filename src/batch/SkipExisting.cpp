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
        const CConversionTask task = PlanTask(settings, row.strFolder, row.strName, row.entry);
        // The name the MP3 was given, shortened as a run shortens a name too long for its folder;
        // a split source counts as converted when every part of it is there.
        QStringList names;
        for (const OutputPart &part : task.m_parts)
            names << FitNameLimit(part.strDest);
        if (task.m_parts.empty())
            names << FitNameLimit(task.m_strDest);
        const QString strDest = task.m_parts.empty() ? names.front() : task.m_strDest;
        // An empty file is no converted file, whoever left it.
        for (const QString &strName : names) {
            const PathStatus dest = StatPath(strName);
            if (!dest.bRegular || dest.nSize == 0)
                return false;
        }
        skipped
            << QStringLiteral("skipped %1: %2 exists").arg(row.strFolder + row.strName, strDest);
        return true;
    });
    return skipped;
}
