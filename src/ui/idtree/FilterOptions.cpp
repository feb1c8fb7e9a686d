/*
 * Holds the criteria of a filter and converts them to and from a stored list and into a readable
 * description. Each criterion has a state number that means "not used": 3 for the translation, 2
 * for the approval and the source use, 0 for the review. Scope 10 stands for all languages, 11 for
 * some, and any other value for the one named in the matching language field.
 */
#include "ui/idtree/FilterOptions.h"

#include <QStringList>
#include <QVariantList>

namespace {

// The length of the list toVariant writes, version included. A field added there needs a new count
// here and a matching read in fromVariant.
constexpr int s_storedEntries = 14;

// Leaves the translation and approval states to the callers, which each want other values for
// them. Case sensitivity is not looked at, as it selects nothing by itself.
bool noCriterionBesides(const FilterOptions& filter)
{
    return filter.idText.isEmpty() && filter.translationText.isEmpty() && filter.needsReview == 0
        && filter.xrefState == 2;
}

// The scope words of the description; a named language stands for itself.
QString scopeWord(int scope, const QString& all, const QString& some, const QString& language)
{
    switch (scope) {
    case 10:
        return all;
    case 11:
        return some;
    default:
        return language;
    }
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

// Scopes and languages are not compared, since they have no effect while their state is unused.
bool FilterOptions::isEmpty() const
{
    return noCriterionBesides(*this) && translationState == 3 && approvalState == 2;
}

// True just for "some texts empty" with nothing else set; the same state for all languages or a
// named one does not count.
bool FilterOptions::isUntranslatedFilter() const
{
    return noCriterionBesides(*this) && translationState == 1 && translationScope == 11 && approvalState == 2;
}

bool FilterOptions::isUnapprovedFilter() const
{
    return noCriterionBesides(*this) && translationState == 3 && approvalState == 1 && approvalScope == 11;
}

QVariant FilterOptions::toVariant() const
{
    return QVariantList{StoredVersion,    idText,           translationText,     caseSensitive, translationState,
                        translationScope, translationLanguage, approvalState,    approvalScope, approvalLanguage,
                        needsReview,      needsReviewScope, needsReviewLanguage, xrefState};
}

// Reads the entries by position, in the order toVariant writes them. The length and version are
// tested before the first assignment, so a refused value leaves the filter as it was.
bool FilterOptions::fromVariant(const QVariant& value)
{
    const QVariantList list = value.toList();
    if (list.size() != s_storedEntries || list.at(0).toInt() != StoredVersion)
        return false;
    idText = list.at(1).toString();
    translationText = list.at(2).toString();
    caseSensitive = list.at(3).toInt();
    translationState = list.at(4).toInt();
    translationScope = list.at(5).toInt();
    translationLanguage = list.at(6).toString();
    approvalState = list.at(7).toInt();
    approvalScope = list.at(8).toInt();
    approvalLanguage = list.at(9).toString();
    needsReview = list.at(10).toInt();
    needsReviewScope = list.at(11).toInt();
    needsReviewLanguage = list.at(12).toString();
    xrefState = list.at(13).toInt();
    return true;
}

// Joins the criteria in use with commas; an empty filter gives an empty string. The ID text menu
// with translation state 1 and scope 11 gives "menu", some texts empty, with the quotes around
// menu included.
QString FilterOptions::description() const
{
    QStringList parts;
    if (!idText.isEmpty())
        parts << quoted(idText);
    if (!translationText.isEmpty())
        parts << quoted(translationText);
    if (translationState != 3) {
        QString part = scopeWord(translationScope, QStringLiteral("all texts"), QStringLiteral("some texts"),
                                 translationLanguage + QStringLiteral(" text"));
        if (translationState == 0)
            part += QStringLiteral(" set");
        else if (translationState == 1)
            part += QStringLiteral(" empty");
        else
            part += QStringLiteral("=source");
        parts << part;
    }
    if (approvalState != 2) {
        parts << scopeWord(approvalScope, QStringLiteral("all"), QStringLiteral("some"), approvalLanguage)
                + (approvalState == 0 ? QStringLiteral(" approved") : QStringLiteral(" unapproved"));
    }
    if (needsReview != 0) {
        // The verb is part of the scope words here because it changes with the number: "all
        // languages need review" but "de needs review".
        parts << scopeWord(needsReviewScope, QStringLiteral("all languages need review"),
                           QStringLiteral("some languages need review"),
                           needsReviewLanguage + QStringLiteral(" needs review"));
    }
    if (xrefState == 0)
        parts << QStringLiteral("used in source");
    else if (xrefState == 1)
        parts << QStringLiteral("not used in source");
    return parts.join(QStringLiteral(", "));
}
