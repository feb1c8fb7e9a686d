/*
 * Builds small projects, puts a real view model on top of them and compares the rows the filtering
 * and sorting proxy shows with what is expected. The model reads the project's nodes by the rules
 * of a tree spec or a flat-list helper, and the proxy sits on the model with a fake usage index it
 * may question. Filter cases take their verdict from the row count of a one-concept list. Sort
 * cases compare a proxy with an order computed from the names or with a second proxy that
 * remembers nothing. The tests share one ChangeManager, so it is reset before each.
 */
#include "ui/idtree/ConceptSortFilterProxy.h"

#include "ui/idtree/ConceptTableViewHelper.h"
#include "ui/idtree/ConceptTreeViewModel.h"
#include "ui/idtree/ConceptTreeViewSpec.h"

#include "model/StringOrders.h"
#include "project/TreeManipulator.h"
#include "property/ChangeManager.h"
#include "property/PropertyValues.h"
#include "support/QtPrinters.h"

#include "IdTreeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace IdTreeTestSupport;

namespace {

// One translation to give to a concept. The flags default to false, so {"en", "", "x"} is
// unapproved and its source has not changed. A language with plural forms takes one entry per
// form.
struct Text {
    const char* language;
    const char* pluralForm;
    const char* text;
    bool approved = false;
    bool sourceChanged = false;
};

// Adds the texts in the order given. The order matters for plural forms, since approval is judged
// by the first translation of a language: with "one" before "other", "one" decides.
void addTexts(ConceptNode* concept, const std::vector<Text>& texts)
{
    for (const Text& t : texts) {
        Translation* translation = addTranslation(concept, QString::fromLatin1(t.language),
                                                  QString::fromLatin1(t.pluralForm), QString::fromUtf8(t.text));
        translation->approvedProperty()->setValue(t.approved);
        translation->sourceChangedProperty()->setValue(t.sourceChanged);
    }
}

// Reads through the model's own index(), so a proxy yields its filtered rows in sorted order
// rather than those of its source. Grandchildren are not included.
QStringList rowTexts(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex())
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(parent); ++row)
        texts << model.index(row, 0, parent).data().toString();
    return texts;
}

// The flat list of one package's IDs behind a proxy.
struct FlatProxy {
    explicit FlatProxy(const ProjectPtr& project)
        : viewRules(std::make_unique<ConceptTableViewHelper>(project))
        , model(std::make_unique<ConceptTreeViewModel>(project->folderNode(), viewRules.get()))
        , proxy(nullptr, &xref)
    {
        proxy.setSourceModel(model.get());
    }

    // The order of these members matters: the model points to the rules, and the proxy to the
    // model and this index. Destruction runs in reverse, so each is gone before what it points to.
    FakeXrefCheck xref;
    std::unique_ptr<ConceptTreeViewSpec> viewRules;
    std::unique_ptr<ConceptTreeViewModel> model;
    ConceptSortFilterProxy proxy;
};

class ConceptSortFilterProxyTest : public ::testing::Test
{
protected:
    // The manager is a singleton that outlives a test, so what one project left in it would
    // otherwise reach the next.
    void SetUp() override { ChangeManager::instance()->reset(); }
};

} // namespace

