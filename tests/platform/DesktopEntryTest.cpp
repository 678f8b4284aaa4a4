/*
 * Tests desktop-entry handling: turning an entry's Exec line into an argument list with the
 * address in place of its field code, refusing Exec lines that cannot be split, resolving string
 * escapes, and reading an entry's text into name, icon, command, MIME types and a hidden flag.
 * Each Exec case goes through EntryWithExec, which fills in the name, icon and path that the %c,
 * %i and %k codes draw on, so the expected commands can name them.
 */
#include "platform/DesktopEntry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

// The address holds a space, a quote, a semicolon and a $(...), so a case that split it or handed
// it to a shell would show up as a wrong argument list.
const QString kAddress = QStringLiteral("https://example.org/a b?\"c\";$(d)");

DesktopEntry EntryWithExec(const char *pszExec)
{
    DesktopEntry entry;
    entry.strName = QStringLiteral("Web");
    entry.strIcon = QStringLiteral("web-browser");
    entry.strPath = QStringLiteral("/usr/share/applications/web.desktop");
    entry.strExec = QString::fromUtf8(pszExec);
    return entry;
}

TEST(DesktopEntry, ExecLinesBecomeArgumentsWithTheAddress)
{
    const struct {
        const char *pszExec;
        QStringList command;
    } cases[] = {
        {"firefox-esr %u", {"firefox-esr", kAddress}},
        {"\"/opt/My Browser/browser\" \"%u\"", {"/opt/My Browser/browser", kAddress}},
        {"browser --new-window %U --private", {"browser", "--new-window", kAddress, "--private"}},
        {"browser", {"browser", kAddress}},
        {"browser --url=%u", {"browser", "--url=" + kAddress}},
        {"browser %u %U %f %F", {"browser", kAddress}},
        {"browser %i --title=%c %k 100%% %d%D%n%N%v%m",
         {"browser", "--icon", "web-browser", "--title=Web", "/usr/share/applications/web.desktop",
          "100%", kAddress}},
        {"\"/opt/a \\\"b\\\" \\\\c \\$d \\`e\\`\" %u", {"/opt/a \"b\" \\c $d `e`", kAddress}},
        {"  browser   \"\"  %u ", {"browser", "", kAddress}},
    };
    // Streaming the Exec text names the failing case in the test output.
    for (const auto &c : cases)
        EXPECT_EQ(ExecCommand(EntryWithExec(c.pszExec), kAddress), c.command) << c.pszExec;
}

TEST(DesktopEntry, MalformedExecLinesAreRefused)
{
    // Refused: an unclosed quote, an unknown code (%z), a lone trailing %, and lines whose program
    // is an address code, nothing, or an empty quoted string.
    for (const char *pszExec :
         {"\"/opt/unclosed %u", "browser %z", "browser %", "%u", "", "\"\" %u"})
        EXPECT_EQ(ExecCommand(EntryWithExec(pszExec), kAddress), std::nullopt) << pszExec;
}

TEST(DesktopEntry, StringEscapesAreResolved)
{
    EXPECT_EQ(UnescapeDesktopString(QStringLiteral("a\\sb\\\\s\\tc\\nd\\re\\q\\")),
              QStringLiteral("a b\\s\tc\nd\re\\q\\"));
}

TEST(DesktopEntry, ReadsAnApplicationsEntry)
{
    // The Exec value is unescaped once as a string, so the file's \\s becomes \s in strExec, and
    // its quoting is left for ExecCommand. Name[de] does not replace Name, the Exec under [Desktop
    // Action new] is not taken, and the trailing ';' in MimeType adds no empty type.
    const QByteArray text = "# a comment\n"
                            "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Web\n"
                            "Name[de]=Netz\n"
                            "Icon=web\n"
                            "Exec=\"/opt/web\\\\s browser\" %U\n"
                            "MimeType=text/html;x-scheme-handler/https;\n"
                            "[Desktop Action new]\n"
                            "Exec=other\n";
    const auto entry =
        ParseDesktopEntry(text, QStringLiteral("/p/web.desktop"), QStringLiteral("web.desktop"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->strExec, QStringLiteral("\"/opt/web\\s browser\" %U"));
    EXPECT_EQ(entry->strName, QStringLiteral("Web"));
    EXPECT_EQ(entry->strIcon, QStringLiteral("web"));
    EXPECT_EQ(entry->mimeTypes,
              (QStringList{QStringLiteral("text/html"), QStringLiteral("x-scheme-handler/https")}));
    EXPECT_FALSE(entry->bHidden);
}

TEST(DesktopEntry, HiddenAndMissingProgramsAreNotInstalled)
{
    const struct {
        const char *pszText;
        std::optional<bool> bHidden; // none: not an application's entry at all
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=web\nHidden=true\n", true},
        {"[Desktop Entry]\nType=Application\nExec=web\nTryExec=/nonexistent/web\n", true},
        {"[Desktop Entry]\nType=Application\nExec=web\nTryExec=/bin/sh\n", false},
        {"[Desktop Entry]\nType=Link\nURL=https://example.org\nExec=web\n", std::nullopt},
        {"[Desktop Entry]\nType=Application\n", std::nullopt},
        {"[Other]\nType=Application\nExec=web\n", std::nullopt},
    };
    // Hidden=true or a TryExec naming a missing file still gives an entry, marked hidden. A Link
    // type, a missing Exec, or no [Desktop Entry] group gives no entry at all.
    for (const auto &c : cases) {
        const auto entry = ParseDesktopEntry(c.pszText, {}, {});
        EXPECT_EQ(entry ? std::optional<bool>(entry->bHidden) : std::nullopt, c.bHidden)
            << c.pszText;
    }
}

} // namespace
