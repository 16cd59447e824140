#pragma once
// A value label of fixed width: a text too long for it ends in an ellipsis (the whole text is its
// tool tip), and "&" is shown as it is, never as a mnemonic.

#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    // The colour of the text; an invalid colour puts the palette's one back.
    void setTextColor(const QColor &color);
    QColor textColor() const;
    // Where the ellipsis goes; at the end unless set.
    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const { return m_elideMode; }
    // The text as painted at the current width.
    QString shownText() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
};