TEST_F(ConceptSortFilterProxyTest, FilterCases)
{
    const std::vector<Text> none;
    // Each case describes one concept, one filter and the verdict. The lambda sets only the
    // options under test, the others keep their defaults, and omitted trailing members mean source
    // language "en" without embedded source texts.
    const struct {
        const char* name;
        std::vector<Text> texts;
        std::function<void(FilterOptions&)> filter;
        bool accepted;
        QString sourceLanguage = QStringLiteral("en");
        bool embedded = false;
        const char* id = "menu.ABC";
    } cases[] = {
        {"default", {{"en", "", "x"}}, [](FilterOptions&) {}, true},
        {"ID any case", {{"en", "", "x"}}, [](FilterOptions& f) { f.idText = QStringLiteral("abc"); }, true},
        {"ID with case",
         {{"en", "", "x"}},
         [](FilterOptions& f) {
             f.idText = QStringLiteral("abc");
             f.caseSensitive = 1;
         },
         false},
        {"ID is the full ID", {{"en", "", "x"}}, [](FilterOptions& f) { f.idText = QStringLiteral("u.A"); }, true},
        {"text any case", {{"de", "", "xABCx"}}, [](FilterOptions& f) { f.translationText = QStringLiteral("abc"); },
         true},
        {"text with case",
         {{"de", "", "xABCx"}},
         [](FilterOptions& f) {
             f.translationText = QStringLiteral("abc");
             f.caseSensitive = 1;
         },
         false},
        {"text in another language than asked",
         {{"en", "", "abc"}, {"de", "", "x"}},
         [](FilterOptions& f) {
             f.translationText = QStringLiteral("abc");
             // Scope 12 restricts the search to the language named beside it. The English text
             // contains "abc", but only the German "x" is examined.
             f.textScope = 12;
             f.textLanguage = QStringLiteral("de");
         },
         false},
        {"text in a plural form", {{"de", "one", "x"}, {"de", "other", "abc"}},
         [](FilterOptions& f) { f.translationText = QStringLiteral("abc"); }, true},
        {"no translations, text", none, [](FilterOptions& f) { f.translationText = QStringLiteral("a"); }, false},
        {"no translations, set in all", none, [](FilterOptions& f) { f.translationState = 0; }, true},
        {"no translations, set in one",
         none,
         [](FilterOptions& f) {
             // State 0 asks for set texts. Without languages nothing can meet "at least one", so
             // scope 11 rejects; the case above keeps the default scope and passes because no
             // language breaks the rule.
             f.translationState = 0;
             f.translationScope = 11;
         },
         false},
        {"no translations, approved in all", none, [](FilterOptions& f) { f.approvalState = 0; }, true},
        {"no translations, approved in one",
         none,
         [](FilterOptions& f) {
             f.approvalState = 0;
             f.approvalScope = 11;
         },
         false},
        {"no translations, review in all",
         none,
         [](FilterOptions& f) {
             f.needsReview = 1;
             // The scope must be given here because review defaults to "in one", while the
             // translation and approval states default to "in all". The next case leaves it out
             // and is rejected.
             f.needsReviewScope = 10;
         },
         true},
        {"no translations, review in one", none, [](FilterOptions& f) { f.needsReview = 1; }, false},
        {"equals source without a source language",
         {{"en", "", "a"}, {"de", "", "a"}},
         [](FilterOptions& f) { f.translationState = 2; },
         false, QString()},
        {"equals source", {{"en", "", "a"}, {"de", "", "a"}}, [](FilterOptions& f) { f.translationState = 2; }, true},
        {"equals source per plural form",
         {{"en", "one", "a"}, {"en", "other", "b"}, {"de", "one", "a"}, {"de", "other", "c"}},
         [](FilterOptions& f) { f.translationState = 2; },
         false},
        {"empty everywhere, each language has an empty plural form",
         {{"en", "one", ""}, {"en", "other", "x"}, {"de", "one", "y"}, {"de", "other", ""}},
         [](FilterOptions& f) { f.translationState = 1; },
         true},
        {"set everywhere fails on one empty plural form",
         {{"en", "", "x"}, {"de", "one", "y"}, {"de", "other", ""}},
         [](FilterOptions& f) { f.translationState = 0; },
         false},
        {"embedded: empty only in the source",
         {{"en", "", ""}, {"de", "", "x"}},
         [](FilterOptions& f) {
             // With embedded source texts the source language is left out of the check. Only the
             // German "x" remains, so no empty text is found.
             f.translationState = 1;
             f.translationScope = 11;
         },
         false, QStringLiteral("en"), true},
        {"embedded: empty source as the only language",
         {{"en", "", ""}},
         [](FilterOptions& f) {
             // Leaving out the source must not leave nothing to judge. As the only language,
             // English counts after all, and its empty text matches.
             f.translationState = 1;
             f.translationScope = 11;
         },
         true, QStringLiteral("en"), true},
        {"not embedded: empty source counts",
         {{"en", "", ""}, {"de", "", "x"}},
         [](FilterOptions& f) {
             f.translationState = 1;
             f.translationScope = 11;
         },
         true},
        {"missing language: set holds",
         {{"en", "", "x"}},
         [](FilterOptions& f) {
             // Only an empty text that exists can contradict "set", so a language without any
             // translation passes.
             f.translationState = 0;
             f.translationScope = 12;
             f.translationLanguage = QStringLiteral("fr");
         },
         true},
        {"missing language: equals source holds",
         {{"en", "", "x"}},
         [](FilterOptions& f) {
             f.translationState = 2;
             f.translationScope = 12;
             f.translationLanguage = QStringLiteral("fr");
         },
         true},
        {"missing language: empty fails",
         {{"en", "", "x"}},
         [](FilterOptions& f) {
             // "Empty" needs an empty text that exists. For a missing language "set" therefore
             // holds and "empty" fails, so neither can be computed by negating the other.
             f.translationState = 1;
             f.translationScope = 12;
             f.translationLanguage = QStringLiteral("fr");
         },
         false},
        {"missing language: approved fails",
         {{"en", "", "x", true}},
         [](FilterOptions& f) {
             // Approval is a flag on a translation. English carries it, but the scope looks at
             // French alone, where there is no translation to carry it.
             f.approvalState = 0;
             f.approvalScope = 12;
             f.approvalLanguage = QStringLiteral("fr");
         },
         false},
        {"missing language: review fails",
         {{"en", "", "x", false, true}},
         [](FilterOptions& f) {
             f.needsReview = 1;
             f.needsReviewScope = 12;
             f.needsReviewLanguage = QStringLiteral("fr");
         },
         false},
        {"approval reads the first translation of each language",
         {{"en", "", "x", true}, {"de", "one", "y", false}, {"de", "other", "z", true}},
         [](FilterOptions& f) { f.approvalState = 0; },
         false},
        {"unapproved in one language",
         {{"en", "", "x", true}, {"de", "one", "y", false}, {"de", "other", "z", true}},
         [](FilterOptions& f) {
             // German counts as unapproved because its first translation, "one", is; the approved
             // "other" does not change that. The same texts fail "approved in all" in the case
             // above.
             f.approvalState = 1;
             f.approvalScope = 11;
         },
         true},
        {"approval does not skip the source",
         {{"en", "", "x", false}, {"de", "", "y", true}},
         [](FilterOptions& f) { f.approvalState = 0; },
         false, QStringLiteral("en"), true},
        {"review skips the source",
         {{"en", "", "x", false, true}, {"de", "", "y", false, false}},
         [](FilterOptions& f) { f.needsReview = 1; },
         false},
        {"review in a translation",
         {{"en", "", "x"}, {"de", "", "y", false, true}},
         [](FilterOptions& f) { f.needsReview = 1; },
         true},
        {"review of the source alone",
         {{"en", "", "x", false, true}},
         [](FilterOptions& f) { f.needsReview = 1; },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so every case repeats the reset before building its
        // own project.
        ChangeManager::instance()->reset();
        IdTreeProject p;
        PackageNode* app = p.addPackage(QStringLiteral("app"));
        p.addPackage(QStringLiteral("lib"));
        FolderNode* menu = p.addFolder(app, QStringLiteral("menu"));
        // Creates the concept without any translation, so the case's texts are all it has and an
        // empty list really means none.
        auto* concept = addPathNode<ConceptNode>(menu, QStringLiteral("ABC"));
        addTexts(concept, c.texts);
        FlatProxy f(p.project);
        FilterOptions filter;
        c.filter(filter);
        f.proxy.setFilter(filter, c.sourceLanguage, c.embedded);
        // The project holds a single concept, so the row count is the verdict itself.
        EXPECT_EQ(f.proxy.rowCount(), c.accepted ? 1 : 0);
        EXPECT_EQ(f.xref.usageQuestions, 0);
    }
}

TEST_F(ConceptSortFilterProxyTest, FoldersPassEveryFilterAndSiblingsSortInDisplayOrder)
{
    IdTreeProject p;
    PackageNode* app = p.addPackage(QStringLiteral("app"));
    FolderNode* menu = p.addFolder(app, QStringLiteral("menu"));
    p.addConcept(menu, QStringLiteral("beta"));
    p.addConcept(menu, QStringLiteral("Gamma"));
    ConceptNode* alpha = p.addConcept(menu, QStringLiteral("alpha"));
    // Collation puts a symbol before the letters, code points put it after
    // them: in every locale.
    p.addConcept(menu, QStringLiteral("~tilde"));
    ConceptTreeViewSpec viewRules(p.project);
    ConceptTreeViewModel model(p.project->folderNode(), &viewRules);
    FakeXrefCheck xref;
    ConceptSortFilterProxy proxy(nullptr, &xref);
    proxy.setSourceModel(&model);
    proxy.sort(0, Qt::AscendingOrder);
    // The shown order is the user's collation, not the list's natural order.
    QStringList shownOrder = childNames(menu);
    // The expected order is computed with the collating comparison instead of being written out,
    // so it follows the locale the test runs in.
    std::sort(shownOrder.begin(), shownOrder.end(),
              [](const QString& left, const QString& right) { return stringLessThan(left, right, 1); });
    // If the list's natural order already matched the collation, a proxy that did not sort at all
    // would pass.
    ASSERT_NE(shownOrder, childNames(menu)) << "the case needs orders that differ";
    EXPECT_EQ(rowTexts(proxy, proxy.index(0, 0)), shownOrder);

    // A rename is sorted by its new text, not by what an earlier sort saw.
    alpha->nameProperty()->setValue(QStringLiteral("zeta"));
    proxy.sort(0, Qt::AscendingOrder);
    shownOrder = childNames(menu);
    std::sort(shownOrder.begin(), shownOrder.end(),
              [](const QString& left, const QString& right) { return stringLessThan(left, right, 1); });
    EXPECT_EQ(rowTexts(proxy, proxy.index(0, 0)), shownOrder);
    EXPECT_EQ(rowTexts(proxy, proxy.index(0, 0)).constLast(), QStringLiteral("zeta"));

    FilterOptions nothing;
    // None of the four concepts matches, yet the folder row stays with nothing below it: a folder
    // is kept without regard to what its children decide.
    nothing.idText = QStringLiteral("no such ID");
    proxy.setFilter(nothing, QStringLiteral("en"), false);
    EXPECT_EQ(rowTexts(proxy), QStringList({QStringLiteral("menu")}));
    EXPECT_EQ(proxy.rowCount(proxy.index(0, 0)), 0);
}

TEST_F(ConceptSortFilterProxyTest, UsageFilterAsksTheIndexLastAndWaitsForAScan)
{
    IdTreeProject p;
    PackageNode* app = p.addPackage(QStringLiteral("app"));
    ConceptNode* used = p.addConcept(app, QStringLiteral("used"));
    p.addConcept(app, QStringLiteral("unused"));
    FlatProxy f(p.project);
    f.xref.used.insert(used);

    f.proxy.setFilter(FilterOptions(), QStringLiteral("en"), false);
    EXPECT_EQ(f.proxy.rowCount(), 2);
    EXPECT_EQ(f.xref.usageQuestions + f.xref.stateQuestions, 0) << "the default filter never asks";

    FilterOptions usedFilter;
    usedFilter.xrefState = 0;
    f.proxy.setFilter(usedFilter, QStringLiteral("en"), false);
    EXPECT_EQ(rowTexts(f.proxy), QStringList({QStringLiteral("used")}));
    FilterOptions unusedFilter;
    unusedFilter.xrefState = 1;
    f.proxy.setFilter(unusedFilter, QStringLiteral("en"), false);
    EXPECT_EQ(rowTexts(f.proxy), QStringList({QStringLiteral("unused")}));

    FilterOptions rejectedBefore = usedFilter;
    rejectedBefore.idText = QStringLiteral("no such ID");
    f.xref.usageQuestions = 0;
    f.proxy.setFilter(rejectedBefore, QStringLiteral("en"), false);
    EXPECT_EQ(f.proxy.rowCount(), 0);
    EXPECT_EQ(f.xref.usageQuestions, 0) << "an earlier criterion decides first";

    // During a scan a usage criterion cannot be decided, so the proxy shows no rows and reports
    // that it is waiting.
    f.xref.state = XrefState::Scanning;
    f.proxy.setFilter(usedFilter, QStringLiteral("en"), false);
    EXPECT_TRUE(f.proxy.isWaitingForXrefScan());
    EXPECT_EQ(f.proxy.rowCount(), 0);
    f.xref.state = XrefState::Ready;
    // The index is ready now, but filtering again does not end the wait, and the rows stay hidden.
    // Whoever learns that the scan has finished must call setFilter() again.
    f.proxy.invalidate();
    EXPECT_TRUE(f.proxy.isWaitingForXrefScan()) << "sticky until the filter is set again";
    EXPECT_EQ(f.proxy.rowCount(), 0);
    // The options equal those already set, so an unchanged filter must not be skipped as a no-op.
    f.proxy.setFilter(usedFilter, QStringLiteral("en"), false);
    EXPECT_FALSE(f.proxy.isWaitingForXrefScan());
    EXPECT_EQ(f.proxy.rowCount(), 1);

    // The index is scanning again, which shows that the missing usage criterion ends the wait, not
    // the index state.
    f.xref.state = XrefState::Scanning;
    f.proxy.setFilter(FilterOptions(), QStringLiteral("en"), false);
    EXPECT_FALSE(f.proxy.isWaitingForXrefScan()) << "no usage criterion, nothing to wait for";
    EXPECT_EQ(f.proxy.filter().toVariant(), FilterOptions().toVariant());
}

namespace {

// Every row below the parent as "name/child/...", depth first in the shown order.
QStringList shownTree(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex(),
                      const QString& prefix = QString())
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const QString name = prefix + index.data().toString();
        rows << name;
        // The name with a slash becomes the next level's prefix, so alpha in menu yields "menu"
        // and then "menu/alpha". Full paths reveal a row under the wrong parent and keep equal
        // names in different folders apart.
        rows << shownTree(model, index, name + QLatin1Char('/'));
    }
    return rows;
}

} // namespace

