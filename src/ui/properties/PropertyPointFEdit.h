#pragma once

#include "ui/properties/PropertyEdit.h"

#include <QPointer>

class PropertyDescriptionPointF;
class QDoubleSpinBox;
class QWidget;

// Two spin boxes, x and y, each following its own coordinate: one may show the
// common x while y is empty because the points differ in y. Every change of a
// spin box writes that coordinate alone into the points that differ in it, as
// one bulk macro. Entries that are not PropertyPointF are ignored.
class PropertyPointFEdit : public PropertyEdit
{
    Q_OBJECT

public:
    PropertyPointFEdit(QWidget* parent, PropertyDescriptionPointF* description, GProject* project);
    ~PropertyPointFEdit() override;

    QWidget* editorWidget() const override;
    // Always false: the refresh decides coordinate by coordinate.
    bool valuesEqual() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    void showValue() override;
    void updateEditor() override;

    QDoubleSpinBox* xSpinBox() const;
    QDoubleSpinBox* ySpinBox() const;

public slots:
    void xChanged(double x);
    void yChanged(double y);

private:
    void writeCoordinate(bool isX, double coordinate);
    void showCoordinate(QDoubleSpinBox* spinBox, bool isX);

    QPointer<QWidget> m_frame;
    QPointer<QDoubleSpinBox> m_xSpinBox;
    QPointer<QDoubleSpinBox> m_ySpinBox;
    bool m_updating = false;
};
