/*
 * Keeps a button's caption, tool tip and enabled state in step with an action, and a click
 * triggers the action.
 */
#include "gui/widgets/ActionButton.h"

#include <QAbstractButton>
#include <QAction>

void bindButtonToAction(QAbstractButton *button, QAction *action) {
    const auto sync = [button, action] {
        button->setText(action->text());
        button->setToolTip(action->toolTip());
        button->setEnabled(action->isEnabled());
    };
    // Copies the state once now; later changes arrive through the action's changed signal.
    sync();
    QObject::connect(action, &QAction::changed, button, sync);
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
}
