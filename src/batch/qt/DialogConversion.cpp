#include "batch/qt/DialogConversion.h"

#include "batch/BatchBuilder.h"
#include "batch/qt/ConvProgDlg.h"
#include "settings/EncoderSettings.h"

#include <QCoreApplication>

ConversionOutcome CDialogConversion::RunConversion(const EncoderSettings &settings,
                                                   const std::vector<FileListRow> &rows,
                                                   bool bSelectedOnly, const QStringList &skipped)
{
    CConvProgDlg dlg(m_shell, m_services.messageBox, m_pOwner);
    // Goes before its view: its end waits for the batch's threads, which may still call the view.
    CConvProg prog(m_services, m_counters, &dlg, &m_desktop);
    prog.SetJobs(ResolveJobs(settings.nJobs));
    prog.SetKeepGoing(settings.bKeepGoing);
    prog.SetOpeningLines(skipped);
    if (!BuildBatch(settings, rows, bSelectedOnly, prog))
        return {};
    dlg.Attach(prog);
    dlg.exec();
    ConversionOutcome outcome;
    if (const CParallelBatch *pBatch = prog.Batch()) {
        // A cancel closes the window while the files in flight are still being finished.
        while (!pBatch->Join(10))
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        outcome.tally = pBatch->Tally();
        const std::vector<CParallelBatch::TaskResult> &results = pBatch->Results();
        for (size_t nTask = 0; nTask < results.size(); ++nTask)
            if (results[nTask].outcome == TaskOutcome::Failed)
                outcome.failed << prog.Tasks()[nTask].m_strSource;
    }
    return outcome;
}
