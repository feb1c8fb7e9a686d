/*
 * Checks three helpers used when a project is upgraded: merging a description into a concept's
 * comment, finding translations with ICU-formatted arguments, and storing the confirmation
 * callback. The first two tests run tables of cases against projects built in memory, the merge
 * test with a new project per case and the counting test with one project for all its cases. The
 * callback is state shared by the whole process, so its test starts from an unset callback and
 * unsets it again at the end.
 */
#include "project/ProjectUpgrades.h"

#include "project/PipelineTestSupport.h"

#include "property/GUndoStack.h"
#include "property/PropertyValues.h"

#include <gtest/gtest.h>

using namespace PipelineTestSupport;

TEST(ProjectUpgrades, IncomingCommentGoesInFrontOfTheOwnOne)
{
    const struct {
        const char* name;
        const char* own;
        const char* incoming;
        const char* merged;
    } cases[] = {
        {"both", "B", "A", "A\nB"},
        {"no own comment", "", "A", "A"},
        {"nothing incoming", "B", "", "B"},
        {"neither", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PipelineProject p(pipelineDefinition(QStringLiteral("arb"), false, false));
        auto* concept = ModelTestSupport::addPathNode<ConceptNode>(p.package(QStringLiteral("pkg")),
                                                                   QStringLiteral("id"));
        concept->commentProperty()->setValue(QString::fromUtf8(c.own));
        // Not empty, so the later check proves that the merge clears it. The old text appears in
        // no expected comment, because only the incoming argument is merged.
        concept->descriptionProperty()->setValue(QStringLiteral("old description"));

        mergeDescriptionIntoComment(concept, QString::fromUtf8(c.incoming));
        EXPECT_EQ(concept->comment(), QString::fromUtf8(c.merged));
        EXPECT_TRUE(concept->description().isEmpty());
        // The undo text is the same in all four cases, even where the comment stays as it was,
        // such as "B" with nothing incoming.
        EXPECT_EQ(p.project->undoStack()->undoText(), QStringLiteral("clear description"));
    }
}

TEST(ProjectUpgrades, IcuArgumentsAreCountedOncePerId)
{
    const struct {
        const char* name;
        QStringList primaryTexts;
        // Whether the concept is expected to count, once at most however many of its texts hold
        // ICU arguments.
        bool counts;
    } cases[] = {
        {"plural", {"{count, plural, one {# item} other {# items}}"}, true},
        {"two plural forms of one ID", {"{n, plural, one {#} other {#}}", "{n, plural, one {#} other {#}}"}, true},
        {"select with blanks", {"{ gender ,  select , male {he} other {they}}"}, true},
        {"number", {"Total: {sum, number, ::currency/EUR}"}, true},
        {"date and time", {"On {d, date, short} at {d, time, short}"}, true},
        {"plain placeholder", {"Hello {name}"}, false},
        {"unknown kind", {"{count, foo, x}"}, false},
        {"no text", {""}, false},
    };
    PipelineProject p(pipelineDefinition(QStringLiteral("flat"), false, false),
                      {QStringLiteral("en"), QStringLiteral("de")});
    p.project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
    PackageNode* package = p.package(QStringLiteral("pkg"));
    int expected = 0;
    for (const auto& c : cases) {
        auto* concept = ModelTestSupport::addPathNode<ConceptNode>(package, QString::fromUtf8(c.name));
        // A second text goes under the "other" variant of the same concept, so "two plural forms
        // of one ID" adds two translations but only one to the expected count.
        for (int i = 0; i < c.primaryTexts.size(); ++i) {
            ModelTestSupport::addTranslation(concept, QStringLiteral("en"),
                                             i == 0 ? QString() : QStringLiteral("other"), c.primaryTexts.at(i));
        }
        // Only the primary language counts when there is one.
        ModelTestSupport::addTranslation(concept, QStringLiteral("de"), QString(),
                                         QStringLiteral("{n, plural, other {#}}"));
        expected += c.counts ? 1 : 0;
    }
    // Five of the eight cases count here.
    EXPECT_EQ(countIcuFormattedTranslations(p.project), expected);
    EXPECT_EQ(icuFormattedTranslations(p.project).size(), expected);
    // Every concept yields an entry, even the one whose text is empty. Several texts of one
    // concept are joined with a space, and the German text is not among them.
    EXPECT_EQ(collectTranslationTexts(p.project).size(), int(std::size(cases)));
    EXPECT_TRUE(collectTranslationTexts(p.project).contains(
        QStringLiteral("{n, plural, one {#} other {#}} {n, plural, one {#} other {#}}")));

    // Without a primary language every translation counts, so the German
    // plural makes every ID count.
    p.project->primaryLanguageProperty()->setValue(QString());
    EXPECT_EQ(countIcuFormattedTranslations(p.project), int(std::size(cases)));
}

TEST(ProjectUpgrades, ConfirmationCallbackIsProcessWide)
{
    EXPECT_FALSE(upgradeConfirmationCallback());
    QString asked;
    setUpgradeConfirmationCallback([&asked](const QString& message) {
        asked = message;
        return true;
    });
    ASSERT_TRUE(upgradeConfirmationCallback());
    EXPECT_TRUE(upgradeConfirmationCallback()(QStringLiteral("go?")));
    EXPECT_EQ(asked, QStringLiteral("go?"));
    // An empty function unsets the callback. The lambda holds a reference to the local variable,
    // so it must not stay registered after this test returns.
    setUpgradeConfirmationCallback({});
    EXPECT_FALSE(upgradeConfirmationCallback());
}
