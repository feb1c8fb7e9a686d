/*
 * Prepares the concepts of projects written by older versions for comments that come from
 * translation files, and picks out texts with ICU arguments. applyProjectVersionUpgrades has to
 * run before mergeDescriptionIntoComment, as its result tells whether there are comments to merge
 * into. The ICU functions build on each other, count on list on collected texts, so one rule
 * decides which texts are looked at. The callback is the only state that changes between calls.
 */
#include "project/ProjectUpgrades.h"

#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "property/PropertyValues.h"

#include <QDomDocument>
#include <QRegularExpression>
#include <QVersionNumber>

namespace {

UpgradeConfirmationCallback& confirmationCallback()
{
    static UpgradeConfirmationCallback callback;
    return callback;
}

} // namespace

bool applyProjectVersionUpgrades(const QDomDocument& document, const ProjectPtr& project)
{
    // A document without a root element gives an empty attribute here, which counts as the oldest
    // version.
    return applyProjectVersionUpgrades(document.documentElement().attribute(QStringLiteral("vx_version")), project);
}

bool applyProjectVersionUpgrades(const QString& writtenByText, const ProjectPtr& project)
{
    // A missing attribute parses as the null version, which is older than any.
    const QVersionNumber writtenBy = QVersionNumber::fromString(writtenByText);
    // "2.9.1" and an empty text go on to the upgrade, "3.0.0" and "3.1.0" stop here with nothing
    // changed.
    if (writtenBy >= QVersionNumber(3, 0, 0) || project->frameworkProperty()->value() != QLatin1String("arb"))
        return false;

    bool hasComment = false;
    // The loop runs to the end even after a comment was found, because each description has to be
    // cleared.
    for (ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(project->folderNode())) {
        concept->setDescription(QString(), QStringLiteral("set description"));
        hasComment = hasComment || !concept->comment().isEmpty();
    }
    return hasComment;
}

void mergeDescriptionIntoComment(ConceptNode* concept, const QString& comment)
{
    // With "B" as own comment, a delivered "A" gives "A", line feed, "B". A second call with "A"
    // would put it in front again, so call this once per delivered comment.
    const QString ownComment = concept->comment();
    QString merged;
    if (ownComment.isEmpty())
        merged = comment;
    else if (comment.isEmpty())
        merged = ownComment;
    else
        merged = comment + QLatin1Char('\n') + ownComment;
    concept->setComment(merged, QStringLiteral("set comment"));
    concept->setDescription(QString(), QStringLiteral("clear description"));
}

void setUpgradeConfirmationCallback(const UpgradeConfirmationCallback& callback)
{
    confirmationCallback() = callback;
}

UpgradeConfirmationCallback upgradeConfirmationCallback()
{
    return confirmationCallback();
}

QStringList collectTranslationTexts(const ProjectPtr& project)
{
    const bool primaryOnly = project->hasPrimaryLanguage();
    const QString primaryLanguage = project->primaryLanguageProperty()->value();
    QStringList texts;
    for (const ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(project->folderNode())) {
        QString text;
        const PropertyListT<Translation>* translations = concept->translationsProperty();
        for (int i = 0; i < translations->count(); ++i) {
            const Translation* translation = translations->at(i);
            if (!primaryOnly || translation->language() == primaryLanguage)
                text += translation->text() + QLatin1Char(' ');
        }
        // A concept without a matching text still adds an empty string, which keeps the list in
        // step with the concepts. Simplifying also turns line feeds into blanks, and the pattern
        // in icuFormattedTranslations relies on that: its dots do not match line feeds.
        texts.append(text.simplified());
    }
    return texts;
}

QStringList icuFormattedTranslations(const ProjectPtr& project)
{
    // The comma after the kind is required: "{n, plural, other {# files}}" and "{d, date, short}"
    // match, "{name}" and "{d, date}" do not.
    static const QRegularExpression icuArgument(
        QStringLiteral(".*\\{[^,{}]+,\\s*(plural|select|number|date|time)\\s*,.*\\}.*"));
    QStringList matching;
    for (const QString& text : collectTranslationTexts(project)) {
        if (icuArgument.match(text).hasMatch())
            matching.append(text);
    }
    return matching;
}

int countIcuFormattedTranslations(const ProjectPtr& project)
{
    return int(icuFormattedTranslations(project).size());
}
