#pragma once

#include "property/PropertyValues.h"
#include "ui/properties/PropertyEditT.h"

#include <QPointer>

class PropertyDescriptionBool;
class QCheckBox;
class QWidget;

// A check box; over differing values it shows the partial state, and a click
// then sets every property to true.
class PropertyBoolEdit : public PropertyEditT<PropertyBool, bool>
{
    Q_OBJECT

public:
    PropertyBoolEdit(QWidget* parent, PropertyDescriptionBool* description, GProject* project);
    ~PropertyBoolEdit() override;

    QWidget* editorWidget() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    QPointer<QCheckBox> m_checkBox;
};
