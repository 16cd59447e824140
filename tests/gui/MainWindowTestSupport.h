#pragma once
// Shared pieces of the main-window tests: a program folder in a temporary directory, and dialog and
// shell answers given by the test instead of a user.

#include "gui/desktop/GuiServices.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace guitest {

// Answers every dialog as told and records what was asked.
class ScriptedServices : public GuiServices {
public:
    QString m_folderAnswer;
    QStringList m_openFilesAnswer;
    QString m_openFileAnswer;
    QString m_saveFileAnswer;
    bool m_questionAnswer = true;
    QString m_openFailure; // non-empty: nothing can open anything, for this reason

    QStringList m_folderStarts; // start directory of each folder picker
    QStringList m_messages;
    QStringList m_opened;
    QStringList m_questions;
    QList<FileDialogRequest> m_saveRequests;

    QString browseForFolder(QWidget *, const QString &startDir) override {
        m_folderStarts << startDir;
        return m_folderAnswer;
    }
    QStringList openFileNames(QWidget *, const FileDialogRequest &) override { return m_openFilesAnswer; }
    QString openFileName(QWidget *, const FileDialogRequest &) override { return m_openFileAnswer; }
    QString saveFileName(QWidget *, const FileDialogRequest &request) override {
        m_saveRequests << request;
        return m_saveFileAnswer;
    }
    void message(QWidget *, QMessageBox::Icon, const QString &text) override { m_messages << text; }
    bool openExternally(const QString &pathOrUrl, QString *reason) override {
        m_opened << pathOrUrl;
        if (!m_openFailure.isEmpty() && reason)
            *reason = m_openFailure;
        return m_openFailure.isEmpty();
    }
    bool question(QWidget *, const QString &text) override {
        m_questions << text;
        return m_questionAnswer;
    }
};

// A program folder of its own (settings, profiles) and a temporary directory of its own (the
// preview script), so tests never touch the build tree or each other.
class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture() : m_tmpEnv("TMPDIR", m_tmp.path().toLocal8Bit()), m_services(&m_scripted) {}

    QString appDir() const { return m_app.path(); }
    QString iniPath() const { return m_app.filePath(QStringLiteral("Sondrik.ini")); }
    QString lastProfilePath() const { return m_app.filePath(QStringLiteral("profiles/__Last.ini")); }
    QString work(const QString &name) const { return m_work.filePath(name); }
    QString workDir() const { return m_work.path(); }

    ScriptedServices m_scripted;

private:
    QTemporaryDir m_app;
    QTemporaryDir m_tmp;
    QTemporaryDir m_work;
    testsupport::ScopedEnv m_tmpEnv;
    ScopedGuiServices m_services;
};

} // namespace guitest
