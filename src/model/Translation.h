#pragma once

#include "property/PropertyStructStatic.h"
#include "property/PropertyValues.h"

#include <QCoreApplication>
#include <QString>

class Project;
class PropertyStructSchema;

// The text of one translation ID in one language, or in one plural form of it
// (plural_form empty for the language's base translation). An item of a
// concept's translations list, keyed by the language in plain code-unit
// order. Text, source_changed and sort_id come from the translation files;
// the approval of a language is the approved flag of its base translation,
// and plural-form translations never carry one.
//
// Every setter is undoable on the project's undo stack; an unchanged value
// pushes nothing. GUI thread only.
class Translation : public PropertyStructStatic
{
    Q_DECLARE_TR_FUNCTIONS(Translation)

public:
    // The largest int: no position in a file (a translation made in the editor).
    static constexpr int noSortId = 2147483647;

    explicit Translation(Project* project);
    ~Translation() override;

    // visitTranslation for a VerbaPropertyVisitor.
    void accept(PropertyVisitor* visitor) override;
    // The language.
    QString key() const override;
    const PropertyStructSchema* schema() const override { return classSchema(); }
    // language, text (Transient), approved, source_changed (Transient),
    // sort_id (Transient), plural_form.
    static const PropertyStructSchema* classSchema();
    // The registered default Translation; null before createDefaultPrototypes.
    PropertyStructStatic* prototype() const override;

    QString language() const { return m_language.value(); }
    PropertyString* languageProperty() const { return const_cast<PropertyString*>(&m_language); }
    QString text() const { return m_text.value(); }
    PropertyString* textProperty() const { return const_cast<PropertyString*>(&m_text); }
    // The same property, for observers that hold a const translation.
    PropertyString* textPropertyConst() const { return textProperty(); }
    bool isApproved() const { return m_approved.value(); }
    PropertyBool* approvedProperty() const { return const_cast<PropertyBool*>(&m_approved); }
    bool isSourceChanged() const { return m_sourceChanged.value(); }
    PropertyBool* sourceChangedProperty() const { return const_cast<PropertyBool*>(&m_sourceChanged); }
    int sortId() const { return m_sortId.value(); }
    QString pluralForm() const { return m_pluralForm.value(); }
    PropertyString* pluralFormProperty() const { return const_cast<PropertyString*>(&m_pluralForm); }

    // Consecutive changes of the text merge into one step. An empty undoText
    // gives "change translation".
    void setText(const QString& text, const QString& undoText);
    // Does nothing on a plural-form translation. Each change is a step of its
    // own, never merged with the next.
    void setApproved(bool approved, const QString& undoText);
    void setSourceChanged(bool sourceChanged, const QString& undoText);
    void setLanguage(const QString& language, const QString& undoText);
    void setPluralForm(const QString& pluralForm, const QString& undoText);
    // "update translation item position".
    void setSortId(int sortId);

    // The language sorts before other's, case-sensitive by code unit ('EN' before 'de').
    bool lessThan(const Translation* other) const;

private:
    PropertyString m_language;
    PropertyString m_pluralForm;
    PropertyString m_text;
    PropertyBool m_approved;
    PropertyBool m_sourceChanged;
    PropertyInt m_sortId;
};
