#pragma once
// The Play command of the main window: ffplay plays the chosen input in its own window while the
// program stays usable. A player that cannot be started is reported in a message box.

#include "engine/PreviewPlayer.h"

class QWidget;
struct AppParams;

class Preview {
public:
    // `owner` owns the message box; `params` (not owned) is read at each call. `probe` replaces the
    // real probe of the input (tests).
    Preview(QWidget *owner, const AppParams *params, PreviewProbe probe = {});

    // Stops a running player, then plays `input` (nothing more when it is empty) and returns when the
    // player has ended. False when ffplay could not be started or gave up without playing; the user
    // is told why in a message box. `startPercent` as playPreview has it.
    bool play(const QString &input, const EncoderSettings &settings, int startPercent = -1);
    // closePreview: before a conversion and at exit.
    void close();
    bool isPlaying() const;

private:
    void showProblem(const QString &text);

    QWidget *m_owner;
    const AppParams *m_params;
    PreviewProbe m_probe;
};
