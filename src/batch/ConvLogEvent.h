#pragma once

#include "engine/LogSeverity.h"
#include "platform/EventTypes.h"

#include <QEvent>
#include <QString>

// A log line for the progress window, with its LogSeverity. The receiver owns a posted event and
// so its text.
class ConvLogEvent : public QEvent
{
public:
    ConvLogEvent(QString strText, int nSeverity)
        : QEvent(WM_CONV_LOG), m_strText(std::move(strText)), m_nSeverity(nSeverity)
    {
    }
    const QString m_strText;
    const int m_nSeverity;
};
