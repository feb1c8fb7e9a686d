/*
 * Puts a popup icon inside a spin box's text field and links the box's number to a property.
 * setError sets the colour, the icon's states and the right text margin together; a resize places
 * the icon again. In the two subclasses valueChanged writes the property, whose notify signal sets
 * the same number again; that changes nothing, so the loop ends there.
 */
#include "widgets/validating/GSpinBox.h"

#include "widgets/validating/GPopupIcon.h"

#include <QLineEdit>
#include <QVariant>
#include <QWheelEvent>

#include <limits>

GSpinBox::GSpinBox(QWidget* parent)
    : QSpinBox(parent)
    , m_popupIcon(new GPopupIcon(this))
{
    updateTextMargins();
}

void GSpinBox::placePopupIcon()
{
    if (QLineEdit* edit = lineEdit()) {
        const QPoint p = edit->mapTo(this, QPoint(0, 0));
        // The icon sits in the field's last 20 px and leaves a 4 px gap: a field at x 3 and 100 px
        // wide puts it at x 83 to 99.
        m_popupIcon->setGeometry(p.x() + edit->width() - 20, p.y() - 1, 16, 16);
        updateTextMargins();
    } else {
        m_popupIcon->setGeometry(width() - 40, 6, 16, 16);
    }
}

void GSpinBox::updateTextMargins()
{
    QLineEdit* edit = lineEdit();
    if (!edit)
        return;
    QMargins margins = edit->textMargins();
    // 24 px keep long text clear of the icon, which starts 20 px from the field's right end.
    margins.setRight(m_valid ? 0 : 24);
    edit->setTextMargins(margins);
}

QSize GSpinBox::sizeHint() const
{
    return QAbstractSpinBox::sizeHint() + QSize(0, 2);
}

void GSpinBox::setError(const GValidationStateList& list)
{
    m_valid = ::isValid(list);
    if (lineEdit())
        setStyleSheet(m_valid ? QString() : QStringLiteral("color:red"));
    m_popupIcon->setValidationList(list);
    updateTextMargins();
}

void GSpinBox::setError()
{
    setError(GValidationStateList());
}

QValidator::State GSpinBox::validate(QString& text, int& pos) const
{
    // Tested before the base class, which may accept a group separator.
    if (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(',')))
        return QValidator::Invalid;
    return QSpinBox::validate(text, pos);
}

void GSpinBox::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

void GSpinBox::resizeEvent(QResizeEvent* event)
{
    QSpinBox::resizeEvent(event);
    placePopupIcon();
}

GSpinBoxInt::GSpinBoxInt(QWidget* parent)
    : GSpinBox(parent)
{
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    connect(this, &QSpinBox::valueChanged, this, &GSpinBoxInt::updateProperty);
}

void GSpinBoxInt::connectToProperty(QObject* object, const char* propertyName, int writeOnly)
{
    bindProperty<int>(object, propertyName, this, "setValue(int)", writeOnly);
}

void GSpinBoxInt::updateProperty(int value)
{
    if (QObject* target = object())
        target->setProperty(propertyName(), QVariant(value));
}

GSpinBoxUInt::GSpinBoxUInt(QWidget* parent)
    : GSpinBox(parent)
{
    // The spin box holds an int, so the upper half of the unsigned range cannot be entered.
    setRange(0, std::numeric_limits<int>::max());
    connect(this, &QSpinBox::valueChanged, this, &GSpinBoxUInt::updateProperty);
}

void GSpinBoxUInt::connectToProperty(QObject* object, const char* propertyName, int writeOnly)
{
    bindProperty<unsigned int>(object, propertyName, this, "setUnsignedValue(uint)", writeOnly);
}

void GSpinBoxUInt::updateProperty(int value)
{
    if (QObject* target = object())
        target->setProperty(propertyName(), QVariant(value));
}

void GSpinBoxUInt::setUnsignedValue(uint value)
{
    setValue(int(value));
}
