/*
 * Checks single translations and the way a concept node stores, finds, falls back on, joins and
 * splits them. The tests build a project with makeProject, hang nodes and translations on it with
 * the shared helpers, then call the model's setters. Setters that take an undo text report to the
 * project's undo stack, so its count and step texts show whether a call changed something and
 * under which name. An empty plural form marks the base translation of a language, and many
 * expectations below turn on that.
 */
#include "model/ConceptNode.h"
#include "model/Project.h"
#include "model/Translation.h"

#include "ModelTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ModelTestSupport;

TEST(Translation, StartsEmptyUnapprovedWithoutPosition)
{
    const ProjectPtr project = makeProject();
    const Translation translation(project.data());
    // An item that was never given a position reports the largest signed 32-bit integer, so a
    // position such as the 4 set further down is a smaller number.
    EXPECT_EQ(translation.sortId(), 2147483647);
    EXPECT_FALSE(translation.isApproved());
    EXPECT_FALSE(translation.isSourceChanged());
    EXPECT_TRUE(translation.language().isEmpty());
    EXPECT_TRUE(translation.text().isEmpty());
    EXPECT_TRUE(translation.pluralForm().isEmpty());
}

TEST(Translation, ApprovalBelongsToTheBaseTranslationOnly)
{
    const ProjectPtr project = makeProject();
    ConceptNode* concept = addNode<ConceptNode>(project->folderNode(), QStringLiteral("files"));
    Translation* base = addTranslation(concept, QStringLiteral("pl"), QString(), QStringLiteral("pliki"));
    Translation* one = addTranslation(concept, QStringLiteral("pl"), QStringLiteral("one"), QStringLiteral("plik"));
    QUndoStack* stack = project->undoStack();

    // A translation with a plural form ignores the request entirely: the flag stays false and no
    // step reaches the stack, so the user never gets an undo entry that does nothing.
    one->setApproved(true, QStringLiteral("approve"));
    EXPECT_FALSE(one->isApproved());
    EXPECT_EQ(stack->count(), 0);

    base->setApproved(true, QStringLiteral("approve"));
    EXPECT_TRUE(base->isApproved());
    // This has to be an ASSERT, because the next line reads step 0 and must not run on an empty
    // stack.
    ASSERT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->text(0), QStringLiteral("approve"));
    base->setApproved(true, QStringLiteral("approve"));
    EXPECT_EQ(stack->count(), 1); // unchanged value
    // Never merged: two calls, two steps.
    base->setApproved(false, QStringLiteral("unapprove"));
    EXPECT_EQ(stack->count(), 2);
    // The flag went false, true, false in two steps. The first undo takes back the unapproval and
    // gives true, the second takes back the approval and gives false.
    stack->undo();
    EXPECT_TRUE(base->isApproved());
    stack->undo();
    EXPECT_FALSE(base->isApproved());
}

