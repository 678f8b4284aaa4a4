/*
 * Routes keys to the list before the line edit handles them, in two stages: ShortcutOverride
 * claims the key from window shortcuts, and KeyPress then lets the list consume it.
 */
#include "filelist/reportlist/qt/ReportEditBox.h"

#include "filelist/reportlist/ReportList.h"

#include <QKeyEvent>

CReportEditBox::CReportEditBox(CReportList &list, QWidget *pParent)
    : QLineEdit(pParent), m_list(list)
{
    setAccessibleName(QStringLiteral("New name"));
}

bool CReportEditBox::event(QEvent *pEvent)
{
    if (pEvent->type() == QEvent::ShortcutOverride) {
        // Accepting the override keeps the key from the window's shortcuts.
        const auto *pKey = static_cast<QKeyEvent *>(pEvent);
        // Any key the list would route anywhere but Default is claimed here, then arrives again as
        // a KeyPress.
        if (m_list.RouteKey(pKey->key(), pKey->modifiers()) != KeyRoute::Default) {
            pEvent->accept();
            return true;
        }
    } else if (pEvent->type() == QEvent::KeyPress) {
        const auto *pKey = static_cast<QKeyEvent *>(pEvent);
        // Keys that are not consumed fall through to the line edit's normal editing.
        if (m_list.OnKey(pKey->key(), pKey->modifiers()) == KeyRoute::Consumed) {
            pEvent->accept();
            return true;
        }
    }
    return QLineEdit::event(pEvent);
}
