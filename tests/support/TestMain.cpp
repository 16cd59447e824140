#include <QApplication>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>

// Every test executable gets a Qt application object; the gui tests get a widget one.
int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    std::unique_ptr<QCoreApplication> app;
#ifdef SONDRIK_WIDGET_TESTS
    app = std::make_unique<QApplication>(argc, argv);
#else
    app = std::make_unique<QCoreApplication>(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
