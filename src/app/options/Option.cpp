#include "app/options/Option.h"

#include "platform/FolderPicker.h"
#include "platform/MessageBox.h"
#include "platform/PathBytes.h"
#include "settings/EncoderSettings.h"
#include "settings/SettingsFile.h"

#include <algorithm>

namespace
{

// Stores a list's selection into a setting; an index the list cannot have leaves it as it is.
void StoreIndex(const IOptionView &view, int nControl, size_t nEntries, int16_t &nSetting)
{
    const int nIndex = view.SelectedListIndex(nControl);
    if (nIndex >= 0 && size_t(nIndex) < nEntries)
        nSetting = int16_t(nIndex);
}

// The length the minutes field offers while parts are off: an hour, a length most players that
// cannot seek still cope with.
constexpr uint32_t kOfferedSplitMinutes = 60;

} // namespace

COption::COption(IOptionView &view, IFolderPicker &folderPicker, IMessageBoxService &messageBox,
                 EncoderSettings &settings, CSettingsFile &settingsFile,
                 std::function<void()> onSettingsReset, NameExample nameExample)
    : m_view(view), m_folderPicker(folderPicker), m_messageBox(messageBox), m_settings(settings),
      m_settingsFile(settingsFile), m_onSettingsReset(std::move(onSettingsReset)),
      m_nameExample(std::move(nameExample))
{
}

const QStringList &COption::FrequencyTexts()
{
    static const QStringList texts = {
        QStringLiteral(" Automatic (Fastest & Optimal Way, Recommended)"),
        QStringLiteral("   8000 Hertz"),
        QStringLiteral(" 11025 Hertz"),
        QStringLiteral(" 12000 Hertz"),
        QStringLiteral(" 16000 Hertz"),
        QStringLiteral(" 22050 Hertz"),
        QStringLiteral(" 24000 Hertz"),
        QStringLiteral(" 32000 Hertz"),
        QStringLiteral(" 44100 Hertz"),
    };
    return texts;
}

const QStringList &COption::ChannelTexts()
{
    static const QStringList texts = {
        QStringLiteral(" Automatic (Fastest & Optimal Way, Recommended)"),
        QStringLiteral(" Mono"),
        QStringLiteral(" Stereo"),
    };
    return texts;
}

const QStringList &COption::BitrateTexts()
{
    static const QStringList texts = [] {
        QStringList bitrates;
        for (const int16_t nBitrate : g_bitrateTable)
            bitrates << QString::asprintf("%4d kbits per second", int(nBitrate));
        return bitrates;
    }();
    return texts;
}

void COption::OnInitDialog()
{
    m_view.EnableControl(IDC_BROWSE_FOLDER, true);
    ShowFolder(m_settings.strOutputFolder);
    m_view.FillList(IDC_FREQUENCY_LIST, FrequencyTexts());
    m_view.ShowControl(IDC_OPTION_NOTE, true);
    // The template names the lists in another order; each label is set to the list beside it.
    m_view.SetControlText(IDC_FIRST_LABEL, QStringLiteral("Channel Mode:"));
    m_view.SetControlText(IDC_SECOND_LABEL, QStringLiteral("Bits per Second:"));
    m_view.FillList(IDC_CHANNEL_LIST, ChannelTexts());
    m_view.FillList(IDC_BITRATE_LIST, BitrateTexts());
    m_view.SelectListIndex(IDC_FREQUENCY_LIST, m_settings.nFreqIndex);
    m_view.SelectListIndex(IDC_CHANNEL_LIST, m_settings.nChannelMode);
    m_view.SelectListIndex(IDC_BITRATE_LIST, m_settings.nBitrateIndex);
    m_view.SetCheck(IDC_NORMALIZE, m_settings.bNormalize);
    m_view.SetCheck(IDC_KEEP_GOING, m_settings.bKeepGoing);
    m_view.SetCheck(IDC_SKIP_EXISTING, m_settings.bSkipExisting);
    m_view.SetCheck(IDC_KEEP_FOLDERS, m_settings.bKeepFolders);
    m_view.SetControlText(IDC_NAME_PATTERN, m_settings.strNamePattern);
    m_view.SetCheck(IDC_FAT_SAFE, m_settings.bFatSafe);
    m_view.SetCheck(IDC_SPLIT_CHAPTERS, m_settings.bSplitChapters);
    m_view.SetCheck(IDC_SPLIT_PARTS, m_settings.nSplitMinutes != 0);
    m_view.SetControlText(IDC_SPLIT_MINUTES,
                          QString::number(m_settings.nSplitMinutes ? m_settings.nSplitMinutes
                                                                   : kOfferedSplitMinutes));
    OnSplitPartsChanged();
    OnNameChanged();
}

