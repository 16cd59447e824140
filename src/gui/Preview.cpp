/*
 * Plays a preview for the owner widget: play runs PlayPreview with the stored parameters and
 * probe, and turns a ConsoleProcessError into a modal, always-on-top error box and a false result.
 * close and isPlaying pass straight to the preview process functions; `params` is kept as a
 * pointer and must outlive the object.
 */
#include "gui/Preview.h"

#include "config/AppParams.h"
#include "process/RunConsoleProcess.h"

#include <QMessageBox>

Preview::Preview(QWidget *owner, const TAppParams *params, PreviewProbe probe)
    : m_owner(owner), m_params(params), m_probe(std::move(probe)) {}

bool Preview::play(const QString &input, const EncoderSettings &settings, int startPercent) {
    try {
        PlayPreview(input, settings, *m_params, m_probe, &OutputLines, startPercent);
        return true;
    } catch (const ConsoleProcessError &error) {
        // Qt lets no exception through its event loop: the command that started the player shows it.
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Sondrik"), error.message(), QMessageBox::Ok,
                        m_owner);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.exec();
        return false;
    }
}

void Preview::close() {
    ClosePreview();
}

bool Preview::isPlaying() const {
    return IsPreviewPlaying();
}
