#pragma once
// A push button that stands for an action: same caption, hint and enabled state, and pressing it
// executes the action.

class QAbstractButton;
class QAction;

void bindButtonToAction(QAbstractButton *button, QAction *action);
