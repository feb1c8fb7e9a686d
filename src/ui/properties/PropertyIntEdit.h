#pragma once

#include "property/PropertyValues.h"
#include "ui/properties/PropertyEditT.h"

#include <QPointer>

class PropertyDescriptionInt;
class GIntEdit;
class QWidget;

// A slider and text field whose scale follows the description: powers of two,
// two halves around 100 % for a percentage, linear for fewer than 256 values,
// else three zones.
class PropertyIntEdit : public PropertyEditT<PropertyInt, int>
{
    Q_OBJECT

public:
    PropertyIntEdit(QWidget* parent, PropertyDescriptionInt* description, GProject* project);
    ~PropertyIntEdit() override;

    QWidget* editorWidget() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    QPointer<GIntEdit> m_numberEdit;
};
