#pragma once

#include "widgets/validating/GPropertyWidget.h"
#include "widgets/validating/GValidationState.h"

#include <QSpinBox>

class GPopupIcon;

// An integer spin box bound to a property that shows states given from
// outside (setError) in red with a popup icon; it never validates its value
// itself. Text with "." or "," is refused, whatever the locale groups
// thousands with. The wheel changes nothing. Subclasses bind it.
class GSpinBox : public QSpinBox, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit GSpinBox(QWidget* parent);

    QLineEdit* lineEdit() const { return QSpinBox::lineEdit(); }
    GPopupIcon* popupIcon() const { return m_popupIcon; }
    bool isValid() const { return m_valid; }
    void placePopupIcon();
    void updateTextMargins();

    QSize sizeHint() const override;

public slots:
    void setError(const GValidationStateList& list);
    void setError();

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    GPopupIcon* m_popupIcon;
    bool m_valid = true;
};

// The full int range; follows the property through "setValue(int)".
class GSpinBoxInt : public GSpinBox
{
    Q_OBJECT

public:
    explicit GSpinBoxInt(QWidget* parent);
    void connectToProperty(QObject* object, const char* propertyName, int writeOnly) override;

protected slots:
    void updateProperty(int value);
};

// 0 to the int maximum; follows the property through "setUnsignedValue(uint)".
class GSpinBoxUInt : public GSpinBox
{
    Q_OBJECT

public:
    explicit GSpinBoxUInt(QWidget* parent);
    void connectToProperty(QObject* object, const char* propertyName, int writeOnly) override;

protected slots:
    void updateProperty(int value);
    void setUnsignedValue(uint value);
};
