// Feeds arbitrary text to the profile-file (INI) reader, in memory and as the settings file.
// Besides finding crashes it checks what the reader promises: the text it writes is the text it
// read, byte for byte, and setting one key changes that key alone.
#include "platform/MessageBox.h"
#include "platform/ProfileFile.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace
{

constexpr size_t kMaxNames = 32;

void Require(bool bTrue)
{
    if (!bTrue)
        std::abort();
}

class CSilentMessageBox : public IMessageBoxService
{
public:
    MsgResult Show(const QString &, MsgIcon, MsgButtons) override { return MsgResult::Ok; }
};

// The section and key names the text itself uses, each key with the section it stands in, and
// those of the settings file.
std::vector<std::pair<QString, QString>> NamesIn(const QByteArray &text)
{
    std::vector<std::pair<QString, QString>> names = {
        {QStringLiteral("MP3"), QStringLiteral("LameBits")},
        {QStringLiteral("OUTPUT"), QStringLiteral("DesDir")}};
    QString strSection;
    for (const QByteArray &line : text.split('\n')) {
        const QString strLine = QString::fromUtf8(line).trimmed();
        if (strLine.startsWith(QLatin1Char('[')))
            strSection = strLine.mid(1).section(QLatin1Char(']'), 0, 0).trimmed();
        else if (strLine.contains(QLatin1Char('=')) && names.size() < kMaxNames)
            names.push_back({strSection, strLine.section(QLatin1Char('='), 0, 0).trimmed()});
    }
    return names;
}

bool SameName(const std::pair<QString, QString> &a, const std::pair<QString, QString> &b)
{
    return a.first.compare(b.first, Qt::CaseInsensitive) == 0 &&
           a.second.compare(b.second, Qt::CaseInsensitive) == 0;
}

// Removed at exit with what the runs wrote there.
std::unique_ptr<QTemporaryDir> g_pSettingsDir;
CSilentMessageBox g_box;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Settings live in a folder of their own, and the user folders are looked up there too.
    g_pSettingsDir =
        std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/profile-fuzz-XXXXXX"));
    if (!g_pSettingsDir->isValid())
        g_pSettingsDir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(g_pSettingsDir->path()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    const QByteArray text(reinterpret_cast<const char *>(pData), qsizetype(nSize));
    const std::vector<std::pair<QString, QString>> names = NamesIn(text);
    CProfileFile file(text);
    // Every byte comes back as it was: a file nobody changes is written back unchanged.
    Require(file.ToBytes() == text);
    const CProfileFile reread(file.ToBytes());
    std::vector<std::optional<QString>> values;
    for (const auto &[strSection, strKey] : names) {
        values.push_back(file.Value(strSection, strKey));
        Require(reread.Value(strSection, strKey) == values.back());
        file.Int(strSection, strKey, 7);
        file.String(strSection, strKey, QString(), 1023);
    }

    const std::pair<QString, QString> set = {QStringLiteral("MP3"), QStringLiteral("LameBits")};
    file.SetValue(set.first, set.second, QStringLiteral("12"));
    Require(file.Value(set.first, set.second) == QStringLiteral("12"));
    for (size_t i = 0; i < names.size(); ++i)
        if (!SameName(names[i], set))
            Require(file.Value(names[i].first, names[i].second) == values[i]);

    // The settings loader on the same text, as a file; the values it keeps are always in range.
    const CSettingsFile settingsFile(g_box, g_pSettingsDir->path());
    QFile config(settingsFile.FilePath());
    if (config.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        config.write(text);
        config.close();
        EncoderSettings settings;
        settings.strOutputFolder = DefaultOutputFolder();
        settingsFile.Load(settings);
        Require(settings.nBitrateIndex >= 0 && size_t(settings.nBitrateIndex) < 17);
        Require(settings.nFreqIndex >= 0 && size_t(settings.nFreqIndex) < 9);
        Require(settings.nChannelMode >= 0 && settings.nChannelMode <= 2);
        Require(settings.strOutputFolder.startsWith(QLatin1Char('/')) &&
                settings.strOutputFolder.endsWith(QLatin1Char('/')));
    }
    return 0;
}
