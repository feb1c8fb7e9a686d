/*
 * Checks the editor settings of a project: their defaults, the undo steps their setters push, and
 * how the defaults of a framework definition are merged in. Except for the test of the static
 * translation order description, each test takes the configuration from a project made by
 * makeProject, changes it and reads back the values and mostly the undo stack as well. Setters
 * push a named step there, while raw additions to the template list push none, so undoing
 * everything leaves the templates in place.
 */
#include "core/Error.h"
#include "model/EditorConfiguration.h"
#include "model/Language.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyEnum.h"
#include "property/PropertyValues.h"

#include "ModelTestSupport.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace ModelTestSupport;

namespace {

// Returns the texts in list order, so comparisons with the result check the order of the templates
// as well as their content.
QStringList templateTexts(const EditorConfiguration* configuration)
{
    QStringList texts;
    for (int i = 0; i < configuration->copyTemplates()->count(); ++i)
        texts << configuration->copyTemplates()->at(i)->value();
    return texts;
}

// Adds straight to the list, past the undo stack. The cast makes the argument a plain Property
// pointer, the type this call to add is meant to take.
void addTemplate(Project* project, const QString& text)
{
    project->editorConfiguration()->copyTemplates()->add(static_cast<Property*>(new PropertyString(project, text)));
}

} // namespace

TEST(EditorConfiguration, NewConfigurationHasItsDefaults)
{
    const ProjectPtr project = makeProject();
    const EditorConfiguration* configuration = project->editorConfiguration();
    // The comparison covers the order of the names too, so a property that is added or moved in
    // the configuration has to be changed here as well.
    EXPECT_EQ(configuration->names(),
              (QStringList{QStringLiteral("save_empty_translations"), QStringLiteral("translation_order"),
                           QStringLiteral("copy_templates"), QStringLiteral("custom_languages"),
                           QStringLiteral("id_extractor_ignores"), QStringLiteral("machine_translation_formality"),
                           QStringLiteral("machine_translation_context")}));
    EXPECT_TRUE(configuration->saveEmptyTranslationsProperty()->value());
    EXPECT_EQ(configuration->translationOrderProperty()->value().key(), QStringLiteral("alphabetically"));
    // The same setting seen as a number: the key "alphabetically" has the value 0.
    EXPECT_EQ(configuration->translationOrder(), 0);
    EXPECT_TRUE(configuration->copyTemplates()->isEmpty());
    // An unsorted list keeps templates in the order they were added, which the merge of framework
    // defaults further down relies on.
    EXPECT_FALSE(configuration->copyTemplates()->isSorted());
    EXPECT_EQ(configuration->copyTemplates()->itemTag(), QStringLiteral("copy_template"));
    EXPECT_TRUE(configuration->customLanguages()->isEmpty());
    EXPECT_EQ(configuration->customLanguages()->itemTag(), QStringLiteral("custom_language"));
    EXPECT_TRUE(configuration->idExtractorIgnoresProperty()->value().isEmpty());
    EXPECT_EQ(configuration->machineTranslationFormality(), QStringLiteral("default"));
    EXPECT_TRUE(configuration->machineTranslationContext().isEmpty());
}

TEST(EditorConfiguration, TranslationOrderDescriptionKeepsThreeElements)
{
    // The description is asked for several times before it is checked. If a call added its
    // elements to a shared description again, there would be more than three.
    for (int i = 0; i < 3; ++i)
        EditorConfiguration::translationOrderDescription();
    const PropertyDescriptionEnum* description = EditorConfiguration::translationOrderDescription();
    // Stops the test on a wrong size, since the loop below reads the elements by index.
    ASSERT_EQ(description->elements().size(), 3);
    EXPECT_EQ(description->name(), QStringLiteral("translation_order"));
    const struct
    {
        const char* label;
        const char* key;
    } elements[] = {
        {"Alphabetically sorted", "alphabetically"},
        {"Order of the source language file", "primary_language"},
        {"Keep original order for each file", "keep_original"},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(description->elements().at(i).label(), QString::fromUtf8(elements[i].label));
        EXPECT_EQ(description->elements().at(i).key(), QString::fromUtf8(elements[i].key));
        // The value of an element equals its position, and it is the number that
        // setTranslationOrder takes: 0, 1 or 2.
        EXPECT_EQ(description->elements().at(i).value(), i);
    }
    EXPECT_EQ(description->defaultValue().key(), QStringLiteral("alphabetically"));
}

