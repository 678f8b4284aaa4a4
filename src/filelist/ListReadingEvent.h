#pragma once

#include "platform/EventTypes.h"

#include <QEvent>
#include <QString>
#include <cstdint>

// The file the loader thread is reading, for the loading dialog's caption.
class ListReadingEvent : public QEvent
{
public:
    ListReadingEvent(uint32_t nLoad, QString strPath)
        : QEvent(WM_LIST_READING), m_nLoad(nLoad), m_strPath(std::move(strPath))
    {
    }
    const uint32_t m_nLoad;
    const QString m_strPath;
};
