// Feeds arbitrary bytes to the state store as its INI file and reads every value the windows
// read, through the decoders and the placement restore.
#include "dialogkit/PlacementStore.h"
#include "platform/StateStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>

namespace
{

// A placement window on fixed screens: a 1920x1080 primary and a 1280x1024 screen to its left. The
// primary's available area is 40 pixels shorter at the bottom. m_rc keeps the normal rectangle of
// the last placement set, which the check below reads.
class FuzzWindow : public IPlacementWindow
{
public:
    bool GetWindowPlacement(WindowPlacement &wp) const override
    {
        wp = m_wp;
        return true;
    }
    bool SetWindowPlacement(const WindowPlacement &wp) override
    {
        m_wp = wp;
        m_rc = wp.rcNormalPosition.ToQRect();
        return true;
    }
    QList<QRect> ScreenRects() const override
    {
        return {QRect(0, 0, 1920, 1080), QRect(-1280, -200, 1280, 1024)};
    }
    QList<QRect> AvailableRects() const override
    {
        return {QRect(0, 0, 1920, 1040), QRect(-1280, -200, 1280, 1024)};
    }
    QSize MinimumSize() const override { return {400, 300}; }

    WindowPlacement m_wp;
    QRect m_rc;
};

const QString kPosition = QStringLiteral("Position");

} // namespace

// The QCoreApplication and the temporary folder are static, so they last for the whole run.
// XDG_CONFIG_HOME points at that folder, and the folder of StateFilePath() is made so that every
// input can be written there.
extern "C" int LLVMFuzzerInitialize(int *pArgc, char ***pArgv)
{
    static QCoreApplication app(*pArgc, *pArgv);
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QDir().mkpath(QFileInfo(StateFilePath()).path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    {
        QFile file(StateFilePath());
        // An input whose file cannot be opened is skipped.
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(pData), qint64(nSize));
    }
    // Only crashes matter here, so the values read are dropped.
    GetProfileBinary(QStringLiteral("FileList"), QStringLiteral("Column"));
    GetProfileBinary(QStringLiteral("FileList"), QStringLiteral("SortEx"));
    for (const char *pszKey :
         {"{08498238-9FCE-4F3C-861C-BE77C5E25FD5}", "{104A7F6F-FFA3-4293-B808-9578D46FEC55}"}) {
        FuzzWindow window;
        // Starts from a normal rectangle from (100,100) to (740,580).
        window.m_wp.rcNormalPosition = {100, 100, 740, 580};
        PlacementStore store;
        // Whatever was stored, a restored window lies inside a screen at a usable size.
        if (store.RestorePlacement(window, QLatin1String(pszKey), kPosition)) {
            // The check uses the available areas, not the whole screens, and 400 by 300 is the
            // window's MinimumSize.
            const QList<QRect> areas = window.AvailableRects();
            if (!std::any_of(areas.begin(), areas.end(),
                             [&](const QRect &rc) { return rc.contains(window.m_rc); }) ||
                window.m_rc.width() < 400 || window.m_rc.height() < 300)
                std::abort();
        }
    }
    return 0;
}
