#include "settings/SettingsFile.h"

#include "platform/KnownFolders.h"
#include "platform/MessageBox.h"
#include "platform/PathBytes.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <algorithm>
#include <climits>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>

namespace
{

constexpr int16_t kDefaultBitrateIndex = 11;
constexpr size_t kChannelModes = 3;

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
// relative path would land files beside whatever the working folder is, and a path longer than the
// system takes could hold no file: either counts as absent, and *pstrFault then says why.
std::optional<QString> OutputFolderFrom(const QString &strStored, QString *pstrFault = nullptr)
{
    const auto refuse = [pstrFault](const QString &strFault) {
        if (pstrFault)
            *pstrFault = strFault;
        return std::nullopt;
    };
    if (strStored.isEmpty())
        return DefaultOutputFolder();
    QString strFolder = strStored;
    if (strFolder == QLatin1String("~") || strFolder.startsWith(QLatin1String("~/")))
        strFolder = QDir::cleanPath(QDir::homePath() + strFolder.mid(1));
    if (!strFolder.startsWith(QLatin1Char('/')))
        return refuse(QStringLiteral("is not an absolute path"));
    if (!strFolder.endsWith(QLatin1Char('/')))
        strFolder += QLatin1Char('/');
    if (PathToBytes(strFolder).size() >= PATH_MAX)
        return refuse(QStringLiteral("is longer than the %1 bytes the system takes for a path")
                          .arg(PATH_MAX - 1));
    return std::optional<QString>(strFolder);
}

QString StoredFolderText(const CProfileFile &file)
{
    // Whole: a folder cut short would be another folder.
    return file.String(QStringLiteral("OUTPUT"), QStringLiteral("DesDir"), QString(),
                       std::numeric_limits<qsizetype>::max());
}

// Longer than any pattern a person writes; a longer stored one is cut.
constexpr qsizetype kMaxPatternLength = 1024;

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
    settings.bReplayGain = StoredNumber(file, "ReplayGain").value_or(1) != 0;
    settings.bNormalize = StoredNumber(file, "Normalize").value_or(0) != 0;
    const int nJobs = StoredNumber(file, "Jobs", "Batch").value_or(0);
    settings.nJobs = uint32_t(std::clamp(nJobs, 0, int(kMaxJobs)));
    settings.bKeepGoing = StoredNumber(file, "KeepGoing", "Batch").value_or(0) != 0;
    settings.bSkipExisting = StoredNumber(file, "SkipExisting", "Batch").value_or(0) != 0;
    settings.bKeepFolders = StoredNumber(file, "KeepFolders", "OUTPUT").value_or(0) != 0;
    settings.strNamePattern = file.String(QStringLiteral("OUTPUT"), QStringLiteral("NamePattern"),
                                          QString(), kMaxPatternLength);
    settings.bFatSafe = StoredNumber(file, "FatSafe", "OUTPUT").value_or(0) != 0;
    settings.bSplitChapters = StoredNumber(file, "SplitChapters", "OUTPUT").value_or(0) != 0;
    settings.nSplitMinutes = uint32_t(std::clamp(
        StoredNumber(file, "SplitMinutes", "OUTPUT").value_or(0), 0, int(kMaxSplitMinutes)));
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
    {"OUTPUT", "NamePattern", [](const EncoderSettings &s) { return s.strNamePattern; }},
    {"OUTPUT", "FatSafe",
     [](const EncoderSettings &s) { return QString::number(s.bFatSafe ? 1 : 0); }},
    {"OUTPUT", "SplitChapters",
     [](const EncoderSettings &s) { return QString::number(s.bSplitChapters ? 1 : 0); }},
    {"OUTPUT", "SplitMinutes",
     [](const EncoderSettings &s) { return QString::number(s.nSplitMinutes); }},
    {"MP3", "LameBits", [](const EncoderSettings &s) { return QString::number(s.nBitrateIndex); }},
    {"MP3", "LameChannel",
     [](const EncoderSettings &s) { return QString::number(s.nChannelMode); }},
    {"MP3", "Freq", [](const EncoderSettings &s) { return QString::number(s.nFreqIndex); }},
    {"MP3", "CopyTags",
     [](const EncoderSettings &s) { return QString::number(s.bCopyTags ? 1 : 0); }},
    {"MP3", "ReplayGain",
     [](const EncoderSettings &s) { return QString::number(s.bReplayGain ? 1 : 0); }},
    {"MP3", "Normalize",
     [](const EncoderSettings &s) { return QString::number(s.bNormalize ? 1 : 0); }},
    {"Batch", "KeepGoing",
     [](const EncoderSettings &s) { return QString::number(s.bKeepGoing ? 1 : 0); }},
    {"Batch", "SkipExisting",
     [](const EncoderSettings &s) { return QString::number(s.bSkipExisting ? 1 : 0); }},
};

