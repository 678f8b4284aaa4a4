#include "settings/EncoderSettings.h"

#include "platform/KnownFolders.h"
#include "platform/MessageBox.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <unistd.h>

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
constexpr size_t kChannelModes = 3;

QString WithSlash(const QString &strFolder)
{
    return strFolder.endsWith(QLatin1Char('/')) ? strFolder : strFolder + QLatin1Char('/');
}

// A stored number of the [MP3] section; none when the key is missing or its value is not a
// whole decimal number.
std::optional<int> StoredNumber(const CProfileFile &file, const char *pszKey,
                                const char *pszSection = "MP3")
{
    const auto value = file.Value(QLatin1String(pszSection), QLatin1String(pszKey));
    bool bOk = false;
    const int nValue = value ? value->toInt(&bOk) : 0;
    return bOk ? std::optional<int>(nValue) : std::nullopt;
}

// A stored index outside its table would index past it; the default takes its place, as it does
// for a value that is not a number.
int16_t IndexOrDefault(std::optional<int> nValue, size_t nTableSize, int16_t nDefault)
{
    return nValue && *nValue >= 0 && size_t(*nValue) < nTableSize ? int16_t(*nValue) : nDefault;
}

// The output folder as a person may write it: without its trailing "/", or under "~/". Any other
// relative path would land files beside whatever the working folder is, so it counts as absent.
QString OutputFolderFrom(const QString &strStored, const QString &strPath)
{
    if (strStored.isEmpty())
        return DefaultOutputFolder();
    QString strFolder = strStored;
    if (strFolder == QLatin1String("~") || strFolder.startsWith(QLatin1String("~/")))
        strFolder = QDir::cleanPath(QDir::homePath() + strFolder.mid(1));
    if (strFolder.startsWith(QLatin1Char('/')))
        return WithSlash(strFolder);
    const QString strDefault = DefaultOutputFolder();
    ShowMessageBox(QStringLiteral("The output folder \"") + strStored + QStringLiteral("\" in ") +
                       strPath +
                       QStringLiteral(" is not an absolute path; the default output folder ") +
                       strDefault + QStringLiteral(" is used."),
                   MsgIcon::Warning);
    return strDefault;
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

uint32_t ResolveJobs(uint32_t nJobs)
{
    if (nJobs == 0)
        nJobs = uint32_t(std::max(::sysconf(_SC_NPROCESSORS_ONLN), 1L));
    return std::min(nJobs, kMaxJobs);
}

QString SettingsFilePath()
{
    return g_strSettingsDir + QLatin1String("/Config.ini");
}

int32_t LoadSettings()
{
    const QString strPath = SettingsFilePath();
    QString strReason;
    try {
        CProfileFile file;
        if (file.Load(strPath, strReason)) {
            g_settings.nBitrateIndex = IndexOrDefault(StoredNumber(file, "LameBits"),
                                                      g_bitrateTable.size(), kDefaultBitrateIndex);
            g_settings.nChannelMode =
                IndexOrDefault(StoredNumber(file, "LameChannel"), kChannelModes, 0);
            g_settings.nFreqIndex =
                IndexOrDefault(StoredNumber(file, "Freq"), g_freqTable.size(), 0);
            // Only a stored 0 turns tags off; a missing or unreadable value keeps them.
            g_settings.bCopyTags = StoredNumber(file, "CopyTags").value_or(1) != 0;
            const int nJobs = StoredNumber(file, "Jobs", "Batch").value_or(0);
            g_settings.nJobs = uint32_t(std::clamp(nJobs, 0, int(kMaxJobs)));
            g_settings.bKeepGoing = StoredNumber(file, "KeepGoing", "Batch").value_or(0) != 0;
            g_settings.strOutputFolder =
                OutputFolderFrom(file.String(QStringLiteral("OUTPUT"), QStringLiteral("DesDir"),
                                             QString(), kMaxFolderChars),
                                 strPath);
            return 1;
        }
    } catch (const std::exception &e) {
        strReason = QString::fromLocal8Bit(e.what());
    }
    ShowMessageBox(QStringLiteral("An Error Occurred while loading settings! ") + strPath +
                   QStringLiteral(": ") + strReason);
    return 0;
}

int32_t SaveSettings()
{
    const QString strPath = SettingsFilePath();
    QString strReason;
    try {
        // A file that cannot be read is not replaced: its other lines would be lost.
        CProfileFile file;
        if (file.Load(strPath, strReason)) {
            file.SetValue(QStringLiteral("OUTPUT"), QStringLiteral("DesDir"),
                          g_settings.strOutputFolder);
            file.SetValue(QStringLiteral("MP3"), QStringLiteral("LameBits"),
                          QString::number(g_settings.nBitrateIndex));
            file.SetValue(QStringLiteral("MP3"), QStringLiteral("LameChannel"),
                          QString::number(g_settings.nChannelMode));
            file.SetValue(QStringLiteral("MP3"), QStringLiteral("Freq"),
                          QString::number(g_settings.nFreqIndex));
            file.SetValue(QStringLiteral("MP3"), QStringLiteral("CopyTags"),
                          QString::number(g_settings.bCopyTags ? 1 : 0));
            file.SetValue(QStringLiteral("Batch"), QStringLiteral("KeepGoing"),
                          QString::number(g_settings.bKeepGoing ? 1 : 0));
            if (file.Save(strPath, strReason))
                return 1;
        }
    } catch (const std::exception &e) {
        strReason = QString::fromLocal8Bit(e.what());
    }
    ShowMessageBox(QStringLiteral("An error occurred while saving settings! ") + strPath +
                   QStringLiteral(": ") + strReason);
    return 0;
}
