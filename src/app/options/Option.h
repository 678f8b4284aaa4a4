#pragma once

#include "app/options/OptionView.h"

#include <QString>
#include <functional>

class CSettingsFile;
class IFolderPicker;
class IMessageBoxService;
struct EncoderSettings;

// The path below the output folder that settings give the MP3 of the file the options dialog shows
// as its example.
using NameExample = std::function<QString(const EncoderSettings &settings)>;

// The options dialog's logic: shows the encoder settings, the output folder and the name pattern
// in the dialog's controls, with the name the pattern gives the example file as it is typed, and
// stores the user's choices into the settings it is given and into their Config.ini on OK.
class COption
{
public:
    // settings and their file belong to the main window and outlive the dialog. onSettingsReset
    // runs after Reset has put the defaults into effect, so that the main window can show them at
    // once.
    COption(IOptionView &view, IFolderPicker &folderPicker, IMessageBoxService &messageBox,
            EncoderSettings &settings, CSettingsFile &settingsFile,
            std::function<void()> onSettingsReset, NameExample nameExample);

    // Fills the controls from the settings.
    void OnInitDialog();
    // The "..." button: lets the user choose the output folder; stored only on OK.
    void OnBrowseFolder();
    void OnOK();
    // The name pattern, its FAT check box or the folder structure check box changed: the example
    // follows.
    void OnNameChanged();
    // The parts check box changed: the minutes can be typed only while it is checked.
    void OnSplitPartsChanged();
    void OnCancel();
    // Asks, then brings back the defaults and stores them; the dialog stays open.
    void OnReset();

    // The list texts, in the order of the indexes they stand for.
    static const QStringList &FrequencyTexts();
    static const QStringList &ChannelTexts();
    static const QStringList &BitrateTexts();

private:
    // The folder the dialog holds, shown with the bytes that are not UTF-8 escaped as the file
    // list shows them; its own bytes are what OK stores.
    void ShowFolder(const QString &strFolder);

    IOptionView &m_view;
    IFolderPicker &m_folderPicker;
    IMessageBoxService &m_messageBox;
    EncoderSettings &m_settings;
    CSettingsFile &m_settingsFile;
    std::function<void()> m_onSettingsReset;
    NameExample m_nameExample;
    QString m_strFolder;
};
