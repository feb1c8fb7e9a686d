#pragma once

#include "property/PropertyValues.h"
#include "ui/properties/PropertyEditT.h"

#include <QPointer>

class PropertyDescriptionColor;
class QColorDialog;
class QPushButton;
class QWidget;

// A swatch button that opens a colour dialog; the edited properties follow
// the dialog's colour live, and cancelling gives each its own colour back.
class PropertyColorEdit : public PropertyEditT<PropertyColor, QColor>
{
    Q_OBJECT

public:
    PropertyColorEdit(QWidget* parent, PropertyDescriptionColor* description, GProject* project);
    ~PropertyColorEdit() override;

    QWidget* editorWidget() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    void showValue() override;

    QColorDialog* colorDialog() const;

    // The button's style sheet for a colour: black text on light colours.
    static QString swatchStyleSheet(const QColor& color);

private:
    void chooseColor();
    void restoreColors(const QList<QPair<PropertyColor*, QColor>>& before);

    QPointer<QPushButton> m_colorButton;
    QPointer<QColorDialog> m_colorDialog;
};