// Two proxies live through all the changes, while a new pair is built after each one. Equal rows
// show that nothing kept from an earlier sort still influences the order.
TEST_F(ConceptSortFilterProxyTest, ASortAfterChangesOrdersAsAFreshProxyOrders)
{
    IdTreeProject p;
    PackageNode* app = p.addPackage(QStringLiteral("app"));
    FolderNode* menu = p.addFolder(app, QStringLiteral("menu"));
    FolderNode* counts = p.addFolder(app, QStringLiteral("items"));
    for (const char* name : {"beta", "Gamma", "alpha", "~tilde", "delta"})
        p.addConcept(menu, QString::fromLatin1(name));
    // Plural forms once the last name is a plural category too.
    for (const char* name : {"other", "one", "few", "mystery"})
        p.addConcept(counts, QString::fromLatin1(name));
    p.addConcept(app, QStringLiteral("title"));
    TreeManipulator manipulator(p.project);

    // Kept between the steps, as a view keeps its proxy and the proxy its keys.
    ConceptTreeViewSpec treeRules(p.project);
    ConceptTreeViewModel treeModel(p.project->folderNode(), &treeRules);
    FakeXrefCheck xref;
    ConceptSortFilterProxy tree(nullptr, &xref);
    tree.setSourceModel(&treeModel);
    tree.sort(0, Qt::AscendingOrder);
    FlatProxy flat(p.project);
    flat.proxy.sort(0, Qt::AscendingOrder);
    // Twelve is menu with five concepts, items with four, and title: 6 + 5 + 1. The only package
    // has no row of its own.
    ASSERT_EQ(shownTree(tree).size(), 12) << "the package's contents are the top rows";
    // "mystery" is no plural category, so the folder still counts as an ordinary one. The last
    // step depends on starting from here.
    ASSERT_FALSE(counts->isPluralizationFolderProperty()->value());

    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"a rename", [&] { menu->childConcept(QStringLiteral("beta"))->setName(QStringLiteral("zulu"), QString()); }},
        {"an added ID", [&] { p.addConcept(menu, QStringLiteral("Charlie")); }},
        {"a removed ID and another added",
         [&] {
             // One concept leaves and one arrives, so the number of rows ends as it was and gives
             // no hint that keys are out of date.
             manipulator.removeNode(menu->childConcept(QStringLiteral("alpha")), false);
             p.addConcept(menu, QStringLiteral("echo"));
         }},
        {"a folder renamed: its IDs stand elsewhere in the list",
         [&] {
             // In the tree a single row moves, from between items and title to the end. In the
             // flat list the full IDs of the folder's concepts change from "menu." to "zmenu.",
             // although their own names stay.
             ASSERT_FALSE(manipulator.rename({QStringLiteral("app"), QStringLiteral("menu")}, QStringLiteral("zmenu"))
                              .isError());
         }},
        {"plural forms in their own order",
         [&] { counts->childConcept(QStringLiteral("mystery"))->setName(QStringLiteral("zero"), QString()); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        tree.sort(0, Qt::AscendingOrder);
        flat.proxy.sort(0, Qt::AscendingOrder);

        ConceptTreeViewSpec freshRules(p.project);
        ConceptTreeViewModel freshModel(p.project->folderNode(), &freshRules);
        ConceptSortFilterProxy fresh(nullptr, &xref);
        fresh.setSourceModel(&freshModel);
        fresh.sort(0, Qt::AscendingOrder);
        EXPECT_EQ(shownTree(tree), shownTree(fresh));
        FlatProxy freshFlat(p.project);
        freshFlat.proxy.sort(0, Qt::AscendingOrder);
        EXPECT_EQ(shownTree(flat.proxy), shownTree(freshFlat.proxy));
    }
    // Written out, because the kept and the fresh proxy could agree on the same wrong order.
    EXPECT_EQ(rowTexts(tree), QStringList({QStringLiteral("items"), QStringLiteral("title"), QStringLiteral("zmenu")}));
    // With "mystery" renamed to "zero" the folder holds nothing but plural categories and is
    // ordered as such. By name the rows would be few, one, other, zero.
    EXPECT_EQ(rowTexts(tree, tree.index(0, 0)),
              QStringList({QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("few"),
                           QStringLiteral("other")}));
}

