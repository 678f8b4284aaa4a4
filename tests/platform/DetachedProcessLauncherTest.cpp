/*
 * Tests that CDetachedProcessLauncher starts a program with its arguments handed over unchanged,
 * and reports a failed start as an errno value, with 0 for success.
 */
#include "platform/DetachedProcessLauncher.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace
{

// Each argument arrives as it is: no shell sees it.
TEST(ProcessLauncher, StartsTheProgramWithEachArgumentAsItIs)
{
    QTemporaryDir dir;
    // The name holds a space, a semicolon, a command substitution, quotes and an asterisk; any
    // shell reading it would split the name or create "x".
    const QString strOdd = dir.path() + QStringLiteral("/a b;$(touch x) \"c\" *");
    CDetachedProcessLauncher launcher;
    EXPECT_EQ(launcher.StartDetached(QStringLiteral("touch"), {strOdd}), 0);
    // The program runs detached, so its file appears some time after StartDetached returns;
    // Eventually polls for it.
    EXPECT_TRUE(Eventually([&] { return QFile::exists(strOdd); }));
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/x")));
}

TEST(ProcessLauncher, ReportsWhyAProgramCannotStart)
{
    QTemporaryDir dir;
    const QString strPlain = dir.path() + QStringLiteral("/plain");
    QFile plain(strPlain);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a program");
    plain.close();
    // Owner read and write only, so no execute bit is set for anyone.
    ASSERT_TRUE(plain.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

    CDetachedProcessLauncher launcher;
    // A bare name not found on the search path and a missing absolute path both give ENOENT.
    EXPECT_EQ(launcher.StartDetached(QStringLiteral("sonwick-no-such-program"), {}), ENOENT);
    EXPECT_EQ(launcher.StartDetached(dir.path() + QStringLiteral("/missing"), {}), ENOENT);
    // Not executable, for root as well.
    EXPECT_EQ(launcher.StartDetached(strPlain, {}), EACCES);
}

} // namespace
