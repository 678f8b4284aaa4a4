#include "settings/EncoderSettings.h"

#include "platform/KnownFolders.h"
#include "platform/MessageBox.h"
#include "platform/PathBytes.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <algorithm>
#include <iterator>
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

// A stored number; none when the key is missing or its value is not a whole decimal number.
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
// relative path would land files beside whatever the working folder is, so it counts as absent:
// none then.
std::optional<QString> OutputFolderFrom(const QString &strStored)
{
    if (strStored.isEmpty())
        return DefaultOutputFolder();
    QString strFolder = strStored;
    if (strFolder == QLatin1String("~") || strFolder.startsWith(QLatin1String("~/")))
        strFolder = QDir::cleanPath(QDir::homePath() + strFolder.mid(1));
    if (strFolder.startsWith(QLatin1Char('/')))
        return WithSlash(strFolder);
    return std::nullopt;
}

QString StoredFolderText(const CProfileFile &file)
{
    return file.String(QStringLiteral("OUTPUT"), QStringLiteral("DesDir"), QString(),
                       kMaxFolderChars);
}

// The settings as the file gives them.
EncoderSettings SettingsIn(const CProfileFile &file)
{
    EncoderSettings settings;
    settings.nBitrateIndex =
        IndexOrDefault(StoredNumber(file, "LameBits"), g_bitrateTable.size(), kDefaultBitrateIndex);
    settings.nChannelMode = IndexOrDefault(StoredNumber(file, "LameChannel"), kChannelModes, 0);
    settings.nFreqIndex = IndexOrDefault(StoredNumber(file, "Freq"), g_freqTable.size(), 0);
    // Only a stored 0 turns tags off; a missing or unreadable value keeps them.
    settings.bCopyTags = StoredNumber(file, "CopyTags").value_or(1) != 0;
    const int nJobs = StoredNumber(file, "Jobs", "Batch").value_or(0);
    settings.nJobs = uint32_t(std::clamp(nJobs, 0, int(kMaxJobs)));
    settings.bKeepGoing = StoredNumber(file, "KeepGoing", "Batch").value_or(0) != 0;
    settings.bKeepFolders = StoredNumber(file, "KeepFolders", "OUTPUT").value_or(0) != 0;
    settings.strOutputFolder =
        OutputFolderFrom(StoredFolderText(file)).value_or(DefaultOutputFolder());
    return settings;
}

// The keys the program owns, each with the text it stores.
struct StoredKey {
    const char *pszSection;
    const char *pszKey;
    QString (*text)(const EncoderSettings &);
};

const StoredKey kStoredKeys[] = {
    {"OUTPUT", "DesDir", [](const EncoderSettings &s) { return s.strOutputFolder; }},
    {"OUTPUT", "KeepFolders",
     [](const EncoderSettings &s) { return QString::number(s.bKeepFolders ? 1 : 0); }},
    {"MP3", "LameBits", [](const EncoderSettings &s) { return QString::number(s.nBitrateIndex); }},
    {"MP3", "LameChannel",
     [](const EncoderSettings &s) { return QString::number(s.nChannelMode); }},
    {"MP3", "Freq", [](const EncoderSettings &s) { return QString::number(s.nFreqIndex); }},
    {"MP3", "CopyTags",
     [](const EncoderSettings &s) { return QString::number(s.bCopyTags ? 1 : 0); }},
    {"Batch", "KeepGoing",
     [](const EncoderSettings &s) { return QString::number(s.bKeepGoing ? 1 : 0); }},
};

// Sets the keys whose stored value reads as something else than g_settings; when any does, the
// keys still missing join them, so that the file then holds every setting. Lines that already
// read as the setting stay as the user wrote them. False when nothing needs to change.
bool StoreSettings(CProfileFile &file)
{
    const EncoderSettings stored = SettingsIn(file);
    const auto differs = [&](const StoredKey &key) {
        return key.text(stored) != key.text(g_settings);
    };
    if (std::none_of(std::begin(kStoredKeys), std::end(kStoredKeys), differs))
        return false;
    for (const StoredKey &key : kStoredKeys) {
        const QString strSection = QLatin1String(key.pszSection),
                      strKey = QLatin1String(key.pszKey);
        if (differs(key) || !file.Value(strSection, strKey))
            file.SetValue(strSection, strKey, key.text(g_settings));
    }
    return true;
}

} // namespace

uint32_t ResolveOutputRate(const EncoderSettings &settings, uint32_t nSourceRate)
{
    if (settings.nFreqIndex != 0)
        return g_freqTable[size_t(settings.nFreqIndex)];
    for (size_t i = 1; i < g_freqTable.size(); ++i)
        if (g_freqTable[i] >= nSourceRate)
            return g_freqTable[i];
    return 44100;
}

uint32_t ResolveOutputChannels(const EncoderSettings &settings, uint32_t nSourceChannels)
{
    switch (settings.nChannelMode) {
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

QString SettingsSummary(const EncoderSettings &settings)
{
    const int nBitrate = g_bitrateTable[size_t(settings.nBitrateIndex)];
    QString strText = QStringLiteral("MP3:  ");
    if (settings.nFreqIndex != 0)
        strText += QString::asprintf("CBR %3d kbps; %5d Hz;", nBitrate,
                                     int(g_freqTable[size_t(settings.nFreqIndex)]));
    else
        strText += QString::asprintf("CBR %3d kbps; Automatic Frequency;", nBitrate);
    switch (settings.nChannelMode) {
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

EncoderSettings DefaultSettings()
{
    return SettingsIn(CProfileFile());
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

int32_t LoadSettings(bool bReportOutputFolder)
{
    const QString strPath = SettingsFilePath();
    QString strReason;
    try {
        CProfileFile file;
        if (file.Load(strPath, strReason)) {
            g_settings = SettingsIn(file);
            const QString strStored = StoredFolderText(file);
            if (bReportOutputFolder && !OutputFolderFrom(strStored))
                ShowMessageBox(QStringLiteral("The output folder \"") + DisplayPath(strStored) +
                                   QStringLiteral("\" in ") + strPath +
                                   QStringLiteral(" is not an absolute path; the default output "
                                                  "folder ") +
                                   g_settings.strOutputFolder + QStringLiteral(" is used."),
                               MsgIcon::Warning);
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
    // A failure the user has been told of is not told again at every later save.
    static QString s_strReported;
    const QString strPath = SettingsFilePath();
    QString strReason;
    try {
        // A file that cannot be read is not replaced: its other lines would be lost.
        CProfileFile file;
        if (file.Load(strPath, strReason) &&
            (!StoreSettings(file) || file.Save(strPath, strReason))) {
            s_strReported.clear();
            return 1;
        }
    } catch (const std::exception &e) {
        strReason = QString::fromLocal8Bit(e.what());
    }
    const QString strMessage = QStringLiteral("An error occurred while saving settings! ") +
                               strPath + QStringLiteral(": ") + strReason;
    if (strMessage != s_strReported)
        ShowMessageBox(strMessage);
    s_strReported = strMessage;
    return 0;
}