// The view prepares the first sort's keys and their order while the window
// repaints; the rows end as a proxy without them orders them, also after a
// rename among the prepared rows.
TEST_F(ConceptSortFilterProxyTest, APreparedTakeOrdersAsAPlainTake)
{
    IdTreeProject p;
    PackageNode* app = p.addPackage(QStringLiteral("app"));
    FolderNode* menu = p.addFolder(app, QStringLiteral("menu"));
    for (const char* name : {"item10", "item9", "Item2", "~x", "\xc3\xa4rger", "a", "B", "b2", "10", "9"})
        p.addConcept(menu, QString::fromUtf8(name));
    ConceptTreeViewSpec rules(p.project);
    ConceptTreeViewModel model(p.project->folderNode(), &rules);
    FakeXrefCheck xref;
    ConceptSortFilterProxy prepared(nullptr, &xref);
    prepared.sort(0, Qt::AscendingOrder);
    // Keys are prepared for one parent at a time, here the top rows and then menu's children. The
    // proxy has no source yet, so the model is passed in; it is attached afterwards, when the keys
    // are ready for the first sort.
    prepared.prepareSortKeys(&model, QModelIndex());
    prepared.prepareSortKeys(&model, model.index(0, 0));
    prepared.setSourceModel(&model);
    // Gets the same calls on the same model except for the preparation, so any difference in the
    // rows comes from the prepared keys.
    ConceptSortFilterProxy plain(nullptr, &xref);
    plain.sort(0, Qt::AscendingOrder);
    plain.setSourceModel(&model);
    ASSERT_EQ(shownTree(plain).size(), 11);
    EXPECT_EQ(shownTree(prepared), shownTree(plain));

    // The new name belongs among the item names, so the row has to move; a key still made from "a"
    // would hold it in its old place.
    menu->childConcept(QStringLiteral("a"))->setName(QStringLiteral("item95"), QString());
    prepared.sort(0, Qt::AscendingOrder);
    plain.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(shownTree(prepared), shownTree(plain));
}
