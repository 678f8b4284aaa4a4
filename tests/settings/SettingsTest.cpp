/*
 * Tests the settings file, the profile-file layer beneath it, and the functions that turn settings
 * into encoder values and summary text. The fixture gives each test its own temporary folder, a
 * CSettingsFile over that folder, a recording message box and an EncoderSettings to load into. A
 * test writes raw bytes with WriteConfig, calls Load or Save, then checks the settings, the boxes
 * shown and the bytes left on disk through ReadConfig. The free tests cover DefaultOutputFolder,
 * the rate and channel resolvers, SettingsSummary, and the GetPrivateProfile and CProfileFile
 * functions.
 */
#include "platform/PathBytes.h"
#include "platform/ProfileFile.h"
#include "settings/SettingsFile.h"
#include "support/OrdinaryUser.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A settings file in a temporary folder of one test, and the settings read from it.
class SettingsFile : public ::testing::Test
{
protected:
    // Opens write-only, so the whole file is replaced by exactly these bytes with no text
    // conversion; that lets cases store non-UTF-8 text. A failed ASSERT here returns only from
    // this helper.
    void WriteConfig(const char *pszText)
    {
        QFile file(m_file.FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pszText);
    }
    // Gives an empty array when the file cannot be opened, for example while its read permission
    // is removed.
    QByteArray ReadConfig()
    {
        QFile file(m_file.FilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The boxes the file showed since the last call.
    RecordingMessageBox &Box()
    {
        // Clears both lists before handing out the box, so a caller that keeps the reference sees
        // only the boxes shown after this call.
        m_box.m_texts.clear();
        m_box.m_buttons.clear();
        return m_box;
    }

    // Declaration order matters: m_file is built from m_box and m_dir.path(), so both must be
    // constructed before it.
    QTemporaryDir m_dir;
    RecordingMessageBox m_box;
    CSettingsFile m_file{m_box, m_dir.path()};
    EncoderSettings m_settings;
};

TEST_F(SettingsFile, NoFileGivesTheDefaults)
{
    // Set to a non-default value first, so reading back 11 proves Load fills in defaults when no
    // file exists instead of leaving fields untouched.
    m_settings.nBitrateIndex = 3;
    EXPECT_TRUE(m_file.Load(m_settings));
    EXPECT_EQ(m_settings.nBitrateIndex, 11);
    EXPECT_EQ(m_settings.nFreqIndex, 0);
    EXPECT_EQ(m_settings.nChannelMode, 0);
    EXPECT_EQ(m_settings.strOutputFolder, DefaultOutputFolder());
    EXPECT_TRUE(m_settings.strOutputFolder.endsWith(QLatin1Char('/')));
    // Index 11 reads as 128 kbps, and frequency and channel index 0 read as Automatic.
    EXPECT_EQ(SettingsSummary(m_settings),
              QStringLiteral("  MP3:  CBR 128 kbps; Automatic Frequency; Automatic Channel;"));
}

TEST_F(SettingsFile, RoundTripKeepsTheValuesAndTheNamePattern)
{
    m_settings.strOutputFolder = QStringLiteral("/music/out dir/");
    m_settings.nFreqIndex = 5;
    m_settings.nChannelMode = 2;
    m_settings.nBitrateIndex = 16;
    // The pattern holds '/' and ';', so a reader that cut the value at a comment sign or a path
    // separator would fail the comparison.
    m_settings.strNamePattern = QStringLiteral("%artist%/%album%/%track% %title%;x");
    m_settings.bFatSafe = true;
    m_settings.bSplitChapters = true;
    m_settings.nSplitMinutes = 45;
    m_settings.bNormalize = true;
    EXPECT_TRUE(m_file.Save(m_settings));
    // Save writes ReplayGain directly before Normalize, and SplitChapters directly before
    // SplitMinutes.
    EXPECT_TRUE(ReadConfig().contains("ReplayGain=1\nNormalize=1\n"));
    EXPECT_TRUE(ReadConfig().contains("SplitChapters=1\nSplitMinutes=45\n"));
    // Resetting to a fresh EncoderSettings means every value checked below has to come from the
    // file.
    m_settings = EncoderSettings{};
    EXPECT_TRUE(m_file.Load(m_settings));
    EXPECT_TRUE(m_settings.bSplitChapters);
    EXPECT_EQ(m_settings.nSplitMinutes, 45u);
    EXPECT_EQ(m_settings.strOutputFolder, QStringLiteral("/music/out dir/"));
    EXPECT_EQ(m_settings.nFreqIndex, 5);
    EXPECT_EQ(m_settings.nChannelMode, 2);
    EXPECT_EQ(m_settings.nBitrateIndex, 16);
    EXPECT_EQ(m_settings.strNamePattern, QStringLiteral("%artist%/%album%/%track% %title%;x"));
    EXPECT_TRUE(m_settings.bFatSafe);
    EXPECT_TRUE(m_settings.bNormalize);
}

// Tags are copied unless the settings file says 0.
TEST_F(SettingsFile, CopyTagsIsOnUnlessStoredOff)
{
    EXPECT_TRUE(m_file.Load(m_settings));
    EXPECT_TRUE(m_settings.bCopyTags);
    m_settings.bCopyTags = false;
    EXPECT_TRUE(m_file.Save(m_settings));
    EXPECT_TRUE(ReadConfig().contains("CopyTags=0\n"));
    m_settings = EncoderSettings{};
    EXPECT_TRUE(m_file.Load(m_settings));
    EXPECT_FALSE(m_settings.bCopyTags);
}

// The folder structure is kept only when [OUTPUT] says so.
TEST_F(SettingsFile, KeepFoldersIsOffUnlessStoredOn)
{
    EXPECT_TRUE(m_file.Load(m_settings));
    EXPECT_FALSE(m_settings.bKeepFolders);
    m_settings.bKeepFolders = true;
    EXPECT_TRUE(m_file.Save(m_settings));
    m_settings = EncoderSettings{};
    EXPECT_TRUE(m_file.Load(m_settings));
    EXPECT_TRUE(m_settings.bKeepFolders);
    // Section and key names match regardless of case, and KeepFolders under any section other than
    // [OUTPUT] is ignored. Each WriteConfig replaces the whole file.
    for (const auto &[pszText, bKeep] : {std::pair{"[output]\nkeepfolders=1\n", true},
                                         std::pair{"[OUTPUT]\nKeepFolders=0\n", false},
                                         std::pair{"[MP3]\nKeepFolders=1\n", false}}) {
        WriteConfig(pszText);
        EXPECT_TRUE(m_file.Load(m_settings));
        EXPECT_EQ(m_settings.bKeepFolders, bKeep) << pszText;
    }
}

// [Batch] Jobs: 0, absent or unreadable stands for the online CPUs, and no more than 64 are used.
// [Batch] KeepGoing and SkipExisting are off unless stored on.
TEST_F(SettingsFile, BatchSwitchesAreOffUnlessStoredOn)
{
    // Member pointers let one loop run the same store, reload and turn-off steps for both
    // switches.
    const std::pair<QByteArray, bool EncoderSettings::*> switches[] = {
        {"KeepGoing", &EncoderSettings::bKeepGoing},
        {"SkipExisting", &EncoderSettings::bSkipExisting},
    };
    for (const auto &[key, pSetting] : switches) {
        m_settings = EncoderSettings{};
        EXPECT_TRUE(m_file.Load(m_settings));
        EXPECT_FALSE(m_settings.*pSetting) << key.constData();
        m_settings.*pSetting = true;
        EXPECT_TRUE(m_file.Save(m_settings));
        EXPECT_TRUE(ReadConfig().contains(key + "=1\n")) << key.constData();
        m_settings = EncoderSettings{};
        EXPECT_TRUE(m_file.Load(m_settings));
        EXPECT_TRUE(m_settings.*pSetting) << key.constData();
        // m_settings still holds true from the previous Load, so reading false proves an explicit
        // 0 is applied rather than the field being left as it was.
        WriteConfig(("[Batch]\n" + key + "=0\n").constData());
        EXPECT_TRUE(m_file.Load(m_settings));
        EXPECT_FALSE(m_settings.*pSetting) << key.constData();
    }
}

TEST_F(SettingsFile, JobsFromTheBatchSection)
{
    // The CPU count is read at run time, so the expected values follow whatever machine runs the
    // test.
    const long nCpus = ::sysconf(_SC_NPROCESSORS_ONLN);
    // nStored is what Load places in nJobs; nResolved is what ResolveJobs makes of it. Jobs under
    // [MP3] is ignored, 200 is capped to 64 while loading, and -2 or "x" load as 0, which resolves
    // to the online CPU count.
    const struct {
        const char *pszText;
        uint32_t nStored, nResolved;
    } cases[] = {
        {"[MP3]\nJobs=3\n", 0, uint32_t(nCpus)},
        {"[Batch]\nJobs=0\n", 0, uint32_t(nCpus)},
        {"[Batch]\nJobs=1\n", 1, 1},
        {"[batch]\njobs=3\n", 3, 3},
        {"[Batch]\nJobs=200\n", 64, 64},
        {"[Batch]\nJobs=-2\n", 0, uint32_t(nCpus)},
        {"[Batch]\nJobs=x\n", 0, uint32_t(nCpus)},
    };
    for (const auto &c : cases) {
        WriteConfig(c.pszText);
        m_settings = EncoderSettings{};
        EXPECT_TRUE(m_file.Load(m_settings));
        EXPECT_EQ(m_settings.nJobs, c.nStored) << c.pszText;
        EXPECT_EQ(ResolveJobs(m_settings.nJobs), c.nResolved) << c.pszText;
    }
}

// Names match without regard to case, and a save keeps every line it does not own.
TEST_F(SettingsFile, MixedCaseKeysAndForeignLines)
{
    // Blanks around '=' in "lamebits = 7" are accepted, and lowercase section and key names are
    // read. There is no channel key, so the mode stays at its default of 0.
    WriteConfig("; written by hand\n"
                "[mp3]\n"
                "lamebits = 7\n"
                "OtherKey=keep\n"
                "FREQ=4\n"
                "\n"
                "[Extra]\n"
                "a=b\n"
                "[output]\n"
                "desdir=/tmp/x/\n");
    EXPECT_TRUE(m_file.Load(m_settings));
    EXPECT_EQ(m_settings.nBitrateIndex, 7);
    EXPECT_EQ(m_settings.nFreqIndex, 4);
    EXPECT_EQ(m_settings.nChannelMode, 0);
    EXPECT_EQ(m_settings.strOutputFolder, QStringLiteral("/tmp/x/"));

    // The channel mode has no line in this file, so Save has to add one; the bitrate line already
    // exists and has to be rewritten in place.
    m_settings.nBitrateIndex = 12;
    m_settings.nChannelMode = 1;
    EXPECT_TRUE(m_file.Save(m_settings));
    const QByteArray text = ReadConfig();
    for (const char *pszKept : {"; written by hand", "OtherKey=keep", "[Extra]", "a=b"})
        EXPECT_TRUE(text.contains(pszKept)) << pszKept;
    // The rewritten line keeps the key's lowercase spelling but drops the blanks around '='.
    EXPECT_TRUE(text.contains("lamebits=12"));
    // Save reuses the existing [mp3] header rather than appending a second section spelled [MP3].
    EXPECT_EQ(text.count("[mp3]"), 1);
    EXPECT_EQ(text.count("[MP3]"), 0);
    m_settings = EncoderSettings{};
    EXPECT_TRUE(m_file.Load(m_settings));
    EXPECT_EQ(m_settings.nBitrateIndex, 12);
    EXPECT_EQ(m_settings.nChannelMode, 1);
}

// Numbers as a person may write them: anything that is not a whole number in range gives the
// default, never index 0 (8 kbit/s) and never an index past the table's end.
TEST_F(SettingsFile, StoredNumbersOutsideTheirRangeGiveTheDefaults)
{
    // The same text goes into all three keys. The cases show each key's range: LameBits accepts 16
    // but not 17, LameChannel accepts 2 but not 3, and Freq accepts 3 but not 9. A leading '+' is
    // accepted, while hex notation and trailing letters are not. 65547 minus 65536 is 11, so
    // "65547" would land back in range if it were cut to 16 bits.
    const struct {
        const char *pszValue;
        int16_t nBits, nChannel, nFreq; // what LameBits, LameChannel and Freq then hold
    } cases[] = {
        {"abc", 11, 0, 0}, {"", 11, 0, 0},      {"7abc", 11, 0, 0}, {"17", 11, 0, 0},
        {"-1", 11, 0, 0},  {"65547", 11, 0, 0}, {"3", 3, 0, 3},     {"2", 2, 2, 2},
        {"+1", 1, 1, 1},   {"9", 9, 0, 0},      {"0x2", 11, 0, 0},  {"16", 16, 0, 0},
    };
    for (const auto &c : cases) {
        const QByteArray value(c.pszValue);
        // Joining char* pieces to a QByteArray builds raw bytes, so the empty-value case writes
        // "LameBits=" followed by nothing.
        WriteConfig("[MP3]\nLameBits=" + value + "\nLameChannel=" + value + "\nFreq=" + value +
                    "\n");
        m_settings = EncoderSettings{};
        EXPECT_TRUE(m_file.Load(m_settings));
        EXPECT_EQ(m_settings.nBitrateIndex, c.nBits) << c.pszValue;
        EXPECT_EQ(m_settings.nChannelMode, c.nChannel) << c.pszValue;
        EXPECT_EQ(m_settings.nFreqIndex, c.nFreq) << c.pszValue;
    }
}

// The output folder as a person may write it: without its trailing "/", or under "~/". Any other
// relative path would send files into whatever the working folder is; it counts as absent, and
// says so.
TEST_F(SettingsFile, HandWrittenOutputFolders)
{
    // Cases that use "~" expect it to expand to this home path, followed by a trailing '/'.
    const QString strHome = QDir::homePath();
    const struct {
        const char *pszStored;
        QString strFolder;
        bool bMessage;
    } cases[] = {
        {"/music", QStringLiteral("/music/"), false},
        {"/music/", QStringLiteral("/music/"), false},
        {"\"/quoted dir\"", QStringLiteral("/quoted dir/"), false},
        {"~/Tunes", strHome + QStringLiteral("/Tunes/"), false},
        {"~", strHome + QLatin1Char('/'), false},
        {"", DefaultOutputFolder(), false},
        {"music/out", DefaultOutputFolder(), true},
        {"~other/x", DefaultOutputFolder(), true},
        {"C:\\My Music\\", DefaultOutputFolder(), true},
    };
    // Box() is called again for each case, so a message from an earlier case cannot satisfy this
    // one.
    for (const auto &c : cases) {
        RecordingMessageBox &box = Box();
        WriteConfig(QByteArray("[OUTPUT]\nDesDir=") + c.pszStored + "\n");
        EXPECT_TRUE(m_file.Load(m_settings));
        EXPECT_EQ(m_settings.strOutputFolder, c.strFolder) << c.pszStored;
        // The message quotes the folder exactly as it was stored and names the settings file it
        // came from. "~other/x" is not treated as a form of home, and a backslash path counts as
        // relative.
        if (c.bMessage)
            EXPECT_EQ(box.m_texts,
                      QStringList{QStringLiteral("The output folder \"") +
                                  QString::fromUtf8(c.pszStored) + QStringLiteral("\" in ") +
                                  m_file.FilePath() +
                                  QStringLiteral(" is not an absolute path; the default output "
                                                 "folder ") +
                                  DefaultOutputFolder() + QStringLiteral(" is used.")});
        else
            EXPECT_TRUE(box.m_texts.isEmpty()) << c.pszStored;
    }
}

// Each failure produces one box that combines a fixed phrase, the full path and the system's
// reason. The texts are compared exactly, including the differing capitalization of the load and
// save phrases.
TEST_F(SettingsFile, FailuresSayWhyAndWhere)
{
    RecordingMessageBox &box = Box();
    // The settings folder does not exist, so Save fails because the path is missing.
    EXPECT_FALSE(
        CSettingsFile(box, m_dir.filePath(QStringLiteral("missing/folder"))).Save(m_settings));
    // A folder where the file should be can be neither read nor replaced.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Config.ini")));
    EXPECT_FALSE(m_file.Load(m_settings));
    EXPECT_FALSE(m_file.Save(m_settings));
    EXPECT_EQ(box.m_texts,
              (QStringList{QStringLiteral("An error occurred while saving settings! %1/missing/"
                                          "folder/Config.ini: No such file or directory")
                               .arg(m_dir.path()),
                           QStringLiteral("An Error Occurred while loading settings! ") +
                               m_file.FilePath() + QStringLiteral(": Is a folder"),
                           QStringLiteral("An error occurred while saving settings! ") +
                               m_file.FilePath() + QStringLiteral(": Is a folder")}));
}

// A settings file the user cannot read is reported, and a save never replaces it: the lines it
// holds besides the settings would be lost.
TEST_F(SettingsFile, AnUnreadableFileIsReportedAndKept)
{
    // The [Mine] section is the content that replacing the file would lose.
    WriteConfig("[MP3]\nLameBits=3\n[Mine]\nkeep=this\n");
    // Leaves the owner only write permission, so the file exists but cannot be read.
    ASSERT_TRUE(QFile::setPermissions(m_file.FilePath(), QFile::WriteOwner));
    RecordingMessageBox &box = Box();
    {
        // The scope closes before permissions are restored below, so both calls run while
        // OrdinaryUser exists.
        const OrdinaryUser user;
        EXPECT_FALSE(m_file.Load(m_settings));
        EXPECT_FALSE(m_file.Save(m_settings));
    }
    const QString strDenied = m_file.FilePath() + QStringLiteral(": Permission denied");
    EXPECT_EQ(
        box.m_texts,
        (QStringList{QStringLiteral("An Error Occurred while loading settings! ") + strDenied,
                     QStringLiteral("An error occurred while saving settings! ") + strDenied}));
    // Read permission is restored so ReadConfig can confirm the foreign line survived the refused
    // Save.
    ASSERT_TRUE(QFile::setPermissions(m_file.FilePath(), QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_TRUE(ReadConfig().contains("keep=this"));
}

// A folder written in Latin-1 is that very folder, and stays as written when other values change.
TEST_F(SettingsFile, OutputFolderIsReadAndWrittenAsBytes)
{
    // The temporary path is encoded with QFile::encodeName, and the appended bytes are not valid
    // UTF-8. The folder must still round-trip byte for byte.
    const QByteArray folder = QFile::encodeName(m_dir.path()) + "/M\xfcsik \xe9t\xe9";
    WriteConfig("; Einstellungen f\xfcr Sonwick\n[OUTPUT]\nDesDir=" + folder + "\n");
    EXPECT_TRUE(m_file.Load(m_settings));
    // Converting the loaded folder back to bytes gives the stored bytes plus the '/' that Load
    // adds, so it names the same folder on disk.
    EXPECT_EQ(PathToBytes(m_settings.strOutputFolder), folder + "/");
    m_settings.nFreqIndex = 2;
    EXPECT_TRUE(m_file.Save(m_settings));
    // Only Freq changed, so the comment and the DesDir line keep their original bytes, and no
    // trailing '/' is added to the stored folder.
    EXPECT_TRUE(ReadConfig().startsWith(
        "; Einstellungen f\xfcr Sonwick\n[OUTPUT]\nDesDir=" + folder + "\n"))
        << ReadConfig().constData();
    // A changed folder is written back as the bytes PathFromBytes was given, not re-encoded as
    // UTF-8.
    m_settings.strOutputFolder = PathFromBytes(folder + "/neu/");
    EXPECT_TRUE(m_file.Save(m_settings));
    EXPECT_TRUE(ReadConfig().contains("\nDesDir=" + folder + "/neu/\n"));
}

// A save that changes nothing leaves the file alone; a file the user made read-only is never
// replaced, also by root, and the refusal is told once.
TEST_F(SettingsFile, WritesOnlyChangesAndNeverReplacesAReadOnlyFile)
{
    // The blanks around '=' test that an unchanged value's line is left exactly as written.
    const QByteArray text = "[MP3]\nLameBits = 7\n";
    WriteConfig(text);
    EXPECT_TRUE(m_file.Load(m_settings));
    // A file written anew, even with the same bytes, is a new file.
    const auto inode = [this] {
        struct stat st {
        };
        ::stat(QFile::encodeName(m_file.FilePath()).constData(), &st);
        return st.st_ino;
    };
    const auto before = inode();
    RecordingMessageBox &box = Box();
    EXPECT_TRUE(m_file.Save(m_settings));
    EXPECT_EQ(inode(), before);
    EXPECT_EQ(ReadConfig(), text);

    // Read-only for everyone, so only a writer that honours these bits itself would refuse when
    // running as root.
    ASSERT_TRUE(QFile::setPermissions(m_file.FilePath(),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Nothing changed, so Save succeeds without needing to write.
    EXPECT_TRUE(m_file.Save(m_settings)) << "nothing to write";
    m_settings.nBitrateIndex = 13;
    // Two refused saves in a row, and the check below expects one box: the refusal is reported
    // only once.
    EXPECT_FALSE(m_file.Save(m_settings));
    EXPECT_FALSE(m_file.Save(m_settings));
    EXPECT_EQ(ReadConfig(), text);
    EXPECT_EQ(box.m_texts, QStringList{QStringLiteral("An error occurred while saving settings! ") +
                                       m_file.FilePath() + QStringLiteral(": Permission denied")});
    // With write permission back, the pending bitrate change is written as "LameBits=13" without
    // the old blanks.
    ASSERT_TRUE(QFile::setPermissions(m_file.FilePath(), QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_TRUE(m_file.Save(m_settings));
    EXPECT_TRUE(ReadConfig().startsWith("[MP3]\nLameBits=13\n")) << ReadConfig().constData();
}

// Config.ini as people keep it: begun with a byte order mark by their editor, a link into a folder
// of dotfiles (made there on the first save when the link leads nowhere yet), an output folder
// longer than a short buffer. Each is read whole and saved with its shape kept.
TEST_F(SettingsFile, ShapesPeopleKeepAreReadAndSavedAsTheyAre)
{
    // The byte order mark must stay at the front of the saved file, and the [OUTPUT] header after
    // it must still be recognized.
    const QByteArray bom = "\xEF\xBB\xBF";
    // These are the lines Save appends after the user's text whenever their keys are missing.
    // LameBits is 5 because each case sets that bitrate before saving.
    const QByteArray rest = "KeepFolders=0\nNamePattern=\nFatSafe=0\nSplitChapters=0\n"
                            "SplitMinutes=0\n[MP3]\nLameBits="
                            "5\nLameChannel=0\nFreq=0\nCopyTags=1\nReplayGain=1\nNormalize=0\n["
                            "Batch]\nKeepGoing=0\nSkipExisting=0\n";
    // A folder of 2000 bytes, and one of more than the system takes for a path.
    const auto longFolder = [](qsizetype nBytes) {
        // Adds '/' plus up to 200 'd's until the target size is reached; min(..., remaining - 1)
        // makes the last piece fit exactly. For 2000 bytes that gives nine pieces of 201 bytes
        // (1809), then 2000 - 1809 - 1 = 190 'd's for a final piece of 191.
        QByteArray folder;
        while (folder.size() < nBytes)
            folder += '/' + QByteArray(std::min<qsizetype>(200, nBytes - folder.size() - 1), 'd');
        return folder;
    };
    // The 2000-byte folder must be read whole, while a folder past PATH_MAX must be refused with a
    // message.
    const QByteArray whole = longFolder(2000), tooLong = longFolder(PATH_MAX + 10);
    // The default folder as raw bytes, which is what Save writes as DesDir when the file had none.
    const QByteArray strDefault = PathToBytes(DefaultOutputFolder());
    // The absolute link target still lies inside the temporary folder, so the test touches nothing
    // outside it.
    const QString strAbsolute = m_dir.filePath(QStringLiteral("elsewhere/Config.ini"));
    const struct {
        const char *pszName;
        QByteArray text; // as it lies where the link leads, if any; none when null
        QString strLink; // Config.ini is a link to it, relative to the settings folder or absolute
        QString strFolder;
        QStringList messages;
        QByteArray saved; // once the bitrate changed
    } cases[] = {
        {"byte order mark",
         bom + "[OUTPUT]\nDesDir=/music/bom\n",
         {},
         QStringLiteral("/music/bom/"),
         {},
         bom + "[OUTPUT]\nDesDir=/music/bom\n" + rest},
        {"byte order mark, CR LF",
         bom + "[OUTPUT]\r\nDesDir=/music/crlf\r\n",
         {},
         QStringLiteral("/music/crlf/"),
         {},
         bom + "[OUTPUT]\r\nDesDir=/music/crlf\r\n" + QByteArray(rest).replace("\n", "\r\n")},
        {"relative link",
         "[OUTPUT]\nDesDir=/music/dots\n",
         QStringLiteral("dotfiles/Config.ini"),
         QStringLiteral("/music/dots/"),
         {},
         "[OUTPUT]\nDesDir=/music/dots\n" + rest},
        {"absolute link",
         "[OUTPUT]\nDesDir=/music/abs\n",
         strAbsolute,
         QStringLiteral("/music/abs/"),
         {},
         "[OUTPUT]\nDesDir=/music/abs\n" + rest},
        {"link to a file not made yet",
         {},
         QStringLiteral("dotfiles/new/Config.ini"),
         DefaultOutputFolder(),
         {},
         "[OUTPUT]\nDesDir=" + strDefault + '\n' + rest},
        {"long output folder",
         "[OUTPUT]\nDesDir=" + whole + '\n',
         {},
         PathFromBytes(whole + '/'),
         {},
         "[OUTPUT]\nDesDir=" + whole + '\n' + rest},
        {"output folder past the system's limit",
         "[OUTPUT]\nDesDir=" + tooLong + '\n',
         {},
         DefaultOutputFolder(),
         {QStringLiteral("The output folder \"") + PathFromBytes(tooLong) +
          QStringLiteral("\" in ") + m_file.FilePath() +
          QStringLiteral(" is longer than the 4095 bytes the system takes for a path; the default "
                         "output folder ") +
          DefaultOutputFolder() + QStringLiteral(" is used.")},
         "[OUTPUT]\nDesDir=" + tooLong + '\n' + rest},
    };
    // The last case expects the too-long folder to stay in the saved file even though Load fell
    // back to the default: Save does not replace the stored line with the folder that was used.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pszName);
        // Removes the file or link left by the previous case, so a plain file cannot stand where a
        // link is expected, or the reverse.
        QFile::remove(m_file.FilePath());
        const QString strTarget =
            c.strLink.isEmpty() ? m_file.FilePath() : QDir(m_dir.path()).filePath(c.strLink);
        // Creates the target's folder, so that for "link to a file not made yet" only the file
        // itself is missing when Save runs.
        QDir().mkpath(QFileInfo(strTarget).path());
        QFile::remove(strTarget);
        if (!c.strLink.isEmpty()) {
            // The link holds c.strLink as written, so a relative target is resolved from the
            // settings folder, where the link lives.
            ASSERT_EQ(::symlink(PathToBytes(c.strLink).constData(),
                                PathToBytes(m_file.FilePath()).constData()),
                      0);
        }
        // A null text means nothing is written at the target, so Load finds no file and uses the
        // defaults.
        if (!c.text.isNull()) {
            QFile file(strTarget);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.text);
        }

        RecordingMessageBox &box = Box();
        m_settings = EncoderSettings{};
        EXPECT_TRUE(m_file.Load(m_settings));
        EXPECT_EQ(m_settings.strOutputFolder, c.strFolder);
        EXPECT_EQ(box.m_texts, c.messages);
        m_settings.nBitrateIndex = 5;
        EXPECT_TRUE(m_file.Save(m_settings));
        // The box is not cleared after Load, so matching the same list means Save showed nothing
        // new.
        EXPECT_EQ(box.m_texts, c.messages);

        QFile saved(strTarget);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), c.saved);
        if (!c.strLink.isEmpty()) {
            // readlink does not append a terminating NUL and returns -1 on failure, which is
            // clamped to 0. Finding the same link text proves Save wrote through the link instead
            // of replacing it.
            QByteArray link(PATH_MAX, '\0');
            const ssize_t n = ::readlink(PathToBytes(m_file.FilePath()).constData(), link.data(),
                                         size_t(link.size()));
            EXPECT_EQ(link.left(qsizetype(std::max<ssize_t>(n, 0))), PathToBytes(c.strLink));
        }
        // Nothing but the file is left beside it.
        EXPECT_EQ(QDir(QFileInfo(strTarget).path()).entryList(QDir::Files | QDir::System),
                  QStringList{QStringLiteral("Config.ini")});
    }
}

// The music folder of the user-dirs file, else its desktop, else ~/Music/, always with a "/".
TEST(Settings, DefaultOutputFolderFollowsTheUserDirs)
{
    // XDG_CONFIG_HOME and HOME point into this temporary folder, so DefaultOutputFolder reads
    // user-dirs.dirs from there and expands $HOME to dir/home. Both variables are put back at the
    // end.
    QTemporaryDir dir;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME"), oldHome = qgetenv("HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    qputenv("HOME", dir.filePath(QStringLiteral("home")).toUtf8());
    const auto writeDirs = [&](const char *pszText) {
        QFile file(dir.filePath(QStringLiteral("user-dirs.dirs")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pszText);
    };
    // When both entries exist, the music folder wins over the desktop, and a '/' is added.
    writeDirs("# comment\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_MUSIC_DIR=\"/srv/tunes\"\n");
    EXPECT_EQ(DefaultOutputFolder(), QStringLiteral("/srv/tunes/"));
    writeDirs("XDG_DESKTOP_DIR=\"$HOME/Desk\"\n");
    EXPECT_EQ(DefaultOutputFolder(), dir.filePath(QStringLiteral("home/Desk/")));
    writeDirs("");
    // With no entries at all, it falls back to Music under HOME.
    EXPECT_EQ(DefaultOutputFolder(), dir.filePath(QStringLiteral("home/Music/")));
    qputenv("XDG_CONFIG_HOME", oldConfig);
    qputenv("HOME", oldHome);
}

TEST(Settings, ResolvesAutomaticRateAndChannels)
{
    EncoderSettings settings;
    // With automatic frequency, 44100 and 22050 pass through. 48000 and 96000 become 44100, 11000
    // becomes 11025, 7000 becomes 8000, and 23000 becomes 24000.
    const std::pair<uint32_t, uint32_t> rates[] = {{44100, 44100}, {48000, 44100}, {22050, 22050},
                                                   {11000, 11025}, {7000, 8000},   {23000, 24000},
                                                   {96000, 44100}};
    for (auto [nSource, nOut] : rates)
        EXPECT_EQ(ResolveOutputRate(settings, nSource), nOut) << nSource;
    settings.nFreqIndex = 3;
    // Index 3 gives 12000 whatever the source rate.
    EXPECT_EQ(ResolveOutputRate(settings, 48000), 12000u);

    const struct {
        int16_t nMode;
        uint32_t nSource, nOut;
    } channels[] = {{0, 1, 1}, {0, 2, 2}, {0, 6, 2}, {1, 2, 1}, {1, 6, 1}, {2, 1, 2}, {3, 1, 2}};
    for (const auto &c : channels) {
        settings.nChannelMode = c.nMode;
        EXPECT_EQ(ResolveOutputChannels(settings, c.nSource), c.nOut)
            << c.nMode << " " << c.nSource;
    }
}

TEST(Settings, SummaryTexts)
{
    // The positional fields are the folder, then the frequency, channel and bitrate indexes, as
    // the texts show: frequency 5 reads 22050 Hz, channel 1 reads Mono, bitrate 7 reads 64 kbps.
    // The kbps figure is padded to three characters and the Hz figure to five.
    EXPECT_EQ(SettingsSummary({QString(), 5, 1, 7, 9}),
              QStringLiteral("  MP3:  CBR  64 kbps; 22050 Hz; Mono;"));
    EXPECT_EQ(SettingsSummary({QString(), 5, 2, 0, 9}),
              QStringLiteral("  MP3:  CBR   8 kbps; 22050 Hz; Stereo;"));
    EXPECT_EQ(SettingsSummary({QString(), 1, 0, 16, 9}),
              QStringLiteral("  MP3:  CBR 320 kbps;  8000 Hz; Automatic Channel;"));
}

TEST(ProfileFile, ReadsLikeThePlatform)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("x.ini"));
    // A missing file returns the default.
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("S"), QStringLiteral("k"), 42, strPath), 42);
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[S]\r\nk= -12abc \r\nq=\"quoted value\"\r\nz=xyz\r\n[T]\r\nk=5\r\n");
    file.close();
    // Section and key match regardless of case. Leading blanks are skipped, and digits are read up
    // to the first other character, so " -12abc " gives -12.
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("s"), QStringLiteral("K"), 42, strPath), -12);
    // A value without digits gives 0, not the default; only a missing section or key gives 42.
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("S"), QStringLiteral("z"), 42, strPath), 0);
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("T"), QStringLiteral("k"), 42, strPath), 5);
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("U"), QStringLiteral("k"), 42, strPath), 42);
    // Surrounding quotes are removed from the value.
    EXPECT_EQ(
        GetPrivateProfileString(QStringLiteral("S"), QStringLiteral("q"), QString(), 100, strPath),
        QStringLiteral("quoted value"));
    // A size of 6 gives the first six characters, "quoted".
    EXPECT_EQ(
        GetPrivateProfileString(QStringLiteral("S"), QStringLiteral("q"), QString(), 6, strPath),
        QStringLiteral("quoted"));
    // A new key joins its section; a new section goes at the end.
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("s"), QStringLiteral("new"),
                                          QStringLiteral("1"), strPath));
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("V"), QStringLiteral("w"),
                                          QStringLiteral("2"), strPath));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // New lines end as the file's lines do.
    EXPECT_EQ(file.readAll(),
              QByteArray("[S]\r\nk= -12abc \r\nq=\"quoted value\"\r\nz=xyz\r\nnew=1\r\n"
                         "[T]\r\nk=5\r\n[V]\r\nw=2\r\n"));
}