TEST(EditorConfiguration, TranslationOrderSetByValue)
{
    const ProjectPtr project = makeProject();
    EditorConfiguration* configuration = project->editorConfiguration();
    // The value 2 selects "keep_original", the last of the three elements.
    configuration->setTranslationOrder(2);
    EXPECT_EQ(configuration->translationOrder(), 2);
    EXPECT_EQ(project->undoStack()->undoText(), QStringLiteral("Set translation order"));
    // The value 3 is one past the last element. The call must throw before it stores or pushes
    // anything, so the order stays 2 and the stack keeps its single step.
    EXPECT_THROW(configuration->setTranslationOrder(3), ErrorTypeConflict);
    EXPECT_EQ(configuration->translationOrder(), 2);
    EXPECT_EQ(project->undoStack()->count(), 1);
}

TEST(EditorConfiguration, IgnoreListStoresSimplifiedTextsSorted)
{
    const ProjectPtr project = makeProject();
    EditorConfiguration* configuration = project->editorConfiguration();
    // Whitespace at both ends is cut and each inner run becomes one space, so this text is stored
    // as "Foo bar".
    configuration->addIdExtractorIgnore(QStringLiteral("  Foo   bar "));
    EXPECT_EQ(configuration->idExtractorIgnoresProperty()->value(), QStringList{QStringLiteral("Foo bar")});
    EXPECT_EQ(project->undoStack()->count(), 1);
    EXPECT_EQ(project->undoStack()->undoText(), QStringLiteral("update ignore list"));

    configuration->addIdExtractorIgnore(QStringLiteral("Foo bar"));
    EXPECT_EQ(project->undoStack()->count(), 1) << "an entry already there pushes nothing";

    // Entries that differ only in case are kept side by side. Sorting is by character code, with
    // capitals first: "Bar", "Foo bar", "foo bar".
    configuration->addIdExtractorIgnore(QStringLiteral("foo bar"));
    configuration->addIdExtractorIgnore(QStringLiteral("Bar"));
    EXPECT_EQ(configuration->idExtractorIgnoresProperty()->value(),
              (QStringList{QStringLiteral("Bar"), QStringLiteral("Foo bar"), QStringLiteral("foo bar")}));
    // The text asked for is simplified in the same way, so the leading space and the tab do not
    // matter, while case still does.
    EXPECT_TRUE(configuration->isIdExtractorIgnored(QStringLiteral(" Foo\tbar")));
    EXPECT_FALSE(configuration->isIdExtractorIgnored(QStringLiteral("FOO BAR")));

    // Many at once: one change, merged as a set, sorted once.
    const QStringList before = configuration->idExtractorIgnoresProperty()->value();
    // Clearing drops the recorded steps but not the values, so the count below starts from zero
    // with three entries in the list.
    project->undoStack()->clear();
    // Of the four texts, "Bar" is already there and "z" comes twice, so only "a" and "z" are new
    // and the list grows from three to five.
    configuration->addIdExtractorIgnores(
        {QStringLiteral("z"), QStringLiteral("Bar"), QStringLiteral(" a "), QStringLiteral("z")});
    EXPECT_EQ(project->undoStack()->count(), 1);
    EXPECT_EQ(configuration->idExtractorIgnoresProperty()->value(),
              (QStringList{QStringLiteral("Bar"), QStringLiteral("Foo bar"), QStringLiteral("a"), QStringLiteral("foo bar"),
                           QStringLiteral("z")}));
    configuration->addIdExtractorIgnores({QStringLiteral("a"), QStringLiteral("z")});
    EXPECT_EQ(project->undoStack()->count(), 1) << "nothing new, no step";
    // A single undo has to take back both new entries, as they were added in one step.
    project->undoStack()->undo();
    EXPECT_EQ(configuration->idExtractorIgnoresProperty()->value(), before);
}

