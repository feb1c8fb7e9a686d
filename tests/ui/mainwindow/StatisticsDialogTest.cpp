/*
 * Builds small projects in memory and compares what the statistics dialog shows, read back as
 * plain text, with expected rows. A test fills the project through projectWith, hands it to a
 * StatisticsDialog without a parent, then reads the child widgets by object name through titleOf
 * and tableOf. The dialog is not shown and no event loop runs, so its figures must be complete
 * when the constructor returns, and the project must be filled before that.
 */
#include "ui/mainwindow/StatisticsDialog.h"

#include "model/ConceptNode.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "property/ChangeManager.h"
#include "property/PropertyValues.h"
#include "support/QtPrinters.h"

#include "model/ModelTestSupport.h"

#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace ModelTestSupport;

namespace {

struct Texts
{
    // Not explicit on purpose of use: the braced lists in the tests, such as
    // {QStringLiteral("drei")}, are turned into Texts through it.
    Texts(const QString& base, const QString& pluralOther = QString(), bool approved = false)
        : base(base)
        , pluralOther(pluralOther)
        , approved(approved)
    {
    }

    QString base;
    QString pluralOther;  // a second form when not null
    bool approved;
};

// A project whose languages are listed as given, one ID per entry of texts
// with its "de" forms; every other language gets "x".
ProjectPtr projectWith(const QStringList& languages, const QString& primary, const QList<Texts>& texts)
{
    ProjectPtr project = makeProject(definition(QStringLiteral("json")));
    for (const QString& code : languages)
        addLanguage(project.data(), code);
    project->primaryLanguageProperty()->setValue(primary);
    addTranslationPackage(project.data(), QStringLiteral("pkg"));
    auto* package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("pkg"));
    for (int i = 0; i < texts.size(); ++i) {
        auto* concept = addPathNode<ConceptNode>(package, QStringLiteral("id%1").arg(i));
        for (const QString& code : languages) {
            // One form "x" makes the other rows predictable: one translated ID, one word and one
            // character per entry, so three entries give "0 3 0 3 3".
            if (code != QLatin1String("de")) {
                addTranslation(concept, code, QString(), QStringLiteral("x"));
                continue;
            }
            Translation* base = addTranslation(concept, code, QString(), texts[i].base);
            // Only the base form gets the flag, yet an approved ID with two forms is expected to
            // count as one approved ID.
            base->approvedProperty()->setValue(texts[i].approved);
            // Null and empty differ here: QString() adds no second form, while an empty but
            // non-null string adds one without text, which makes the ID untranslated.
            if (!texts[i].pluralOther.isNull())
                addTranslation(concept, code, QStringLiteral("other"), texts[i].pluralOther);
        }
    }
    return project;
}

// The table as the user reads it: one line per row, cells joined by " ".
QStringList tableOf(const StatisticsDialog& dialog)
{
    // The object name has to match the one the dialog sets, as findChild returns null for an
    // unknown name.
    auto* table = dialog.findChild<QTreeWidget*>(QStringLiteral("statisticsTable"));
    QStringList lines;
    for (int row = 0; row < table->topLevelItemCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->topLevelItem(row)->text(column);
        lines << cells.join(QLatin1Char(' '));
    }
    return lines;
}

QString titleOf(const StatisticsDialog& dialog)
{
    return dialog.findChild<QLabel*>(QStringLiteral("titleLabel"))->text();
}

class StatisticsDialogTest : public ::testing::Test
{
protected:
    // The ChangeManager is one instance shared by the tests, so it is reset before each of them.
    void SetUp() override { ChangeManager::instance()->reset(); }
};

} // namespace

