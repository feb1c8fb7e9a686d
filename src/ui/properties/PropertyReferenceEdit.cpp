/*
 * Edits preset references through a combo box and, below it, a form over the preset's own fields.
 * The three show functions put the state of m_properties into both widgets, and what the user
 * picks comes back through choose(). A named item makes the references share the collection's
 * preset, while the last item sends control to customize(), which gives each reference a private
 * clone. Showing a value moves the combo box index and so runs choose() as well, which is why a
 * pick that matches the present state has to be harmless.
 */
#include "ui/properties/PropertyReferenceEdit.h"

#include "property/ClonePropertyVisitor.h"
#include "property/PropertyDescriptionPreset.h"
#include "property/PropertyDescriptionReference.h"
#include "property/PropertyPreset.h"
#include "property/PropertyPresetCollection.h"
#include "property/PropertyValues.h"
#include "ui/properties/PropertyStructEdit.h"
#include "widgets/EventFilters.h"

#include <QComboBox>
#include <QFrame>
#include <QVBoxLayout>

PropertyReferenceEdit::PropertyReferenceEdit(QWidget* parent, PropertyDescriptionReference* description,
                                             GProject* project)
    : PropertyEditT(description, project)
    , m_presetDescription(description->presetDescription())
    , m_presetCollection(project->presetCollection(m_presetDescription->typeName()))
{
    m_frame = new QFrame(parent);
    auto* layout = new QVBoxLayout(m_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    m_comboBox = new QComboBox(m_frame);
    m_comboBox->setObjectName(QStringLiteral("PropertyReferenceEdit(%1)").arg(description->name()));
    m_comboBox->addItems(m_presetCollection->presetNames());
    m_comboBox->addItem(tr("(custom settings)"));
    installEventEater(m_comboBox);
    m_structEdit = std::make_unique<PropertyStructEdit>(m_frame, m_presetDescription->descriptions(), project);
    layout->addWidget(m_comboBox);
    layout->addWidget(m_structEdit->widget());
    updateToolTip();
    // Adding items to an empty combo box selects the first of them; -1 takes that selection back.
    m_comboBox->setCurrentIndex(-1);
    m_comboBox->setEnabled(false);
    m_structEdit->setStructs({});
    // Connected last, so that filling the box and the empty start state above do not reach
    // choose().
    connect(m_comboBox, &QComboBox::currentIndexChanged, this, &PropertyReferenceEdit::choose);
}

PropertyReferenceEdit::~PropertyReferenceEdit()
{
    // The QPointers are null if the Qt parent deleted the widgets first, and deleting null does
    // nothing. The form goes before the frame that holds its container.
    delete m_comboBox.data();
    m_structEdit.reset();
    delete m_frame.data();
}

QWidget* PropertyReferenceEdit::editorWidget() const
{
    return m_frame;
}

bool PropertyReferenceEdit::valuesEqual() const
{
    if (m_properties.isEmpty())
        return true;
    // Comparing with the first is enough. Two different unnamed presets pass, a null matches only
    // another null, and a named preset matches only the same object.
    const QSharedPointer<PropertyPreset> first = value();
    for (qsizetype i = 1; i < m_properties.size(); ++i) {
        const QSharedPointer<PropertyPreset> other = property(i)->value();
        if (other == first)
            continue;
        if (!other || !first || other->hasName() || first->hasName())
            return false;
    }
    return true;
}

void PropertyReferenceEdit::showNoValue()
{
    if (!m_comboBox)
        return;
    m_comboBox->setCurrentIndex(-1);
    m_comboBox->setEnabled(false);
    m_structEdit->setStructs({});
}

void PropertyReferenceEdit::showMultipleValues()
{
    if (!m_comboBox)
        return;
    m_comboBox->setCurrentIndex(-1);
    m_comboBox->setEnabled(true);
    m_structEdit->setStructs({});
}

void PropertyReferenceEdit::showValue()
{
    if (!m_comboBox)
        return;
    m_comboBox->setEnabled(true);
    const QSharedPointer<PropertyPreset> preset = value();
    if (!preset) {
        m_comboBox->setCurrentIndex(-1);
        m_structEdit->setStructs({});
        return;
    }
    // Setting the index writes back what the properties hold already: no change.
    if (preset->hasName()) {
        // A name the collection does not hold gives -1: the box shows nothing and choose() returns
        // at once.
        m_comboBox->setCurrentIndex(int(m_presetCollection->presetNames().indexOf(preset->nameProperty()->value())));
        m_structEdit->setStruct(preset->data());
        if (QWidget* data = m_structEdit->widget())
            data->setEnabled(false);
    } else {
        // The custom entry is the last item: with three presets the count is 4 and its index 3.
        // The signal ends in customize(), which finds no named preset and writes nothing.
        m_comboBox->setCurrentIndex(m_comboBox->count() - 1);
        QList<PropertyStruct*> structs;
        // Taking data() from each relies on valuesEqual(): when it holds and the first preset is
        // unnamed, none is null or named.
        for (qsizetype i = 0; i < m_properties.size(); ++i)
            structs.append(property(i)->value()->data());
        m_structEdit->setStructs(structs);
        if (QWidget* data = m_structEdit->widget())
            data->setEnabled(true);
    }
}

void PropertyReferenceEdit::choose(int index)
{
    if (index < 0)
        return;
    if (index == m_comboBox->count() - 1) {
        customize();
        return;
    }
    // The items are the names at construction; the collection may have shrunk since.
    if (index < m_presetCollection->count())
        setValue(m_presetCollection->sharedAt(index));
}

void PropertyReferenceEdit::customize()
{
    QList<PropertyReference*> named;
    for (qsizetype i = 0; i < m_properties.size(); ++i) {
        const QSharedPointer<PropertyPreset> preset = property(i)->value();
        if (preset && preset->hasName())
            named.append(property(i));
    }
    // Checked before the bulk operation is opened, so references that are all custom or null start
    // none.
    if (named.isEmpty())
        return;
    const QString text = tr("customize preset");
    BulkOperation bulk(m_project->undoStack(), text, true);
    for (PropertyReference* reference : std::as_const(named)) {
        auto* cloned = static_cast<PropertyPreset*>(ClonePropertyVisitor::clone(reference->value().data()));
        const QSharedPointer<PropertyPreset> copy(cloned);
        // The name is cleared on the clone before the reference takes it, so the collection's
        // preset keeps its name. Two references to one preset end up with two separate copies.
        copy->nameProperty()->setValue(QString(), QString());
        reference->setValue(copy, text);
    }
}

QComboBox* PropertyReferenceEdit::comboBox() const
{
    return m_comboBox;
}
