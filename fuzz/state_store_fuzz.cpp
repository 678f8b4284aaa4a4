// Feeds arbitrary bytes to the state store as its INI file and reads every value the windows
// read, through the decoders and the placement restore.
#include "app/PlacementStore.h"
#include "platform/StateStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace
{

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

    WindowPlacement m_wp;
    QRect m_rc;
};

const QString kPosition = QStringLiteral("Position");

} // namespace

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
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(pData), qint64(nSize));
    }
    GetProfileBinary(QStringLiteral("FileList"), QStringLiteral("Column"));
    GetProfileBinary(QStringLiteral("FileList"), QStringLiteral("SortEx"));
    for (const char *pszKey :
         {"{08498238-9FCE-4F3C-861C-BE77C5E25FD5}", "{104A7F6F-FFA3-4293-B808-9578D46FEC55}"}) {
        FuzzWindow window;
        window.m_wp.rcNormalPosition = {100, 100, 740, 580};
        PlacementStore store;
        store.RestorePlacement(window, QLatin1String(pszKey), kPosition);
    }
    return 0;
}
