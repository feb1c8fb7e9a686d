/*
 * Implements the language records as dynamic structs: each constructor adds its string fields by
 * name and keeps a pointer to each, through which the getters read the current value. Edits of a
 * user-defined language go through update, which compares field by field and groups the changes
 * for undo. observeCustomLanguages connects an observer to the list and to the fields that name
 * and identify its entries.
 */
#include "model/Language.h"

#include "property/BulkOperation.h"
#include "property/GProject.h"
#include "property/GUndoStack.h"
#include "property/Observer.h"
#include "property/PropertyValues.h"

namespace {

PropertyString* addStringField(PropertyStructDynamic* owner, GProject* project, const QString& name)
{
    // The downcast relies on addProperty returning the very object passed in, which is a
    // PropertyString.
    return static_cast<PropertyString*>(owner->addProperty(name, new PropertyString(project, QString())));
}

// Sets the field undoably when the value differs.
void updateField(PropertyString* field, const QString& value, const QString& undoText)
{
    if (field->value() != value)
        field->setValue(value, undoText);
}

} // namespace

Language::Language(GProject* project)
    : PropertyStructDynamic(project)
{
    m_code = addStringField(this, project, QStringLiteral("code"));
}

Language::~Language() = default;

QString Language::key() const
{
    return code();
}

QString Language::code() const
{
    return m_code->value();
}

CustomLanguage::CustomLanguage(GProject* project)
    : PropertyStructDynamic(project)
{
    m_name = addStringField(this, project, QStringLiteral("name"));
    m_code = addStringField(this, project, QStringLiteral("code"));
    m_codeForSpellchecker = addStringField(this, project, QStringLiteral("code_for_spellchecker"));
    m_codeForMachineTranslation = addStringField(this, project, QStringLiteral("code_for_machine_translation"));
}

CustomLanguage::~CustomLanguage() = default;

// Read from the field on each call, so an update that changes the code changes the key as well.
QString CustomLanguage::key() const
{
    return code();
}

QString CustomLanguage::name() const
{
    return m_name->value();
}

QString CustomLanguage::code() const
{
    return m_code->value();
}

QString CustomLanguage::codeForSpellchecker() const
{
    return m_codeForSpellchecker->value();
}

QString CustomLanguage::codeForMachineTranslation() const
{
    return m_codeForMachineTranslation->value();
}

void CustomLanguage::update(const QString& name, const QString& code, const QString& codeForSpellchecker,
                            const QString& codeForMachineTranslation)
{
    // Lives until the end of the method, so the field changes below all fall inside its macro. If
    // only the code differs, say "xx" to "yy", the macro receives the single step "change language
    // code".
    BulkOperation operation(project()->undoStack(), QStringLiteral("Update user-defined language"), true);
    updateField(m_name, name, QStringLiteral("change language name"));
    updateField(m_code, code, QStringLiteral("change language code"));
    updateField(m_codeForSpellchecker, codeForSpellchecker, QStringLiteral("change spellchecker language"));
    updateField(m_codeForMachineTranslation, codeForMachineTranslation,
                QStringLiteral("change machine translation language"));
}

CustomLanguageList::CustomLanguageList(GProject* project, bool sorted, const QString& itemTag)
    : PropertyListT<CustomLanguage>(project, sorted, itemTag)
{
}

CustomLanguageList::~CustomLanguageList() = default;

void observeCustomLanguages(CustomLanguageList* list, Observer* observer)
{
    list->addObserver(observer);
    // Covers the entries present now: with three languages the observer is added to seven
    // observables, the list plus a name and a code for each.
    for (int i = 0; i < list->count(); ++i) {
        CustomLanguage* language = list->at(i);
        language->nameProperty()->addObserver(observer);
        language->codeProperty()->addObserver(observer);
    }
}
