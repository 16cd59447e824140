#pragma once
// Shared pieces of the main-window tests: a program folder in a temporary directory, and dialog and
// shell answers given by the test instead of a user.

#include "gui/GuiServices.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace guitest {

// Answers every dialog as told and records what was asked.
class ScriptedServices : public GuiServices {
public:
    QString folderAnswer;
    QStringList openFilesAnswer;
    QString openFileAnswer;
    QString saveFileAnswer;
    bool questionAnswer = true;
    QString openFailure; // non-empty: nothing can open anything, for this reason

    QStringList folderStarts; // start directory of each folder picker
    QStringList messages;
    QStringList opened;
    QStringList questions;
    QList<FileDialogRequest> saveRequests;

    QString browseForFolder(QWidget *, const QString &startDir) override {
        folderStarts << startDir;
        return folderAnswer;
    }
    QStringList openFileNames(QWidget *, const FileDialogRequest &) override { return openFilesAnswer; }
    QString openFileName(QWidget *, const FileDialogRequest &) override { return openFileAnswer; }
    QString saveFileName(QWidget *, const FileDialogRequest &request) override {
        saveRequests << request;
        return saveFileAnswer;
    }
    void message(QWidget *, QMessageBox::Icon, const QString &text) override { messages << text; }
    bool openExternally(const QString &pathOrUrl, QString *reason) override {
        opened << pathOrUrl;
        if (!openFailure.isEmpty() && reason)
            *reason = openFailure;
        return openFailure.isEmpty();
    }
    bool question(QWidget *, const QString &text) override {
        questions << text;
        return questionAnswer;
    }
};

// A program folder of its own (settings, profiles) and a temporary directory of its own (the
// preview script), so tests never touch the build tree or each other.
class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture() : m_tmpEnv("TMPDIR", m_tmp.path().toLocal8Bit()), m_services(&services) {}

    QString appDir() const { return m_app.path(); }
    QString iniPath() const { return m_app.filePath(QStringLiteral("Sondrik.ini")); }
    QString lastProfilePath() const { return m_app.filePath(QStringLiteral("profiles/__Last.ini")); }
    QString work(const QString &name) const { return m_work.filePath(name); }
    QString workDir() const { return m_work.path(); }

    ScriptedServices services;

private:
    QTemporaryDir m_app;
    QTemporaryDir m_tmp;
    QTemporaryDir m_work;
    testsupport::ScopedEnv m_tmpEnv;
    ScopedGuiServices m_services;
};

} // namespace guitest