TEST(EditorConfiguration, MachineTranslationSettingsAreUndoable)
{
    const ProjectPtr project = makeProject();
    EditorConfiguration* configuration = project->editorConfiguration();
    configuration->setMachineTranslationFormality(QStringLiteral("prefer_formal"));
    EXPECT_EQ(project->undoStack()->undoText(), QStringLiteral("set machine translation formality"));
    configuration->setMachineTranslationContext(QStringLiteral("a game"));
    EXPECT_EQ(project->undoStack()->undoText(), QStringLiteral("set machine translation context"));
    // Each setter pushed its own step, so two undos are needed: the first takes back the context,
    // the second the formality.
    project->undoStack()->undo();
    project->undoStack()->undo();
    EXPECT_EQ(configuration->machineTranslationFormality(), QStringLiteral("default"));
    EXPECT_TRUE(configuration->machineTranslationContext().isEmpty());
}

TEST(EditorConfiguration, DefaultsFillUpTemplatesWithoutComparingThem)
{
    // Three default templates meet two of the project's own, so that the merge has exactly one
    // place to fill.
    const ProjectPtr project = makeProject(definition(QStringLiteral("templates"), QStringLiteral(R"js(
        "copy-template-defaults": ["t('%1')", "i18n('%1')", "$t('%1')"],
        "save-empty-translations-default": false, "translation-order-default": "keep_original")js")));
    addTemplate(project.data(), QStringLiteral("mine 1"));
    addTemplate(project.data(), QStringLiteral("mine 2"));
    EditorConfiguration* configuration = project->editorConfiguration();

    configuration->setDefaultConfiguration(project->frameworkInfo());
    // Filling goes by count. With two templates present, the defaults at positions 0 and 1 are
    // passed over, although their texts are not in the list, and only the one at position 2 is
    // added.
    EXPECT_EQ(templateTexts(configuration),
              (QStringList{QStringLiteral("mine 1"), QStringLiteral("mine 2"), QStringLiteral("$t('%1')")}));
    EXPECT_FALSE(configuration->saveEmptyTranslationsProperty()->value());
    // The key "keep_original" from the definition arrives as the value 2.
    EXPECT_EQ(configuration->translationOrder(), 2);
    EXPECT_EQ(project->undoStack()->undoText(), QStringLiteral("set default configuration"));

    // Undo takes back the two settings; the raw template additions stay.
    while (project->undoStack()->canUndo())
        project->undoStack()->undo();
    EXPECT_TRUE(configuration->saveEmptyTranslationsProperty()->value());
    EXPECT_EQ(configuration->translationOrder(), 0);
    EXPECT_EQ(templateTexts(configuration).size(), 3);

    // As many templates as defaults: nothing more.
    configuration->applyFrameworkDefaults(project->frameworkInfo());
    // Three templates against three defaults leave no place to fill, even though two of the
    // default texts are still absent. Applying the defaults again therefore adds no duplicates.
    EXPECT_EQ(templateTexts(configuration).size(), 3);

    // A project without templates takes over all the defaults in the order of the definition.
    const ProjectPtr empty = makeProject(definition(QStringLiteral("templates"), QStringLiteral(R"js(
        "copy-template-defaults": ["t('%1')", "i18n('%1')"])js")));
    empty->editorConfiguration()->applyFrameworkDefaults(empty->frameworkInfo());
    EXPECT_EQ(templateTexts(empty->editorConfiguration()),
              (QStringList{QStringLiteral("t('%1')"), QStringLiteral("i18n('%1')")}));
    // The templates were added raw, so there is nothing to undo.
    EXPECT_EQ(empty->undoStack()->count(), 0);
}
