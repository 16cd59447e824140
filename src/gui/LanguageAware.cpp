/*
 * Sets the application's layout direction from the chosen language and makes each LanguageAware
 * top-level window reload its texts, starting with the window passed in.
 */
#include "gui/LanguageAware.h"

#include "lang/LanguageChoice.h"

#include <QApplication>
#include <QWidget>

void ApplyTextDirection() {
    const Qt::LayoutDirection direction = TextDirectionOfStrings();
    if (QApplication::layoutDirection() != direction)
        QApplication::setLayoutDirection(direction);
}

void SetLangOfAllWindows(QWidget *first) {
    ApplyTextDirection();
    if (auto *aware = dynamic_cast<LanguageAware *>(first))
        aware->SetLang();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // The window passed in was already updated above; skipping it here keeps its SetLang from
        // running twice.
        if (window == first)
            continue;
        if (auto *aware = dynamic_cast<LanguageAware *>(window))
            aware->SetLang();
    }
}
