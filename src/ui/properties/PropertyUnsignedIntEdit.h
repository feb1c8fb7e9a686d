#pragma once

#include "property/PropertyValues.h"
#include "ui/properties/PropertyEditT.h"

#include <QPointer>

class PropertyDescriptionUnsignedInt;
class GIntEdit;
class QWidget;

// As the integer editor without percent and power-of-two modes, limited to
// 0..2147483647, the range of the number editor; a larger value is shown as
// 2147483647.
class PropertyUnsignedIntEdit : public PropertyEditT<PropertyUnsignedInt, unsigned int>
{
    Q_OBJECT

public:
    PropertyUnsignedIntEdit(QWidget* parent, PropertyDescriptionUnsignedInt* description, GProject* project);
    ~PropertyUnsignedIntEdit() override;

    QWidget* editorWidget() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    QPointer<GIntEdit> m_numberEdit;
};
