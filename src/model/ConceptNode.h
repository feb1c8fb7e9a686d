#pragma once

#include "model/ConceptDisplayName.h"
#include "model/ConceptParameters.h"
#include "model/Translation.h"
#include "model/TreeNode.h"
#include "property/PropertyListT.h"

#include <QList>
#include <QString>
#include <QStringList>

// One translation ID, the leaf of the tree: its texts in all languages, the
// description and comment that translators see, the name shown in the tree
// and its parameters. Its name is the last segment of the ID. Kind 0.
//
// The translations list is sorted by language in code-unit order, and a
// translation of a language already present goes after the others of that
// language; since a language's base translation is created before its plural
// forms, each language reads base translation, then plural forms.
class ConceptNode : public TreeNode
{
public:
    explicit ConceptNode(Project* project);
    ~ConceptNode() override;

    // visitConceptNode for a VerbaPropertyVisitor.
    void accept(PropertyVisitor* visitor) override;
    const PropertyStructSchema* schema() const override { return classSchema(); }
    // name, tree_path, description, comment, translations,
    // concept_display_name, parameters (Transient).
    static const PropertyStructSchema* classSchema();
    // The registered default ConceptNode; null before createDefaultPrototypes.
    PropertyStructStatic* prototype() const override;
    int nodeKind() const override;
    QString typeTag() const override;
    bool isConcept() const override;

    QString description() const { return m_description.value(); }
    PropertyString* descriptionProperty() const { return const_cast<PropertyString*>(&m_description); }
    void setDescription(const QString& description, const QString& undoText);
    QString comment() const { return m_comment.value(); }
    PropertyString* commentProperty() const { return const_cast<PropertyString*>(&m_comment); }
    void setComment(const QString& comment, const QString& undoText);

    PropertyListT<Translation>* translationsProperty() const
    {
        return const_cast<PropertyListT<Translation>*>(&m_translations);
    }
    // The first translation whose language and plural form both equal the
    // arguments exactly; null if none (no fallback to another plural form).
    Translation* translation(const QString& language, const QString& pluralForm) const;
    // The translations of a language in list order, base translation first.
    QList<Translation*> translations(const QString& language) const;
    // Each language code once, in list order, case-sensitive.
    QStringList translationLanguages() const;
    // The text shown for a plural form of a language: an empty language means
    // the project's primary language (none: ""). Without a translation of that
    // exact form, the base text when the language has only it or pluralForm
    // is empty, else the text of the first plural form.
    QString translationText(const QString& pluralForm, const QString& language) const;
    // translationText's choice among the count translations of one language
    // at ofLanguage, in list order; null when count is 0.
    static const Translation* translationForPluralForm(const Translation* const* ofLanguage, qsizetype count,
                                                       const QString& pluralForm);

    // Frameworks that keep plural texts together (gettext) show them as one
    // text: each text with backslashes and vertical bars escaped, joined with
    // " | ". Other frameworks show the first text as it is ("" for none).
    QString joinTranslationTexts(const QList<Translation*>& translations) const;
    // The inverse: for gettext the parts (empty ones kept) go unescaped to the
    // translations of the same index, extra parts and extra translations left
    // alone; otherwise the whole text goes to the first translation.
    void setJoinedTranslationTexts(const QString& joinedText, const QList<Translation*>& translations,
                                   const QString& undoText);

    QString displayName() const { return m_displayName.value(); }
    ConceptDisplayName* displayNameProperty() const { return const_cast<ConceptDisplayName*>(&m_displayName); }

    ConceptParameters* parametersProperty() const { return const_cast<ConceptParameters*>(&m_parameters); }
    // The same property, for observers that hold a const node.
    ConceptParameters* parametersPropertyConst() const { return parametersProperty(); }

private:
    bool joinsPluralTexts() const;

    PropertyString m_description;
    PropertyString m_comment;
    PropertyListT<Translation> m_translations;
    ConceptDisplayName m_displayName;
    ConceptParameters m_parameters;
};
