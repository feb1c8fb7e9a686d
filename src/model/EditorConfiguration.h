#pragma once

#include "property/PropertyListT.h"
#include "property/PropertyStructDynamic.h"

#include <QString>

class CustomLanguageList;
class IFrameworkInfo;
class PropertyBool;
class PropertyDescriptionEnum;
class PropertyEnum;
class PropertyString;
class PropertyStringList;

// The per-project editor settings, in this field order: "save_empty_translations"
// (true), "translation_order" ("alphabetically"), "copy_templates" (unsorted
// strings, item tag "copy_template"), "custom_languages", "id_extractor_ignores"
// (kept sorted), "machine_translation_formality" ("default") and
// "machine_translation_context" (empty). GUI thread only.
class EditorConfiguration : public PropertyStructDynamic
{
public:
    explicit EditorConfiguration(GProject* project);
    ~EditorConfiguration() override;

    PropertyBool* saveEmptyTranslationsProperty() const { return m_saveEmptyTranslations; }
    PropertyEnum* translationOrderProperty() const { return m_translationOrder; }
    // 0 alphabetically, 1 order of the source language file, 2 keep original.
    int translationOrder() const;
    // Undoable, "Set translation order". A value no element has throws
    // ErrorTypeConflict and changes nothing.
    void setTranslationOrder(int value);
    PropertyListT<PropertyString>* copyTemplates() const { return m_copyTemplates; }
    CustomLanguageList* customLanguages() const { return m_customLanguages; }
    PropertyStringList* idExtractorIgnoresProperty() const { return m_idExtractorIgnores; }
    // Adds the simplified text unless present (case-sensitive), keeping the
    // list sorted by code unit; undoable, "update ignore list".
    void addIdExtractorIgnore(const QString& text);
    // The same for many texts as one change: merged as a set and sorted once.
    void addIdExtractorIgnores(const QStringList& texts);
    bool isIdExtractorIgnored(const QString& text) const;
    QString machineTranslationFormality() const;
    PropertyString* machineTranslationFormalityProperty() const { return m_machineTranslationFormality; }
    void setMachineTranslationFormality(const QString& formality);
    QString machineTranslationContext() const;
    PropertyString* machineTranslationContextProperty() const { return m_machineTranslationContext; }
    void setMachineTranslationContext(const QString& context);

    // For a new project: fills up the copy templates (raw), then sets the
    // framework's save-empty and order defaults, undoable ("set default
    // configuration"). An order key that is no element throws
    // ErrorDoesNotExist after the templates were added.
    void setDefaultConfiguration(const IFrameworkInfo* framework);
    // After opening a project: only fills up the copy templates.
    void applyFrameworkDefaults(const IFrameworkInfo* framework);

    // The shared enumeration of "translation_order"; never destroyed.
    static PropertyDescriptionEnum* translationOrderDescription();

private:
    // Appends the framework's templates from the current count on, raw; the
    // templates already present are never compared with the defaults.
    void fillUpCopyTemplates(const IFrameworkInfo* framework);

    PropertyBool* m_saveEmptyTranslations = nullptr;
    PropertyEnum* m_translationOrder = nullptr;
    PropertyListT<PropertyString>* m_copyTemplates = nullptr;
    CustomLanguageList* m_customLanguages = nullptr;
    PropertyStringList* m_idExtractorIgnores = nullptr;
    PropertyString* m_machineTranslationFormality = nullptr;
    PropertyString* m_machineTranslationContext = nullptr;
};
