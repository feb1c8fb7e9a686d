/*
 * Implements the leaf node as a set of property fields with queries over a single list of
 * translations. Lookups by language and plural form scan that list from the front, so its order
 * decides which text wins: the fallback for a missing plural form takes a language's first entry
 * as the base text and its second as the first plural form. For frameworks that edit plural texts
 * as one string, joining and splitting form a pair that must stay exact inverses and be given the
 * same translations in the same order.
 */
#include "model/ConceptNode.h"

#include "model/DefaultPrototypes.h"
#include "model/IFrameworkInfo.h"
#include "model/ModelConstants.h"
#include "model/Project.h"
#include "model/SchemaFields.h"
#include "model/VerbaPropertyVisitor.h"
#include "property/PropertyStructSchema.h"

#include <algorithm>

namespace {

// Used for both joining and splitting. The escape pattern has to cover a character of this
// separator, otherwise a text that contains the separator itself would be split in two.
const QString s_pluralSeparator = QStringLiteral(" | ");

} // namespace

ConceptNode::ConceptNode(Project* project)
    : TreeNode(project)
    , m_description(project, QString())
    , m_comment(project, QString())
    , m_translations(project, true, QString(ModelConstants::translationItemTag))
    , m_displayName(project, this)
    , m_parameters(project)
{
    // The fields are members of the node, so they can get it as their parent only here, after all
    // of them have been constructed.
    setOwnFieldsParent(this, classSchema(), this);
}

ConceptNode::~ConceptNode()
{
    // Members are destroyed after this body has run, so the fields are still alive here and lose
    // their parent before the node goes away.
    setOwnFieldsParent(this, classSchema(), nullptr);
}

const PropertyStructSchema* ConceptNode::classSchema()
{
    // Built on the first call and shared by all concepts, which works because it holds pointers to
    // members and not to the fields of one node.
    static const PropertyStructSchema schema(
        {
            field(&ConceptNode::m_description, QStringLiteral("description")),
            field(&ConceptNode::m_comment, QStringLiteral("comment")),
            field(&ConceptNode::m_translations, QStringLiteral("translations")),
            field(&ConceptNode::m_displayName, QStringLiteral("concept_display_name")),
            field(&ConceptNode::m_parameters, QStringLiteral("parameters"), PropertyFieldFlag::Transient),
        },
        TreeNode::classSchema());
    return &schema;
}

void ConceptNode::accept(PropertyVisitor* visitor)
{
    schema();
    // Visitors that do not know the node types still get the node, as a plain struct; the cast
    // selects that overload of visit.
    if (auto* verbaVisitor = dynamic_cast<VerbaPropertyVisitor*>(visitor))
        verbaVisitor->visitConceptNode(this);
    else
        visitor->visit(static_cast<PropertyStruct*>(this));
}

PropertyStructStatic* ConceptNode::prototype() const
{
    return conceptNodePrototype();
}

int ConceptNode::nodeKind() const
{
    return 0;
}

QString ConceptNode::typeTag() const
{
    return QString(ModelConstants::conceptNodeTypeTag);
}

bool ConceptNode::isConcept() const
{
    return true;
}

void ConceptNode::setDescription(const QString& description, const QString& undoText)
{
    m_description.setValue(description, undoText);
}

void ConceptNode::setComment(const QString& comment, const QString& undoText)
{
    m_comment.setValue(comment, undoText);
}

Translation* ConceptNode::translation(const QString& language, const QString& pluralForm) const
{
    for (int i = 0; i < m_translations.count(); ++i) {
        Translation* candidate = m_translations.at(i);
        if (candidate->language() == language && candidate->pluralForm() == pluralForm)
            return candidate;
    }
    return nullptr;
}

QList<Translation*> ConceptNode::translations(const QString& language) const
{
    QList<Translation*> result;
    for (int i = 0; i < m_translations.count(); ++i) {
        Translation* candidate = m_translations.at(i);
        if (candidate->language() == language)
            result.append(candidate);
    }
    return result;
}

QStringList ConceptNode::translationLanguages() const
{
    QStringList languages;
    for (int i = 0; i < m_translations.count(); ++i) {
        const QString language = m_translations.at(i)->language();
        // Searches the whole result instead of only its last entry, so uniqueness does not depend
        // on the list being sorted.
        if (!languages.contains(language, Qt::CaseSensitive))
            languages.append(language);
    }
    return languages;
}

QString ConceptNode::translationText(const QString& pluralForm, const QString& language) const
{
    QString code = language;
    if (code.isEmpty())
        code = project()->primaryLanguageProperty()->value();
    // A second test is needed because the project's primary language may be empty too.
    if (code.isEmpty())
        return QString();
    const QList<Translation*> ofLanguage = translations(code);
    const Translation* shown = translationForPluralForm(ofLanguage.constData(), ofLanguage.size(), pluralForm);
    return shown ? shown->text() : QString();
}

// An exact match comes first, then the position decides. With the forms "", "one" and "other" in
// the list, asking for "few" finds no match and returns index 1, the text of "one". With only ""
// in the list, "few" returns index 0. An empty form gets past the loop only if no entry has an
// empty form, and then the first entry stands in.
const Translation* ConceptNode::translationForPluralForm(const Translation* const* ofLanguage, qsizetype count,
                                                         const QString& pluralForm)
{
    for (qsizetype i = 0; i < count; ++i) {
        if (ofLanguage[i]->pluralForm() == pluralForm)
            return ofLanguage[i];
    }
    if (count == 0)
        return nullptr;
    if (count == 1 || pluralForm.isEmpty())
        return ofLanguage[0];
    return ofLanguage[1];
}

bool ConceptNode::joinsPluralTexts() const
{
    // Without a framework the texts are treated as not joined, so both callers use the first
    // translation alone.
    const IFrameworkInfo* framework = project()->frameworkInfo();
    return framework && framework->joinsPluralTexts();
}

QString ConceptNode::joinTranslationTexts(const QList<Translation*>& translations) const
{
    if (!joinsPluralTexts())
        return translations.isEmpty() ? QString() : translations.constFirst()->text();
    QStringList escaped;
    escaped.reserve(translations.size());
    // Escaping keeps a text from producing the separator: "a | b" becomes "a \| b", which no
    // longer contains a bare bar between spaces. The texts "a|b" and "c" are joined as "a\|b | c".
    for (const Translation* translation : translations)
        escaped.append(translation->text().replace(ModelConstants::textEscapePattern(), QStringLiteral("\\\\1")));
    return escaped.join(s_pluralSeparator);
}

void ConceptNode::setJoinedTranslationTexts(const QString& joinedText, const QList<Translation*>& translations,
                                            const QString& undoText)
{
    if (!joinsPluralTexts()) {
        if (!translations.isEmpty())
            translations.constFirst()->setText(joinedText, undoText);
        return;
    }
    // Splitting comes before unescaping, as unescaped bars would look like separators. An empty
    // input gives one empty part, which clears the first translation and leaves the others. With
    // three parts and two translations, count is 2 and the third part is dropped.
    const QStringList parts = joinedText.split(s_pluralSeparator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    const qsizetype count = std::min(parts.size(), translations.size());
    for (qsizetype i = 0; i < count; ++i) {
        QString text = parts.at(i);
        text.replace(ModelConstants::textUnescapePattern(), QStringLiteral("\\1"));
        translations.at(i)->setText(text, undoText);
    }
}