TEST(Translation, UndoTextsOfTheSetters)
{
    const ProjectPtr project = makeProject();
    Translation translation(project.data());
    QUndoStack* stack = project->undoStack();
    // The lambdas capture the one translation by reference and run only when the loop calls them.
    // Their edits therefore add up on the same object, which is what the value checks after the
    // loop rely on.
    struct Case {
        const char* name;
        std::function<void()> edit;
        QString undoText;
    } cases[] = {
        {"empty text gives the default", [&] { translation.setText(QStringLiteral("x"), QString()); },
         QStringLiteral("change translation")},
        {"given text", [&] { translation.setSourceChanged(true, QStringLiteral("pre-translate")); },
         QStringLiteral("pre-translate")},
        {"sort id", [&] { translation.setSortId(4); }, QStringLiteral("update translation item position")},
        {"language", [&] { translation.setLanguage(QStringLiteral("de"), QStringLiteral("set language")); },
         QStringLiteral("set language")},
        {"plural form", [&] { translation.setPluralForm(QStringLiteral("one"), QStringLiteral("set form")); },
         QStringLiteral("set form")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count before the edit is also the index of the step the edit will push. In the third
        // case two steps exist already, so the new text is read at index 2.
        const int before = stack->count();
        c.edit();
        ASSERT_EQ(stack->count(), before + 1);
        EXPECT_EQ(stack->text(before), c.undoText);
    }
    EXPECT_EQ(translation.text(), QStringLiteral("x"));
    EXPECT_EQ(translation.sortId(), 4);
    EXPECT_TRUE(translation.isSourceChanged());

    // Typing merges into one step.
    Translation typed(project.data());
    // The count is taken again because the loop has left its own steps on the stack. The merge is
    // measured on a fresh translation, so the first letter still opens a step of its own.
    const int before = stack->count();
    typed.setText(QStringLiteral("H"), QString());
    typed.setText(QStringLiteral("Ha"), QString());
    typed.setText(QStringLiteral("Hal"), QString());
    EXPECT_EQ(stack->count(), before + 1);
    // One undo goes from "Hal" straight back to the empty text, not to "Ha", because the merged
    // step keeps the value from before the first letter.
    stack->undo();
    EXPECT_TRUE(typed.text().isEmpty());
}

TEST(Translation, LanguagesSortByCodeUnit)
{
    const ProjectPtr project = makeProject();
    // Case is significant: "EN" sorts before "de" because E is code unit 69 and d is 100. A prefix
    // such as "de" precedes "de-AT", and equal languages are not less than each other, as a strict
    // order requires.
    struct Case {
        const char* left;
        const char* right;
        bool less;
    } cases[] = {
        {"de", "en", true}, {"EN", "de", true}, {"en", "de", false}, {"de", "de", false}, {"de", "de-AT", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " " + c.right);
        Translation left(project.data());
        Translation right(project.data());
        left.languageProperty()->setValue(QString::fromUtf8(c.left));
        right.languageProperty()->setValue(QString::fromUtf8(c.right));
        // Comparing with another item and comparing with its key must give the same answer. A list
        // sorted by one and searched by the other would otherwise miss entries.
        EXPECT_EQ(left.lessThan(&right), c.less);
        EXPECT_EQ(left.keyLessThan(right.key()), c.less);
    }
}

TEST(ConceptNode, TranslationsKeepBaseBeforePluralForms)
{
    const ProjectPtr project = makeProject();
    ConceptNode* concept = addNode<ConceptNode>(project->folderNode(), QStringLiteral("files"));
    // The languages go in mixed, so "EN" and "en" have to be moved ahead of "pl", while the three
    // "pl" entries come out together as base, one, other.
    addTranslation(concept, QStringLiteral("pl"), QString(), QStringLiteral("pl base"));
    addTranslation(concept, QStringLiteral("en"), QString(), QStringLiteral("en base"));
    addTranslation(concept, QStringLiteral("pl"), QStringLiteral("one"), QStringLiteral("pl one"));
    addTranslation(concept, QStringLiteral("EN"), QString(), QStringLiteral("EN base"));
    addTranslation(concept, QStringLiteral("pl"), QStringLiteral("other"), QStringLiteral("pl other"));

    QStringList all;
    for (int i = 0; i < concept->translationsProperty()->count(); ++i)
        all << concept->translationsProperty()->at(i)->text();
    EXPECT_EQ(all, (QStringList{QStringLiteral("EN base"), QStringLiteral("en base"), QStringLiteral("pl base"),
                                QStringLiteral("pl one"), QStringLiteral("pl other")}));
    // Each language is listed once, although "pl" has three entries, and "EN" and "en" count as
    // two languages.
    EXPECT_EQ(concept->translationLanguages(),
              (QStringList{QStringLiteral("EN"), QStringLiteral("en"), QStringLiteral("pl")}));
    EXPECT_EQ(texts(concept->translations(QStringLiteral("pl"))),
              (QStringList{QStringLiteral("pl base"), QStringLiteral("pl one"), QStringLiteral("pl other")}));
    EXPECT_TRUE(concept->translations(QStringLiteral("de")).isEmpty());

    ASSERT_NE(concept->translation(QStringLiteral("pl"), QStringLiteral("one")), nullptr);
    EXPECT_EQ(concept->translation(QStringLiteral("pl"), QStringLiteral("one"))->text(), QStringLiteral("pl one"));
    // The lookup by form is exact and returns null for a form that is absent; only translationText
    // falls back to another text. The language is matched by case too, so "PL" finds nothing.
    EXPECT_EQ(concept->translation(QStringLiteral("pl"), QStringLiteral("few")), nullptr);
    EXPECT_EQ(concept->translation(QStringLiteral("PL"), QString()), nullptr);
}

TEST(ConceptNode, TranslationTextFallsBackWithinTheLanguage)
{
    const ProjectPtr project = makeProject();
    ConceptNode* concept = addNode<ConceptNode>(project->folderNode(), QStringLiteral("files"));
    addTranslation(concept, QStringLiteral("de"), QString(), QStringLiteral("Dateien"));
    addTranslation(concept, QStringLiteral("pl"), QString(), QStringLiteral("pliki"));
    addTranslation(concept, QStringLiteral("pl"), QStringLiteral("one"), QStringLiteral("plik"));
    addTranslation(concept, QStringLiteral("pl"), QStringLiteral("other"), QStringLiteral("plikow"));

    // An exact form wins. Without one, "few" in "pl" takes the "one" text "plik" rather than the
    // base "pliki", while "de" has only its base to offer. A language without translations gives
    // an empty text and never borrows from another one.
    struct Case {
        const char* pluralForm;
        const char* language;
        const char* expected;
    } cases[] = {
        {"few", "pl", "plik"},        {"", "pl", "pliki"},      {"other", "pl", "plikow"},
        {"one", "pl", "plik"},        {"few", "de", "Dateien"}, {"", "de", "Dateien"},
        {"one", "fr", ""},            {"", "", ""}, // no primary language
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pluralForm) + "/" + c.language);
        EXPECT_EQ(concept->translationText(QString::fromUtf8(c.pluralForm), QString::fromUtf8(c.language)),
                  QString::fromUtf8(c.expected));
    }

    // An empty language means the primary language, so the same kind of call that gave an empty
    // text above now answers like an explicit "pl".
    project->primaryLanguageProperty()->setValue(QStringLiteral("pl"));
    EXPECT_EQ(concept->translationText(QStringLiteral("few"), QString()), QStringLiteral("plik"));
    EXPECT_EQ(concept->translationText(QString(), QString()), QStringLiteral("pliki"));
}

