#pragma once
// Helpers of the widget tests: waiting with events flowing, and answering the modal windows the
// code under test opens.

#include "engine/BatchDriver.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs events until `done` holds or the time is up; whether it held. Waiting inside a child's run
// holds that run's caller until the wait ends.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 20000) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(10);
    if (!done())
        loop.exec();
    return done();
}

// Runs events until the batch that was just started (or not) has ended and its end was handled.
inline bool waitForBatch(const BatchDriver &batch) {
    return waitUntil([&batch] { return !batch.isConverting(); }, 120000);
}

// Answers the next modal window the code opens (message box, modal dialog) and records what it
// showed, so code that waits for the user can run unattended.
class ModalAnswer {
public:
    struct Seen {
        bool shown = false;
        QString title;
        QString text;
        QWidget *parent = nullptr;
        bool staysOnTop = false;
        bool modal = false;
    };

    // `answer` runs on the modal window once it is up; by default it is closed.
    explicit ModalAnswer(std::function<void(QWidget *)> answer = {}) : m_answer(std::move(answer)) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    const Seen &seen() const { return m_seen; }

private:
    void poll() {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        m_timer.stop();
        m_seen.shown = true;
        m_seen.title = w->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(w))
            m_seen.text = box->text();
        m_seen.parent = w->parentWidget();
        m_seen.staysOnTop = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        m_seen.modal = w->isModal();
        if (m_answer)
            m_answer(w);
        else
            w->close();
    }

    std::function<void(QWidget *)> m_answer;
    QTimer m_timer;
    Seen m_seen;
};
