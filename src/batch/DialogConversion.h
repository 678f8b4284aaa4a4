#pragma once

#include "batch/ConversionRunner.h"

class IShellService;
class QWidget;

// Converts rows in the progress window, shown modally over the owner window.
class CDialogConversion : public IConversionRunner
{
public:
    explicit CDialogConversion(IShellService &shell) : m_shell(shell) {}
    void SetOwner(QWidget *pOwner) { m_pOwner = pOwner; }
    void RunConversion(const EncoderSettings &settings, const std::vector<FileListRow> &rows,
                       bool bSelectedOnly) override;

private:
    IShellService &m_shell;
    QWidget *m_pOwner = nullptr;
};
