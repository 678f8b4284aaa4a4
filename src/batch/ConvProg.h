#pragma once

#include "platform/ThreadSlot.h"

#include <QObject>
#include <atomic>
#include <cstdint>

// The state of a running batch that the runner and the conversion stages share with the progress
// window: the run and pause flags, the progress counters and the stage thread records. It is the
// target of the stages' messages (see ConvEvents.h).
class CConvProg : public QObject
{
public:
    using QObject::QObject;

    std::atomic<int32_t> m_bRunning{0};
    std::atomic<int32_t> m_bPaused{0};
    std::atomic<uint64_t> m_nOverallDone{0};
    std::atomic<uint64_t> m_nFileDone{0};
    std::atomic<uint64_t> m_nOverallTotal{0};
    std::atomic<float> m_fOverallSeconds{0};
    std::atomic<float> m_fTaskSeconds{0};
    CThreadSlot m_pEncoderThread;
    CThreadSlot m_pProcessingThread;
};

// The progress window of the running batch; set before any producer thread exists.
extern CConvProg *g_pConvProg;
