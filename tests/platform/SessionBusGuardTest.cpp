#include "platform/qt/SessionBusGuard.h"
#include "support/SessionBus.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Whether the daemon answers, on a bus of the test's own that answers, hangs, or is not there, and
// for addresses the check cannot reach itself. A stopped daemon never answers, so its short wait
// decides nothing by its length.
TEST(SessionBusGuard, TellsABusThatAnswersFromOneThatDoesNot)
{
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    const QTemporaryDir dir;
    const QString strMissing = QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("bus"));
    ScopedEnvironment environment;
    const std::chrono::milliseconds generous{20000}, brief{200};

    environment.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    EXPECT_TRUE(SessionBusAnswers(generous));
    environment.Set("DBUS_SESSION_BUS_ADDRESS", strMissing);
    EXPECT_FALSE(SessionBusAnswers(generous));
    // Not a Unix socket: left to the bus library.
    environment.Set("DBUS_SESSION_BUS_ADDRESS", QStringLiteral("tcp:host=localhost,port=1"));
    EXPECT_TRUE(SessionBusAnswers(brief));
    // Unset: the user's runtime folder's bus.
    environment.Unset("DBUS_SESSION_BUS_ADDRESS");
    environment.Set("XDG_RUNTIME_DIR", dir.path());
    EXPECT_FALSE(SessionBusAnswers(generous));

    environment.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    ASSERT_TRUE(bus.Stop());
    EXPECT_FALSE(SessionBusAnswers(brief));
    bus.Continue();
    EXPECT_TRUE(SessionBusAnswers(generous));
}

} // namespace
