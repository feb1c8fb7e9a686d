/*
 * Exports small test projects through ExporterCSV and compares the header row, the bytes on disk
 * or the returned error with fixed expectations. The exporter is configured first with project,
 * column switches and concepts, and only then does exportFile take the languages and the path,
 * writing one row per concept. Files live in a QTemporaryDir, so they vanish when the test ends.
 * One test also sends its file back through ImporterCSV to show that the escaping inside a cell
 * can be reversed.
 */
#include "importexport/ExporterCSV.h"
#include "importexport/ImporterCSV.h"

#include "support/QtPrinters.h"

#include "SheetTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace SheetTestSupport;

namespace {

QStringList de() { return {QStringLiteral("de")}; }

} // namespace

TEST(Exporter, HeaderFollowsSwitchesAndLanguageOrder)
{
    struct Case {
        const char* name;
        bool description, comments, approved;
        QStringList expected;
    };
    // The fixed columns frame the languages: Package, Translation ID and the optional Description
    // come before them, the optional Comment after them. An approved column sits directly behind
    // its own language, so two languages with everything on give eight columns.
    const Case cases[] = {
        {"all on", true, true, true,
         {"Package", "Translation ID", "Description", "fr", "fr approved", "de", "de approved", "Comment"}},
        {"all off", false, false, false, {"Package", "Translation ID", "fr", "de"}},
        {"comments only", false, true, false, {"Package", "Translation ID", "fr", "de", "Comment"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExporterCSV exporter;
        exporter.setWithDescription(c.description);
        exporter.setWithComments(c.comments);
        exporter.setWithApprovedFlags(c.approved);
        // The header needs neither a project nor concepts. Passing fr before de shows that the
        // order of the argument is kept and not sorted.
        EXPECT_EQ(exporter.headerRow({QStringLiteral("fr"), QStringLiteral("de")}), c.expected);
    }
}

TEST(ExporterCSV, WritesQuotedSortedRowsWithByteOrderMark)
{
    SheetProject p;
    PackageNode* app = p.addPackage(QStringLiteral("app"));
    ConceptNode* item10 = p.addConcept(app, QStringLiteral("item10"), QStringLiteral("say \"hi\""));
    ConceptNode* item2 = p.addConcept(app, QStringLiteral("item2"), QStringLiteral("two\nlines"));
    // The last argument leaves this concept without a French translation. Its row must therefore
    // have an empty "fr approved" cell, while item2 and item10, whose French text is merely empty,
    // show FALSE.
    ConceptNode* noFr = p.addConcept(app, QStringLiteral("nofr"), QStringLiteral("x"), QStringLiteral("y"), false);
    item2->translations(QStringLiteral("de")).first()->approvedProperty()->setValue(true);
    noFr->commentProperty()->setValue(QStringLiteral("note; here"));
    item10->descriptionProperty()->setValue(QStringLiteral("desc"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    ExporterCSV exporter;
    exporter.setProject(p.project);
    exporter.setWithDescription(true);
    exporter.setWithComments(true);
    exporter.setWithApprovedFlags(true);
    // The concepts go in unsorted. The rows come out as item2, item10, nofr, so digits in a name
    // compare as numbers; plain text order would put item10 before item2.
    exporter.setConcepts({item10, noFr, item2});
    const VerbaError result = exporter.exportFile({QStringLiteral("fr"), QStringLiteral("de")}, path);
    ASSERT_FALSE(result.isError()) << result.toString().toStdString();

    // The whole file is compared byte for byte: the UTF-8 mark, quotes around every cell including
    // empty ones, and a bare line feed after each row. A quote inside a cell is doubled, and the
    // line break in "two\nlines" stays raw within its quotes.
    const QByteArray expected = "\xEF\xBB\xBF"
        "\"Package\";\"Translation ID\";\"Description\";\"fr\";\"fr approved\";\"de\";\"de approved\";\"Comment\"\n"
        "\"app\";\"item2\";\"\";\"\";\"FALSE\";\"two\nlines\";\"TRUE\";\"\"\n"
        "\"app\";\"item10\";\"desc\";\"\";\"FALSE\";\"say \"\"hi\"\"\";\"FALSE\";\"\"\n"
        "\"app\";\"nofr\";\"\";\"\";\"\";\"x\";\"FALSE\";\"note; here\"\n";
    EXPECT_EQ(readAll(path), expected);
}

TEST(ExporterCSV, CommaFormatProtectsFormulaCells)
{
    SheetProject p;
    PackageNode* app = p.addPackage(QStringLiteral("app"));
    // One text starts with an equals sign and the other with a single quote, the two beginnings
    // that the single-quote fix has to treat.
    ConceptNode* formula = p.addConcept(app, QStringLiteral("a"), QStringLiteral("=1+1"), QStringLiteral("'a"));
    formula->translations(QStringLiteral("de")).first()->approvedProperty()->setValue(true);

    struct Case {
        const char* name;
        bool google;
        QByteArray row;
    };
    // With the fix, =1+1 becomes '=1+1 and 'a becomes ''a. A leading quote must be doubled too, or
    // a reader could not tell it from an added one. Without the fix both texts pass through as
    // they are.
    const Case cases[] = {
        {"comma with fix", true, "\"app\",\"a\",\"'=1+1\",\"TRUE\",\"''a\",\"FALSE\"\n"},
        {"semicolon", false, "\"app\";\"a\";\"=1+1\";\"TRUE\";\"'a\";\"FALSE\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        ExporterCSV exporter;
        // The semicolon case sets neither option, so it also pins the defaults: semicolon as
        // separator and no added quotes.
        if (c.google) {
            exporter.setSemicolonSeparator(false);
            exporter.setSingleQuoteFix(true);
        }
        exporter.setProject(p.project);
        exporter.setWithApprovedFlags(true);
        exporter.setConcepts({formula});
        ASSERT_FALSE(exporter.exportFile({QStringLiteral("de"), QStringLiteral("en")}, path).isError());
        // Only the end is compared because the byte-order mark and the header come before the row.
        EXPECT_TRUE(readAll(path).endsWith(c.row)) << readAll(path).constData();
    }
}

TEST(ExporterCSV, GettextPluralFormsShareOneEscapedCell)
{
    SheetProject p(QStringLiteral("gettext"));
    PackageNode* app = p.addPackage(QStringLiteral("app"));
    auto* concept = addPathNode<ConceptNode>(app, QStringLiteral("files"));
    // The texts contain the two characters that have a meaning inside a joined cell: the pipe,
    // which divides forms, and the backslash, which escapes.
    addTranslation(concept, QStringLiteral("de"), QString(), QStringLiteral("a|b"));
    addTranslation(concept, QStringLiteral("de"), QStringLiteral("1"), QStringLiteral("c\\d"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    ExporterCSV exporter;
    exporter.setProject(p.project);
    exporter.setConcepts({concept});
    ASSERT_FALSE(exporter.exportFile(de(), path).isError());
    // The forms are joined by " | ". Inside a form a|b is written as a\|b and c\d as c\\d, so an
    // unescaped pipe can only be a divider.
    EXPECT_TRUE(readAll(path).endsWith("\"app\";\"files\";\"a\\|b | c\\\\d\"\n")) << readAll(path).constData();

    // And back: the cell splits into the two forms again.
    for (Translation* translation : concept->translations(QStringLiteral("de")))
        translation->textProperty()->setValue(QString());
    // Both texts are empty by now, so the checks at the end can pass only if the import fills them
    // from the file.
    ImporterCSV importer;
    ASSERT_FALSE(importer.readFile(p.project, path).isError());
    ASSERT_FALSE(importer.importFile(de(), false, false, Importer::Unchanged).isError());
    EXPECT_EQ(concept->translations(QStringLiteral("de")).value(0)->text(), QStringLiteral("a|b"));
    EXPECT_EQ(concept->translations(QStringLiteral("de")).value(1)->text(), QStringLiteral("c\\d"));
}

TEST(ExporterCSV, FailuresComeBackAsErrorsAndKeepTheOldFile)
{
    SheetProject p;
    PackageNode* app = p.addPackage(QStringLiteral("app"));
    ConceptNode* concept = p.addConcept(app, QStringLiteral("a"), QStringLiteral("x"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.csv"));
    writeAll(path, "old");
    // "file" is created as a plain file, so a path that treats it as a folder cannot be opened for
    // writing.
    const QString blocked = dir.filePath(QStringLiteral("file")) + QStringLiteral("/below.csv");
    writeAll(dir.filePath(QStringLiteral("file")), "x");

    struct Case {
        const char* name;
        bool withProject, withConcepts;
        QStringList languages;
        QString path;
        QString message;
    };
    // Each case spoils one condition and keeps the others valid, so the message can be traced to
    // that condition alone.
    const Case cases[] = {
        {"no project", false, true, de(), path, QStringLiteral("Export failed: no project set")},
        {"no ids", true, false, de(), path, QStringLiteral("Export failed: no translation ids found")},
        {"no languages", true, true, {}, path, QStringLiteral("Export failed: no languages selected")},
        {"unwritable", true, true, de(), blocked, QStringLiteral("Export failed: cannot write file '%1'").arg(blocked)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExporterCSV exporter;
        if (c.withProject)
            exporter.setProject(p.project);
        if (c.withConcepts)
            exporter.setConcepts({concept});
        const VerbaError result = exporter.exportFile(c.languages, c.path);
        EXPECT_EQ(result.code(), 16);
        EXPECT_EQ(result.message(), c.message);
        // The first three cases aim at old.csv itself, so a target that was opened or truncated
        // before the checks would show up here.
        EXPECT_EQ(readAll(path), QByteArray("old"));
    }
}
