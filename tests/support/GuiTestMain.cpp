#include "support/TestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

// Widget tests: a QApplication on the offscreen platform, so no window ever reaches a screen,
// and a configuration folder of their own for the state that windows save when they go.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const TempConfigHome configHome;
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
