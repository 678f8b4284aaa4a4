#include "filelist/FileLoader.h"

#include "platform/MessageTarget.h"

#include <QFileInfo>

const QEvent::Type WM_LIST_READING = QEvent::Type(QEvent::registerEventType());
const QEvent::Type WM_LIST_LOADED = QEvent::Type(QEvent::registerEventType());

void LoadFiles(const QStringList &paths, uint32_t nLoad, QObject *pTarget,
               const std::function<bool()> &keepLoading, const RowReader &readRow)
{
    bool bFailed = false;
    try {
        for (const QString &strPath : paths) {
            if (!keepLoading())
                break;
            // A name that has gone since the dialog listed it adds nothing.
            if (!QFileInfo::exists(strPath))
                continue;
            PostMessage<ListReadingEvent>(pTarget, nLoad, strPath);
            PostMessage<ListAppendRowEvent>(pTarget, nLoad, readRow(strPath));
        }
    } catch (...) {
        bFailed = true;
    }
    PostMessage<ListLoadedEvent>(pTarget, nLoad, bFailed);
}
