#include "batch/DialogConversion.h"

#include "batch/ConversionDialog.h"

void CDialogConversion::RunConversion(const std::vector<FileListRow> &rows, bool bSelectedOnly)
{
    RunConversionDialog(m_pOwner, rows, bSelectedOnly, m_shell);
}
