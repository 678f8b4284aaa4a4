#pragma once

#include "platform/ProcessLauncher.h"
#include "platform/UrlOpener.h"

#include <QList>
#include <QStringList>

// Records the addresses a link hands to the desktop and answers with m_nResult.
class FakeUrlOpener : public IUrlOpener
{
public:
    int OpenUrl(const QString &strAddress) override
    {
        m_opened << strAddress;
        return m_nResult;
    }
    int m_nResult = OPEN_SUCCEEDED;
    QStringList m_opened;
};

// Records the programs started (program, then its arguments) and answers with m_nError.
class FakeLauncher : public IProcessLauncher
{
public:
    int StartDetached(const QString &strProgram, const QStringList &arguments) override
    {
        m_started << (QStringList{strProgram} + arguments);
        return m_nError;
    }
    int m_nError = 0;
    QList<QStringList> m_started;
};
