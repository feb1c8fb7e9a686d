/*
 * Tests the SimilarPhrases service on small project trees: which IDs it reports, when it refuses a
 * search, and how it reacts to edits while a search is under way. A Tree builds the project, the
 * service gets it through setProject, and a QSignalSpy collects the similarPhrasesFound answers,
 * which arrive through the event loop. Tests that need a search to be still pending hold a
 * PoolBlocker, make their requests or edits, and then let the pool go. Afterwards settle() drains
 * pool and events, so that an exact signal count also rules out surplus answers.
 */
#include "services/translation/SimilarPhrases.h"

#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"
#include "property/GUndoStack.h"
#include "services/translation/PoolBlocker.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace ModelTestSupport;

namespace {

// Lets every search end and every answer arrive, so that a test can tell
// that no further search was started.
void settle()
{
    // The pool is drained first, so that whatever its tasks post is already queued when the events
    // are processed. The second pass takes up events posted during the first.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Checks the count before waiting, since answers may already be in. The five seconds apply to each
// further signal, not to the whole wait. More answers than asked for also return true, so callers
// check the exact count after settle().
bool waitForAnswers(QSignalSpy& spy, int count)
{
    while (spy.count() < count) {
        if (!spy.wait(5000))
            return false;
    }
    return true;
}

QStringList names(const QList<ConceptNode*>& concepts)
{
    QStringList result;
    for (const ConceptNode* concept : concepts)
        result << concept->name();
    return result;
}

// Reads the names out of the node pointers the signal carried, so i must be below spy.count() and
// the reported nodes must still exist.
QStringList answerAt(const QSignalSpy& spy, int i)
{
    return names(spy.at(i).at(0).value<QList<ConceptNode*>>());
}

// A project with primary language "en" and the package "pkg"; concepts get an
// "en" text and a "de" text.
struct Tree
{
    explicit Tree(const QString& primary = QStringLiteral("en"))
        : project(makeProject())
    {
        project->primaryLanguageProperty()->setValue(primary);
        package = addNode<PackageNode>(project->folderNode(), QStringLiteral("pkg"));
    }

    // The ID gets its texts before it enters the tree, as from a paste.
    ConceptNode* add(const QString& name, const QString& en, FolderNode* folder = nullptr)
    {
        auto* concept = new ConceptNode(project.get());
        concept->nameProperty()->setValue(name);
        // The German text is the same for each ID added here and comes before the English one. The
        // service must therefore pick a translation by language, not by position, and with "de" as
        // primary language these IDs are all twins.
        addTranslation(concept, QStringLiteral("de"), QString(), QStringLiteral("Übersetzung"));
        addTranslation(concept, QStringLiteral("en"), QString(), en);
        (folder ? folder : package)->children()->add(static_cast<Property*>(concept));
        return concept;
    }

    // Holds the tree that package points into, so whoever replaces the project and goes on using
    // package must replace both.
    ProjectPtr project;
    PackageNode* package = nullptr;
};

// Searches and waits for the answer.
std::optional<QStringList> answer(SimilarPhrases& service, ConceptNode* concept)
{
    // The spy has to exist before the search starts. It takes the next signal, whichever search
    // sent it, so no earlier search may still be running. A refused search and a timeout both give
    // nullopt, which differs from an answer with an empty list.
    QSignalSpy spy(&service, &SimilarPhrases::similarPhrasesFound);
    if (!service.search(concept) || !spy.wait(5000))
        return std::nullopt;
    return answerAt(spy, 0);
}

} // namespace

TEST(SimilarPhrases, FindsSimilarIdsBestFirstButNeverTheSearchedOne)
{
    Tree tree;
    ConceptNode* a = tree.add(QStringLiteral("a"), QStringLiteral("Open file"));
    ConceptNode* b = tree.add(QStringLiteral("b"), QStringLiteral("Open file"));
    tree.add(QStringLiteral("c"), QStringLiteral("Close window"));
    tree.add(QStringLiteral("d"), QStringLiteral("open files"));
    SimilarPhrases service;
    service.setProject(tree.project);

    // b has the same text and scores 1; "open files" has one character more and scores (1 + 9/10 +
    // 1) / 3 = 0.97. "Close window" stays below the threshold.
    EXPECT_EQ(answer(service, a), (QStringList{QStringLiteral("b"), QStringLiteral("d")}));
    EXPECT_EQ(answer(service, b), (QStringList{QStringLiteral("a"), QStringLiteral("d")}));
    // The service only reads the project.
    EXPECT_EQ(tree.project->undoStack()->count(), 0);
    EXPECT_EQ(a->translations(QStringLiteral("en")).at(0)->text(), QStringLiteral("Open file"));
}

TEST(SimilarPhrases, SearchesNothingWithoutProjectOrPrimaryLanguage)
{
    Tree tree{QString()};
    ConceptNode* a = tree.add(QStringLiteral("a"), QStringLiteral("Open file"));
    tree.add(QStringLiteral("b"), QStringLiteral("Open file"));
    SimilarPhrases service;
    QSignalSpy spy(&service, &SimilarPhrases::similarPhrasesFound);
    // No project is set yet, so even a valid ID is refused; after setProject the empty primary
    // language is the reason. A refused search must not emit a signal either, as the count below
    // shows.
    EXPECT_FALSE(service.search(a));
    EXPECT_FALSE(service.search(nullptr));
    service.setProject(tree.project);
    EXPECT_FALSE(service.search(a));
    settle();
    EXPECT_EQ(spy.count(), 0);

    // The empty primary language is watched too: choosing one builds the index.
    tree.project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
    EXPECT_EQ(answer(service, a), QStringList{QStringLiteral("b")});
    tree.project->primaryLanguageProperty()->setValue(QStringLiteral("de"));
    // Tree::add gave a and b the same German text too, so the twin stays the same under the new
    // language.
    EXPECT_EQ(answer(service, a), (QStringList{QStringLiteral("b")}));
    service.setProject(ProjectPtr());
    EXPECT_FALSE(service.search(a));
}

TEST(SimilarPhrases, OnlyTheLastRequestMadeDuringASearchRuns)
{
    Tree tree;
    ConceptNode* a = tree.add(QStringLiteral("a"), QStringLiteral("alpha one"));
    tree.add(QStringLiteral("a2"), QStringLiteral("alpha one"));
    ConceptNode* b = tree.add(QStringLiteral("b"), QStringLiteral("bravo two"));
    tree.add(QStringLiteral("b2"), QStringLiteral("bravo two"));
    ConceptNode* c = tree.add(QStringLiteral("c"), QStringLiteral("charlie three"));
    tree.add(QStringLiteral("c2"), QStringLiteral("charlie three"));
    SimilarPhrases service;
    service.setProject(tree.project);
    QSignalSpy spy(&service, &SimilarPhrases::similarPhrasesFound);
    {
        // All three requests must be made before release(), or a's search could end early and b's
        // would run as well.
        PoolBlocker blocker;
        EXPECT_TRUE(service.search(a));
        // Accepted, yet never answered: the request for c takes its place in the single waiting
        // slot. That leaves two answers, one for a and one for c.
        EXPECT_TRUE(service.search(b));
        EXPECT_TRUE(service.search(c));
        blocker.release();
        ASSERT_TRUE(waitForAnswers(spy, 2));
    }
    settle();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(answerAt(spy, 0), QStringList{QStringLiteral("a2")});
    EXPECT_EQ(answerAt(spy, 1), QStringList{QStringLiteral("c2")});
}

TEST(SimilarPhrases, FollowsTextEditsOfThePrimaryLanguage)
{
    Tree tree;
    ConceptNode* a = tree.add(QStringLiteral("a"), QStringLiteral("Open file"));
    tree.add(QStringLiteral("b"), QStringLiteral("Open file"));
    ConceptNode* c = tree.add(QStringLiteral("c"), QStringLiteral("Close window"));
    SimilarPhrases service;
    service.setProject(tree.project);
    ASSERT_EQ(answer(service, a), QStringList{QStringLiteral("b")});
    QSignalSpy spy(&service, &SimilarPhrases::similarPhrasesFound);

    // Another language, or another ID's text, starts nothing.
    a->translations(QStringLiteral("de")).at(0)->setText(QStringLiteral("Datei öffnen"), QString());
    // This edit must still reach the index, although it starts no search. The next answer ranks c
    // first only because its new text is known by then.
    c->translations(QStringLiteral("en")).at(0)->setText(QStringLiteral("Open a file"), QString());
    settle();
    EXPECT_EQ(spy.count(), 0);

    // The searched ID's own text searches again, the edited index included.
    a->translations(QStringLiteral("en")).at(0)->setText(QStringLiteral("Open a file"), QString());
    ASSERT_TRUE(spy.wait(5000));
    // a and c now both read "Open a file" and score 1, while "Open file" scores (1 + 9/11 + 1) / 3
    // = 0.94.
    EXPECT_EQ(answerAt(spy, 0), (QStringList{QStringLiteral("c"), QStringLiteral("b")}));

    // Typing while that search runs queues one more.
    {
        PoolBlocker blocker;
        ASSERT_TRUE(service.search(a));
        // Of these two edits only the second is answered, as the later request replaces the
        // waiting one.
        a->translations(QStringLiteral("en")).at(0)->setText(QStringLiteral("Open fil"), QString());
        a->translations(QStringLiteral("en")).at(0)->setText(QStringLiteral("Open file"), QString());
        blocker.release();
        ASSERT_TRUE(waitForAnswers(spy, 3));
    }
    settle();
    ASSERT_EQ(spy.count(), 3);
    // The running search answers for the text a had when it was requested, "Open a file". Unlike a
    // change of the tree, a text edit does not empty its answer.
    EXPECT_EQ(answerAt(spy, 1), (QStringList{QStringLiteral("c"), QStringLiteral("b")}));
    EXPECT_EQ(answerAt(spy, 2), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
}

TEST(SimilarPhrases, ATreeChangeDuringASearchEmptiesItsAnswerAndRebuilds)
{
    const struct
    {
        const char* name;
        std::function<void(Tree&)> change;
        // What a new search for a finds after the change. Without a value the project was replaced
        // or lost its primary language, and no further search is made.
        std::optional<QStringList> afterwards;
    } cases[] = {
        {"add", [](Tree& t) { t.add(QStringLiteral("new"), QStringLiteral("Open file")); },
         QStringList{QStringLiteral("b"), QStringLiteral("new")}},
        {"remove",
         [](Tree& t) { t.package->children()->remove(t.package->childNode(QStringLiteral("b")), QStringLiteral("remove node")); },
         QStringList{}},
        {"move",
         [](Tree& t) {
             auto* folder = addNode<FolderNode>(t.package, QStringLiteral("sub"));
             // The shared pointer keeps b alive between leaving the package and entering the
             // folder.
             const QSharedPointer<Property> b = t.package->children()->sharedAt(1);
             t.package->children()->remove(1);
             folder->children()->add(b);
             // Lies one level deeper, so the rebuilt index must include nested folders. The extra
             // character lowers its score to 0.97, behind b with 1.
             t.add(QStringLiteral("deep"), QStringLiteral("Open file!"), folder);
         },
         QStringList{QStringLiteral("b"), QStringLiteral("deep")}},
        {"replace project", [](Tree& t) { t.project = Tree().project; }, std::nullopt},
        {"empty primary language", [](Tree& t) { t.project->primaryLanguageProperty()->setValue(QString()); },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree;
        ConceptNode* a = tree.add(QStringLiteral("a"), QStringLiteral("Open file"));
        tree.add(QStringLiteral("b"), QStringLiteral("Open file"));
        SimilarPhrases service;
        service.setProject(tree.project);
        QSignalSpy spy(&service, &SimilarPhrases::similarPhrasesFound);
        {
            PoolBlocker blocker;
            ASSERT_TRUE(service.search(a));
            // The change comes while a's search is pending, so its result belongs to a tree that
            // no longer exists in that form. The service still answers, so that a caller waiting
            // for the signal is not left hanging, but with an empty list.
            c.change(tree);
            if (!c.afterwards)
                service.setProject(tree.project);
            blocker.release();
            ASSERT_TRUE(spy.wait(5000));
        }
        settle();
        // Exactly one signal: the service does not repeat the search by itself after the rebuild.
        // The caller has to ask again, as the next step does.
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(answerAt(spy, 0), QStringList());
        if (c.afterwards) {
            EXPECT_EQ(answer(service, a), *c.afterwards);
        }
    }
}

TEST(SimilarPhrases, AWaitingIdThatLeftTheTreeIsNeverSearched)
{
    const struct
    {
        const char* name;
        // Takes b out of the service's tree and deletes it.
        std::function<void(Tree&, SimilarPhrases&)> dropB;
    } cases[] = {
        {"removed and the undo stack cleared",
         [](Tree& t, SimilarPhrases&) {
             t.package->children()->remove(t.package->childNode(QStringLiteral("b")), QStringLiteral("remove node"));
             // Clearing the stack drops the command that could bring b back, so a pointer to b
             // kept by the service would now dangle.
             t.project->undoStack()->clear();
         }},
        {"project replaced",
         [](Tree& t, SimilarPhrases& service) {
             Tree other;
             other.add(QStringLiteral("x"), QStringLiteral("Open file"));
             // The new project must outlive the local tree, so t takes a share of it. Its package
             // moves along, because the old pointer belongs to the replaced project.
             t.project = other.project;
             t.package = other.package;
             service.setProject(other.project);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree;
        ConceptNode* a = tree.add(QStringLiteral("a"), QStringLiteral("Open file"));
        ConceptNode* b = tree.add(QStringLiteral("b"), QStringLiteral("Open file"));
        SimilarPhrases service;
        service.setProject(tree.project);
        QSignalSpy spy(&service, &SimilarPhrases::similarPhrasesFound);
        {
            PoolBlocker blocker;
            ASSERT_TRUE(service.search(a));
            // b waits behind a's search. If the service still started it after b is gone, a second
            // signal would arrive or a deleted node would be read.
            ASSERT_TRUE(service.search(b));
            c.dropB(tree, service);
            blocker.release();
            ASSERT_TRUE(spy.wait(5000));
        }
        settle();
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(answerAt(spy, 0), QStringList());
    }
}

// Two empty plural forms join to "|", which is not an empty text, so such an ID can be searched
// and finds its like. A single empty text is refused.
TEST(SimilarPhrases, PluralFormsJoinTheirTextsWithABar)
{
    Tree tree;
    auto* single = addNode<ConceptNode>(tree.package, QStringLiteral("single"));
    addTranslation(single, QStringLiteral("en"), QString(), QString());
    ConceptNode* plurals[2];
    for (int i = 0; i < 2; ++i) {
        plurals[i] = addNode<ConceptNode>(tree.package, QStringLiteral("plural%1").arg(i));
        addTranslation(plurals[i], QStringLiteral("en"), QStringLiteral("one"), QString());
        addTranslation(plurals[i], QStringLiteral("en"), QStringLiteral("other"), QString());
    }
    auto* filled = addNode<ConceptNode>(tree.package, QStringLiteral("filled"));
    addTranslation(filled, QStringLiteral("en"), QStringLiteral("one"), QStringLiteral("one file"));
    addTranslation(filled, QStringLiteral("en"), QStringLiteral("other"), QStringLiteral("%1 files"));
    tree.add(QStringLiteral("near"), QStringLiteral("one file|%1 file"));
    SimilarPhrases service;
    service.setProject(tree.project);

    EXPECT_FALSE(service.search(single));
    EXPECT_EQ(answer(service, plurals[0]), QStringList{QStringLiteral("plural1")});
    // "one file|%1 files" against "one file|%1 file" differs by one byte: (16/17 + 1 + 1) / 3 =
    // 0.98. The bare "|" of the other two IDs lies outside the matching window and scores 0.
    EXPECT_EQ(answer(service, filled), QStringList{QStringLiteral("near")});
    // Editing one plural form updates the joined phrase.
    plurals[1]->translations(QStringLiteral("en")).at(0)->setText(QStringLiteral("one file"), QString());
    plurals[1]->translations(QStringLiteral("en")).at(1)->setText(QStringLiteral("%1 file"), QString());
    // After both edits plural1 reads exactly like near and scores 1, so near comes before filled.
    EXPECT_EQ(answer(service, plurals[1]), (QStringList{QStringLiteral("near"), QStringLiteral("filled")}));
}

TEST(SimilarPhrases, OddTextsStillFindTheirTwin)
{
    const struct
    {
        const char* name;
        QString text;
    } cases[] = {
        {"lone surrogates", QStringLiteral("x") + QChar(0xDC00) + QStringLiteral("y") + QChar(0xD800)},
        {"control characters", QStringLiteral("\x01\x02\ttab\r\n") + QChar(0)},
        {"100000 characters", QString(100000, QChar(u'ß'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree;
        ConceptNode* first = tree.add(QStringLiteral("first"), c.text);
        tree.add(QStringLiteral("twin"), c.text);
        tree.add(QStringLiteral("other"), QStringLiteral("unrelated"));
        SimilarPhrases service;
        service.setProject(tree.project);
        EXPECT_EQ(answer(service, first), QStringList{QStringLiteral("twin")});
        // Whatever conversion the search needs must work on a copy; the stored text keeps its lone
        // surrogates and control characters.
        EXPECT_EQ(first->translations(QStringLiteral("en")).at(0)->text(), c.text);
    }
}

TEST(SimilarPhrases, DestructionDuringASearchDropsItsResult)
{
    Tree tree;
    ConceptNode* a = tree.add(QStringLiteral("a"), QStringLiteral("Open file"));
    tree.add(QStringLiteral("b"), QStringLiteral("Open file"));
    {
        PoolBlocker blocker;
        // Held by pointer so that the service can be destroyed while its search is still pending.
        auto service = std::make_unique<SimilarPhrases>();
        service->setProject(tree.project);
        ASSERT_TRUE(service->search(a));
        service.reset();
        // The project outlives the service here; its edits must reach nobody.
        a->translations(QStringLiteral("en")).at(0)->setText(QStringLiteral("Close"), QString());
    }
    // Lets the orphaned search end and delivers what it may have posted, with the service already
    // gone. The blocker has to free the pool on leaving its scope, as release() is not called here
    // and this would wait forever.
    settle();
    // Dropping the project last shows that nothing left over from the service still reaches into
    // it.
    tree.project.reset();
}
