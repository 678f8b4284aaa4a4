/*
 * Turns the command line's paths into a hand-over request, an activation when there are none, and
 * sends it. When sending fails, it writes a warning that names every path the request carried.
 */
#include "app/instance/qt/SecondStart.h"

#include "app/instance/qt/InstanceLog.h"
#include "platform/PathBytes.h"

int HandOverToRunningInstance(const QString &strSocketPath, QStringList paths,
                              std::chrono::milliseconds patience)
{
    HandOverRequest request{HandOverKind::Activate, {}};
    if (!paths.isEmpty()) {
        request.kind = HandOverKind::OpenFiles;
        // FitHandOverPaths may shorten paths so the request fits one message and returns how many
        // it left out; zero means all fit.
        if (const qsizetype nLeftOut = FitHandOverPaths(paths))
            qCWarning(lcInstance) << "too many files to hand over at once:" << nLeftOut
                                  << "left out";
        // Assigned after fitting, so both the request and the failure text hold only the paths
        // that fit.
        request.paths = paths;
    }
    if (SendHandOver(strSocketPath, request, patience)) {
        qCInfo(lcInstance) << "handed over to the running instance";
        return 0;
    }
    // duration<double> gives the patience in seconds: 10000 ms reads as 10.
    QString strText = QStringLiteral("the running instance did not answer within %1 s")
                          .arg(std::chrono::duration<double>(patience).count());
    if (!request.paths.isEmpty()) {
        strText += QStringLiteral("; these files were not opened:");
        for (const QString &strPath : request.paths)
            strText += QStringLiteral("\n  ") + DisplayPath(strPath);
    }
    qCWarning(lcInstance).noquote() << strText;
    return 1;
}
