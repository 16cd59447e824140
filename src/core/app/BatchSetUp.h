#pragma once
// A batch driver made ready the same way for the desktop program and the unattended run, and what
// the outcome of an unattended batch means as an exit status.

#include "app/StartUp.h"
#include "engine/BatchDriver.h"
#include "engine/EncoderSettings.h"
#include "engine/OutputPathRules.h"

// The encoder settings and output options to convert with, as many files at once as the command line or
// the settings say; MP3 outputs get their sources' tags.
void setUpBatchDriver(BatchDriver &driver, const EncoderSettings &encoder, const BatchOutputOptions &output);
// The same with the settings the start-up read.
void setUpBatchDriver(BatchDriver &driver, const StartUpState &state);

namespace HeadlessExit {
constexpr int Converted = 0;
constexpr int Failed = 1;
constexpr int NotStarted = 2;
} // namespace HeadlessExit

// Converted when every file converted (or was skipped by the policy), Failed when a file failed, the
// batch was aborted or `namedFilesUnused` (the command line named files that could not be listed),
// NotStarted when the batch could not start.
int batchExitStatus(BatchDriver::Outcome outcome, int errorCount, bool namedFilesUnused = false);
