/*
 * Hands a conversion to the progress dialog, shown modally over the owner window set beforehand.
 */
#include "batch/DialogConversion.h"

#include "batch/ConversionDialog.h"

void CDialogConversion::RunConversion(const EncoderSettings &settings,
                                      const std::vector<FileListRow> &rows, bool bSelectedOnly)
{
    RunConversionDialog(m_pOwner, settings, rows, bSelectedOnly, m_shell);
}
