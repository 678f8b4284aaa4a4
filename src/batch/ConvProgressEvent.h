#pragma once

#include "platform/EventTypes.h"

#include <QEvent>

// Progress of the current file and of the batch, in percent, posted to the progress window. The
// receiver owns a posted event.
class ConvProgressEvent : public QEvent
{
public:
    ConvProgressEvent(float fFilePercent, float fBatchPercent)
        : QEvent(WM_CONV_PROGRESS), m_fFilePercent(fFilePercent), m_fBatchPercent(fBatchPercent)
    {
    }
    const float m_fFilePercent;
    const float m_fBatchPercent;
};
