/*
 * Pins down how FilterOptions is stored, compared and described. The helpers build sample filters,
 * and table-driven tests apply a small change to a default filter and check what it reports about
 * itself. The numeric states and scopes are written out as plain numbers, so a change to their
 * values shows up here. The stored form is a versioned list that leaves out two fields, which is
 * why the round trip does not return an exact copy.
 */
#include "ui/idtree/FilterOptions.h"

#include "support/QtPrinters.h"

#include <QVariantList>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One of the two predefined filters: isUntranslatedFilter() recognises it and description() calls
// it "some texts empty". It also serves as the starting value for the refused lists.
FilterOptions untranslated()
{
    FilterOptions filter;
    filter.translationState = 1;
    filter.translationScope = 11;
    return filter;
}

FilterOptions unapproved()
{
    FilterOptions filter;
    filter.approvalState = 1;
    filter.approvalScope = 11;
    return filter;
}

// Every stored field away from its default, and the two unstored ones too.
FilterOptions everyFieldSet()
{
    FilterOptions filter;
    filter.idText = QStringLiteral("id");
    filter.translationText = QStringLiteral("text");
    filter.caseSensitive = 1;
    // This scope and the language below are the two fields that the stored list leaves out.
    filter.textScope = 12;
    filter.textLanguage = QStringLiteral("it");
    filter.translationState = 2;
    filter.translationScope = 12;
    filter.translationLanguage = QStringLiteral("de");
    // A state of 0 is a real choice and not "unset": Descriptions gets "approved" from it, while
    // the default filter has no approval part at all.
    filter.approvalState = 0;
    filter.approvalScope = 11;
    filter.approvalLanguage = QStringLiteral("fr");
    filter.needsReview = 1;
    filter.needsReviewScope = 12;
    filter.needsReviewLanguage = QStringLiteral("es");
    filter.xrefState = 1;
    return filter;
}

} // namespace

TEST(FilterOptions, DefaultListFormAndRoundTrip)
{
    // The list has fourteen entries, and the first is the version, 2. Entries are known by
    // position alone, so adding or moving one changes the stored format.
    const QVariantList expected{2, QString(), QString(), 0, 3, 10, QString(), 2, 10, QString(), 0, 11, QString(), 2};
    EXPECT_EQ(FilterOptions().toVariant().toList(), expected);

    const FilterOptions written = everyFieldSet();
    FilterOptions read;
    ASSERT_TRUE(read.fromVariant(written.toVariant()));
    // The expected copy differs from what was written in the two unstored fields: scope 12 comes
    // back as 11, and the language "it" comes back empty.
    FilterOptions expectedRead = written;
    expectedRead.textScope = 11;
    expectedRead.textLanguage.clear();
    EXPECT_EQ(read.toVariant(), expectedRead.toVariant());
    // toVariant() does not carry these two fields, so the comparison above cannot see them and
    // they need checks of their own.
    EXPECT_EQ(read.textScope, 11);
    EXPECT_EQ(read.textLanguage, QString());
    EXPECT_TRUE(QVariant::fromValue(read).canConvert<FilterOptions>()) << "usable as a signal argument";
}

