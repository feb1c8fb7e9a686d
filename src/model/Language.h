#pragma once

#include "property/PropertyListT.h"
#include "property/PropertyStructDynamic.h"
#include "property/PropertyValues.h"

#include <QString>

class Observer;

// One language of a project: the field "code", as the project uses it in
// translation-file paths and in the "language" of translations. Keyed by the
// code (case-sensitive).
class Language : public PropertyStructDynamic
{
public:
    explicit Language(GProject* project);
    ~Language() override;

    QString key() const override;

    QString code() const;
    PropertyString* codeProperty() const { return m_code; }

private:
    PropertyString* m_code = nullptr;
};

// A language the user defines for a code the language catalogue does not know.
// Fields "name", "code", "code_for_spellchecker", "code_for_machine_translation";
// keyed by the code.
class CustomLanguage : public PropertyStructDynamic
{
public:
    explicit CustomLanguage(GProject* project);
    ~CustomLanguage() override;

    QString key() const override;

    QString name() const;
    QString code() const;
    QString codeForSpellchecker() const;
    QString codeForMachineTranslation() const;
    PropertyString* nameProperty() const { return m_name; }
    PropertyString* codeProperty() const { return m_code; }
    PropertyString* codeForSpellcheckerProperty() const { return m_codeForSpellchecker; }
    PropertyString* codeForMachineTranslationProperty() const { return m_codeForMachineTranslation; }

    // One undo macro "Update user-defined language" (a bulk operation) that
    // sets only the fields that differ. The macro stays on the stack even
    // when nothing differed.
    void update(const QString& name, const QString& code, const QString& codeForSpellchecker,
                const QString& codeForMachineTranslation);

private:
    PropertyString* m_name = nullptr;
    PropertyString* m_code = nullptr;
    PropertyString* m_codeForSpellchecker = nullptr;
    PropertyString* m_codeForMachineTranslation = nullptr;
};

// The class of the editor configuration's "custom_languages": unsorted, in the
// order of adding; a lookup by code is a linear search.
class CustomLanguageList : public PropertyListT<CustomLanguage>
{
public:
    CustomLanguageList(GProject* project, bool sorted, const QString& itemTag);
    ~CustomLanguageList() override;
};

// Adds the observer to the list and to every entry's "name" and "code" (the
// two other codes are not observed). Call again after the list changed so that
// new entries are observed too; observing twice stores the observer once.
void observeCustomLanguages(CustomLanguageList* list, Observer* observer);
