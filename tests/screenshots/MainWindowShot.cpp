/*
 * Drives the real main window for screenshots. The file chooser answers with every M4A fixture.
 * The window's row reader is wrapped so that a path containing m_strHeld blocks on m_gate until
 * the destructor releases it.
 */
#include "MainWindowShot.h"

#include <QDir>
#include <QTest>

QStringList CShotServices::ChooseFiles(const QString &, const QString &)
{
    const QDir fixtures(QStringLiteral(SONWICK_FIXTURES));
    QStringList paths;
    for (const QString &strName : fixtures.entryList({QStringLiteral("*.m4a")}, QDir::Files))
        paths << fixtures.filePath(strName);
    return paths;
}

CMainWindowShot::CMainWindowShot() : CMainWindow(Services())
{
    Logic().SetRowReader([this](const QString &strPath) {
        // m_gate starts with no permits, so acquire blocks the loader until the destructor
        // releases it.
        if (!m_strHeld.isEmpty() && strPath.contains(m_strHeld))
            m_gate.acquire();
        return ReadFileRow(strPath);
    });
}

CMainWindowShot::~CMainWindowShot()
{
    // A held load must end before the window waits for its loader.
    m_gate.release(1);
}

void CMainWindowShot::ConvertTo(const ConversionOutcome &outcome)
{
    // RunConversion hands this outcome back to the conversion started next.
    m_conversion = outcome;
    Logic().StartConversion(false);
}

void CMainWindowShot::LoadFixtures(bool bWait)
{
    Logic().OnAddFiles();
    // qWaitFor gives up after 10 s, and the window is shown as it is.
    if (bWait && !QTest::qWaitFor([this] { return !Logic().IsLoading(); }, 10000))
        qWarning("The fixtures are still loading");
}
