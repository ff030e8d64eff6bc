#include <QApplication>

#include <gtest/gtest.h>

// The one main of the widget test programs: a QApplication around GoogleTest.
int main(int argc, char **argv)
{
    // Test discovery runs the binary without the test environment: keep it headless.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
