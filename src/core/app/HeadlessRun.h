#pragma once
// The unattended run without windows: the desktop program's start-up and batch, with progress and
// failures on standard error. Exit status: 0 every file converted (or skipped by the policy), 1 a
// file failed or the run was aborted, 2 the batch could not start.

#include "app/BatchSetUp.h"

#include <QStringList>

// True when the arguments ask for a run that converts and closes by itself (-autoconvert).
bool argumentsAskForAutoConvert(const QStringList &arguments);
// True when the arguments ask for a run that shows no window at all (-autoconvert -autoclose -silent).
bool argumentsAskForSilentRun(const QStringList &arguments);

// `arguments` exclude the program name. Needs a QCoreApplication.
int runHeadless(const QString &appDir, const QStringList &arguments);
