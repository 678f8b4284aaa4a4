#pragma once

#include "platform/EventTypes.h"

#include <QEvent>
#include <cstdint>

// The load has ended: every file read, cancelled, or failed.
class ListLoadedEvent : public QEvent
{
public:
    ListLoadedEvent(uint32_t nLoad, bool bFailed)
        : QEvent(WM_LIST_LOADED), m_nLoad(nLoad), m_bFailed(bFailed)
    {
    }
    const uint32_t m_nLoad;
    const bool m_bFailed; // reading raised a failure: the files after it were not read
};