TEST(ConceptNode, GettextJoinsPluralTextsAndSplitsThemBack)
{
    const ProjectPtr project = makeProject(definition(QStringLiteral("gettext")));
    ConceptNode* concept = addNode<ConceptNode>(project->folderNode(), QStringLiteral("files"));
    Translation* first = addTranslation(concept, QStringLiteral("pl"), QString(), QStringLiteral("a|b"));
    Translation* second = addTranslation(concept, QStringLiteral("pl"), QStringLiteral("one"), QStringLiteral("c\\"));
    const QList<Translation*> two{first, second};

    const QString joined = concept->joinTranslationTexts(two);
    // Parts are joined with a bar between spaces. A bar inside a text gets a backslash in front,
    // and a backslash is doubled, so that a text holding a backslash before a bar can still be
    // told from an escaped bar.
    EXPECT_EQ(joined, QStringLiteral("a\\|b | c\\\\"));
    // Both texts are cleared first, so the values compared below can come only from splitting the
    // joined string.
    first->textProperty()->setValue(QString());
    second->textProperty()->setValue(QString());
    concept->setJoinedTranslationTexts(joined, two, QStringLiteral("import"));
    EXPECT_EQ(texts(two), (QStringList{QStringLiteral("a|b"), QStringLiteral("c\\")}));

    struct Case {
        const char* name;
        QString joined;
        QStringList expected;
    } cases[] = {
        {"two parts for three change two", QStringLiteral("x | y"),
         {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("keep")}},
        {"empty parts are kept", QStringLiteral(" | y | "), {QString(), QStringLiteral("y"), QString()}},
        {"extra parts are dropped", QStringLiteral("p | q | r | s"),
         {QStringLiteral("p"), QStringLiteral("q"), QStringLiteral("r")}},
        {"escaped separator stays inside", QStringLiteral("1 \\| 2 | \\\\ | 3"),
         {QStringLiteral("1 | 2"), QStringLiteral("\\"), QStringLiteral("3")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new concept for each case makes all three texts start as "keep", which shows which of
        // them the split left alone.
        ConceptNode three(project.data());
        QList<Translation*> translations;
        for (const char* form : {"", "one", "other"})
            translations << addTranslation(&three, QStringLiteral("pl"), QString::fromUtf8(form), QStringLiteral("keep"));
        three.setJoinedTranslationTexts(c.joined, translations, QStringLiteral("import"));
        EXPECT_EQ(texts(translations), c.expected);
    }
    // Joining an empty list gives an empty string, so callers need no check of their own.
    EXPECT_TRUE(concept->joinTranslationTexts({}).isEmpty());
}

TEST(ConceptNode, OtherFrameworksUseTheFirstTextAsItIs)
{
    // The framework name is compared by case: "Gettext" behaves like any other framework here. The
    // empty name stands for a project made from an empty definition string.
    for (const QString& name : {QStringLiteral("i18next"), QStringLiteral("Gettext"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        const ProjectPtr project = makeProject(name.isEmpty() ? QString() : definition(name));
        ConceptNode* concept = addNode<ConceptNode>(project->folderNode(), QStringLiteral("files"));
        Translation* first = addTranslation(concept, QStringLiteral("en"), QString(), QStringLiteral("a|b"));
        Translation* second = addTranslation(concept, QStringLiteral("en"), QStringLiteral("one"), QStringLiteral("c"));
        EXPECT_EQ(concept->joinTranslationTexts({first, second}), QStringLiteral("a|b"));
        EXPECT_TRUE(concept->joinTranslationTexts({}).isEmpty());

        QUndoStack* stack = project->undoStack();
        // The string is stored unsplit and unescaped in the first translation, and the second
        // keeps "c". The single step counted below also shows that the helpers which built the
        // tree recorded none.
        concept->setJoinedTranslationTexts(QStringLiteral("x | y\\|"), {first, second}, QStringLiteral("import"));
        EXPECT_EQ(first->text(), QStringLiteral("x | y\\|"));
        EXPECT_EQ(second->text(), QStringLiteral("c"));
        ASSERT_EQ(stack->count(), 1);
        EXPECT_EQ(stack->text(0), QStringLiteral("import"));
        // With no translation to write to, the call does nothing and must not push an empty step.
        concept->setJoinedTranslationTexts(QStringLiteral("z"), {}, QStringLiteral("import"));
        EXPECT_EQ(stack->count(), 1);
    }
}

TEST(ConceptNode, DescriptionCommentAndDisplayName)
{
    const ProjectPtr project = makeProject();
    ConceptNode* concept = addNode<ConceptNode>(project->folderNode(), QStringLiteral("title"));
    QUndoStack* stack = project->undoStack();
    concept->setDescription(QStringLiteral("Window title"), QStringLiteral("set description"));
    concept->setComment(QStringLiteral("short"), QStringLiteral("set comment"));
    EXPECT_EQ(concept->description(), QStringLiteral("Window title"));
    EXPECT_EQ(concept->comment(), QStringLiteral("short"));
    ASSERT_EQ(stack->count(), 2);
    EXPECT_EQ(stack->text(1), QStringLiteral("set comment"));

    // With no display name set, the concept shows its name and follows it through renaming and
    // undo.
    EXPECT_EQ(concept->displayName(), QStringLiteral("title"));
    concept->setName(QStringLiteral("heading"), QStringLiteral("rename id"));
    EXPECT_EQ(concept->displayName(), QStringLiteral("heading"));
    // The rename is the latest of three steps, so one undo restores "title" without touching the
    // description or the comment.
    stack->undo();
    EXPECT_EQ(concept->displayName(), QStringLiteral("title"));
}
