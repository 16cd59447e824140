#pragma once
// The "Profile" panel: the profile selector, whose items are drawn in the colours of the profile
// panel settings and of the colour tags in a profile's display name.

#include "config/AppParams.h"

#include <QComboBox>
#include <QStyledItemDelegate>
#include <QWidget>

// Draws one selector item: alternating backgrounds, colour tags, line breaks and tabs, the built-in
// "defaults" entry in bold, the focused item in the highlight colours.
class ProfileItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `colors` belong to the box and outlive the delegate.
    ProfileItemDelegate(const PanelProfileInfo &colors, QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Paints item `row` with `text` into `rect`; shared with the closed box.
    static void paintItem(QPainter *painter, const QRect &rect, const QFont &font, int row,
                          const QString &text, bool focused, const QPalette &palette,
                          const PanelProfileInfo &colors);
    // Two lines of text plus 4 pixels, whatever the item holds.
    static int itemHeight(const QFont &font);

private:
    const PanelProfileInfo &m_colors;
};

class ProfileComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ProfileComboBox(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void setColors(const PanelProfileInfo &colors);
    const PanelProfileInfo &colors() const { return m_colors; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PanelProfileInfo m_colors;
};

class QToolButton;

class ProfilePanel : public QWidget {
    Q_OBJECT
public:
    explicit ProfilePanel(QWidget *parent = nullptr);

    // Rebuilds the items and selects item 0 without loading anything.
    void setItems(const QStringList &items);
    void setLang();
    // The panel's and the items' colours (the parameters' profile-panel colours).
    void setColors(const PanelProfileInfo &colors);
    // Selects an item without running its load.
    void selectItem(int index);

    ProfileComboBox *m_cbProfile = nullptr;
    QToolButton *m_btnDeleteProfile = nullptr; // for the saved profiles, not the first two items

Q_SIGNALS:
    // The user asked to delete the profile of the selected item.
    void deleteRequested();
    // The user chose an item of the selector.
    void profileChosen(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateDeleteButton();
};
