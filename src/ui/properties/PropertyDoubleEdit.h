#pragma once

#include "property/PropertyValues.h"
#include "ui/properties/PropertyEditT.h"

#include <QPointer>

class PropertyDescriptionDouble;
class GDoubleEdit;
class QWidget;

// A slider and text field with the linear scale of the description's range.
class PropertyDoubleEdit : public PropertyEditT<PropertyDouble, double>
{
    Q_OBJECT

public:
    PropertyDoubleEdit(QWidget* parent, PropertyDescriptionDouble* description, GProject* project);
    ~PropertyDoubleEdit() override;

    QWidget* editorWidget() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    QPointer<GDoubleEdit> m_numberEdit;
};
