#pragma once
// A window that shows texts of the string table. A language change reaches every window of the
// program that implements this, whichever windows exist at that moment.

class QWidget;

class LanguageAware {
public:
    virtual ~LanguageAware() = default;
    // Copies the current texts of appStrings into the window's controls.
    virtual void setLang() = 0;
};

// Runs setLang of `first` (when given), then of every other top-level window that implements it,
// and sets the program's layout direction to the one of the texts.
void setLangOfAllWindows(QWidget *first = nullptr);
// The layout direction of the current texts, for the whole program.
void applyTextDirection();
