#pragma once
// Running a batch to its end from a test: start it, run events until it reports its end.

#include "engine/BatchDriver.h"

#include <QEventLoop>

namespace testsupport {

inline BatchDriver::Outcome runBatch(BatchDriver &driver) {
    BatchDriver::Outcome outcome = BatchDriver::Outcome::NotStarted;
    bool ended = false;
    QEventLoop loop;
    const QMetaObject::Connection connection =
        QObject::connect(&driver, &BatchDriver::finished, &loop, [&](BatchDriver::Outcome o) {
            outcome = o;
            ended = true;
            loop.quit();
        });
    driver.start();
    if (!ended)
        loop.exec();
    QObject::disconnect(connection);
    return outcome;
}

} // namespace testsupport
