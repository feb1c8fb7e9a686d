/*
 * Declares a property editor whose widget is a label, so it has nothing to type into.
 */
#pragma once

#include "property/PropertyValues.h"
#include "ui/properties/PropertyEditT.h"

#include <QPointer>

class PropertyDescriptionVector3D;
class QLabel;
class QWidget;

// Shows a vector as "(x, y, z)"; read-only.
class PropertyVector3DEdit : public PropertyEditT<PropertyVector3D, QVector3D>
{
    Q_OBJECT

public:
    PropertyVector3DEdit(QWidget* parent, PropertyDescriptionVector3D* description, GProject* project);
    ~PropertyVector3DEdit() override;

    QWidget* editorWidget() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    // Turns null when the label is deleted from elsewhere, for example by its parent widget.
    QPointer<QLabel> m_label;
};
