/*
 * Tests the state store, which writes whole numbers and binary blocks under a section and key into
 * an INI-style file and reads them back, with section and key matched regardless of case. Values
 * that are missing, malformed or too long read as absent: the caller's default for numbers,
 * std::nullopt for blocks. Each test gets its own config home through m_config, so StateFilePath
 * lies inside it. WriteFile and ReadFile go around the store to set or inspect the raw text.
 */
#include "platform/StateStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{

class StateStore : public ::testing::Test
{
protected:
    // Replaces the state file with exactly this text, making its folder first, so a test controls
    // what the store reads without going through its writer.
    void WriteFile(const QByteArray &text)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(StateFilePath()).path()));
        QFile file(StateFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // A file that cannot be opened reads as empty, so checks on its text fail instead of stopping
    // the run.
    QByteArray ReadFile()
    {
        QFile file(StateFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Gives each test a config home of its own, as the path check below shows.
    TempConfigHome m_config;
};

TEST_F(StateStore, FileIsNamedAfterTheExecutable)
{
    // The config home, then the organisation and application folders, then the test executable's
    // name with .ini.
    EXPECT_EQ(StateFilePath(),
              m_config.Path() + QStringLiteral("/Brellam Corporation/Sonwick/app_tests.ini"));
}

TEST_F(StateStore, WritesTheDocumentedTextAndReadsItBack)
{
    QByteArray all;
    // Every byte value from 00 to ff, so the hex encoding is checked for each one.
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    // A null key is written as "@".
    EXPECT_TRUE(WriteProfileInt(QStringLiteral("Position"), QString(), 3));
    EXPECT_TRUE(WriteProfileBinary(QStringLiteral("FileList"), QStringLiteral("SortEx"),
                                   QByteArray::fromHex("0300000000000000")));
    EXPECT_TRUE(WriteProfileBinary(QStringLiteral("FileList"), QStringLiteral("Column"), all));
    // Goes into the existing Position section, not a new one, so n=-7 comes before [FileList] in
    // the text.
    EXPECT_TRUE(WriteProfileInt(QStringLiteral("Position"), QStringLiteral("n"), -7));

    // A block is "hex:" followed by two lowercase digits per byte, joined by commas: 03 and seven
    // zero bytes give hex:03,00,00,00,00,00,00,00.
    EXPECT_TRUE(ReadFile().startsWith("[Position]\n@=3\nn=-7\n[FileList]\n"
                                      "SortEx=hex:03,00,00,00,00,00,00,00\n"
                                      "Column=hex:00,01,02,03,"));
    EXPECT_EQ(GetProfileInt(QStringLiteral("Position"), QString(), 0), 3);
    // Written as Position/n, found as position/N.
    EXPECT_EQ(GetProfileInt(QStringLiteral("position"), QStringLiteral("N"), 0), -7);
    EXPECT_EQ(GetProfileBinary(QStringLiteral("FileList"), QStringLiteral("Column")), all);
}

TEST_F(StateStore, MissingValuesAreAbsent)
{
    EXPECT_EQ(GetProfileInt(QStringLiteral("Position"), QString(), 42), 42);
    EXPECT_EQ(GetProfileBinary(QStringLiteral("FileList"), QStringLiteral("Column")), std::nullopt);
    // A file that exists but lacks the key reads the same as no file at all.
    WriteFile("[Position]\nother=1\n");
    EXPECT_EQ(GetProfileInt(QStringLiteral("Position"), QString(), 42), 42);
    EXPECT_EQ(GetProfileBinary(QStringLiteral("FileList"), QStringLiteral("Column")), std::nullopt);
}

TEST_F(StateStore, MalformedValuesAreAbsent)
{
    struct Case {
        const char *pszText;
        std::optional<QByteArray> bytes;
    };
    const Case cases[] = {
        {"hex:", QByteArray()},
        {"hex:2c", QByteArray("\x2c", 1)},
        {"HEX:2C,0a,Ff", QByteArray("\x2c\x0a\xff", 3)},
        {"hex:2", std::nullopt},
        {"hex:2c,0", std::nullopt},
        {"hex:2c00", std::nullopt},
        {"hex:2c,,00", std::nullopt},
        {"hex:2c,00,", std::nullopt},
        {"hex:2c;00", std::nullopt},
        {"hex:zz", std::nullopt},
        {"hex: 2c", std::nullopt},
        {"hex:-1,00", std::nullopt},
        {"2c,00", std::nullopt},
        {"dword:00000003", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        // Each case rewrites the whole file, so earlier cases leave nothing behind.
        WriteFile(QByteArray("[FileList]\nColumn=") + c.pszText + "\n");
        EXPECT_EQ(GetProfileBinary(QStringLiteral("FileList"), QStringLiteral("Column")), c.bytes)
            << c.pszText;
    }

    const std::pair<const char *, int> ints[] = {
        {"3", 3},           {"-2", -2},   {"2147483647", 2147483647},
        {"abc", 42},        {"3x", 42},   {"", 42},
        {"2147483648", 42}, {"0x10", 42}, {"hex:03", 42},
    };
    for (const auto &[pszText, nExpected] : ints) {
        WriteFile(QByteArray("[Position]\n@=") + pszText + "\n");
        EXPECT_EQ(GetProfileInt(QStringLiteral("Position"), QString(), 42), nExpected) << pszText;
    }
}

// A value cut short by the reader's limit would decode as a shorter, wrong block.
TEST_F(StateStore, OverlongValueIsAbsent)
{
    QByteArray text = "[FileList]\nColumn=hex:00";
    // 1 + 6000 bytes, so the value is 6 + 6000 × 3 = 18006 characters.
    for (int i = 0; i < 6000; ++i)
        text += ",00";
    WriteFile(text + "\n");
    EXPECT_EQ(GetProfileBinary(QStringLiteral("FileList"), QStringLiteral("Column")), std::nullopt);
}

// A state file linked in from a folder of dotfiles stays a link; the file it leads to is written.
TEST_F(StateStore, ALinkedFileStaysALink)
{
    const QString strTarget = m_config.Path() + QStringLiteral("/dotfiles/state.ini");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(strTarget).path()));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(StateFilePath()).path()));
    // The state file's path becomes a link to the file in the dotfiles folder.
    ASSERT_TRUE(QFile::link(strTarget, StateFilePath()));
    EXPECT_TRUE(WriteProfileInt(QStringLiteral("Position"), QString(), 3));
    EXPECT_TRUE(QFileInfo(StateFilePath()).isSymLink());
    QFile target(strTarget);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    // The target holds exactly what was written, and nothing else is there.
    EXPECT_EQ(target.readAll(), QByteArray("[Position]\n@=3\n"));
}

TEST_F(StateStore, WriteFailsWhereNoFolderCanBeMade)
{
    QFile blocker(m_config.Path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // Redirect is given an ordinary file's path; no folder can be made under a file, so both
    // writers return false.
    TempConfigHome::Redirect(blocker.fileName());
    EXPECT_FALSE(WriteProfileInt(QStringLiteral("Position"), QString(), 1));
    EXPECT_FALSE(WriteProfileBinary(QStringLiteral("Position"), QStringLiteral("k"), "x"));
}

} // namespace
