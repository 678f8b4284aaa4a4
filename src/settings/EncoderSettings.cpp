#include "settings/EncoderSettings.h"

#include "platform/KnownFolders.h"
#include "platform/MessageBox.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <stdexcept>

EncoderSettings g_settings;
const std::array<uint32_t, 9> g_freqTable = {0,     8000,  11025, 12000, 16000,
                                             22050, 24000, 32000, 44100};
const std::array<int16_t, 17> g_bitrateTable = {8,  16,  24,  32,  40,  48,  56,  64, 80,
                                                96, 112, 128, 160, 192, 224, 256, 320};
QString g_strSettingsDir = XdgConfigHome() + QLatin1String("/Sonwick");

namespace
{

constexpr int16_t kDefaultBitrateIndex = 11;
constexpr qsizetype kMaxFolderChars = 1023;

QString WithSlash(const QString &strFolder)
{
    return strFolder.endsWith(QLatin1Char('/')) ? strFolder : strFolder + QLatin1Char('/');
}

// A stored index outside its table would index past it; the default takes its place.
int16_t IndexOrDefault(int nValue, size_t nTableSize, int16_t nDefault)
{
    return nValue >= 0 && size_t(nValue) < nTableSize ? int16_t(nValue) : nDefault;
}

} // namespace

uint32_t ResolveOutputRate(uint32_t nSourceRate)
{
    if (g_settings.nFreqIndex != 0)
        return g_freqTable[size_t(g_settings.nFreqIndex)];
    for (size_t i = 1; i < g_freqTable.size(); ++i)
        if (g_freqTable[i] >= nSourceRate)
            return g_freqTable[i];
    return 44100;
}

uint32_t ResolveOutputChannels(uint32_t nSourceChannels)
{
    switch (g_settings.nChannelMode) {
    case 1:
        return 1;
    case 0:
        return nSourceChannels >= 2 ? 2 : nSourceChannels;
    default:
        return 2;
    }
}

QString DefaultOutputFolder()
{
    for (const char *pszName : {"MUSIC", "DESKTOP"}) {
        const QString strFolder = XdgUserDir(QLatin1String(pszName));
        if (!strFolder.isEmpty())
            return WithSlash(strFolder);
    }
    return QDir::homePath() + QLatin1String("/Music/");
}

QString SettingsSummary()
{
    const int nBitrate = g_bitrateTable[size_t(g_settings.nBitrateIndex)];
    QString strText = QStringLiteral("MP3:  ");
    if (g_settings.nFreqIndex != 0)
        strText += QString::asprintf("CBR %3d kbps; %5d Hz;", nBitrate,
                                     int(g_freqTable[size_t(g_settings.nFreqIndex)]));
    else
        strText += QString::asprintf("CBR %3d kbps; Automatic Frequency;", nBitrate);
    switch (g_settings.nChannelMode) {
    case 0:
        strText += QStringLiteral(" Automatic Channel;");
        break;
    case 1:
        strText += QStringLiteral(" Mono;");
        break;
    case 2:
        strText += QStringLiteral(" Stereo;");
        break;
    default:
        break;
    }
    return QStringLiteral("  ") + strText;
}

QString SettingsFilePath()
{
    return g_strSettingsDir + QLatin1String("/Config.ini");
}

int32_t LoadSettings()
{
    try {
        const QString strPath = SettingsFilePath();
        const auto read = [&](const char *pszSection, const char *pszKey, int nDefault) {
            return GetPrivateProfileInt(QLatin1String(pszSection), QLatin1String(pszKey), nDefault,
                                        strPath);
        };
        g_settings.nBitrateIndex = IndexOrDefault(read("MP3", "LameBits", kDefaultBitrateIndex),
                                                  g_bitrateTable.size(), kDefaultBitrateIndex);
        g_settings.nChannelMode = int16_t(read("MP3", "LameChannel", 0));
        g_settings.nFreqIndex = IndexOrDefault(read("MP3", "Freq", 0), g_freqTable.size(), 0);
        g_settings.strOutputFolder =
            GetPrivateProfileString(QStringLiteral("OUTPUT"), QStringLiteral("DesDir"),
                                    DefaultOutputFolder(), kMaxFolderChars, strPath);
        return 1;
    } catch (const std::exception &) {
        ShowMessageBox(QStringLiteral("An Error Occurred while loading settings!"));
        return 0;
    }
}

int32_t SaveSettings()
{
    try {
        const QString strPath = SettingsFilePath();
        const auto write = [&](const char *pszSection, const char *pszKey,
                               const QString &strValue) {
            if (!WritePrivateProfileString(QLatin1String(pszSection), QLatin1String(pszKey),
                                           strValue, strPath))
                throw std::runtime_error("settings file not written");
        };
        write("OUTPUT", "DesDir", g_settings.strOutputFolder);
        write("MP3", "LameBits", QString::number(g_settings.nBitrateIndex));
        write("MP3", "LameChannel", QString::number(g_settings.nChannelMode));
        write("MP3", "Freq", QString::number(g_settings.nFreqIndex));
        return 1;
    } catch (const std::exception &) {
        ShowMessageBox(QStringLiteral("An error occurred while saving settings!"));
        return 0;
    }
}
