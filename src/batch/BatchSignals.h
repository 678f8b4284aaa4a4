#pragma once

#include "platform/DesktopSignals.h"

struct BatchTally;

// What the desktop learns of a batch run in a window: the overall progress on the program's
// launcher entry while it runs, sent only when the whole percentage changes, and a notice of the
// outcome when the batch ends while the user is in another window.
class CBatchSignals
{
public:
    explicit CBatchSignals(IDesktopSignals &desktop) : m_desktop(desktop) {}
    // A batch whose end never came (its window went first) leaves no progress on the entry.
    ~CBatchSignals();
    CBatchSignals(const CBatchSignals &) = delete;
    CBatchSignals &operator=(const CBatchSignals &) = delete;

    void Started();
    // fPercent of the whole batch, 0 to 100.
    void Progress(float fPercent);
    void Ended(const BatchTally &tally, bool bWindowActive);

private:
    void Publish(bool bVisible);

    IDesktopSignals &m_desktop;
    bool m_bRunning = false;
    int m_nPercent = 0;
};
