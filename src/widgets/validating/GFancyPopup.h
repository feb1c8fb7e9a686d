#pragma once

#include <QBrush>
#include <QPen>
#include <QWidget>

class QLayout;

// A frameless tool-tip window with a painted frame and a caret at its top
// that points up at the widget it was shown below. The content goes into
// contentWidget. The parent is not owned (Qt owns the popup through it).
// GUI thread only.
class GFancyPopup : public QWidget
{
    Q_OBJECT

public:
    explicit GFancyPopup(QWidget* parent);

    QWidget* contentWidget() const { return m_contentWidget; }
    void setContentLayout(QLayout* layout);
    void setBrush(const QBrush& brush);
    void setPen(const QPen& pen);

    // Shows the popup centred 3 px below the anchor (global position and
    // size). Where it would cross the screen's edge it is pushed 10 px inside
    // it, and the caret moves by as much the other way, so it still points at
    // the anchor's centre. An anchor on no screen is placed on the primary
    // screen's geometry.
    void showBelow(const QPoint& position, const QSize& size);

    // How far the popup was pushed left (positive) or right (negative).
    int arrowOffset() const { return m_arrowOffset; }
    // The caret's tip, in the popup's coordinates: two lines run from
    // (tip, 3) down to (tip - 8, 11) and (tip + 8, 11).
    int caretTipX() const;

signals:
    void enterWidget();
    void leaveWidget();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_parent;
    QWidget* m_contentWidget;
    int m_arrowOffset = 0;
    QBrush m_brush;
    QPen m_pen;
};
