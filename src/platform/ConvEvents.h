#pragma once

#include <QEvent>
#include <QString>

// Messages from the batch runner and the conversion stages to the progress window. The numbers
// are those of the window messages they stand for; all lie in Qt's user range. The receiver owns
// a posted event and so its payload.
inline constexpr QEvent::Type WM_CONV_PROGRESS = QEvent::Type(1124);
inline constexpr QEvent::Type WM_CONV_LOG = QEvent::Type(1125);
inline constexpr QEvent::Type WM_CONV_DONE = QEvent::Type(1129);

enum LogSeverity : int { LogInfo = 0, LogWarning = 1, LogError = 2 };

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

class ConvDoneEvent : public QEvent
{
public:
    ConvDoneEvent() : QEvent(WM_CONV_DONE) {}
};
