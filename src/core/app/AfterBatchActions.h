#pragma once
// What the program does once a batch has ended: show the error log, close itself, power the computer
// off. The batch only reports how it ended; these decisions are the program's, taken here for the
// desktop and the unattended run alike.

#include "engine/BatchDriver.h"

#include <QString>

struct RunParams;

class AfterBatchActions {
public:
    virtual ~AfterBatchActions() = default;

    virtual void setErrorLogCaption(const QString & /*caption*/) {}
    // Modal: returns when the user has closed the window.
    virtual void showErrorLog(bool /*modal*/) {}
    // The whole program closes.
    virtual void hideWindows() {}
    virtual void closeApplication() {}
};

// Carries out what follows the run `result` describes, for a program started with `run` and the
// after-conversion choice `afterConversion` (0 nothing, 1 close the program, 2 power off).
void carryOutAfterBatch(const BatchDriver::Result &result, const RunParams &run, int afterConversion,
                        AfterBatchActions &actions);
