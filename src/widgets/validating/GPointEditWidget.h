#pragma once

#include <QPointF>
#include <QWidget>

class GDoubleSpinBox;

// A point as two floating-point boxes, "x:" and "y:". Each change of a
// coordinate announces the whole point.
class GPointEditWidget : public QWidget
{
    Q_OBJECT

public:
    explicit GPointEditWidget(QWidget* parent);

    GDoubleSpinBox* xSpinBox() const { return m_xSpinBox; }
    GDoubleSpinBox* ySpinBox() const { return m_ySpinBox; }

signals:
    void pointChanged(QPointF p);

public slots:
    // x first: a change of both coordinates announces the new x with the
    // old y, then the new point.
    void setPointF(QPointF p);
    void coordinateChanged();

private:
    GDoubleSpinBox* m_ySpinBox;
    GDoubleSpinBox* m_xSpinBox;
};
