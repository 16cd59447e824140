#include "gui/desktop/Preview.h"

#include "config/AppParams.h"
#include "lang/AppStrings.h"
#include "process/RunConsoleProcess.h"

#include <QFileInfo>
#include <QMessageBox>

Preview::Preview(QWidget *owner, const AppParams *params, PreviewProbe probe)
    : m_owner(owner), m_params(params), m_probe(std::move(probe)) {}

void Preview::showProblem(const QString &text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Sondrik"), text, QMessageBox::Ok, m_owner);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

bool Preview::play(const QString &input, const EncoderSettings &settings, int startPercent) {
    QString failure;
    try {
        playPreview(input, settings, *m_params, m_probe, nullptr, startPercent, &failure);
    } catch (const ConsoleProcessError &error) {
        // Qt lets no exception through its event loop: the command that started the player shows it.
        showProblem(error.message());
        return false;
    }
    if (failure.isEmpty())
        return true;
    // A player that gave up at once would otherwise look like a Play button that does nothing.
    showProblem(messageText(appStrings.Main.PreviewFailed).arg(QFileInfo(input).fileName(), failure));
    return false;
}

void Preview::close() {
    closePreview();
}

bool Preview::isPlaying() const {
    return isPreviewPlaying();
}
