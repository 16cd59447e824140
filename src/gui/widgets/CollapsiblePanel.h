#pragma once
// One panel of the settings column: a caption bar that folds the panel's content away and back.

#include <QWidget>

class QToolButton;
class QVBoxLayout;

class CollapsiblePanel : public QWidget {
    Q_OBJECT
public:
    explicit CollapsiblePanel(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const;
    // The panel's content; the panel owns it.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);

    // A header painted with a gradient of the palette (the desktop's look), or left to the style
    // and its sheet, which find it as QToolButton#panelHeader.
    void setGradientHeader(bool gradient);
    bool hasGradientHeader() const { return m_gradient; }

Q_SIGNALS:
    void collapsedChanged(bool collapsed);

private:
    void updateArrow();

    QToolButton *m_header = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    bool m_collapsed = false;
    bool m_gradient = false;
};
