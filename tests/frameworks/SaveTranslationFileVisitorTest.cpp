/*
 * Checks which texts go into the translation file of a language and in what order. The fixture
 * builds a small project with one package, text() fills it with concepts and translations, and
 * entries() runs collectTranslationFileEntries and turns the result into short strings to compare.
 * Order and filter depend on the project's editor configuration and primary language, which the
 * tests change between calls on the same data.
 */
#include "frameworks/SaveTranslationFileVisitor.h"

#include "model/EditorConfiguration.h"
#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"

#include <gtest/gtest.h>

using namespace ModelTestSupport;

namespace {

// Sort id of a text that was not read from a file. Being the largest int, it places such texts
// behind those with a real position.
constexpr int s_notFromFile = 2147483647;

class TranslationFileEntries : public ::testing::Test
{
protected:
    // The format definition declares "_plural" as an explicit plural suffix, which the test on
    // empty texts needs for its concept a_plural.
    TranslationFileEntries()
        : project(makeProject(definition(QStringLiteral("json"), QStringLiteral(R"("uses-explicit-plural-suffixes": ["_plural"])"))))
        , package(addPathNode<PackageNode>(project->folderNode(), QStringLiteral("main")))
    {
        project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
    }

    // Adds the text to the concept of that name, made when missing.
    Translation* text(const QString& name, const QString& language, const QString& value, int sortId = s_notFromFile,
                      const QString& pluralForm = QString())
    {
        // Looking the concept up first lets repeated calls with one name add languages and plural
        // forms to the same concept.
        ConceptNode* concept = package->childConcept(name);
        if (!concept)
            concept = addPathNode<ConceptNode>(package, name);
        Translation* translation = addTranslation(concept, language, pluralForm, value);
        translation->setSortId(sortId);
        return translation;
    }

    // "name" or "name:pluralForm" per entry.
    QStringList entries(const QString& language) const
    {
        QStringList result;
        const QList<TranslationFileEntry> list = collectTranslationFileEntries(package, project, language);
        for (const TranslationFileEntry& entry : list) {
            QString shown = entry.conceptNode->name();
            if (!entry.translation->pluralForm().isEmpty())
                shown += QLatin1Char(':') + entry.translation->pluralForm();
            result << shown;
        }
        return result;
    }

    // The tests use 1 to follow the primary language's file and 2 to keep the file's own order;
    // without a call, tree order applies.
    void setOrder(int order) { project->editorConfiguration()->setTranslationOrder(order); }

    // Declared before package, whose initialiser adds a node below this project's folder node.
    ProjectPtr project;
    PackageNode* package;
};

} // namespace

TEST_F(TranslationFileEntries, EmptyTextsFollowSaveEmptySetting)
{
    text(QStringLiteral("a"), QStringLiteral("en"), QString());
    text(QStringLiteral("a"), QStringLiteral("de"), QString());
    text(QStringLiteral("a_plural"), QStringLiteral("en"), QString());
    text(QStringLiteral("a_plural"), QStringLiteral("de"), QStringLiteral("P"));
    text(QStringLiteral("b"), QStringLiteral("en"), QStringLiteral("B"));
    text(QStringLiteral("b"), QStringLiteral("de"), QStringLiteral("B"));

    EXPECT_EQ(entries(QStringLiteral("de")), QStringList({QStringLiteral("a"), QStringLiteral("a_plural"), QStringLiteral("b")}));

    // With empty texts switched off, "a" leaves the German list because its text there is empty,
    // while a_plural stays with "P".
    project->editorConfiguration()->saveEmptyTranslationsProperty()->setValue(false);
    EXPECT_EQ(entries(QStringLiteral("de")), QStringList({QStringLiteral("a_plural"), QStringLiteral("b")}));
    // In the primary language an empty "a" is still kept, but an empty a_plural is not: its name
    // ends in the plural suffix.
    EXPECT_EQ(entries(QStringLiteral("en")), QStringList({QStringLiteral("a"), QStringLiteral("b")}));

    // Without a primary language the setting has no effect, and the empty "a" is back in the
    // German list.
    project->primaryLanguageProperty()->setValue(QString());
    EXPECT_EQ(entries(QStringLiteral("de")), QStringList({QStringLiteral("a"), QStringLiteral("a_plural"), QStringLiteral("b")}));
}

// Each plural form is an entry of its own. The English form added between the two German ones
// doesn't show up or disturb their order.
TEST_F(TranslationFileEntries, PluralFormsAreEntriesInListOrder)
{
    text(QStringLiteral("n"), QStringLiteral("de"), QStringLiteral("eins"), s_notFromFile, QStringLiteral("one"));
    text(QStringLiteral("n"), QStringLiteral("en"), QStringLiteral("one"), s_notFromFile, QStringLiteral("one"));
    text(QStringLiteral("n"), QStringLiteral("de"), QStringLiteral("viele"), s_notFromFile, QStringLiteral("other"));
    EXPECT_EQ(entries(QStringLiteral("de")), QStringList({QStringLiteral("n:one"), QStringLiteral("n:other")}));
}

TEST_F(TranslationFileEntries, KeepOriginalPutsTextsFromNoFileLastInTreeOrder)
{
    text(QStringLiteral("a"), QStringLiteral("de"), QStringLiteral("A"), 5);
    text(QStringLiteral("b"), QStringLiteral("de"), QStringLiteral("B"));
    text(QStringLiteral("c"), QStringLiteral("de"), QStringLiteral("C"), 1);
    text(QStringLiteral("d"), QStringLiteral("de"), QStringLiteral("D"));

    EXPECT_EQ(entries(QStringLiteral("de")),
              QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    // Now the sort ids count: c has 1 and a has 5. The texts b and d share the largest id, and
    // that tie leaves them in tree order.
    setOrder(2);
    EXPECT_EQ(entries(QStringLiteral("de")),
              QStringList({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")}));
}

// German entries are sorted by the English positions: b has 1, c falls back to its own 2, and a
// has 3. The German ids of a and b, 0 and 9, would give a, c, b instead.
TEST_F(TranslationFileEntries, PrimaryLanguageOrderFollowsThePrimaryFile)
{
    text(QStringLiteral("a"), QStringLiteral("en"), QStringLiteral("A"), 3);
    text(QStringLiteral("a"), QStringLiteral("de"), QStringLiteral("A"), 0);
    text(QStringLiteral("b"), QStringLiteral("en"), QStringLiteral("B"), 1);
    text(QStringLiteral("b"), QStringLiteral("de"), QStringLiteral("B"), 9);
    // No primary text: its own position counts.
    text(QStringLiteral("c"), QStringLiteral("de"), QStringLiteral("C"), 2);
    setOrder(1);
    EXPECT_EQ(entries(QStringLiteral("de")), QStringList({QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
    // The primary file keeps its own order.
    EXPECT_EQ(entries(QStringLiteral("en")), QStringList({QStringLiteral("b"), QStringLiteral("a")}));
}
