/*
 * Checks how consistency check results are collected and turned into a plain text report. The
 * first test covers the list alone: grouping by ID, the order of IDs and languages, and the cost
 * line. The others build a small project in memory, create results with the fixture's result()
 * helper and compare the report text character by character. A single result renders one block,
 * looking up reference and current text in the project; the list adds the header with languages
 * and warning and joins the blocks.
 */
#include "services/consistency/ConsistencyCheckResultList.h"

#include "model/ConceptNode.h"
#include "model/PackageNode.h"
#include "property/PropertyValues.h"

#include "model/ModelTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace ModelTestSupport;

// Builds a result without a plural form and with a fixed explanation, for the test that needs no
// project.
ConsistencyCheckResult change(const char* id, const char* language, const char* text)
{
    return ConsistencyCheckResult(QString::fromLatin1(id), QString::fromLatin1(language), QString(),
                                  QString::fromLatin1(text), QStringLiteral("why"));
}

TEST(ConsistencyCheckResultList, GroupsByIdInAdditionOrderAndSortsIdsByCodeUnit)
{
    // IDs and languages follow different rules. IDs are sorted by code unit: "B" (0x42), "a"
    // (0x61), "b" (0x62). Languages keep the order of their first appearance, so "de" stays before
    // "DE", and the two count as different because case matters.
    ConsistencyCheckResultList list(0, QString());
    list.add(change("b", "de", "first"));
    list.add(change("B", "DE", "upper"));
    list.add(change("a", "de", "only"));
    list.add(change("b", "de", "second"));

    EXPECT_EQ(list.translationIds(), (QStringList{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(list.languages(), (QStringList{QStringLiteral("de"), QStringLiteral("DE")}));
    const QList<ConsistencyCheckResult> b = list.results(QStringLiteral("b"));
    // The two results of "b" were added with "B" and "a" in between, yet come back together in the
    // order of addition.
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b.at(0).text(), QStringLiteral("first"));
    EXPECT_EQ(b.at(1).text(), QStringLiteral("second"));
    EXPECT_TRUE(list.results(QStringLiteral("missing")).isEmpty());
    EXPECT_EQ(list.count(), 3);
    // The amount matches the 0 given to the constructor and has nothing to do with the three
    // results.
    EXPECT_EQ(list.costText(), QStringLiteral("Incurred costs: 0 translation credits"));

    const ConsistencyCheckResultList empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.count(), 0);
}

// Package "app" in en-US (primary) and de-DE: "greet" in both, "files"
// with the forms one and other in both, "solo" in English only.
class ConsistencyCheckReport : public ::testing::Test
{
protected:
    // The order goes from the outside in: languages, the primary language, the package, then
    // concepts with their translations. The tests rely on the exact texts, so changing one here
    // means changing the expected blocks.
    ConsistencyCheckReport()
        : project(makeProject(definition(QStringLiteral("test"))))
    {
        for (const char* code : {"en-US", "de-DE"})
            addLanguage(project.data(), QString::fromLatin1(code));
        project->primaryLanguageProperty()->setValue(QStringLiteral("en-US"));
        // A package takes two steps, an entry among the translation packages and a node below the
        // folder node. TwoPackagesShowThePackagePart repeats the same pair for "lib".
        addTranslationPackage(project.data(), QStringLiteral("app"));
        package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
        greet = addPathNode<ConceptNode>(package, QStringLiteral("greet"));
        addTranslation(greet, QStringLiteral("en-US"), QString(), QStringLiteral("Hello"));
        addTranslation(greet, QStringLiteral("de-DE"), QString(), QStringLiteral("Hallo"));
        auto* files = addPathNode<ConceptNode>(package, QStringLiteral("files"));
        addTranslation(files, QStringLiteral("en-US"), QStringLiteral("one"), QStringLiteral("1 file"));
        addTranslation(files, QStringLiteral("en-US"), QStringLiteral("other"), QStringLiteral("%n files"));
        addTranslation(files, QStringLiteral("de-DE"), QStringLiteral("one"), QStringLiteral("1 Datei"));
        // The spelling "Datein" is needed: the plural form case expects it as the current text
        // next to the proposed "Dateien", so mixing up the two lines would show.
        addTranslation(files, QStringLiteral("de-DE"), QStringLiteral("other"), QStringLiteral("%n Datein"));
        auto* solo = addPathNode<ConceptNode>(package, QStringLiteral("solo"));
        addTranslation(solo, QStringLiteral("en-US"), QString(), QStringLiteral("Alone"));
    }

    // The argument order differs from the constructor's: language moves from second place to the
    // end, where it defaults to de-DE. An empty plural form stands for a translation without
    // forms.
    static ConsistencyCheckResult result(const char* id, const char* pluralForm, const char* text,
                                         const char* explanation, const char* language = "de-DE")
    {
        return ConsistencyCheckResult(QString::fromUtf8(id), QString::fromLatin1(language),
                                      QString::fromLatin1(pluralForm), QString::fromUtf8(text),
                                      QString::fromUtf8(explanation));
    }

    // The project has to stay alive while the two raw pointers below are used, as they point to
    // nodes of its tree.
    ProjectPtr project;
    PackageNode* package = nullptr;
    // Kept so that findConceptNode() can be checked for returning this very node and not just one
    // with an equal name.
    ConceptNode* greet = nullptr;
};

} // namespace

