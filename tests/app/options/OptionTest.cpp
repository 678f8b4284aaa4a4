/*
 * Tests the options logic of COption without widgets. FakeOptionView records texts, enabled, shown
 * and checked states, list contents, selections and EndDialog results in maps keyed by control id.
 * A test sets what the user did directly in those maps and then calls the handler that a real
 * dialog would call. The fixture runs OnInitDialog in its constructor over settings copied from
 * kStored, so the view starts filled. The handlers work on the shared m_settings and write through
 * CSettingsFile into a temporary folder, which tests read back with Load or as raw file bytes.
 */
#include "app/options/Option.h"
#include "platform/FolderPicker.h"
#include "platform/PathBytes.h"
#include "settings/SettingsFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace
{

// Writes create map entries, while the const readers use at(). Reading a control that was never
// written therefore throws std::out_of_range instead of giving a default.
class FakeOptionView : public IOptionView
{
public:
    void SetControlText(int nControl, const QString &strText) override
    {
        m_texts[nControl] = strText;
    }
    QString ControlText(int nControl) const override { return m_texts.at(nControl); }
    void EnableControl(int nControl, bool bEnable) override { m_enabled[nControl] = bEnable; }
    void ShowControl(int nControl, bool bShow) override { m_shown[nControl] = bShow; }
    void FillList(int nControl, const QStringList &texts) override
    {
        m_lists[nControl] = texts;
        // A refilled list has nothing selected until SelectListIndex is called.
        m_selected[nControl] = -1;
    }
    void SelectListIndex(int nControl, int nIndex) override
    {
        // An index past the list's end is stored as -1. For example, index 9 on the nine-entry
        // frequency list reads back as -1.
        m_selected[nControl] = nIndex < m_lists[nControl].size() ? nIndex : -1;
    }
    int SelectedListIndex(int nControl) const override { return m_selected.at(nControl); }
    void SetCheck(int nControl, bool bChecked) override { m_checked[nControl] = bChecked; }
    bool IsChecked(int nControl) const override { return m_checked.at(nControl); }
    // Every result is kept in order, so tests can check whether the dialog ended and how, and
    // repeated handler calls accumulate here.
    void EndDialog(int nResult) override { m_ended.push_back(nResult); }

    std::map<int, QString> m_texts;
    std::map<int, bool> m_enabled, m_shown;
    std::map<int, QStringList> m_lists;
    std::map<int, int> m_selected;
    std::map<int, bool> m_checked;
    std::vector<int> m_ended;
};

class FakeFolderPicker : public IFolderPicker
{
public:
    // Records the title and start folder it is given, so tests can check what the browse handler
    // passes.
    std::optional<QString> PickFolder(const QString &strTitle,
                                      const QString &strInitialFolder) override
    {
        m_strTitle = strTitle;
        m_strInitial = strInitialFolder;
        return m_answer;
    }
    std::optional<QString> m_answer;
    QString m_strTitle, m_strInitial;
};

// What the example shows of the settings it is given.
QString ExampleOf(const EncoderSettings &s)
{
    // The stored settings have an empty pattern, FAT off and keep-folders on, so this gives "
    // kept" and the label shows "Example:  kept" with two spaces.
    return s.strNamePattern + (s.bFatSafe ? QStringLiteral(" fat") : QString()) +
           (s.bKeepFolders ? QStringLiteral(" kept") : QString());
}

// Fields not named here keep their defaults, so the batch, FAT, split and pattern options start
// off or empty.
const EncoderSettings kStored{.strOutputFolder = QStringLiteral("/music/out/"),
                              .nFreqIndex = 5,
                              .nChannelMode = 1,
                              .nBitrateIndex = 3,
                              .bKeepFolders = true};

// The options logic over a fake dialog, with its settings file in a temporary folder and the
// settings as the main window would have loaded them.
class Option : public ::testing::Test
{
protected:
    // Runs after every member is built, so each test starts with the view already filled from
    // m_settings.
    Option() { m_option.OnInitDialog(); }
    // Goes through SelectListIndex, so the fake's range rule applies to the chosen indexes.
    void Select(int nFrequency, int nChannel, int nBitrate)
    {
        m_view.SelectListIndex(IDC_FREQUENCY_LIST, nFrequency);
        m_view.SelectListIndex(IDC_CHANNEL_LIST, nChannel);
        m_view.SelectListIndex(IDC_BITRATE_LIST, nBitrate);
    }
    // Compares only the folder, the three list indexes and keep-folders; the other fields are
    // checked where a test needs them.
    void ExpectSettings(const EncoderSettings &expected) const
    {
        EXPECT_EQ(m_settings.strOutputFolder, expected.strOutputFolder);
        EXPECT_EQ(m_settings.nFreqIndex, expected.nFreqIndex);
        EXPECT_EQ(m_settings.nChannelMode, expected.nChannelMode);
        EXPECT_EQ(m_settings.nBitrateIndex, expected.nBitrateIndex);
        EXPECT_EQ(m_settings.bKeepFolders, expected.bKeepFolders);
    }

    FakeOptionView m_view;
    FakeFolderPicker m_picker;
    RecordingMessageBox m_messages;
    int m_nResets = 0;
    // Declared before m_file, which is built over this folder's path.
    QTemporaryDir m_dir;
    CSettingsFile m_file{m_messages, m_dir.path()};
    // A copy, so tests can compare the settings against kStored after handlers change them.
    EncoderSettings m_settings = kStored;
    // Built from the other members, so it is declared last.
    COption m_option{m_view,
                     m_picker,
                     m_messages,
                     m_settings,
                     m_file,
                     [this] { ++m_nResets; },
                     [](const EncoderSettings &s) { return ExampleOf(s); }};
};

// The name pattern and its FAT check box start as stored; the example follows them and the folder
// check box as they change, before anything is stored; OK stores the pattern without the spaces
// at its ends.
TEST_F(Option, TheNameExampleFollowsThePatternAndOkStoresIt)
{
    EXPECT_EQ(m_view.m_texts[IDC_NAME_PATTERN], QString());
    EXPECT_FALSE(m_view.m_checked[IDC_FAT_SAFE]);
    // With an empty pattern the example is just " kept" after the label's prefix.
    EXPECT_EQ(m_view.m_texts[IDC_NAME_EXAMPLE], QStringLiteral("Example:  kept"));
    m_view.m_texts[IDC_NAME_PATTERN] = QStringLiteral(" %artist%/%title% ");
    m_view.m_checked[IDC_FAT_SAFE] = true;
    // Clearing keep-folders in the view drops " kept" from the next example, although nothing is
    // stored yet.
    m_view.m_checked[IDC_KEEP_FOLDERS] = false;
    EXPECT_FALSE(m_view.m_checked[IDC_NORMALIZE]);
    m_view.m_checked[IDC_NORMALIZE] = true;
    // The fake emits no signals, so the test calls the handler itself. The example is the prefix,
    // the untrimmed pattern with its spaces, then " fat".
    m_option.OnNameChanged();
    EXPECT_EQ(m_view.m_texts[IDC_NAME_EXAMPLE], QStringLiteral("Example:  %artist%/%title%  fat"));
    // The pattern stays unstored until OK.
    EXPECT_EQ(m_settings.strNamePattern, QString());
    m_option.OnOK();
    // OK trims the spaces at both ends of the pattern before storing it.
    EXPECT_EQ(m_settings.strNamePattern, QStringLiteral("%artist%/%title%"));
    EXPECT_TRUE(m_settings.bFatSafe);
    EncoderSettings stored;
    ASSERT_TRUE(m_file.Load(stored));
    EXPECT_EQ(stored.strNamePattern, QStringLiteral("%artist%/%title%"));
    EXPECT_TRUE(stored.bFatSafe);
    // Normalize was only ticked in the view, yet OK stores it because OK reads the box.
    EXPECT_TRUE(stored.bNormalize);
}

// The split options start off, the minutes field offering an hour that cannot be typed into until
// its check box is on; OK stores what the fields say, and a part length that is no number splits
// nothing.
TEST_F(Option, SplitFieldsFollowTheirCheckBoxesAndOkStoresThem)
{
    EXPECT_FALSE(m_view.m_checked[IDC_SPLIT_CHAPTERS]);
    EXPECT_FALSE(m_view.m_checked[IDC_SPLIT_PARTS]);
    // The minutes field offers 60 but stays disabled while its box is off.
    EXPECT_EQ(m_view.m_texts[IDC_SPLIT_MINUTES], QStringLiteral("60"));
    EXPECT_FALSE(m_view.m_enabled[IDC_SPLIT_MINUTES]);
    m_view.m_checked[IDC_SPLIT_PARTS] = true;
    // The handler reads the box from the view and enables the minutes field to match.
    m_option.OnSplitPartsChanged();
    EXPECT_TRUE(m_view.m_enabled[IDC_SPLIT_MINUTES]);
    m_view.m_checked[IDC_SPLIT_CHAPTERS] = true;
    m_view.m_texts[IDC_SPLIT_MINUTES] = QStringLiteral("45");
    m_option.OnOK();
    EXPECT_TRUE(m_settings.bSplitChapters);
    EXPECT_EQ(m_settings.nSplitMinutes, 45u);
    EncoderSettings stored;
    ASSERT_TRUE(m_file.Load(stored));
    EXPECT_TRUE(stored.bSplitChapters);
    EXPECT_EQ(stored.nSplitMinutes, 45u);

    // An empty minutes field stores 0, which means no split into parts.
    m_view.m_texts[IDC_SPLIT_MINUTES] = QString();
    m_option.OnOK();
    EXPECT_EQ(m_settings.nSplitMinutes, 0u);
}

TEST_F(Option, StartShowsTheSettingsAndNamesEachList)
{
    EXPECT_EQ(m_view.m_texts[IDC_OUTPUT_FOLDER], QStringLiteral("/music/out/"));
    EXPECT_TRUE(m_view.m_enabled[IDC_BROWSE_FOLDER]);
    EXPECT_TRUE(m_view.m_shown[IDC_OPTION_NOTE]);
    // The two caption labels are filled at start with the channel and bitrate captions.
    EXPECT_EQ(m_view.m_texts[IDC_FIRST_LABEL], QStringLiteral("Channel Mode:"));
    EXPECT_EQ(m_view.m_texts[IDC_SECOND_LABEL], QStringLiteral("Bits per Second:"));
    // List lengths: 9 frequencies, 3 channel modes and 17 bitrates.
    EXPECT_EQ(m_view.m_lists[IDC_FREQUENCY_LIST].size(), 9);
    EXPECT_EQ(m_view.m_lists[IDC_CHANNEL_LIST].size(), 3);
    EXPECT_EQ(m_view.m_lists[IDC_BITRATE_LIST].size(), 17);
    // The selections come from kStored: 5, 1 and 3.
    EXPECT_EQ(m_view.m_selected[IDC_FREQUENCY_LIST], 5);
    EXPECT_EQ(m_view.m_selected[IDC_CHANNEL_LIST], 1);
    EXPECT_EQ(m_view.m_selected[IDC_BITRATE_LIST], 3);
    EXPECT_TRUE(m_view.m_checked[IDC_KEEP_FOLDERS]);
}

TEST_F(Option, BrowseShowsTheChosenFolderWithoutStoringIt)
{
    // With no answer set the picker returns nothing, so the field keeps "/music/out/".
    m_option.OnBrowseFolder();
    EXPECT_EQ(m_picker.m_strTitle, QStringLiteral("Specify the Output Folder"));
    EXPECT_EQ(m_picker.m_strInitial, QStringLiteral("/music/out/"));
    EXPECT_EQ(m_view.m_texts[IDC_OUTPUT_FOLDER], QStringLiteral("/music/out/")); // cancelled

    m_picker.m_answer = QStringLiteral("/srv/mp3");
    m_option.OnBrowseFolder();
    EXPECT_EQ(m_view.m_texts[IDC_OUTPUT_FOLDER], QStringLiteral("/srv/mp3"));
    // The picked folder is only shown; m_settings changes only on OK.
    EXPECT_EQ(m_settings.strOutputFolder, QStringLiteral("/music/out/"));
}

// A folder whose name is not UTF-8, from the settings or from the folder picker, is shown as the
// file list shows such names, and OK stores its own bytes.
TEST_F(Option, AFolderThatIsNotUtf8IsShownEscapedAndStoredAsItsBytes)
{
    // A lone 0xfc byte is not valid UTF-8, so the name cannot round-trip through a plain UTF-8
    // conversion.
    const QByteArray folder = "/music/d\xfcr/";
    const struct {
        const char *pszName;
        bool bPicked;
    } cases[] = {{"from the settings", false}, {"from the picker", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pszName);
        // Restored on each pass because the previous pass's OK changed the settings.
        m_settings = kStored;
        if (c.bPicked)
            m_picker.m_answer = PathFromBytes(folder);
        else
            m_settings.strOutputFolder = PathFromBytes(folder);
        // Re-initialising shows the folder just placed in the settings.
        m_option.OnInitDialog();
        if (c.bPicked)
            m_option.OnBrowseFolder();
        // The bad byte is shown as a backslash escape, but OK must still store the original byte.
        EXPECT_EQ(m_view.m_texts[IDC_OUTPUT_FOLDER], QStringLiteral("/music/d\\xfcr/"));
        m_option.OnOK();
        EXPECT_EQ(PathToBytes(m_settings.strOutputFolder), folder);
        QFile config(m_file.FilePath());
        ASSERT_TRUE(config.open(QIODevice::ReadOnly));
        // The raw bytes are checked in the file itself under the DesDir key.
        EXPECT_TRUE(config.readAll().contains("\nDesDir=" + folder + '\n'));
    }
}

TEST_F(Option, OkStoresTheChoicesWithOneTrailingSlash)
{
    const struct {
        const char *pszShown, *pszStored;
    } cases[] = {
        {"/srv/mp3", "/srv/mp3/"},
        {"/srv/mp3/", "/srv/mp3/"},
        {"/", "/"},
        {"/srv/Ä é 日本", "/srv/Ä é 日本/"},
    };
    for (const auto &c : cases) {
        // m_ended accumulates across passes and is cleared so that each pass sees one OK.
        m_view.m_ended.clear();
        m_picker.m_answer = QString::fromUtf8(c.pszShown);
        m_option.OnBrowseFolder();
        Select(8, 2, 16);
        m_view.SetCheck(IDC_KEEP_FOLDERS, false);
        m_option.OnOK();
        const EncoderSettings chosen{QString::fromUtf8(c.pszStored), 8, 2, 16, 9};
        ExpectSettings(chosen);
        EXPECT_EQ(m_view.m_ended, std::vector<int>{IDC_OPTION_OK}) << c.pszShown;
        // Config.ini holds them at once, for the command line and against a crash.
        m_settings = EncoderSettings{};
        EXPECT_TRUE(m_file.Load(m_settings));
        ExpectSettings(chosen);
    }
    // No pass raised a message box.
    EXPECT_TRUE(m_messages.m_texts.isEmpty());
}

// The folder is checked before anything is stored: Cancel after the refused OK keeps the folder
// the settings had, where storing the empty text first would have lost it.
TEST_F(Option, OkWithAnEmptyFolderIsRefusedAndStoresNothing)
{
    // Browsing to an empty string leaves the folder field empty.
    m_picker.m_answer = QString();
    m_option.OnBrowseFolder();
    Select(8, 2, 16);
    m_option.OnOK();
    EXPECT_EQ(m_messages.m_texts, QStringList{QStringLiteral("Invalidate Output Folder!")});
    // The refused OK leaves the dialog open.
    EXPECT_TRUE(m_view.m_ended.empty());
    ExpectSettings(kStored);

    m_option.OnCancel();
    EXPECT_EQ(m_view.m_ended, std::vector<int>{IDC_OPTION_CANCEL});
    ExpectSettings(kStored);
}

// Each batch box shows its setting; only OK stores what it then says, into Config.ini too.
TEST_F(Option, BatchBoxesAreStoredOnOkOnly)
{
    // Each pair holds a box id and a pointer to its settings member, so one loop covers both
    // boxes.
    const std::pair<int, bool EncoderSettings::*> boxes[] = {
        {IDC_KEEP_GOING, &EncoderSettings::bKeepGoing},
        {IDC_SKIP_EXISTING, &EncoderSettings::bSkipExisting},
    };
    for (const auto &[nBox, pSetting] : boxes) {
        EXPECT_FALSE(m_view.IsChecked(nBox)) << nBox;
        m_view.SetCheck(nBox, true);
        // Cancel records an end in the fake, yet the test goes on using the same option object.
        m_option.OnCancel();
        EXPECT_FALSE(m_settings.*pSetting) << nBox;
        m_option.OnOK();
        EXPECT_TRUE(m_settings.*pSetting) << nBox;
        EncoderSettings stored;
        ASSERT_TRUE(m_file.Load(stored));
        EXPECT_TRUE(stored.*pSetting) << nBox;
        // Re-initialising proves the stored value comes back into the box.
        m_option.OnInitDialog();
        EXPECT_TRUE(m_view.IsChecked(nBox)) << nBox;
    }
}

TEST_F(Option, CancelStoresNothing)
{
    m_picker.m_answer = QStringLiteral("/srv/mp3");
    m_option.OnBrowseFolder();
    Select(0, 0, 0);
    m_view.SetCheck(IDC_KEEP_FOLDERS, false);
    m_option.OnCancel();
    EXPECT_EQ(m_view.m_ended, std::vector<int>{IDC_OPTION_CANCEL});
    ExpectSettings(kStored);
}

TEST_F(Option, ResetAnsweredNoChangesNothing)
{
    // Creates an empty settings file to show that answering No leaves it in place.
    QFile config(m_file.FilePath());
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.close();
    m_messages.m_answer = MsgResult::No;
    m_option.OnReset();
    EXPECT_EQ(m_messages.m_texts, QStringList{QStringLiteral("Reset ALL Options, Are You Sure?")});
    EXPECT_TRUE(QFile::exists(m_file.FilePath()));
    ExpectSettings(kStored);
    EXPECT_EQ(m_nResets, 0);
}

// Reset stores the defaults at once; the lines the user wrote besides the settings stay.
TEST_F(Option, ResetStoresTheDefaultsAndShowsThem)
{
    const auto configText = [this] {
        QFile config(m_file.FilePath());
        // Gives an empty array when the file cannot be opened.
        return config.open(QIODevice::ReadOnly) ? config.readAll() : QByteArray();
    };
    {
        QFile config(m_file.FilePath());
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        // Starts with a user comment line that Reset must keep.
        config.write(
            "; mine\n[MP3]\nLameBits=3\nLameChannel=1\nFreq=5\n[OUTPUT]\nDesDir=/music/out/\n");
    }
    // A picked but unstored folder must be replaced by the default, not kept.
    m_picker.m_answer = QStringLiteral("/srv/picked");
    m_option.OnBrowseFolder();
    m_messages.m_answer = MsgResult::Yes;
    m_option.OnReset();

    // The default folder, the first frequency and channel entries and bitrate index 11.
    const EncoderSettings defaults{DefaultOutputFolder(), 0, 0, 11, 9};
    ExpectSettings(defaults);
    EXPECT_EQ(m_view.m_texts[IDC_OUTPUT_FOLDER], defaults.strOutputFolder);
    EXPECT_EQ(m_view.m_selected[IDC_FREQUENCY_LIST], 0);
    EXPECT_EQ(m_view.m_selected[IDC_CHANNEL_LIST], 0);
    EXPECT_EQ(m_view.m_selected[IDC_BITRATE_LIST], 11);
    EXPECT_FALSE(m_view.m_checked[IDC_KEEP_FOLDERS]);
    EXPECT_EQ(m_nResets, 1);
    EXPECT_TRUE(m_view.m_ended.empty());
    // The whole file after Reset: the comment stays first, and every key is rewritten under its
    // section in this order.
    const QByteArray stored =
        "; mine\n[MP3]\nLameBits=11\nLameChannel=0\nFreq=0\nCopyTags=1\nReplayGain=1\nNormalize=0\n"
        "[OUTPUT]\nDesDir=" +
        defaults.strOutputFolder.toUtf8() +
        "\nKeepFolders=0\nNamePattern=\nFatSafe=0\nSplitChapters=0\nSplitMinutes=0\n[Batch]\n"
        "KeepGoing=0\nSkipExisting=0\n";
    EXPECT_EQ(configText(), stored);

    // The defaults are in effect at once; Cancel does not bring the old values back.
    m_option.OnCancel();
    ExpectSettings(defaults);
    EXPECT_EQ(configText(), stored);
}

} // namespace