void COption::OnSplitPartsChanged()
{
    m_view.EnableControl(IDC_SPLIT_MINUTES, m_view.IsChecked(IDC_SPLIT_PARTS));
}

void COption::OnNameChanged()
{
    EncoderSettings settings = m_settings;
    settings.strNamePattern = m_view.ControlText(IDC_NAME_PATTERN);
    settings.bFatSafe = m_view.IsChecked(IDC_FAT_SAFE);
    settings.bKeepFolders = m_view.IsChecked(IDC_KEEP_FOLDERS);
    m_view.SetControlText(IDC_NAME_EXAMPLE,
                          QStringLiteral("Example: ") + DisplayPath(m_nameExample(settings)));
}

void COption::OnBrowseFolder()
{
    if (const auto folder = m_folderPicker.PickFolder(QStringLiteral("Specify the Output Folder"),
                                                      m_settings.strOutputFolder))
        ShowFolder(*folder);
}

void COption::OnOK()
{
    // Checked before anything is stored: a refused OK followed by Cancel must leave the output
    // folder as it was, not empty.
    QString strFolder = m_strFolder;
    if (strFolder.isEmpty()) {
        ShowMessageBox(m_messageBox, QStringLiteral("Invalidate Output Folder!"), MsgIcon::Error);
        return;
    }
    if (!strFolder.endsWith(QLatin1Char('/')))
        strFolder += QLatin1Char('/');
    m_settings.strOutputFolder = strFolder;
    StoreIndex(m_view, IDC_FREQUENCY_LIST, g_freqTable.size(), m_settings.nFreqIndex);
    StoreIndex(m_view, IDC_CHANNEL_LIST, size_t(ChannelTexts().size()), m_settings.nChannelMode);
    StoreIndex(m_view, IDC_BITRATE_LIST, g_bitrateTable.size(), m_settings.nBitrateIndex);
    m_settings.bNormalize = m_view.IsChecked(IDC_NORMALIZE);
    m_settings.bKeepGoing = m_view.IsChecked(IDC_KEEP_GOING);
    m_settings.bSkipExisting = m_view.IsChecked(IDC_SKIP_EXISTING);
    m_settings.bKeepFolders = m_view.IsChecked(IDC_KEEP_FOLDERS);
    m_settings.strNamePattern = m_view.ControlText(IDC_NAME_PATTERN).trimmed();
    m_settings.bFatSafe = m_view.IsChecked(IDC_FAT_SAFE);
    m_settings.bSplitChapters = m_view.IsChecked(IDC_SPLIT_CHAPTERS);
    // A length that is no number of minutes, or none, splits nothing.
    const uint32_t nMinutes = m_view.ControlText(IDC_SPLIT_MINUTES).trimmed().toUInt();
    m_settings.nSplitMinutes =
        m_view.IsChecked(IDC_SPLIT_PARTS) ? std::min(nMinutes, kMaxSplitMinutes) : 0;
    // Written at once, so that the command line uses them too and a crash cannot lose them.
    m_settingsFile.Save(m_settings);
    m_view.EndDialog(IDC_OPTION_OK);
}

void COption::ShowFolder(const QString &strFolder)
{
    m_strFolder = strFolder;
    m_view.SetControlText(IDC_OUTPUT_FOLDER, DisplayPath(strFolder));
}

void COption::OnCancel()
{
    m_view.EndDialog(IDC_OPTION_CANCEL);
}

void COption::OnReset()
{
    if (ShowMessageBox(m_messageBox, QStringLiteral("Reset ALL Options, Are You Sure?"),
                       MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // The defaults are in effect and stored at once, also when the dialog is then cancelled. The
    // file is rewritten rather than removed: the lines the user wrote besides the settings stay,
    // and a file the user made read-only is kept.
    m_settings = DefaultSettings();
    m_settingsFile.Save(m_settings);
    OnInitDialog();
    if (m_onSettingsReset)
        m_onSettingsReset();
}
