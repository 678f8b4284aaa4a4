#include <QCoreApplication>
#include <gtest/gtest.h>

// The stages post their messages to a QObject, so every test binary runs a QCoreApplication.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
