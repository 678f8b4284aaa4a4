#pragma once

#include <QAccessible>
#include <QString>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <utility>
#include <vector>

// While it lives, accessibility is on, as when a screen reader listens, and every event a screen
// reader would hear is kept with the name of what it concerns. One at a time.
class CAccessibleEventRecorder
{
public:
    CAccessibleEventRecorder()
        : m_pPlatform(QGuiApplicationPrivate::platformIntegration()->accessibility())
    {
        Events().clear();
        m_pPlatform->setActive(true);
        m_oldHandler = QAccessible::installUpdateHandler([](QAccessibleEvent *pEvent) {
            if (QAccessibleInterface *pTarget = pEvent->accessibleInterface())
                Events().emplace_back(pEvent->type(), pTarget->text(QAccessible::Name));
        });
    }
    ~CAccessibleEventRecorder()
    {
        QAccessible::installUpdateHandler(m_oldHandler);
        m_pPlatform->setActive(false);
    }
    CAccessibleEventRecorder(const CAccessibleEventRecorder &) = delete;
    CAccessibleEventRecorder &operator=(const CAccessibleEventRecorder &) = delete;

    // The names of the events of one type, oldest first.
    std::vector<QString> Names(QAccessible::Event type) const
    {
        std::vector<QString> names;
        for (const auto &[eventType, strName] : Events())
            if (eventType == type)
                names.push_back(strName);
        return names;
    }
    void Clear() { Events().clear(); }

private:
    static std::vector<std::pair<QAccessible::Event, QString>> &Events()
    {
        static std::vector<std::pair<QAccessible::Event, QString>> events;
        return events;
    }

    QPlatformAccessibility *m_pPlatform;
    QAccessible::UpdateHandler m_oldHandler = nullptr;
};