TEST(FilterOptions, RefusedListsChangeNothing)
{
    // The lists come from a valid one, so each is wrong in one way only: 13 or 15 entries instead
    // of 14, or the right length with version 1.
    QVariantList thirteen = everyFieldSet().toVariant().toList();
    thirteen.removeLast();
    QVariantList fifteen = everyFieldSet().toVariant().toList();
    fifteen.append(0);
    QVariantList versionOne = everyFieldSet().toVariant().toList();
    versionOne[0] = 1;
    const struct {
        const char* name;
        QVariant value;
    } cases[] = {
        {"13 entries", thirteen},
        {"15 entries", fifteen},
        {"version 1", versionOne},
        {"no list", QVariant(QStringLiteral("abc"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a filter that is not the default, so a partly applied list and a reset to
        // defaults would both be noticed.
        FilterOptions filter = untranslated();
        EXPECT_FALSE(filter.fromVariant(c.value));
        EXPECT_EQ(filter.toVariant(), untranslated().toVariant());
    }
}

TEST(FilterOptions, EmptinessAndPredefinedFilters)
{
    // Each row gives the change to a default filter and the three answers expected after it. A
    // filter counts as empty while no text or state is set; scopes, languages and case sensitivity
    // only refine those and do not count alone.
    const struct {
        const char* name;
        std::function<void(FilterOptions&)> change;
        bool empty;
        bool untranslated;
        bool unapproved;
    } cases[] = {
        {"default", [](FilterOptions&) {}, true, false, false},
        {"case, text scope and every scope ignored",
         [](FilterOptions& f) {
             f.caseSensitive = 1;
             f.textScope = 12;
             f.textLanguage = QStringLiteral("de");
             f.translationScope = 12;
             f.translationLanguage = QStringLiteral("de");
             f.approvalScope = 11;
             f.needsReviewScope = 10;
             f.needsReviewLanguage = QStringLiteral("fr");
         },
         true, false, false},
        {"untranslated", [](FilterOptions& f) { f = untranslated(); }, false, true, false},
        {"untranslated in all languages is no longer it",
         [](FilterOptions& f) {
             // Scope 10 instead of 11 makes this a different filter. It still restricts something,
             // so it is not empty, but the predefined check has to refuse it.
             f = untranslated();
             f.translationScope = 10;
         },
         false, false, false},
        {"untranslated with a language field still is it",
         [](FilterOptions& f) {
             // The language plays no part under scope 11, so a leftover value must not spoil the
             // match.
             f = untranslated();
             f.translationLanguage = QStringLiteral("de");
         },
         false, true, false},
        {"unapproved", [](FilterOptions& f) { f = unapproved(); }, false, false, true},
        {"unapproved plus an ID text",
         [](FilterOptions& f) {
             // One more criterion on top of the predefined fields is enough to lose the match.
             f = unapproved();
             f.idText = QStringLiteral("x");
         },
         false, false, false},
        {"ID text", [](FilterOptions& f) { f.idText = QStringLiteral("x"); }, false, false, false},
        {"usage", [](FilterOptions& f) { f.xrefState = 0; }, false, false, false},
        {"review", [](FilterOptions& f) { f.needsReview = 1; }, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilterOptions filter;
        c.change(filter);
        EXPECT_EQ(filter.isEmpty(), c.empty);
        EXPECT_EQ(filter.isUntranslatedFilter(), c.untranslated);
        EXPECT_EQ(filter.isUnapprovedFilter(), c.unapproved);
    }
}

// The description joins the active parts with ", " in a fixed order: ID, text, translation,
// approval, review, usage. The scope picks the wording: 10 gives "all", 11 gives "some", and 12
// names the language. In the last row approval has scope 11, so its language "fr" is left out and
// the part reads "some approved".
TEST(FilterOptions, Descriptions)
{
    const struct {
        const char* name;
        std::function<void(FilterOptions&)> change;
        QString expected;
    } cases[] = {
        {"default", [](FilterOptions&) {}, QString()},
        {"untranslated", [](FilterOptions& f) { f = untranslated(); }, QStringLiteral("some texts empty")},
        {"unapproved", [](FilterOptions& f) { f = unapproved(); }, QStringLiteral("some unapproved")},
        {"ID and not used",
         [](FilterOptions& f) {
             // Search texts are put in quotes, which sets them apart from the worded parts.
             f.idText = QStringLiteral("abc");
             f.xrefState = 1;
         },
         QStringLiteral("\"abc\", not used in source")},
        {"used", [](FilterOptions& f) { f.xrefState = 0; }, QStringLiteral("used in source")},
        {"all equal source",
         [](FilterOptions& f) {
             f.translationState = 2;
             f.translationScope = 10;
         },
         QStringLiteral("all texts=source")},
        {"one language set",
         [](FilterOptions& f) {
             // State 0 is described as "set", 1 as "empty" and 2 as equal to the source; the
             // default state adds no part.
             f.translationState = 0;
             f.translationScope = 12;
             f.translationLanguage = QStringLiteral("de");
         },
         QStringLiteral("de text set")},
        {"one language approved",
         [](FilterOptions& f) {
             f.approvalState = 0;
             f.approvalScope = 12;
             f.approvalLanguage = QStringLiteral("fr");
         },
         QStringLiteral("fr approved")},
        {"review in one language",
         [](FilterOptions& f) {
             f.needsReview = 1;
             f.needsReviewScope = 12;
             f.needsReviewLanguage = QStringLiteral("fr");
         },
         QStringLiteral("fr needs review")},
        {"review everywhere",
         [](FilterOptions& f) {
             // The review part has its own plural wording for scope 10, unlike "fr needs review"
             // for a single language.
             f.needsReview = 1;
             f.needsReviewScope = 10;
         },
         QStringLiteral("all languages need review")},
        {"every part in order, case and text scope left out",
         [](FilterOptions& f) { f = everyFieldSet(); },
         QStringLiteral("\"id\", \"text\", de text=source, some approved, es needs review, not used in source")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilterOptions filter;
        c.change(filter);
        EXPECT_EQ(filter.description(), c.expected);
    }
}
