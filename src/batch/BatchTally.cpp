/*
 * Counts task outcomes into the tally's five counts. It renders them as the summary text, the
 * caption remarks, and the closing log line with its severity.
 */
#include "batch/BatchTally.h"

#include "engine/LogSeverity.h"

#include <QStringList>

void BatchTally::Add(TaskOutcome outcome)
{
    switch (outcome) {
    case TaskOutcome::Converted:
        ++nConverted;
        break;
    case TaskOutcome::ConvertedDamaged:
        ++nDamaged;
        break;
    case TaskOutcome::CutShort:
        ++nCutShort;
        break;
    case TaskOutcome::Failed:
        ++nFailed;
        break;
    // A cancel before any audio was written counts the same as a task that never started.
    case TaskOutcome::NotStarted:
    case TaskOutcome::Cancelled:
        ++nNotConverted;
        break;
    }
}

QString BatchTally::Text(const QString &strConverted, bool bZeros) const
{
    // The converted count always leads, even at zero.
    QStringList parts{QStringLiteral("%1 %2").arg(QString::number(nConverted), strConverted)};
    if (nDamaged > 0)
        parts << QStringLiteral("%1 with damaged audio").arg(nDamaged);
    if (nCutShort > 0)
        parts << QStringLiteral("%1 cut short").arg(nCutShort);
    // With bZeros, a count of zero still appears as "0 failed"; without it, 2 converted and 1
    // failed gives "2 converted, 1 failed".
    if (bZeros || nFailed > 0)
        parts << QStringLiteral("%1 failed").arg(nFailed);
    if (bZeros || nNotConverted > 0)
        parts << QStringLiteral("%1 not converted").arg(nNotConverted);
    return parts.join(QStringLiteral(", "));
}

QString BatchTally::Remarks() const
{
    QStringList parts;
    if (nFailed > 0)
        parts << QStringLiteral("%1 failed").arg(nFailed);
    if (nDamaged > 0)
        parts << QStringLiteral("%1 with damaged audio").arg(nDamaged);
    return parts.join(QStringLiteral(", "));
}

std::pair<QString, int> BatchTally::FinishedLine() const
{
    // Failures outrank damage: 1 failed and 2 damaged give only the failed line, at LogError.
    if (nFailed > 0)
        return {QStringLiteral("Finished converting, %1 file(s) failed.").arg(nFailed), LogError};
    if (nDamaged > 0)
        return {QStringLiteral("Finished converting, %1 file(s) with damaged audio.").arg(nDamaged),
                LogWarning};
    // Cut-short and not-converted files leave this line unchanged.
    return {QStringLiteral("Finished converting, all done"), LogInfo};
}
