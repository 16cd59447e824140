#pragma once
// Records what a command line asked of the main window, in order, as "kind:argument" texts.

#include "app/RunParams.h"

#include <QStringList>

class RunParamsRecorder : public RunParamsActions {
public:
    QStringList calls;
    void setDefaultEncoderSettings() override { calls << QStringLiteral("defaults"); }
    void loadProfile(const QString &f) override { calls << QStringLiteral("profile:") + f; }
    void addFile(const QString &f) override { calls << QStringLiteral("add:") + f; }
    void loadFileList(const QString &f) override { calls << QStringLiteral("list:") + f; }
    void addFolder(const QString &f) override { calls << QStringLiteral("folder:") + f; }
};
