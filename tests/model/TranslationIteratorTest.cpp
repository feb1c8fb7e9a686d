/*
 * Checks the walk over the translations of chosen concepts in chosen languages. Setting the nodes
 * and the languages produces a flat list ordered by concept, then language, then plural form, and
 * the iterator keeps an index into it that wraps at both ends. The tests follow that index when
 * either selection is replaced, including replacement by an equal one. A small fixture supplies
 * two concepts with differing languages.
 */
#include "model/TranslationIterator.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/Project.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

using namespace ModelTestSupport;

namespace {

// Two concepts: first has de, en and pl with the plural forms one and other;
// second has en only.
struct Selection {
    Selection()
        : project(makeProject())
        , folder(project.data())
    {
        first = addNode<ConceptNode>(&folder, QStringLiteral("first"));
        second = addNode<ConceptNode>(&folder, QStringLiteral("second"));
        firstDe = addTranslation(first, QStringLiteral("de"), QString(), QStringLiteral("de"));
        firstEn = addTranslation(first, QStringLiteral("en"), QString(), QStringLiteral("en"));
        // Polish has two entries that differ in plural form, so a single language can take up two
        // stops of the walk.
        firstOne = addTranslation(first, QStringLiteral("pl"), QStringLiteral("one"), QStringLiteral("one"));
        firstOther = addTranslation(first, QStringLiteral("pl"), QStringLiteral("other"), QStringLiteral("other"));
        secondEn = addTranslation(second, QStringLiteral("en"), QString(), QStringLiteral("en2"));
    }

    ProjectPtr project;
    // Declared after project because its constructor needs it. Members are destroyed in reverse
    // order, so the folder also goes before its project.
    FolderNode folder;
    ConceptNode* first;
    ConceptNode* second;
    Translation* firstDe;
    Translation* firstEn;
    Translation* firstOne;
    Translation* firstOther;
    Translation* secondEn;
};

// Takes count() steps and calls next() after the last entry as well, so the iterator ends up where
// it started. The iterator is passed by reference because callers check that position afterwards.
QStringList walk(TranslationIterator& iterator)
{
    QStringList seen;
    for (int i = 0; i < iterator.count(); ++i) {
        seen << iterator.currentConcept()->name() + QLatin1Char('/') + iterator.currentTranslation()->text();
        iterator.next();
    }
    return seen;
}

} // namespace

// Without nodes and languages there is nothing to point at: moving reports false and a search
// reports -1.
TEST(TranslationIterator, FreshIteratorHasNoPosition)
{
    TranslationIterator iterator;
    EXPECT_EQ(iterator.currentConcept(), nullptr);
    EXPECT_EQ(iterator.currentTranslation(), nullptr);
    EXPECT_FALSE(iterator.next());
    EXPECT_FALSE(iterator.previous());
    EXPECT_EQ(iterator.setCurrentTranslation(nullptr), -1);
}

TEST(TranslationIterator, ConceptThenLanguageThenPluralFormWithWrapAround)
{
    Selection s;
    TranslationIterator iterator;
    iterator.setNodes({s.first, s.second});
    // The order given here decides, not the order in which the translations were added. No concept
    // has "fr", so it adds no stop and the list has four entries.
    iterator.setLanguages({QStringLiteral("pl"), QStringLiteral("en"), QStringLiteral("fr")});
    EXPECT_EQ(walk(iterator),
              (QStringList{QStringLiteral("first/one"), QStringLiteral("first/other"), QStringLiteral("first/en"),
                           QStringLiteral("second/en2")}));
    EXPECT_EQ(iterator.currentIndex(), 0) << "a full round returns to the start";
    EXPECT_TRUE(iterator.previous());
    EXPECT_EQ(iterator.currentTranslation(), s.secondEn) << "back from the first is the last";
    EXPECT_TRUE(iterator.previous());
    EXPECT_EQ(iterator.currentTranslation(), s.firstEn);

    iterator.setNodes({s.second, s.first});
    iterator.setLanguages({QStringLiteral("en")});
    // The list is now "en2", "en", so two steps forward lead back to the first entry.
    ASSERT_EQ(iterator.count(), 2);
    EXPECT_TRUE(iterator.next());
    EXPECT_TRUE(iterator.next());
    EXPECT_EQ(iterator.currentTranslation(), s.secondEn);

    // An equal node list keeps the position; another one restarts.
    iterator.next();
    iterator.setNodes({s.second, s.first});
    EXPECT_EQ(iterator.currentIndex(), 1);
    iterator.setNodes({s.first});
    EXPECT_EQ(iterator.currentIndex(), 0);
}

TEST(TranslationIterator, LanguageChangesKeepTheCurrentTranslationWhileListed)
{
    Selection s;
    TranslationIterator iterator;
    iterator.setNodes({s.first});
    iterator.setLanguages({QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("pl")});
    // The list is de, en, pl one, pl other, which puts the English text at index 1.
    EXPECT_EQ(iterator.setCurrentTranslation(s.firstEn), 1);

    // An unchanged list returns 0 although the index is 1, so 0 must not be read as the new
    // position without checking for a change.
    EXPECT_EQ(iterator.setLanguages({QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("pl")}), 0)
        << "an equal list changes nothing";
    EXPECT_EQ(iterator.currentTranslation(), s.firstEn);
    // The list becomes pl one, pl other, en. The current translation moves from index 1 to 2 and
    // the call returns its new place.
    EXPECT_EQ(iterator.setLanguages({QStringLiteral("pl"), QStringLiteral("en")}), 2);
    EXPECT_EQ(iterator.currentTranslation(), s.firstEn);
    // The current translation is no longer listed: the call returns -1 and the position falls back
    // to the start.
    EXPECT_EQ(iterator.setLanguages({QStringLiteral("pl"), QStringLiteral("de")}), -1);
    EXPECT_EQ(iterator.currentIndex(), 0);

    EXPECT_EQ(iterator.setCurrentTranslation(s.firstOther), 1);
    // A translation outside the list is refused with -1, and the position stays where it was.
    EXPECT_EQ(iterator.setCurrentTranslation(s.secondEn), -1);
    EXPECT_EQ(iterator.currentTranslation(), s.firstOther);
}
