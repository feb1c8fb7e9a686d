#pragma once

#include "property/PropertyEnum.h"
#include "property/PropertyEnumElement.h"
#include "ui/properties/PropertyEditT.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class PropertyDescriptionEnum;
class QComboBox;
class QWidget;

// A combo box of the elements the description had at construction; the wheel
// does not change it. A value whose key is not among them shows no item.
class PropertyEnumEdit : public PropertyEditT<PropertyEnum, PropertyEnumElement>
{
    Q_OBJECT

public:
    PropertyEnumEdit(QWidget* parent, PropertyDescriptionEnum* description, GProject* project);
    ~PropertyEnumEdit() override;

    QWidget* editorWidget() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    void choose(int index);

    QPointer<QComboBox> m_comboBox;
    QList<PropertyEnumElement> m_elements;
    QStringList m_keys;
};
