#pragma once

#include "filelist/FileListRow.h"
#include "platform/EventTypes.h"

#include <QEvent>
#include <cstdint>

// One file the loader thread has read, as a whole row: the loader never touches the list itself.
// Every message of the loader carries the number of the load it belongs to, so that the window
// can drop what a load it has given up still sends.
class ListAppendRowEvent : public QEvent
{
public:
    ListAppendRowEvent(uint32_t nLoad, FileListRow row)
        : QEvent(WM_LIST_APPEND_ROW), m_nLoad(nLoad), m_row(std::move(row))
    {
    }
    const uint32_t m_nLoad;
    const FileListRow m_row;
};
