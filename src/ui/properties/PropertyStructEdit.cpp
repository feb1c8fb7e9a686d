/*
 * Builds a grid of labels and editors from field descriptions and points the editors at the
 * matching fields of the given structs. The constructor picks an editor class by the dynamic type
 * of each description and remembers the field name beside it. setStructs() later looks up that
 * name in each struct and passes the properties found to the editor of the row. The form can thus
 * be switched to other structs without being rebuilt.
 */
#include "ui/properties/PropertyStructEdit.h"

#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyDescriptionReference.h"
#include "property/PropertyDescriptions.h"
#include "property/PropertyStruct.h"
#include "ui/properties/PropertyBoolEdit.h"
#include "ui/properties/PropertyColorEdit.h"
#include "ui/properties/PropertyDoubleEdit.h"
#include "ui/properties/PropertyEnumEdit.h"
#include "ui/properties/PropertyFilenameEdit.h"
#include "ui/properties/PropertyIntEdit.h"
#include "ui/properties/PropertyPointFEdit.h"
#include "ui/properties/PropertyReferenceEdit.h"
#include "ui/properties/PropertyStringEdit.h"
#include "ui/properties/PropertyUnsignedIntEdit.h"
#include "ui/properties/PropertyVector3DEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QWidget>

namespace {

// One table entry: tests the description for a single type and yields null on a mismatch, so that
// createEditor() can try the next.
template <typename Editor, typename Description>
PropertyEdit* createIf(QWidget* parent, PropertyDescription* description, GProject* project)
{
    auto* typed = dynamic_cast<Description*>(description);
    return typed ? new Editor(parent, typed, project) : nullptr;
}

// Null for the kinds without an editor (sizes and whatever else).
PropertyEdit* createEditor(QWidget* parent, PropertyDescription* description, GProject* project)
{
    using Factory = PropertyEdit* (*)(QWidget*, PropertyDescription*, GProject*);
    // The first match wins. Since dynamic_cast also accepts derived classes, a description class
    // derived from another one listed here has to stand before it.
    static const Factory factories[] = {
        &createIf<PropertyBoolEdit, PropertyDescriptionBool>,
        &createIf<PropertyDoubleEdit, PropertyDescriptionDouble>,
        &createIf<PropertyEnumEdit, PropertyDescriptionEnum>,
        &createIf<PropertyFilenameEdit, PropertyDescriptionFilename>,
        &createIf<PropertyUnsignedIntEdit, PropertyDescriptionUnsignedInt>,
        &createIf<PropertyIntEdit, PropertyDescriptionInt>,
        &createIf<PropertyStringEdit, PropertyDescriptionString>,
        &createIf<PropertyColorEdit, PropertyDescriptionColor>,
        &createIf<PropertyPointFEdit, PropertyDescriptionPointF>,
        &createIf<PropertyVector3DEdit, PropertyDescriptionVector3D>,
        &createIf<PropertyReferenceEdit, PropertyDescriptionReference>,
    };
    for (Factory factory : factories) {
        if (PropertyEdit* editor = factory(parent, description, project))
            return editor;
    }
    return nullptr;
}

} // namespace

PropertyStructEdit::PropertyStructEdit(QWidget* parent, const QList<PropertyDescription*>& descriptions,
                                       GProject* project)
    : m_container(new QWidget(parent))
{
    auto* grid = new QGridLayout(m_container);
    grid->setVerticalSpacing(3);
    // Column 0 keeps stretch 0, so extra width goes to the editors and not to the labels.
    grid->setColumnStretch(1, 100);
    for (PropertyDescription* description : descriptions) {
        QSharedPointer<PropertyEdit> editor(createEditor(m_container, description, project));
        if (!editor)
            continue;
        auto* label = new QLabel(description->displayName(), m_container);
        // A reference editor is a combo box with a whole form beneath it; its label belongs at the
        // top, beside the combo box, not at half height.
        if (dynamic_cast<PropertyDescriptionReference*>(description)) {
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setContentsMargins(0, 5, 0, 0);
        }
        // Counts the editors made, not the descriptions: if the second of three fields has no
        // editor, the other two get rows 0 and 1. Names, editors and labels are appended together,
        // so one index fits all three lists.
        const int row = int(m_editors.size());
        grid->addWidget(label, row, 0);
        grid->addWidget(editor->editorWidget(), row, 1);
        m_fieldNames.append(description->name());
        m_editors.append(editor);
        m_labels.append(label);
    }
}

PropertyStructEdit::~PropertyStructEdit()
{
    // The editors go while the container that parents their widgets still exists; the container is
    // then deleted unless its Qt parent has done so.
    m_editors.clear();
    delete m_container.data();
}

QWidget* PropertyStructEdit::widget() const
{
    return m_container;
}

void PropertyStructEdit::setStructs(const QList<PropertyStruct*>& structs)
{
    for (qsizetype row = 0; row < m_editors.size(); ++row) {
        const QString& name = m_fieldNames.at(row);
        // Collected in full before the editor sees it, so a missing field cannot leave a row half
        // switched. An empty list of structs gives each editor an empty list of properties.
        QList<Property*> properties;
        for (PropertyStruct* structure : structs) {
            Property* field = structure->findProperty(name);
            if (!field)
                PropertyStruct::throwUndefined(name);
            properties.append(field);
        }
        m_editors.at(row)->setProperties(properties);
    }
}

void PropertyStructEdit::setStruct(PropertyStruct* structure)
{
    setStructs({structure});
}
