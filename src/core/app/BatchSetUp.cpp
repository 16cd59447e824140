/*
 * Configures a BatchDriver from encoder settings and output options, with a tag copier that hands
 * every source and MP3 pair to addTag. The StartUpState overload merges command-line extras into
 * the saved settings first. batchExitStatus maps an outcome and error count to a HeadlessExit
 * code.
 */
#include "app/BatchSetUp.h"

#include "app/RunParams.h"
#include "tags/TagCopy.h"

void setUpBatchDriver(BatchDriver &driver, const EncoderSettings &encoder, const BatchOutputOptions &output) {
    driver.setSettings(encoder);
    driver.setJobCount(effectiveJobCount(driver.appParams().runParams, encoder.simultaneousConversions));
    driver.setOutputOptions(output);
    driver.setTagCopier([](const QString &input, const QString &mp3, const QString &settingsText) {
        return addTag(input, mp3, settingsText);
    });
}

void setUpBatchDriver(BatchDriver &driver, const StartUpState &state) {
    BatchOutputOptions options = outputOptionsOf(state.settings);
    // A name pattern from the command line replaces the saved one and turns patterns on. Safe
    // names stay on when either source asks for them.
    if (state.extras.namePatternGiven) {
        options.namePatternOn = true;
        options.namePattern = state.extras.namePattern;
    }
    options.safeNames = options.safeNames || state.extras.safeNames;
    setUpBatchDriver(driver, state.encoder, options);
    driver.setDryRun(state.extras.dryRun);
}

int batchExitStatus(BatchDriver::Outcome outcome, int errorCount, bool namedFilesUnused) {
    switch (outcome) {
    case BatchDriver::Outcome::NotStarted:
        return HeadlessExit::NotStarted;
    case BatchDriver::Outcome::Aborted:
        return HeadlessExit::Failed;
    case BatchDriver::Outcome::Finished:
        break;
    }
    // Example: Finished with 2 errors gives Failed (1), and Finished with 0 errors and every named
    // file listed gives Converted (0).
    return errorCount > 0 || namedFilesUnused ? HeadlessExit::Failed : HeadlessExit::Converted;
}
