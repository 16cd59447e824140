/*
 * Turns a batch's result into calls on AfterBatchActions. A close request hides and closes first,
 * a run that never started stops there, and auto-close shows the log for errors and then closes.
 * Otherwise an error-free, finished, non-script run may close the program or power off, per
 * afterConversion.
 */
#include "app/AfterBatchActions.h"

#include "config/AppParams.h"
#include "lang/AppStrings.h"
#include "util/SystemServices.h"

void carryOutAfterBatch(const BatchDriver::Result &result, const RunParams &run, int afterConversion,
                        AfterBatchActions &actions) {
    // No return here: unless the run never started, the steps below still follow closeApplication.
    if (result.closeRequested) {
        actions.hideWindows();
        actions.closeApplication();
    }
    // A run that never walked its files leaves the program as it was.
    if (result.outcome == BatchDriver::Outcome::NotStarted)
        return;
    const int errors = result.errorCount;
    const QString errorsCaption = QStringLiteral("%1 (%2)").arg(appStrings.Main.Errors).arg(errors);
    if (run.autoClose) {
        // silent 2 suppresses the log. A forced abort still sets the caption but shows nothing.
        if (errors > 0 && run.silent != 2) {
            actions.setErrorLogCaption(errorsCaption);
            if (!result.abortForced)
                actions.showErrorLog(true);
        }
        actions.hideWindows();
        actions.closeApplication();
        return;
    }
    if (errors > 0) {
        if (!result.abortForced)
            actions.showErrorLog(false);
        actions.setErrorLogCaption(errorsCaption);
    }
    // Example: 3 files, finished, 0 errors, not script-only, afterConversion 2 leads to
    // shutdownWindows, then closeApplication.
    if (result.fileCount > 0 && result.outcome != BatchDriver::Outcome::Aborted && errors == 0 &&
        !result.scriptOnly) {
        if (afterConversion == 1) {
            actions.closeApplication();
        } else if (afterConversion == 2) {
            shutdownWindows();
            actions.closeApplication();
        }
    }
}
