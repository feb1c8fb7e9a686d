/*
 * Checks the language entries of a project: the sorted list of plain languages and the custom
 * languages kept in the editor configuration. The custom language tests first fill the list
 * through a helper that leaves the undo stack alone, then change fields and watch either the undo
 * macros or the notices an observer gets.
 */
#include "model/EditorConfiguration.h"
#include "model/Language.h"
#include "property/GenericUndoCommandBase.h"
#include "property/PropertyValues.h"

#include "ModelTestSupport.h"
#include "support/QtPrinters.h"

#include <QUndoCommand>

#include <gtest/gtest.h>

using namespace ModelTestSupport;

namespace {

// Fills in name and code before adding to the list, so an observer of the list hears one change
// for the whole language. None of this lands on the undo stack.
CustomLanguage* addCustomLanguage(Project* project, CustomLanguageList* list, const QString& name,
                                  const QString& code)
{
    auto* language = new CustomLanguage(project);
    language->nameProperty()->setValue(name);
    language->codeProperty()->setValue(code);
    list->add(static_cast<Property*>(language));
    return language;
}

// The texts of the commands inside the macro on top of the stack, bulk
// markers left out.
QStringList macroChildTexts(const QUndoStack* stack)
{
    QStringList texts;
    // Takes the command pushed last, whether or not it has been undone. The stack must not be
    // empty: for index -1 QUndoStack returns null, and the loop would dereference it.
    const QUndoCommand* macro = stack->command(stack->count() - 1);
    for (int i = 0; i < macro->childCount(); ++i) {
        if (dynamic_cast<const GenericUndoCommandBase*>(macro->child(i)))
            texts << macro->child(i)->text();
    }
    return texts;
}

} // namespace

// Codes are told apart by letter case, so "De" and "de" are two entries and looking up "DE" finds
// neither.
TEST(Language, KeyedByCodeInTheProjectsSortedList)
{
    const ProjectPtr project = makeProject();
    for (const char* code : {"fr", "de", "de-CH", "De"})
        addLanguage(project.data(), QString::fromUtf8(code));
    QStringList codes;
    for (int i = 0; i < project->languages()->count(); ++i)
        codes << project->languages()->at(i)->code();
    // The insertion order was fr, de, de-CH, De; the upper-case D sorts ahead of its lower-case
    // twin.
    EXPECT_EQ(codes, (QStringList{QStringLiteral("De"), QStringLiteral("de"), QStringLiteral("de-CH"),
                                  QStringLiteral("fr")}));
    EXPECT_EQ(project->language(QStringLiteral("de"))->code(), QStringLiteral("de"));
    EXPECT_EQ(project->language(QStringLiteral("DE")), nullptr);
    EXPECT_EQ(Language(project.data()).names(), QStringList{QStringLiteral("code")});
}

// An update compares every field with its current value and records a command only for those that
// differ, all inside one macro, so a single undo takes back the whole edit.
TEST(CustomLanguage, UpdateSetsOnlyChangedFieldsInOneMacro)
{
    const ProjectPtr project = makeProject();
    CustomLanguageList& list = *project->editorConfiguration()->customLanguages();
    CustomLanguage* language = addCustomLanguage(project.data(), &list, QStringLiteral("Klingon"), QStringLiteral("tlh"));
    language->codeForSpellcheckerProperty()->setValue(QStringLiteral("tlh_KL"));
    EXPECT_EQ(language->names(), (QStringList{QStringLiteral("name"), QStringLiteral("code"),
                                              QStringLiteral("code_for_spellchecker"),
                                              QStringLiteral("code_for_machine_translation")}));
    QUndoStack* stack = project->undoStack();

    // Only the code differs here: tlh becomes x-tlh, while the other three arguments repeat what
    // the language already holds.
    language->update(QStringLiteral("Klingon"), QStringLiteral("x-tlh"), QStringLiteral("tlh_KL"), QString());
    ASSERT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->text(0), QStringLiteral("Update user-defined language"));
    EXPECT_EQ(macroChildTexts(stack), QStringList{QStringLiteral("change language code")});
    EXPECT_EQ(language->code(), QStringLiteral("x-tlh"));

    language->update(QStringLiteral("tlhIngan"), QStringLiteral("x-tlh"), QStringLiteral("tlh"), QStringLiteral("mt"));
    // The code is passed unchanged this time and so is missing between the name and the
    // spellchecker entry.
    EXPECT_EQ(macroChildTexts(stack),
              (QStringList{QStringLiteral("change language name"), QStringLiteral("change spellchecker language"),
                           QStringLiteral("change machine translation language")}));
    EXPECT_EQ(language->codeForMachineTranslation(), QStringLiteral("mt"));

    // Unchanged values still leave their (empty) macro.
    language->update(language->name(), language->code(), language->codeForSpellchecker(),
                     language->codeForMachineTranslation());
    EXPECT_EQ(stack->count(), 3);
    EXPECT_TRUE(macroChildTexts(stack).isEmpty());

    // Three undos match the three macros: the empty one, the one with three changes, and the one
    // that changed the code.
    stack->undo();
    stack->undo();
    stack->undo();
    EXPECT_EQ(language->code(), QStringLiteral("tlh"));
    EXPECT_EQ(language->name(), QStringLiteral("Klingon"));
}

// Only the properties that were in the list at the time of the call are observed, and only name
// and code among them.
TEST(CustomLanguage, ObserversHearNamesAndCodesOnly)
{
    const ProjectPtr project = makeProject();
    CustomLanguageList& list = *project->editorConfiguration()->customLanguages();
    CustomLanguage* language = addCustomLanguage(project.data(), &list, QStringLiteral("A"), QStringLiteral("a"));
    CountingObserver observer;
    observeCustomLanguages(&list, &observer);
    // Observing twice must not double the notices; the single change counted after the renaming
    // below shows that it does not.
    observeCustomLanguages(&list, &observer);

    language->codeForSpellcheckerProperty()->setValue(QStringLiteral("a_A"));
    language->codeForMachineTranslationProperty()->setValue(QStringLiteral("aa"));
    EXPECT_EQ(observer.changes, 0);
    language->nameProperty()->setValue(QStringLiteral("Aa"));
    EXPECT_EQ(observer.changes, 1);
    language->codeProperty()->setValue(QStringLiteral("x-a"));
    EXPECT_EQ(observer.changes, 2);

    CustomLanguage* added = addCustomLanguage(project.data(), &list, QStringLiteral("B"), QStringLiteral("b"));
    // The list itself is observed too, so adding a language counts once, from 2 to 3.
    EXPECT_EQ(observer.changes, 3);
    added->nameProperty()->setValue(QStringLiteral("Bb"));
    EXPECT_EQ(observer.changes, 3) << "not observed before the next call";
    // Has to be repeated after an addition to reach the new language.
    observeCustomLanguages(&list, &observer);
    added->nameProperty()->setValue(QStringLiteral("B"));
    EXPECT_EQ(observer.changes, 4);
}
