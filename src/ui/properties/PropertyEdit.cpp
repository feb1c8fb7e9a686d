/*
 * Keeps a widget in step with the list of properties it edits. Setting the list refreshes the
 * widget at once, while change notifications queue a refresh through a zero timer, with
 * m_updatePending marking that one is on its way. The concrete editors supply the comparison and
 * the display.
 */
#include "ui/properties/PropertyEdit.h"

#include "core/Error.h"
#include "property/Property.h"
#include "property/PropertyDescription.h"

#include <QTimer>
#include <QWidget>

PropertyEdit::PropertyEdit(PropertyDescription* description, GProject* project)
    : m_project(project)
    , m_description(description)
    , m_multipleValuesText(tr("multiple values"))
{
}

PropertyEdit::~PropertyEdit() = default;

void PropertyEdit::setProperties(QList<Property*> properties)
{
    // Old registrations go before new ones are made, so a property in both lists ends up observed.
    for (Property* property : std::as_const(m_properties))
        property->removeObserver(this);
    for (Property* property : std::as_const(properties))
        property->addObserver(this);
    m_properties = std::move(properties);
    updateEditor();
}

void PropertyEdit::updateEditor()
{
    if (m_properties.isEmpty())
        showNoValue();
    else if (valuesEqual())
        showValue();
    else
        showMultipleValues();
    // Cleared last: during a queued refresh, a change reported while the widget is being filled
    // does not queue another.
    m_updatePending = false;
}

void PropertyEdit::updateToolTip()
{
    QWidget* widget = editorWidget();
    if (widget && m_description && !m_description->description().isEmpty())
        widget->setToolTip(m_description->description());
}

void PropertyEdit::observableChanged(Observable*)
{
    if (m_updatePending)
        return;
    // If 50 properties change in one pass, the first call starts the timer and the other 49 return
    // above.
    m_updatePending = true;
    // The editor as context: a refresh queued for a destroyed editor never runs.
    QTimer::singleShot(0, this, [this] { updateEditor(); });
}

void PropertyEdit::observableDestroyed(Observable* observable)
{
    // The change manager has already dropped the pair; only the pointer is compared.
    const qsizetype removed = m_properties.removeIf(
        [observable](Property* property) { return static_cast<Observable*>(property) == observable; });
    // Uses the same queue, so many destroyed properties cost one refresh; when the list has become
    // empty, that refresh shows no value.
    if (removed > 0)
        observableChanged(observable);
}

void PropertyEdit::throwTypeConflict()
{
    throw ErrorTypeConflict(tr("property editor: type conflict in multi-selection'"));
}

QString PropertyEdit::undoText() const
{
    return QStringLiteral("'%1' change").arg(m_description ? m_description->displayName() : QString());
}
