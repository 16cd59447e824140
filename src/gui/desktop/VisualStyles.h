#pragma once
// The looks the program can take: "Windows", the desktop's own look; the other widget styles Qt
// offers here; and every valid style sheet (".qss") of the styles folder, named after its file.
// A sheet is drawn over Fusion, and its rule for QWidget also becomes the program's palette, so
// what the sheet leaves to the style (check marks, arrows, owner-drawn items, desktop dialogs) is
// painted in the sheet's colours.

#include <QList>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

struct VisualStyle {
    QString name;
    QString fileName; // the sheet's path; empty for the styles Qt provides
    int index = 0;    // position in the list
};

class VisualStyles {
public:
    static QString nativeStyleName() { return QStringLiteral("Windows"); }

    // Needs a QApplication. Lists the styles of `directory` and of the user's own folders at once.
    explicit VisualStyles(const QString &directory, const QStringList &userDirectories = {});
    // Puts the desktop's look back.
    ~VisualStyles();
    VisualStyles(const VisualStyles &) = delete;
    VisualStyles &operator=(const VisualStyles &) = delete;

    void getStyles();
    void clearAll();
    // Activates the listed style of that name (letter case ignored); false, and nothing changed,
    // for a name that is not listed.
    bool setStyle(const QString &name);
    // Adapts the main window to the active style: panel headers with a gradient in "Windows",
    // drawn by the style otherwise.
    void styleChanged();
    int getCount() const { return int(m_styles.size()); }

    const VisualStyle &activeStyle() const { return m_active; }
    bool isNative() const;
    QStringList names() const;
    QString directory() const { return m_directory; }

    // The window whose position a style change keeps, and what adapts it to the style (run at once
    // for the active one).
    void setMainWindow(QWidget *mainWindow, std::function<void(bool gradientHeaders)> onStyleChanged);

    // Whether `path` holds a style sheet Qt can use (readable UTF-8 text, balanced, accepted by
    // Qt's parser); when it does and `sheet` is given, the sheet with its relative url()s made
    // absolute against the file's folder.
    static bool loadSheet(const QString &path, QString *sheet = nullptr);
    // The palette a sheet implies, over `base`.
    static QPalette paletteOfSheet(const QString &sheet, const QPalette &base);

private:
    struct Entry {
        VisualStyle style;
        QString qtStyle; // Qt's style key to draw with
        QString sheet;   // empty for plain Qt styles
    };
    void activate(const Entry &entry);

    QList<Entry> m_styles;
    VisualStyle m_active;
    int m_activeIndex = 0;
    bool m_windowsStyleFirst = true;
    QString m_directory;
    QStringList m_userDirectories;
    QString m_desktopStyle; // the style Qt chose at start
    QPalette m_desktopPalette;
    QPointer<QWidget> m_mainWindow;
    std::function<void(bool)> m_styleChanged;
};
