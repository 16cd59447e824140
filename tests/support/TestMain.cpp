#include <QCoreApplication>
#include <QTemporaryDir>
#ifdef SONDRIK_WIDGET_TESTS
#include <QApplication>
#endif
#include <gtest/gtest.h>

#include "util/SystemServices.h"

#include <memory>

namespace {
// No test powers the machine off: one that means to ask installs its own recorder over this.
class RefusePowerOff : public PowerOffService {
public:
    bool powerOff() override {
        ADD_FAILURE() << "power-off requested by a test";
        return false;
    }
};
} // namespace

// Every test executable gets a Qt application object; the gui tests get a widget one.
int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // What the program keeps between runs (the FFmpeg version check) stays with this run of the tests,
    // for its children too.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    std::unique_ptr<QCoreApplication> app;
#ifdef SONDRIK_WIDGET_TESTS
    app = std::make_unique<QApplication>(argc, argv);
#else
    app = std::make_unique<QCoreApplication>(argc, argv);
#endif
    RefusePowerOff refusePowerOff;
    ScopedPowerOffService noPowerOff(&refusePowerOff);
    return RUN_ALL_TESTS();
}
