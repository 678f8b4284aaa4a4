#include "batch/TaskRun.h"

#include "engine/DestinationPath.h"
#include "engine/LogSeverity.h"
#include "platform/PathBytes.h"
#include "platform/SystemError.h"

#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace
{

// Whether every file of the batch can go into its output folder: the folder is made and takes new
// entries. Only then can a folder below it that cannot be made fail its own files alone.
bool OutputFolderTakesFiles(const QString &strFolder)
{
    return CreateFolderTree(strFolder) &&
           ::access(PathToBytes(strFolder).constData(), W_OK | X_OK) == 0;
}

// How far the failure to make the folder of a task's destination reaches.
FailReach ReachOfFolderError(const CConversionTask &task, int nError)
{
    if (task.m_strOutputFolder.isEmpty() || !OutputFolderTakesFiles(task.m_strOutputFolder))
        return FailReach::EveryFile;
    return ReachOfSubfolderError(nError);
}

} // namespace

bool PrepareDestination(CConversionContext &job)
{
    CConversionTask &t = job.m_task;
    const qsizetype nSlash = t.m_strDest.lastIndexOf(QLatin1Char('/'));
    // A split source's destination is the folder of its parts.
    const QString strFolder = !t.m_parts.empty() ? t.m_strDest
                              : nSlash < 0       ? QString()
                                                 : t.m_strDest.left(nSlash);
    int nError = 0;
    if (!QFileInfo(strFolder).isDir() && !CreateFolderTree(strFolder, &nError)) {
        job.Fail(QStringLiteral("Fail to create folder %1 ! (%2)")
                     .arg(strFolder, SystemErrorText(nError)),
                 ReachOfFolderError(t, nError));
        return false;
    }
    CReservedNames &names = job.Services().reservedNames;
    if (t.m_parts.empty())
        names.Reserve(t.m_strDest, t.m_destReservation);
    for (OutputPart &part : t.m_parts)
        names.Reserve(part.strDest, part.reservation);
    return true;
}

TaskOutcome RunPreparedTask(CConversionContext &job, uint32_t nStallLimitMs,
                            const std::function<void()> &onNamed)
{
    CConversionTask &t = job.m_task;
    const QString strReserved = t.m_strDest;
    if (onNamed)
        onNamed();
    job.Log(QStringLiteral("Start a new converting task."), LogInfo);
    job.Log(QStringLiteral("Source:  %1.").arg(t.m_strSource), LogInfo);
    job.Log(QStringLiteral("Destination: %1.").arg(t.m_strDest), LogInfo);

    job.Run(nStallLimitMs);
    CReservedNames &names = job.Services().reservedNames;
    names.Release(t.m_destReservation);
    for (OutputPart &part : t.m_parts)
        names.Release(part.reservation);
    // The encoder moves on to the next free name only when another program took the reserved one;
    // a name too long for the file system was shortened when it was reserved; a file cut short has
    // said its name already.
    const bool bShortened =
        FitNameLimit(t.m_destReservation.strPlanned) != t.m_destReservation.strPlanned;
    if (t.m_strDest != strReserved || (bShortened && job.IsRunning())) {
        if (!job.m_bCutShort.load())
            job.Log(QStringLiteral("Saved as %1.").arg(t.m_strDest), LogInfo);
        if (onNamed)
            onNamed();
    }

    if (job.m_bFailed.load()) {
        job.Log(QStringLiteral("Converting status: ERROR."), LogError);
        return TaskOutcome::Failed;
    }
    if (!job.IsRunning()) {
        job.Log(QStringLiteral("Converting status: CANCELLED."), LogWarning);
        return job.m_bCutShort.load() ? TaskOutcome::CutShort : TaskOutcome::Cancelled;
    }
    const float fElapsed = job.Services().clock.SecondsSince(job.m_dwTaskStart);
    job.Log(QString::asprintf("Time elapsed %.2f secs, speed %.2fx.", double(fElapsed),
                              double(job.m_fTaskSeconds / fElapsed)),
            LogInfo);
    job.Log(QStringLiteral("Converting status: OK."), LogInfo);
    return job.m_bDamagedAudio.load() ? TaskOutcome::ConvertedDamaged : TaskOutcome::Converted;
}
