/*
 * Holds one translated text with its flags as undoable properties and describes them to the
 * property system through a shared static schema. The constructor ties the fields to this object
 * and the destructor unties them. The setters go through the properties' own undoable setValue,
 * except for the approval, which pushes its own command.
 */
#include "model/Translation.h"

#include "model/DefaultPrototypes.h"
#include "model/Project.h"
#include "model/SchemaFields.h"
#include "model/VerbaPropertyVisitor.h"
#include "property/GenericUndoCommand.h"
#include "property/PropertyStructSchema.h"
#include "property/PropertyUndoStack.h"

Translation::Translation(Project* project)
    : PropertyStructStatic(project)
    , m_language(project, QString())
    , m_pluralForm(project, QString())
    , m_text(project, QString())
    , m_approved(project, false)
    , m_sourceChanged(project, false)
    , m_sortId(project, noSortId)
{
    setOwnFieldsParent(this, classSchema(), this);
}

Translation::~Translation()
{
    // The fields are destroyed only after this body, so they are still alive here and lose their
    // parent before it goes away.
    setOwnFieldsParent(this, classSchema(), nullptr);
}

const PropertyStructSchema* Translation::classSchema()
{
    // One schema serves all translations and is built on the first call. Its order is independent
    // of the member order: plural_form is declared second but listed last.
    static const PropertyStructSchema schema({
        field(&Translation::m_language, QStringLiteral("language")),
        field(&Translation::m_text, QStringLiteral("text"), PropertyFieldFlag::Transient),
        field(&Translation::m_approved, QStringLiteral("approved")),
        field(&Translation::m_sourceChanged, QStringLiteral("source_changed"), PropertyFieldFlag::Transient),
        field(&Translation::m_sortId, QStringLiteral("sort_id"), PropertyFieldFlag::Transient),
        field(&Translation::m_pluralForm, QStringLiteral("plural_form")),
    });
    return &schema;
}

void Translation::accept(PropertyVisitor* visitor)
{
    schema();
    // Visitors that do not know translations receive the object as a plain PropertyStruct; the
    // cast selects that overload.
    if (auto* verbaVisitor = dynamic_cast<VerbaPropertyVisitor*>(visitor))
        verbaVisitor->visitTranslation(this);
    else
        visitor->visit(static_cast<PropertyStruct*>(this));
}

QString Translation::key() const
{
    // The plural form is not part of the key, so the base translation and the plural forms of "de"
    // all give "de".
    return m_language.value();
}

PropertyStructStatic* Translation::prototype() const
{
    return translationPrototype();
}

void Translation::setText(const QString& text, const QString& undoText)
{
    m_text.setValue(text, undoText.isEmpty() ? tr("change translation") : undoText);
}

void Translation::setApproved(bool approved, const QString& undoText)
{
    // An unchanged value must return here, since the command below is pushed without comparing old
    // and new.
    if (!m_pluralForm.value().isEmpty() || approved == m_approved.value())
        return;
    // Not mergeable: approving and withdrawing in a row are two steps.
    using Setter = PropertyT<bool>::RawSetter;
    // setValue is overloaded; the cast to Setter picks the one the command uses to write the
    // value. The current value is read now, as the old state for undo.
    pushGenericUndoCommand(propertyUndoStack(m_approved), static_cast<PropertyT<bool>*>(&m_approved),
                           static_cast<Setter>(&PropertyT<bool>::setValue), m_approved.value(), approved, undoText,
                           false, true);
}

void Translation::setSourceChanged(bool sourceChanged, const QString& undoText)
{
    m_sourceChanged.setValue(sourceChanged, undoText);
}

void Translation::setLanguage(const QString& language, const QString& undoText)
{
    m_language.setValue(language, undoText);
}

void Translation::setPluralForm(const QString& pluralForm, const QString& undoText)
{
    m_pluralForm.setValue(pluralForm, undoText);
}

void Translation::setSortId(int sortId)
{
    m_sortId.setValue(sortId, QStringLiteral("update translation item position"));
}

bool Translation::lessThan(const Translation* other) const
{
    // Plural forms are not compared: two translations of one language are equal in this order.
    // other must not be null.
    return m_language.value() < other->m_language.value();
}
