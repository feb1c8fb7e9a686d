#include "widgets/validating/GCheckBox.h"

#include "core/GGlobalIgnoreList.h"
#include "widgets/validating/GPopupIcon.h"

#include <QVariant>
#include <QWheelEvent>

GCheckBox::GCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
    // checkStateChanged arrived after the Qt this builds on; the int is the
    // check state.
    connect(this, &QCheckBox::stateChanged, this, [this](int state) { updateProperty(Qt::CheckState(state)); });
    // Without a parent the icon would be a window of its own, and nobody's.
    m_popupIcon = new GPopupIcon(parent ? parent : this);
    connect(m_popupIcon, &GPopupIcon::revalidate, this, &GCheckBox::reValidate);
    connect(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged, this, &GCheckBox::reValidate);
}

GCheckBox::~GCheckBox()
{
    // The icon is the parent's child, not the box's: it would stay behind,
    // showing an error of a box that is gone.
    delete m_popupIcon;
}

void GCheckBox::setVisible(bool visible)
{
    QCheckBox::setVisible(visible);
    if (!m_popupIcon)
        return;
    if (visible)
        updateValidationDisplay();
    else
        m_popupIcon->hide();
}

void GCheckBox::connectToProperty(QObject* object, const char* propertyName, int writeOnly)
{
    bindProperty<bool>(object, propertyName, this, "setValue(bool)", writeOnly);
}

void GCheckBox::connectToStringProperty(QObject* object, const char* propertyName, int writeOnly)
{
    bindProperty<QString>(object, propertyName, this, "setValue(QString)", writeOnly);
}

void GCheckBox::placePopupIcon()
{
    if (!m_popupIcon)
        return;
    const QSize icon = m_popupIcon->size();
    const QPoint origin = m_popupIcon->parentWidget() == this ? QPoint(0, 0) : pos();
    m_popupIcon->move(origin.x() + width() + 5, origin.y() + height() / 2 - icon.height() / 2);
}

void GCheckBox::updateValidationDisplay()
{
    if (!m_popupIcon)
        return;
    m_popupIcon->setValidationList(m_validationStates + m_externalStates);
    // A sibling is not hidden with the box: it follows by hand.
    if (isHidden() && m_popupIcon->parentWidget() != this)
        m_popupIcon->hide();
    placePopupIcon();
}

void GCheckBox::setError(const GValidationStateList& list)
{
    m_externalStates = list;
    updateValidationDisplay();
}

void GCheckBox::reValidate()
{
    updateProperty(checkState());
}

void GCheckBox::setValue(bool value)
{
    setCheckState(value ? Qt::Checked : Qt::Unchecked);
}

void GCheckBox::setValue(const QString& value)
{
    setCheckState(value == QLatin1String("true") ? Qt::Checked : Qt::Unchecked);
}

void GCheckBox::updateProperty(Qt::CheckState value)
{
    m_validationStates = GPluggableValidator<int>::validate(this, int(value));
    updateValidationDisplay();
    if (!::isValid(m_validationStates) || !isEnabled())
        return;
    if (QObject* target = object())
        target->setProperty(propertyName(), QVariant(value != Qt::Unchecked));
}

void GCheckBox::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

void GCheckBox::changeEvent(QEvent* event)
{
    QCheckBox::changeEvent(event);
    if (event->type() != QEvent::ParentChange)
        return;
    QWidget* owner = parentWidget() ? parentWidget() : this;
    if (!m_popupIcon || m_popupIcon->parentWidget() == owner)
        return;
    m_popupIcon->setParent(owner);
    // A new parent hides the icon; the display shows it again where it
    // belongs when it has something to say.
    updateValidationDisplay();
}

void GCheckBox::moveEvent(QMoveEvent* event)
{
    QCheckBox::moveEvent(event);
    placePopupIcon();
}

void GCheckBox::resizeEvent(QResizeEvent* event)
{
    QCheckBox::resizeEvent(event);
    placePopupIcon();
}
