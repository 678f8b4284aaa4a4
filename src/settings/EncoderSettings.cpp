/*
 * Holds the sampling-rate and bitrate tables and turns the settings into concrete values: output
 * rate and channels for a source, the job count, the default output folder and the status-bar
 * text. No state is shared besides the two constant tables.
 */
#include "settings/EncoderSettings.h"

#include "platform/KnownFolders.h"

#include <QDir>
#include <algorithm>
#include <unistd.h>

const std::array<uint32_t, 9> g_freqTable = {0,     8000,  11025, 12000, 16000,
                                             22050, 24000, 32000, 44100};
const std::array<int16_t, 17> g_bitrateTable = {8,  16,  24,  32,  40,  48,  56,  64, 80,
                                                96, 112, 128, 160, 192, 224, 256, 320};

namespace
{

QString WithSlash(const QString &strFolder)
{
    return strFolder.endsWith(QLatin1Char('/')) ? strFolder : strFolder + QLatin1Char('/');
}

} // namespace

uint32_t ResolveOutputRate(const EncoderSettings &settings, uint32_t nSourceRate)
{
    // A chosen rate wins; Automatic takes the smallest table rate at or above the source's, so
    // 23000 Hz gives 24000, and 48000 Hz, above the whole table, gives 44100.
    if (settings.nFreqIndex != 0)
        return g_freqTable[size_t(settings.nFreqIndex)];
    for (size_t i = 1; i < g_freqTable.size(); ++i)
        if (g_freqTable[i] >= nSourceRate)
            return g_freqTable[i];
    return 44100;
}

uint32_t ResolveOutputChannels(const EncoderSettings &settings, uint32_t nSourceChannels)
{
    // Automatic caps the source at two channels (6 gives 2, 1 stays 1); any mode but 0 and 1 gives
    // stereo.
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

uint32_t ResolveJobs(uint32_t nJobs)
{
    // At least one job even if sysconf fails and returns -1; 128 CPUs give kMaxJobs, 64.
    if (nJobs == 0)
        nJobs = uint32_t(std::max(::sysconf(_SC_NPROCESSORS_ONLN), 1L));
    return std::min(nJobs, kMaxJobs);
}
