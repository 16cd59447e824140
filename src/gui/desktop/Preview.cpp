/*
 * Wraps PreviewPlayer for the main window. play stops any running player, records the input and
 * starts a new player. Both a failed start and a failure reported later through the player's ended
 * signal end in a critical message box over the owner.
 */
#include "gui/desktop/Preview.h"

#include "config/AppParams.h"
#include "lang/AppStrings.h"

#include <QFileInfo>
#include <QMessageBox>

Preview::Preview(QWidget *owner, const AppParams *params, PreviewProbe probe)
    : m_owner(owner), m_params(params), m_probe(std::move(probe)) {
    QObject::connect(&m_player, &PreviewPlayer::ended, &m_player, [this](const QString &failure) {
        // A player that gave up at once would otherwise look like a Play button that does nothing.
        if (!failure.isEmpty())
            showProblem(previewFailureMessage(QFileInfo(m_input).fileName(), failure));
    });
}

void Preview::showProblem(const QString &text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Sondrik"), text, QMessageBox::Ok, m_owner);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

bool Preview::play(const QString &input, const EncoderSettings &settings, int startPercent) {
    m_player.stop();
    // The input is stored before starting so that the ended handler can name the file in its
    // message.
    m_input = input;
    if (m_player.play(input, settings, *m_params, m_probe, startPercent))
        return true;
    // The player's own errorText explains why the start failed.
    showProblem(m_player.errorText());
    return false;
}

void Preview::close() {
    m_player.stop();
}

bool Preview::isPlaying() const {
    return m_player.isPlaying();
}
