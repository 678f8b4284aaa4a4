#include "platform/qt/QtShellService.h"
#include "support/TempDesktop.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A desktop without a file manager, or without a player for M4A files: nothing is started, and
// the caller hears that nothing could open them.
TEST(QtShellService, NothingToOpenWithIsReported)
{
    const TempDesktop desktop;
    QTemporaryDir dir;
    CQtShellService shell;
    EXPECT_FALSE(shell.OpenFolder(dir.path() + QLatin1Char('/')));
    EXPECT_EQ(shell.OpenFile(QStringLiteral(SONWICK_FIXTURES "/short.m4a")),
              OpenFileResult::NoApplication);
}

} // namespace