TEST_F(ConsistencyCheckReport, OneResultGivesTheHeaderAndItsBlock)
{
    // The cost of 3 must not show up in the report.
    ConsistencyCheckResultList list(3, QString());
    list.add(result("app:greet", "", "Hallo!", "punctuation"));
    // With a single package the ID is shown without its "app:" part. The labels are padded with
    // blanks to 17 characters before the tab, so the values line up; the blanks are part of the
    // compared text.
    EXPECT_EQ(list.toReportText(project), QStringLiteral("en-US -> de-DE\n\n"
                                                         "Translation ID:  \tgreet\n"
                                                         "Reference text:  \t\"Hello\"\n"
                                                         "Translation text:\t\"Hallo\"\n"
                                                         "Proposed change: \t\"Hallo!\"\n"
                                                         "Explanation:     \tpunctuation\n"));
}

TEST_F(ConsistencyCheckReport, BlocksShowFormsAndWhatCannotBeFound)
{
    struct Case
    {
        const char* name;
        ConsistencyCheckResult result;
        // Whatever cannot be looked up is shown as "<not found>". For the form "few" the reference
        // falls back to the form other, "%n files", while the current text is missing. If no
        // concept matches, as for "app:gone", the ID is printed in full, because there is no node
        // to take a shorter name from.
        QString block;
    } const cases[] = {
        {"plural form", result("app:files", "other", "%n Dateien", "typo"),
         QStringLiteral("Translation ID:  \tfiles (other)\nReference text:  \t\"%n files\"\n"
                        "Translation text:\t\"%n Datein\"\nProposed change: \t\"%n Dateien\"\n"
                        "Explanation:     \ttypo\n")},
        // The reference falls back as the editor's does; the current text
        // must match language and form exactly.
        {"unknown form", result("app:files", "few", "x", "y"),
         QStringLiteral("Translation ID:  \tfiles (few)\nReference text:  \t\"%n files\"\n"
                        "Translation text:\t\"<not found>\"\nProposed change: \t\"x\"\nExplanation:     \ty\n")},
        {"no translation in the language", result("app:solo", "", "Allein", "missing"),
         QStringLiteral("Translation ID:  \tsolo\nReference text:  \t\"Alone\"\n"
                        "Translation text:\t\"<not found>\"\nProposed change: \t\"Allein\"\n"
                        "Explanation:     \tmissing\n")},
        {"deleted ID", result("app:gone", "one", "x", "y"),
         QStringLiteral("Translation ID:  \tapp:gone (one)\nReference text:  \t\"<not found>\"\n"
                        "Translation text:\t\"<not found>\"\nProposed change: \t\"x\"\nExplanation:     \ty\n")},
        {"ID naming a package", result("app", "", "x", "y"),
         QStringLiteral("Translation ID:  \tapp\nReference text:  \t\"<not found>\"\n"
                        "Translation text:\t\"<not found>\"\nProposed change: \t\"x\"\nExplanation:     \ty\n")},
        {"quotes and line feeds stay", result("app:greet", "", "Sag \"Hallo\"\nzweimal", "a \"b\"\nc"),
         QStringLiteral("Translation ID:  \tgreet\nReference text:  \t\"Hello\"\nTranslation text:\t\"Hallo\"\n"
                        "Proposed change: \t\"Sag \"Hallo\"\nzweimal\"\nExplanation:     \ta \"b\"\nc\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A single result renders only its block, without a header, so the reference language is
        // passed in here; the list's report gets just the project.
        EXPECT_EQ(c.result.toReportText(project, QStringLiteral("en-US")), c.block);
    }
    EXPECT_EQ(findConceptNode(QStringLiteral("app:greet"), project), greet);
    // The ID "app" does exist, but as a package, so a search for concepts must return null; an
    // empty ID does the same.
    EXPECT_EQ(findConceptNode(QStringLiteral("app"), project), nullptr);
    EXPECT_EQ(findConceptNode(QString(), project), nullptr);
}

TEST_F(ConsistencyCheckReport, ListsSortedBlocksUnderTheFirstLanguageWithTheWarning)
{
    struct Case
    {
        const char* name;
        QString warning;
        QList<ConsistencyCheckResult> results;
        QString report;
    };
    // A template for two results of the same ID: %1 takes the proposed text and %2 the
    // explanation.
    const QString greetBlock = QStringLiteral("Translation ID:  \tgreet\nReference text:  \t\"Hello\"\n"
                                              "Translation text:\t\"Hallo\"\nProposed change: \t\"%1\"\n"
                                              "Explanation:     \t%2\n");
    // The project has no French, so the current text is missing although the concept and its
    // reference are found.
    const QString frBlock = QStringLiteral("Translation ID:  \tgreet\nReference text:  \t\"Hello\"\n"
                                           "Translation text:\t\"<not found>\"\nProposed change: \t\"Salut\"\n"
                                           "Explanation:     \tfr\n");
    // The header names only de-DE, the language added first, even with a French block below it.
    // Blocks are separated by one empty line. In the last case "app:Zeta" was added second but
    // comes first, since "Z" (0x5A) sorts before "g" (0x67). An empty list yields a single line
    // with no line feed, followed by the warning if there is one.
    const Case cases[] = {
        {"empty", QString(), {}, QStringLiteral("<empty>")},
        {"empty with a warning", QStringLiteral("w"), {}, QStringLiteral("<empty> (warning: 'w')")},
        {"two of one ID keep their order, the header the first language", QStringLiteral("partial"),
         {result("app:greet", "", "Hallo!", "1"), result("app:greet", "", "Salut", "fr", "fr"),
          result("app:greet", "", "Hallo?", "2")},
         QStringLiteral("en-US -> de-DE (warning: 'partial')\n\n") + greetBlock.arg(QStringLiteral("Hallo!"), QStringLiteral("1"))
             + QLatin1Char('\n') + frBlock + QLatin1Char('\n')
             + greetBlock.arg(QStringLiteral("Hallo?"), QStringLiteral("2"))},
        {"IDs sorted by code unit", QString(),
         {result("app:greet", "", "Hallo!", "1"), result("app:Zeta", "", "z", "z")},
         QStringLiteral("en-US -> de-DE\n\n")
             + QStringLiteral("Translation ID:  \tapp:Zeta\nReference text:  \t\"<not found>\"\n"
                              "Translation text:\t\"<not found>\"\nProposed change: \t\"z\"\nExplanation:     \tz\n")
             + QLatin1Char('\n') + greetBlock.arg(QStringLiteral("Hallo!"), QStringLiteral("1"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsistencyCheckResultList list(1, c.warning);
        // The order of adding matters: it decides the header language and the order of blocks that
        // share an ID.
        for (const ConsistencyCheckResult& r : c.results)
            list.add(r);
        EXPECT_EQ(list.toReportText(project), c.report);
    }
}

// With a second package the report names IDs with their package.
TEST_F(ConsistencyCheckReport, TwoPackagesShowThePackagePart)
{
    // The second package has no concepts; its existence alone makes the bare name "greet"
    // insufficient.
    addTranslationPackage(project.data(), QStringLiteral("lib"));
    addPathNode<PackageNode>(project->folderNode(), QStringLiteral("lib"));
    const QString block = result("app:greet", "", "Hallo!", "p").toReportText(project, QStringLiteral("en-US"));
    // Only the first line is checked, as the rest of the block does not depend on the number of
    // packages.
    EXPECT_TRUE(block.startsWith(QStringLiteral("Translation ID:  \tapp:greet\n"))) << block.toStdString();
}
