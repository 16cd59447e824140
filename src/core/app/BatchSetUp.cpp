#include "app/BatchSetUp.h"

#include "app/RunParams.h"
#include "tags/TagCopy.h"

void SetUpBatchDriver(BatchDriver &driver, const EncoderSettings &encoder, const BatchOutputOptions &output) {
    driver.setSettings(encoder);
    driver.setJobCount(EffectiveJobCount(AppParams.RunParams, encoder.simultaneousConversions));
    driver.setOutputOptions(output);
    driver.setTagCopier([](const QString &input, const QString &mp3, const QString &settingsText) {
        return AddTag(input, mp3, settingsText);
    });
}

void SetUpBatchDriver(BatchDriver &driver, const StartUpState &state) {
    SetUpBatchDriver(driver, state.encoder, OutputOptionsOf(state.settings));
}

int BatchExitStatus(BatchDriver::Outcome outcome, int errorCount, bool namedFilesUnused) {
    switch (outcome) {
    case BatchDriver::Outcome::NotStarted:
        return HeadlessExit::NotStarted;
    case BatchDriver::Outcome::Aborted:
        return HeadlessExit::Failed;
    case BatchDriver::Outcome::Finished:
        break;
    }
    return errorCount > 0 || namedFilesUnused ? HeadlessExit::Failed : HeadlessExit::Converted;
}
