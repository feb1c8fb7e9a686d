#pragma once

#include "widgets/validating/GPluggableValidatingLineEdit.h"
#include "widgets/validating/GPropertyWidget.h"

#include <QRegularExpression>

// A line edit for a hexadecimal value of limited length (1 to 100000 hex
// characters unless set otherwise). Blank text is valid and stands for the
// empty value. Valid text is written to the bound string property, trimmed
// and in lower case. Added callbacks run only for text of acceptable length.
class GHexLineEdit : public GPluggableValidatingLineEdit, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit GHexLineEdit(QWidget* parent);

    // Follows the property through "setValue(QString)".
    void connectToProperty(QObject* object, const char* propertyName, int writeOnly) override;
    GValidationStateList validate(const QString& text) override;

    // Trimmed, lower case.
    QString value() const;
    void setMinimumLength(int length);
    void setMaximumLength(int length);
    // Kept for callers; blank text is accepted before any length rule, so
    // the validation never asks.
    void setAllowEmpty(bool allow);
    bool allowEmpty() const { return m_allowEmpty; }

signals:
    void stringValueChanged(const QString& value);

public slots:
    // Ignored while the edit writes its own value, so the property's echo
    // does not reset the text being typed.
    void setValue(const QString& value);
    void slotChanged(const QString& text) override;

private:
    QRegularExpression m_pattern{QStringLiteral("^[0-9a-fA-F]+$")};
    bool m_updating = false;
    int m_minimumLength = 1;
    int m_maximumLength = 100000;
    bool m_allowEmpty = false;
};
