#pragma once
// Qt's model tester attached to a model for the lifetime of this object: every insert, remove, reset
// and change signal is checked against what the model reports, and any complaint fails the test.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QtGlobal>

#include <cstring>

class ModelCheck {
public:
    explicit ModelCheck(QAbstractItemModel *model)
        : m_previous(qInstallMessageHandler(&ModelCheck::handler)),
          m_tester(model, QAbstractItemModelTester::FailureReportingMode::Warning) {}
    ~ModelCheck() { qInstallMessageHandler(m_previous); }
    ModelCheck(const ModelCheck &) = delete;
    ModelCheck &operator=(const ModelCheck &) = delete;

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (context.category && std::strcmp(context.category, "qt.modeltest") == 0) {
            ADD_FAILURE() << "model tester: " << message.toStdString();
            return;
        }
        qt_message_output(type, context, message);
    }

    QtMessageHandler m_previous;
    QAbstractItemModelTester m_tester;
};
