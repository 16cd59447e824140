#pragma once
// Records what a command line asked of the main window, in order, as "kind:argument" texts.

#include "app/RunParams.h"

#include <QStringList>

class RunParamsRecorder : public RunParamsActions {
public:
    QStringList m_calls;
    void setDefaultEncoderSettings() override { m_calls << QStringLiteral("defaults"); }
    void loadProfile(const QString &f) override { m_calls << QStringLiteral("profile:") + f; }
    void addFile(const QString &f) override { m_calls << QStringLiteral("add:") + f; }
    void loadFileList(const QString &f) override { m_calls << QStringLiteral("list:") + f; }
    void addFolder(const QString &f) override { m_calls << QStringLiteral("folder:") + f; }
};
