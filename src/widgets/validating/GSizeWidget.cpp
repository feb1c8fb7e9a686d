/*
 * Edits a size through two number boxes and keeps them in step with a bound QSize property. A box
 * change runs coordinateChanged, which writes the pair to the property and emits sizeChanged; a
 * change of the property comes back through setValue, which fills the boxes with m_updating set so
 * that nothing is written again. The boxes show errors about one number, while the popup icon
 * shows the rules for the whole size, which validate runs again when the ignore list changes.
 */
#include "widgets/validating/GSizeWidget.h"

#include "core/GGlobalIgnoreList.h"
#include "widgets/validating/GIntComboBox.h"
#include "widgets/validating/GPopupIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVariant>

GSizeWidget::GSizeWidget(QWidget* parent)
    : QWidget(parent)
    , m_widthBox(new GIntComboBox(this))
    , m_heightBox(new GIntComboBox(this))
    , m_popupIcon(new GPopupIcon(this))
    , m_layout(new QHBoxLayout(this))
    , m_timesLabel(new QLabel(this))
{
    m_layout->setSpacing(3);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_timesLabel->setText(QStringLiteral("<span>&times;</span>"));
    m_timesLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_layout->addWidget(m_widthBox, 100);
    m_layout->addStretch(0);
    m_layout->addWidget(m_timesLabel);
    m_layout->addWidget(m_heightBox, 100);
    m_layout->addWidget(m_popupIcon);
    for (GIntComboBox* box : {m_widthBox, m_heightBox}) {
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        box->setMinimumWidth(65);
        // -1 is the item data of the blank entry, the same number that validateDimension and
        // setAllowEmpty treat as empty.
        box->addItem(QString(), -1);
        // Doubling from 32 gives ten presets: 32, 64, 128 and so on up to and including 16384.
        for (int size = 32; size <= 16384; size *= 2)
            box->addItem(QString::number(size), size);
        box->addCallback(this, &GSizeWidget::validateDimension);
        connect(box, SIGNAL(valueChanged(int)), this, SLOT(coordinateChanged()));
    }
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_widthBox);
    connect(m_popupIcon, &GPopupIcon::revalidate, this, &GSizeWidget::reValidate);
    connect(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged, this, &GSizeWidget::reValidate);
}

void GSizeWidget::connectToProperty(QObject* object, const char* propertyName, int writeOnly)
{
    bindProperty<QSize>(object, propertyName, this, "setValue(QSize)", writeOnly);
}

QSize GSizeWidget::value() const
{
    return QSize(m_widthBox->value(), m_heightBox->value());
}

void GSizeWidget::setError(const QString& message)
{
    m_popupIcon->setValidationList(GValidationState::errorList(message));
}

GValidationStateList GSizeWidget::validateDimension(QObject*, const int& value)
{
    if (value > 0 || (value == -1 && m_allowEmpty))
        return {};
    return GValidationState::errorList(tr("Size must be a positive integer value"));
}

void GSizeWidget::setValue(QSize p)
{
    // Setting the boxes one after the other would otherwise write a mixed pair: going from 64 x 64
    // to 128 x 256, the first step would store 128 x 64.
    m_updating = true;
    if (m_widthBox->value() != p.width())
        m_widthBox->setValue(p.width());
    if (m_heightBox->value() != p.height())
        m_heightBox->setValue(p.height());
    m_updating = false;
    validate();
}

void GSizeWidget::coordinateChanged()
{
    if (m_updating)
        return;
    QSize size;
    // In square mode the height box cannot block the width: 512 gives 512 x 512 whatever it holds.
    // If the test fails, size stays QSize(), the property keeps its old value and only the signal
    // goes out.
    if (m_widthBox->isValid() && (m_heightBox->isValid() || m_squared)) {
        const int width = m_widthBox->value();
        size = QSize(width, m_squared ? width : m_heightBox->value());
        // Cleared before the write, because the property's notify signal can call setValue, whose
        // validate fills this icon afresh.
        m_popupIcon->setValidationList(GValidationStateList());
        if (QObject* target = object())
            target->setProperty(propertyName(), QVariant(size));
    }
    emit sizeChanged(size);
}

void GSizeWidget::setError(const GValidationStateList& error)
{
    m_popupIcon->setValidationList(error);
}

void GSizeWidget::setError()
{
    m_popupIcon->setValidationList(GValidationStateList());
}

void GSizeWidget::setWidthError(const GValidationStateList& error)
{
    m_widthBox->setError(error);
}

void GSizeWidget::setWidthError()
{
    m_widthBox->setError(GValidationStateList());
}

void GSizeWidget::setHeightError(const GValidationStateList& error)
{
    m_heightBox->setError(error);
}

void GSizeWidget::setHeightError()
{
    m_heightBox->setError(GValidationStateList());
}

void GSizeWidget::setWidthEnabled(bool enabled)
{
    m_widthBox->setEnabled(enabled);
}

void GSizeWidget::setHeightEnabled(bool enabled)
{
    m_heightBox->setEnabled(enabled);
}

void GSizeWidget::setWidthVisible(bool visible)
{
    m_widthBox->setVisible(visible);
    m_timesLabel->setVisible(visible);
}

void GSizeWidget::setHeightVisible(bool visible)
{
    m_heightBox->setVisible(visible);
    m_timesLabel->setVisible(visible);
}

void GSizeWidget::setAllowEmpty(bool allow)
{
    m_allowEmpty = allow;
    // Both boxes get the empty value -1 before validate runs, so the blank entry is judged by the
    // new setting.
    m_widthBox->setAllowEmpty(allow, -1);
    m_heightBox->setAllowEmpty(allow, -1);
    validate();
}

void GSizeWidget::setHeight(int value)
{
    m_heightBox->setValue(value);
}

void GSizeWidget::setWidth(int value)
{
    m_widthBox->setValue(value);
}

void GSizeWidget::validate()
{
    m_widthBox->reValidate();
    m_heightBox->reValidate();
    m_popupIcon->setValidationList(
        GPluggableValidator<QSize>::validate(this, QSize(m_widthBox->value(), m_heightBox->value())));
}

void GSizeWidget::setSquared(bool squared)
{
    // Set first, since filling the height box below can run coordinateChanged, which must already
    // take the width for both sides.
    m_squared = squared;
    m_timesLabel->setVisible(!squared);
    m_heightBox->setVisible(!squared);
    if (squared)
        m_heightBox->setValue(m_widthBox->value());
}

void GSizeWidget::reValidate()
{
    validate();
}
