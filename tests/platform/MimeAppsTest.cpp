/*
 * Tests DefaultApplication, which picks the application for a MIME type from desktop entries and
 * mimeapps.list files set up in a TempDesktop. Install adds an entry whose Exec is "app", with the
 * given MimeType list, at system or user level. DefaultId reduces the result to its desktop id, or
 * to an empty string when nothing serves.
 */
#include "platform/MimeApps.h"
#include "support/TempDesktop.h"

#include <gtest/gtest.h>

namespace
{

const QString kHtml = QStringLiteral("text/html");

class MimeApps : public ::testing::Test
{
protected:
    void Install(const char *pszPath, const char *pszMimeTypes = "",
                 TempDesktop::Level level = TempDesktop::System)
    {
        m_desktop.AddApplication(
            QLatin1String(pszPath),
            TempDesktop::Entry(QStringLiteral("app"), QLatin1String(pszMimeTypes)), level);
    }
    static QString DefaultId(const QString &strType = kHtml)
    {
        const auto app = DefaultApplication(strType);
        return app ? app->strId : QString();
    }

    TempDesktop m_desktop;
};

TEST_F(MimeApps, NothingHandlesATypeNobodyDeclares)
{
    Install("a.desktop", "text/plain;");
    EXPECT_EQ(DefaultApplication(kHtml), std::nullopt);
}

TEST_F(MimeApps, ADeclaringApplicationServesWithoutAnyList)
{
    Install("vendor/browser.desktop", "text/html;");
    const auto app = DefaultApplication(kHtml);
    ASSERT_TRUE(app);
    // An entry under a subfolder of applications gets an id that joins the folder and the file
    // name with '-'.
    EXPECT_EQ(app->strId, QStringLiteral("vendor-browser.desktop"));
    EXPECT_EQ(app->strExec, QStringLiteral("app"));
}

// The list written without a level outranks the system list. In it, missing.desktop is skipped for
// not being installed, so b.desktop wins. The xfce list then wins because XFCE is among the
// colon-separated names in XDG_CURRENT_DESKTOP.
TEST_F(MimeApps, TheFirstInstalledDefaultOfTheMostImportantListWins)
{
    Install("a.desktop", "text/html;");
    Install("b.desktop");
    Install("c.desktop");
    m_desktop.WriteMimeApps(QStringLiteral("[Default Applications]\ntext/html=c.desktop\n"),
                            TempDesktop::System);
    EXPECT_EQ(DefaultId(), QStringLiteral("c.desktop"));
    m_desktop.WriteMimeApps(
        QStringLiteral("[Default Applications]\ntext/html=missing.desktop;b.desktop;\n"));
    EXPECT_EQ(DefaultId(), QStringLiteral("b.desktop"));
    // The desktop's own list comes before the general one.
    m_desktop.WriteMimeApps(QStringLiteral("[Default Applications]\ntext/html=a.desktop\n"),
                            TempDesktop::User, QStringLiteral("xfce-mimeapps.list"));
    ScopedEnvironment environment;
    environment.Set("XDG_CURRENT_DESKTOP", QStringLiteral("GNOME:XFCE"));
    EXPECT_EQ(DefaultId(), QStringLiteral("a.desktop"));
}

// added.desktop declares no type, yet the Added Associations entry makes it the choice ahead of
// the declaring entry.
TEST_F(MimeApps, AddedAndRemovedAssociations)
{
    Install("declares.desktop", "text/html;");
    Install("added.desktop");
    m_desktop.WriteMimeApps(QStringLiteral("[Added Associations]\ntext/html=added.desktop;\n"),
                            TempDesktop::System);
    EXPECT_EQ(DefaultId(), QStringLiteral("added.desktop"));
    // A removal in a more important list takes both away.
    m_desktop.WriteMimeApps(
        QStringLiteral("[Removed Associations]\ntext/html=added.desktop;declares.desktop\n"));
    EXPECT_EQ(DefaultApplication(kHtml), std::nullopt);
}

// A user entry with the same id and Hidden=true shadows the system entry, so no application serves
// text/html.
TEST_F(MimeApps, AHiddenUserEntryHidesTheSystemOne)
{
    Install("browser.desktop", "text/html;");
    m_desktop.AddApplication(QStringLiteral("browser.desktop"),
                             QStringLiteral("[Desktop Entry]\nType=Application\nExec=app\n"
                                            "MimeType=text/html;\nHidden=true\n"),
                             TempDesktop::User);
    EXPECT_EQ(DefaultApplication(kHtml), std::nullopt);
}

} // namespace
