/*
 * Carries a language change to every window: it sets the layout direction first, then calls
 * setLang on the given window and on each other top-level window that a dynamic_cast shows
 * implements LanguageAware.
 */
#include "gui/desktop/LanguageAware.h"

#include "lang/LanguageChoice.h"

#include <QApplication>
#include <QWidget>

void applyTextDirection() {
    const Qt::LayoutDirection direction = textDirectionOfStrings();
    if (QApplication::layoutDirection() != direction)
        QApplication::setLayoutDirection(direction);
}

void setLangOfAllWindows(QWidget *first) {
    applyTextDirection();
    if (auto *aware = dynamic_cast<LanguageAware *>(first))
        aware->setLang();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // The first window is skipped here so that its setLang does not run twice.
        if (window == first)
            continue;
        if (auto *aware = dynamic_cast<LanguageAware *>(window))
            aware->setLang();
    }
}
