#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    // Offscreen unless told otherwise, so that listing and running the tests needs no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName("Kortiva");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
