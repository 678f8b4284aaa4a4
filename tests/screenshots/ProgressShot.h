#pragma once

#include "batch/ConvProg.h"
#include "batch/qt/ConvProgDlg.h"
#include "engine/JobServices.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

// The progress window converting media fixtures into a folder of its own; its batch ends when it
// goes.
class CProgressShot : public CConvProgDlg
{
public:
    // Converts the fixtures named; a name that is no fixture stands for a file gone missing.
    explicit CProgressShot(const std::vector<QString> &names);
    ~CProgressShot() override;

    // Opens the window and delivers events until the batch has stopped or finished; with
    // bKeepGoing a failed file does not stop it.
    void RunToTheEnd(bool bKeepGoing = false);
    // Opens the window and delivers events until the batch is at the given percentage of its last
    // file, where it is held for as long as the window lives.
    void HoldInLastFile(int nPercent);
    // Opens the window converting nJobs files at once, and holds every file in flight once the
    // batch is at the given percentage, for as long as the window lives.
    void HoldInFlight(uint32_t nJobs, int nPercent);

private:
    void Open();
    // Slows the encoder's chunks for which slowed holds, holds the batch once reached holds, and
    // delivers events until the window shows it held there.
    void HoldWhen(const std::function<bool(const CConvProg &)> &slowed,
                  const std::function<bool(const CConvProg &)> &reached);

    QTemporaryDir m_out;
    const CSteadyClock m_clock;
    CReservedNames m_reservedNames;
    JobServices m_services;
    CConvProg::Counters m_counters;
    std::unique_ptr<CConvProg> m_pProg;
};