// Every byte the program does not set is written back as it was read: text that is not UTF-8, a
// missing last line end, CR LF, blanks around a value that stays.
TEST(ProfileFile, KeepsEveryByteItDoesNotSet)
{
    const struct {
        QByteArray text;
        const char *pszSection, *pszKey, *pszValue;
        QByteArray expected;
    } cases[] = {
        {"; f\xfcr mich\n[A]\nk = 1 \n", "A", "k", "1", "; f\xfcr mich\n[A]\nk = 1 \n"},
        {"; f\xfcr\n[A]\nk=1", "a", "K", "2", "; f\xfcr\n[A]\nk=2"},
        {"[A]\r\nk=1\r\n[B]\r\n", "A", "n", "x", "[A]\r\nk=1\r\nn=x\r\n[B]\r\n"},
        {"[A]\nk=1", "C", "n", "x", "[A]\nk=1\n[C]\nn=x\n"},
        {"[A]\nk=1", "A", "n", "x", "[A]\nk=1\nn=x\n"},
        {"", "A", "k", "1", "[A]\nk=1\n"},
        {QByteArray("\xff\xfe[\xe9]\n\0x=\xc3\n", 11), "A", "k", "1",
         QByteArray("\xff\xfe[\xe9]\n\0x=\xc3\n[A]\nk=1\n", 19)},
    };
    for (const auto &c : cases) {
        // ToBytes before any change must reproduce the input exactly.
        CProfileFile file(c.text);
        EXPECT_EQ(file.ToBytes(), c.text) << c.text.toHex().constData();
        // The cases cover these rules: setting k to its current value keeps " k = 1 " with its
        // blanks; a missing final line end stays missing when a value changes; a new section after
        // such a line first gets a '\n'; an empty text gains a section. The last case gives
        // explicit lengths 11 and 19 because its embedded NUL would end a C string early.
        file.SetValue(QLatin1String(c.pszSection), QLatin1String(c.pszKey),
                      QLatin1String(c.pszValue));
        EXPECT_EQ(file.ToBytes(), c.expected) << c.text.toHex().constData();
    }
}

} // namespace