// Sets the keys whose stored value reads as something else than in settings; when any does, the
// keys still missing join them, so that the file then holds every setting. Lines that already
// read as the setting stay as the user wrote them. False when nothing needs to change.
bool StoreSettings(CProfileFile &file, const EncoderSettings &settings)
{
    const EncoderSettings stored = SettingsIn(file);
    const auto differs = [&](const StoredKey &key) {
        return key.text(stored) != key.text(settings);
    };
    if (std::none_of(std::begin(kStoredKeys), std::end(kStoredKeys), differs))
        return false;
    for (const StoredKey &key : kStoredKeys) {
        const QString strSection = QLatin1String(key.pszSection),
                      strKey = QLatin1String(key.pszKey);
        if (differs(key) || !file.Value(strSection, strKey))
            file.SetValue(strSection, strKey, key.text(settings));
    }
    return true;
}

} // namespace

EncoderSettings DefaultSettings()
{
    return SettingsIn(CProfileFile());
}

CSettingsFile::CSettingsFile(IMessageBoxService &messageBox)
    : CSettingsFile(messageBox, XdgConfigHome() + QLatin1String("/Sonwick"))
{
}

CSettingsFile::CSettingsFile(IMessageBoxService &messageBox, QString strFolder)
    : m_pMessageBox(&messageBox), m_strFolder(std::move(strFolder))
{
}

QString CSettingsFile::FilePath() const
{
    return m_strFolder + QLatin1String("/Config.ini");
}

bool CSettingsFile::Load(EncoderSettings &settings, bool bReportOutputFolder) const
{
    const QString strPath = FilePath();
    QString strReason;
    try {
        CProfileFile file;
        if (file.Load(strPath, strReason)) {
            settings = SettingsIn(file);
            const QString strStored = StoredFolderText(file);
            QString strFault;
            if (bReportOutputFolder && !OutputFolderFrom(strStored, &strFault))
                ShowMessageBox(*m_pMessageBox,
                               QStringLiteral("The output folder \"") + DisplayPath(strStored) +
                                   QStringLiteral("\" in ") + strPath + QLatin1Char(' ') +
                                   strFault + QStringLiteral("; the default output folder ") +
                                   settings.strOutputFolder + QStringLiteral(" is used."),
                               MsgIcon::Warning);
            return true;
        }
    } catch (const std::exception &e) {
        strReason = QString::fromLocal8Bit(e.what());
    }
    ShowMessageBox(*m_pMessageBox, QStringLiteral("An Error Occurred while loading settings! ") +
                                       strPath + QStringLiteral(": ") + strReason);
    return false;
}

bool CSettingsFile::Save(const EncoderSettings &settings)
{
    const QString strPath = FilePath();
    QString strReason;
    try {
        // A file that cannot be read is not replaced: its other lines would be lost.
        CProfileFile file;
        if (file.Load(strPath, strReason) &&
            (!StoreSettings(file, settings) || file.Save(strPath, strReason))) {
            m_strReported.clear();
            return true;
        }
    } catch (const std::exception &e) {
        strReason = QString::fromLocal8Bit(e.what());
    }
    const QString strMessage = QStringLiteral("An error occurred while saving settings! ") +
                               strPath + QStringLiteral(": ") + strReason;
    if (strMessage != m_strReported)
        ShowMessageBox(*m_pMessageBox, strMessage);
    m_strReported = strMessage;
    return false;
}
