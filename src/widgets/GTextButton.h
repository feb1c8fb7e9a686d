#pragma once

#include <QAbstractButton>

// A button that is nothing but its text, painted by itself: in the palette's
// text colour, or in link style in the link colour, darker under the mouse
// (lighter in the dark scheme) and underlined under the mouse or with the
// focus. The size hint is the text's bounding rectangle plus the margin in
// both directions and the left offset in width.
class GTextButton : public QAbstractButton
{
public:
    explicit GTextButton(QWidget* parent);
    GTextButton(const QString& text, QWidget* parent);

    // Qt::Alignment flags; centred in both directions by default.
    void setAlignment(int flags);
    void setMargin(int margin);
    // Does not repaint: the caller paints right after.
    void setLeftOffset(int offset);
    // For good; does not repaint.
    void setLinkStyle();
    void setTextAndUpdate(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    bool m_linkStyle = false;
    int m_margin = 2;
    int m_leftOffset = 0;
};
