#include "batch/ConversionDialog.h"

#include "batch/BatchBuilder.h"
#include "batch/ConvProg.h"
#include "batch/ConvProgDlg.h"

void RunConversionDialog(QWidget *pParent, const EncoderSettings &settings,
                         const std::vector<FileListRow> &rows, bool bSelectedOnly,
                         IShellService &shell)
{
    CConvProgDlg dlg(shell, pParent);
    // Goes before its view: its end waits for the batch's threads, which may still call the view.
    CConvProg prog(&dlg);
    prog.m_nJobs = ResolveJobs(settings.nJobs);
    prog.m_bKeepGoing = settings.bKeepGoing;
    if (!BuildBatch(settings, rows, bSelectedOnly, prog))
        return;
    dlg.Attach(prog);
    dlg.exec();
}
