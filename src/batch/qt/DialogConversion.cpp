#include "batch/qt/DialogConversion.h"

#include "batch/BatchBuilder.h"
#include "batch/ConvProg.h"
#include "batch/qt/ConvProgDlg.h"
#include "settings/EncoderSettings.h"

void CDialogConversion::RunConversion(const EncoderSettings &settings,
                                      const std::vector<FileListRow> &rows, bool bSelectedOnly)
{
    CConvProgDlg dlg(m_shell, m_pOwner);
    // Goes before its view: its end waits for the batch's threads, which may still call the view.
    CConvProg prog(&dlg);
    prog.SetJobs(ResolveJobs(settings.nJobs));
    prog.SetKeepGoing(settings.bKeepGoing);
    if (!BuildBatch(settings, rows, bSelectedOnly, prog))
        return;
    dlg.Attach(prog);
    dlg.exec();
}
