#pragma once

#include "property/PropertyValues.h"
#include "ui/properties/PropertyEditT.h"

#include <QPointer>

class PropertyDescriptionString;
class QLineEdit;
class QWidget;

// A line edit writing at every keystroke; application shortcuts win over its
// own keys (so undo reaches the project). Over differing values it is empty
// with the placeholder "multiple values".
class PropertyStringEdit : public PropertyEditT<PropertyString, QString>
{
    Q_OBJECT

public:
    PropertyStringEdit(QWidget* parent, PropertyDescriptionString* description, GProject* project);
    ~PropertyStringEdit() override;

    QWidget* editorWidget() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    QPointer<QLineEdit> m_lineEdit;
};
