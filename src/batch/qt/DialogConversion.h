#pragma once

#include "batch/ConvProg.h"
#include "batch/ConversionRunner.h"

class IDesktopSignals;
class IShellService;
class QWidget;
struct JobServices;

// Converts rows in the progress window, shown modally over the owner window. It lives as long as
// the program runs, and keeps what its progress windows count together.
class CDialogConversion : public IConversionRunner
{
public:
    CDialogConversion(const JobServices &services, IShellService &shell, IDesktopSignals &desktop,
                      QWidget *pOwner = nullptr)
        : m_services(services), m_shell(shell), m_desktop(desktop), m_pOwner(pOwner)
    {
    }
    void SetOwner(QWidget *pOwner) { m_pOwner = pOwner; }
    // Returns once the user has closed the window and every thread of the batch has ended. Shows
    // nothing when no row is to be converted; a missing output folder is created either way. The
    // settings (jobs, keeping going, the output folder and the encoding) are the batch's.
    ConversionOutcome RunConversion(const EncoderSettings &settings,
                                    const std::vector<FileListRow> &rows, bool bSelectedOnly,
                                    const QStringList &skipped) override;

private:
    const JobServices &m_services;
    IShellService &m_shell;
    // Told of the batch's progress and of its end while the user is elsewhere.
    IDesktopSignals &m_desktop;
    QWidget *m_pOwner;
    CConvProg::Counters m_counters;
};
