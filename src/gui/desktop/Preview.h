#pragma once
// The Play command of the main window: ffplay plays the chosen input in its own window while the
// program stays usable. A player that cannot be started, or gives up without playing, is reported in
// a message box.

#include "engine/PreviewPlayer.h"

#include <QString>

class QWidget;
struct AppParams;

class Preview {
public:
    // `owner` owns the message box; `params` (not owned) is read at each call. `probe` replaces the
    // real probe of the input (tests).
    Preview(QWidget *owner, const AppParams *params, PreviewProbe probe = {});

    // Stops a running player, then starts playing `input` (nothing more when it is empty) and
    // returns at once. False when ffplay could not be started; the user is told why in a message
    // box, as when the player ends later without having played. `startPercent` as
    // PreviewPlayer::play has it.
    bool play(const QString &input, const EncoderSettings &settings, int startPercent = -1);
    // Before a conversion and at exit.
    void close();
    bool isPlaying() const;
    PreviewPlayer &player() { return m_player; }

private:
    void showProblem(const QString &text);

    QWidget *m_owner;
    const AppParams *m_params;
    PreviewProbe m_probe;
    PreviewPlayer m_player;
    QString m_input; // of the running player
};