TEST_F(StatisticsDialogTest, CountsWordsCharactersAndStates)
{
    struct Case
    {
        const char* name;
        Texts texts;
        const char* deRow;  // Language Untranslated Translated Approved Words Characters
    };
    // Words are runs of letters and characters are counted inside them only: "Hello, world!" gives
    // 5 + 5 = 10, and "don't" splits into "don" and "t", 2 words with 4 characters. Characters are
    // UTF-16 units, so the letter outside the BMP counts 2. States are counted per ID and may
    // overlap: an approved ID without text is both untranslated and approved, and one empty form
    // makes the ID untranslated although the words of the other form still count.
    const Case cases[] = {
        {"punctuation", {QStringLiteral("Hello, world!")}, "de 0 1 0 2 10"},
        {"digits and signs", {QStringLiteral("%1 files")}, "de 0 1 0 1 5"},
        {"apostrophe", {QStringLiteral("don't")}, "de 0 1 0 2 4"},
        {"blanks only", {QStringLiteral(" \t ")}, "de 1 0 0 0 0"},
        {"one form empty", {QStringLiteral("two words"), QString(QLatin1String(""))}, "de 1 0 0 2 8"},
        {"approved but empty", {QString(), QString(), true}, "de 1 0 1 0 0"},
        {"approved", {QStringLiteral("ja"), QStringLiteral("jaja"), true}, "de 0 1 1 2 6"},
        {"letter outside the BMP", {QStringLiteral("\U0001D400")}, "de 0 1 0 1 2"},
        {"combining mark splits", {QStringLiteral("e\u0301te")}, "de 0 1 0 2 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectPtr project = projectWith({QStringLiteral("de"), QStringLiteral("en")}, QStringLiteral("en"), {c.texts});
        // Guards the row check below: if the project listed "en" first by itself, the order in the
        // table would prove nothing.
        ASSERT_EQ(project->languageCodes(1).last(), QStringLiteral("en"));
        StatisticsDialog dialog(nullptr, project);
        EXPECT_EQ(titleOf(dialog), QStringLiteral("1 translation IDs defined:"));
        // The primary language comes first although the list holds it last.
        EXPECT_EQ(tableOf(dialog), (QStringList{QStringLiteral("en 0 1 0 1 1"), QString::fromUtf8(c.deRow)}));
    }
}

TEST_F(StatisticsDialogTest, SumsOverIdsInListOrderWithoutPrimary)
{
    ProjectPtr project = projectWith({QStringLiteral("fr"), QStringLiteral("de")}, QStringLiteral("en"),
                                     {{QStringLiteral("eins zwei")}, {QString()}, {QStringLiteral("drei")}});
    StatisticsDialog dialog(nullptr, project);
    EXPECT_EQ(titleOf(dialog), QStringLiteral("3 translation IDs defined:"));
    // The primary language is no project language: the list's own order.
    ASSERT_EQ(project->languageCodes(1), (QStringList{QStringLiteral("de"), QStringLiteral("fr")}));
    // For "de", "eins zwei" gives 2 words and 8 characters and "drei" 1 and 4, together 3 and 12;
    // the empty ID adds only to untranslated.
    EXPECT_EQ(tableOf(dialog), (QStringList{QStringLiteral("de 1 2 0 3 12"), QStringLiteral("fr 0 3 0 3 3")}));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Translation statistics"));
}

TEST_F(StatisticsDialogTest, EmptyProjects)
{
    {
        // Without IDs the languages still get their rows, filled with zeros.
        ProjectPtr project = projectWith({QStringLiteral("en"), QStringLiteral("de")}, QStringLiteral("en"), {});
        StatisticsDialog dialog(nullptr, project);
        EXPECT_EQ(titleOf(dialog), QStringLiteral("0 translation IDs defined:"));
        EXPECT_EQ(tableOf(dialog), (QStringList{QStringLiteral("en 0 0 0 0 0"), QStringLiteral("de 0 0 0 0 0")}));
    }
    {
        // Without languages the inner loop of projectWith does not run, so "unseen" is stored
        // nowhere; the ID itself is still counted in the title.
        ProjectPtr project = projectWith({}, QString(), {{QStringLiteral("unseen")}});
        StatisticsDialog dialog(nullptr, project);
        EXPECT_EQ(titleOf(dialog), QStringLiteral("1 translation IDs defined:"));
        EXPECT_TRUE(tableOf(dialog).isEmpty());
    }
}
