/*
 * Tests the hyperlink logic without widgets. FakeLinkView counts redraws, resizes and beeps and
 * keeps the tooltip, while a fake opener and launcher stand in for the desktop. LinkOpening checks
 * OpenAddress's order: the desktop's handler first, then a browser found in the temporary desktop
 * and started directly. A result above 32 means success, and smaller numbers are reasons.
 * LinkErrors pins the text shown for each result and how errno values map to results. HyperLink
 * checks how CHyperLink ties tooltip, colours, underline and the visited state to pointer moves
 * and clicks.
 */
#include "app/about/HyperLink.h"
#include "LinkFakes.h"
#include "app/about/HyperLinkOpen.h"
#include "app/about/HyperLinkView.h"
#include "support/TempDesktop.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace
{

// A blank, quotes, a semicolon, a dollar sign and parentheses: any shell or re-quoting on the way
// would change this address.
const QString kAddress = QStringLiteral("https://sonwick.example.org/a b?c=\"d\";$(e)");

// Records calls instead of drawing, so tests can count resizes and beeps.
class FakeLinkView : public IHyperLinkView
{
public:
    void Redraw() override { ++m_nRedraws; }
    void ResizeToText() override { ++m_nResizes; }
    void SetToolTip(const QString &strText) override { m_strToolTip = strText; }
    void Beep() override { ++m_nBeeps; }
    int m_nRedraws = 0, m_nResizes = 0, m_nBeeps = 0;
    QString m_strToolTip;
};

// Opening an address: the desktop's handler first, else the default application for web pages
// started directly, in a desktop of the test's own.
class LinkOpening : public ::testing::Test
{
protected:
    int Open() { return OpenAddress(kAddress, m_opener, m_launcher); }

    TempDesktop m_desktop;
    FakeUrlOpener m_opener;
    FakeLauncher m_launcher;
};

// The fake opener succeeds unless told otherwise, and that success ends the attempt: no browser is
// started.
TEST_F(LinkOpening, TheDesktopsHandlerIsEnough)
{
    EXPECT_GT(Open(), 32);
    EXPECT_EQ(m_opener.m_opened, QStringList{kAddress});
    EXPECT_TRUE(m_launcher.m_started.isEmpty());
}

// With no browser entry, the handler's failure is returned unchanged. An entry whose Exec line has
// an unbalanced quote changes nothing either.
TEST_F(LinkOpening, WithoutAWebBrowserTheHandlersResultStands)
{
    m_opener.m_nResult = OPEN_NO_ASSOCIATION;
    EXPECT_EQ(Open(), OPEN_NO_ASSOCIATION);
    // A browser whose Exec line cannot be read is no browser either.
    m_desktop.AddApplication(
        QStringLiteral("broken.desktop"),
        TempDesktop::Entry(QStringLiteral("\"/opt/broken %u"), QStringLiteral("text/html")));
    m_opener.m_nResult = OPEN_SHARING_VIOLATION;
    EXPECT_EQ(Open(), OPEN_SHARING_VIOLATION);
    EXPECT_TRUE(m_launcher.m_started.isEmpty());
}

// The browser program is started itself, never a shell: the address is one argument however
// many blanks, quotes and shell characters it holds.
TEST_F(LinkOpening, FallsBackToTheWebBrowserWithTheAddressAsOneArgument)
{
    // The Exec line quotes both the path with a blank and the %u. The launcher must receive the
    // unquoted path, with the address as the second element.
    m_desktop.AddApplication(
        QStringLiteral("my-browser.desktop"),
        TempDesktop::Entry(QStringLiteral("\"/opt/My Browser/browser\" \"%u\""),
                           QStringLiteral("text/html;")));
    m_opener.m_nResult = OPEN_NO_ASSOCIATION;
    EXPECT_GT(Open(), 32);
    ASSERT_EQ(m_launcher.m_started.size(), 1);
    EXPECT_EQ(m_launcher.m_started[0],
              (QStringList{QStringLiteral("/opt/My Browser/browser"), kAddress}));

    // When the fallback itself fails to start, its reason replaces the handler's: ENOENT gives
    // OPEN_FILE_NOT_FOUND.
    m_launcher.m_nError = ENOENT;
    EXPECT_EQ(Open(), OPEN_FILE_NOT_FOUND);
}

// Numbers without an entry, such as 1 or -7, are shown as "Unknown Error (n) occurred.". The
// trailing blank in the sharing-violation text is part of the expected string.
TEST(LinkErrors, TextsOfTheResults)
{
    const struct {
        int nResult;
        const char *pszText;
    } cases[] = {
        {0, "The operating system is out\nof memory or resources."},
        {2, "The specified file was not found."},
        {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
        {26, "A sharing violation occurred. "},
        {30, "The DDE transaction could not\nbe completed because other DDE transactions\nwere "
             "being processed."},
        {31, "There is no application associated\nwith the given filename extension."},
        {32, "The specified dynamic-link library was not found."},
        {1, "Unknown Error (1) occurred."},
        {-7, "Unknown Error (-7) occurred."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OpenErrorText(c.nResult), QString::fromUtf8(c.pszText)) << c.nResult;
}

// An errno missing from the table comes back negated, for example E2BIG gives -E2BIG. An errno of
// 0 counts as success, above 32.
TEST(LinkErrors, StartFailuresMapToTheirReasons)
{
    const struct {
        int nError, nResult;
    } cases[] = {
        {ENOENT, OPEN_FILE_NOT_FOUND},
        {ENOTDIR, OPEN_PATH_NOT_FOUND},
        {EACCES, OPEN_ACCESS_DENIED},
        {ENOMEM, OPEN_OUT_OF_RESOURCES},
        {ENOEXEC, OPEN_BAD_FORMAT},
        {ETXTBSY, OPEN_SHARING_VIOLATION},
        // Unknown to the table: shown by number, never as one of the known reasons.
        {E2BIG, -E2BIG},
        {EROFS, -EROFS},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LaunchResult(c.nError), c.nResult) << c.nError;
    EXPECT_GT(LaunchResult(0), 32);
}

// The desktop has no web browser, so every failing handler result set here is final.
class HyperLink : public ::testing::Test
{
protected:
    TempDesktop m_desktop; // no web browser
    FakeLinkView m_view;
    FakeUrlOpener m_opener;
    FakeLauncher m_launcher;
    RecordingMessageBox m_messages;
    CHyperLink m_link{m_view, m_opener, m_launcher, m_messages};
};

// Attach returns the text to show. Given text is kept and also becomes the URL. SetURL sets the
// tooltip and resizes the view once. With empty text and a URL already set, the URL is shown.
TEST_F(HyperLink, TextAndAddressStandInForEachOther)
{
    EXPECT_EQ(m_link.Attach(QStringLiteral("example.org")), QStringLiteral("example.org"));
    EXPECT_EQ(m_link.URL(), QStringLiteral("example.org"));
    m_link.SetURL(kAddress);
    EXPECT_EQ(m_view.m_strToolTip, kAddress);
    EXPECT_EQ(m_view.m_nResizes, 1);

    CHyperLink untitled(m_view, m_opener, m_launcher, m_messages);
    untitled.SetURL(kAddress);
    EXPECT_EQ(untitled.Attach(QString()), kAddress);
}

// The hover colour overrides both the unvisited and visited colours. Leaving restores whichever of
// those the last opening left.
TEST_F(HyperLink, ColoursFollowThePointerAndTheLastOpening)
{
    m_link.SetURL(kAddress);
    EXPECT_EQ(m_link.TextColour(), RGB(0, 0, 238));
    EXPECT_FALSE(m_link.IsUnderlined());

    m_link.OnMouseMove();
    EXPECT_EQ(m_link.TextColour(), RGB(255, 0, 0));
    EXPECT_TRUE(m_link.IsUnderlined());
    m_link.OnMouseLeave();
    EXPECT_EQ(m_link.TextColour(), RGB(0, 0, 238));
    EXPECT_FALSE(m_link.IsUnderlined());

    // A successful click shows the visited colour at once; the underline goes with the pointer.
    m_link.OnMouseMove();
    m_link.OnClicked();
    EXPECT_EQ(m_opener.m_opened, QStringList{kAddress});
    EXPECT_EQ(m_link.TextColour(), RGB(85, 26, 139));
    EXPECT_TRUE(m_link.IsUnderlined());
    m_link.OnMouseLeave();
    EXPECT_EQ(m_link.TextColour(), RGB(85, 26, 139));
    EXPECT_FALSE(m_link.IsUnderlined());
    m_link.OnMouseMove();
    EXPECT_EQ(m_link.TextColour(), RGB(255, 0, 0));
    EXPECT_EQ(m_view.m_nBeeps, 0);
    EXPECT_TRUE(m_messages.m_texts.isEmpty());
}

// The first click succeeds and marks the link visited. Each failing click after it clears the
// visited state, restores the unvisited colour, shows the reason after a fixed prefix, and beeps,
// so three failures give three beeps.
TEST_F(HyperLink, FailedOpeningBeepsExplainsAndUnvisits)
{
    m_link.SetURL(kAddress);
    m_link.OnClicked();
    ASSERT_TRUE(m_link.IsVisited());

    const struct {
        int nResult;
        const char *pszReason;
    } cases[] = {
        {OPEN_NO_ASSOCIATION, "There is no application associated\nwith the given filename "
                              "extension."},
        {OPEN_SHARING_VIOLATION, "A sharing violation occurred. "},
        {1, "Unknown Error (1) occurred."},
    };
    // The recorded texts are cleared on each round so every failure's message is compared on its
    // own.
    for (const auto &c : cases) {
        m_messages.m_texts.clear();
        m_opener.m_nResult = c.nResult;
        m_link.OnClicked();
        EXPECT_FALSE(m_link.IsVisited());
        EXPECT_EQ(m_link.TextColour(), RGB(0, 0, 238));
        EXPECT_EQ(m_messages.m_texts, QStringList{QStringLiteral("Unable to open hyperlink:\n\n") +
                                                  QString::fromUtf8(c.pszReason)});
    }
    EXPECT_EQ(m_view.m_nBeeps, 3);
}

} // namespace
