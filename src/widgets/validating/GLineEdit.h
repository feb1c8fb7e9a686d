#pragma once

#include "widgets/validating/GPluggableValidatingLineEdit.h"
#include "widgets/validating/GPropertyWidget.h"

// The validating line edit bound to a string property: valid text is written
// to the property and announced with stringValueChanged; invalid or
// untouched initial text is neither.
class GLineEdit : public GPluggableValidatingLineEdit, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit GLineEdit(QWidget* parent);

    // Follows the property through "updateText(QString)".
    void connectToProperty(QObject* object, const char* propertyName, int writeOnly) override;

    // Room for texts between the two lengths (and no longer than the long
    // one).
    void setTextWidthRange(const QString& shortest, const QString& longest);
    void setWidthInCharacters(int count);

signals:
    void stringValueChanged(const QString& value);

public slots:
    void revalidate();
    // Sets a different text; validates in any case.
    void updateText(const QString& newText);
    void slotChanged(const QString& text) override;
};
