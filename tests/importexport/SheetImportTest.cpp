/*
 * Feeds CSV files and xlsx workbooks to the importers and checks the parsed rows, the changed
 * project or the reported error. An import has two stages: readFile parses and validates against
 * the project, sorting IDs into existing and unknown, then importFile applies chosen languages,
 * comments and approved flags as one undo step. The importers return errors as values, whereas
 * ExcelWorkbook, tested directly at the end, throws Error. Round trips through the exporters check
 * that reading reverses writing, and hand-made bytes cover forms and limits the exporters do not
 * produce.
 */
#include "importexport/ExcelWorkbook.h"
#include "importexport/ExporterCSV.h"
#include "importexport/ExporterExcel.h"
#include "importexport/ImporterCSV.h"
#include "importexport/ImporterExcel.h"

#include "core/Error.h"
#include "property/GUndoStack.h"
#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include "SheetTestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <private/qzipwriter_p.h>

#include <gtest/gtest.h>

using namespace SheetTestSupport;

namespace {

// Looks at the first translation of the language only, so the concept must have at least one;
// later plural forms are not seen.
QString text(const ConceptNode* concept, const char* language)
{
    return concept->translations(QString::fromLatin1(language)).value(0)->text();
}

bool approved(const ConceptNode* concept, const char* language)
{
    return concept->translations(QString::fromLatin1(language)).value(0)->isApproved();
}

// A file in a temporary folder, read by a CSV importer.
struct CsvFile {
    // The bytes are written unchanged, so a case controls its own line ends, encoding and
    // byte-order mark.
    explicit CsvFile(const QByteArray& bytes)
        : path(dir.filePath(QStringLiteral("sheet.csv")))
    {
        writeAll(path, bytes);
    }
    VerbaError read(const ProjectPtr& project) { return importer.readFile(project, path); }

    // The order of the members matters: path is built from dir, and members are initialised in the
    // order they are declared. The folder is removed with this object, so read has to be called
    // while it lives.
    QTemporaryDir dir;
    QString path;
    ImporterCSV importer;
};

// A project with a single package, which is what allows a sheet without a Package column. Tests
// that need that column to be required add a second package themselves.
struct OnePackage : SheetProject {
    OnePackage()
    {
        app = addPackage(QStringLiteral("app"));
        hello = addConcept(app, QStringLiteral("hello"), QStringLiteral("Hallo"));
        bye = addConcept(app, QStringLiteral("bye"), QStringLiteral("Tschüss"));
    }
    PackageNode* app;
    ConceptNode* hello;
    ConceptNode* bye;
};

} // namespace

TEST(ImporterCSV, ExportedSheetImportsBackUnchanged)
{
    // Both formats must give the same result: semicolons with plain cells, and commas with the
    // single-quote fix.
    for (const bool google : {false, true}) {
        SCOPED_TRACE(google ? "comma" : "semicolon");
        OnePackage p;
        PackageNode* lib = p.addPackage(QStringLiteral("lib"));
        // Text that is hard to carry in CSV: a leading equals sign, a line break and quotes in
        // German, a leading single quote in English.
        ConceptNode* other = p.addConcept(lib, QStringLiteral("x"), QStringLiteral("=SUM(1)\n\"quoted\""),
                                          QStringLiteral("'lead"));
        p.hello->translations(QStringLiteral("de")).first()->approvedProperty()->setValue(true);
        p.bye->commentProperty()->setValue(QStringLiteral("keep; this, too"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("round.csv"));
        ExporterCSV exporter;
        exporter.setSemicolonSeparator(!google);
        exporter.setSingleQuoteFix(google);
        exporter.setProject(p.project);
        exporter.setWithComments(true);
        exporter.setWithApprovedFlags(true);
        exporter.setConcepts({p.hello, p.bye, other});
        const QStringList languages{QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("fr")};
        ASSERT_FALSE(exporter.exportFile(languages, path).isError());

        // Change everything, then let the sheet put it back.
        for (ConceptNode* concept : {p.hello, p.bye, other}) {
            for (const char* language : {"de", "en"}) {
                concept->translations(QString::fromLatin1(language)).first()->textProperty()->setValue(QStringLiteral("changed"));
                concept->translations(QString::fromLatin1(language)).first()->approvedProperty()->setValue(false);
            }
            concept->commentProperty()->setValue(QStringLiteral("changed"));
        }
        // Dropping the steps made by the setup lets the later count of 1 stand for the import
        // alone.
        p.project->undoStack()->clear();

        ImporterCSV importer;
        const VerbaError read = importer.readFile(p.project, path);
        ASSERT_FALSE(read.isError()) << read.toString().toStdString();
        EXPECT_EQ(importer.fileLanguages(), languages);
        EXPECT_TRUE(importer.hasApprovedColumns());
        EXPECT_TRUE(importer.hasCommentColumn());
        EXPECT_TRUE(importer.unknownIds().isEmpty());
        // The IDs follow the sorted rows of the file, bye before hello, and not the order given to
        // setConcepts.
        EXPECT_EQ(importer.existingIds(),
                  (QStringList{QStringLiteral("app:bye"), QStringLiteral("app:hello"), QStringLiteral("lib:x")}));
        const auto result = importer.importFile(languages, false, true, Importer::ImportApproved);
        ASSERT_FALSE(result.isError());
        EXPECT_EQ(result.value().size(), 3);

        EXPECT_EQ(text(p.hello, "de"), QStringLiteral("Hallo"));
        EXPECT_TRUE(approved(p.hello, "de"));
        EXPECT_FALSE(approved(p.bye, "de"));
        EXPECT_EQ(text(p.bye, "de"), QStringLiteral("Tschüss"));
        EXPECT_EQ(p.bye->comment(), QStringLiteral("keep; this, too"));
        // The comment was "changed" before the import, so an empty comment cell must overwrite it
        // rather than be skipped.
        EXPECT_EQ(p.hello->comment(), QString());
        // In the comma format the cell was stored as '=SUM(1) and so on; the added quote must be
        // gone again. The English 'lead has to keep its own quote in both formats.
        EXPECT_EQ(text(other, "de"), QStringLiteral("=SUM(1)\n\"quoted\""));
        EXPECT_EQ(text(other, "en"), QStringLiteral("'lead"));
        // Three concepts with several texts, flags and comments collapse into a single step, so
        // one undo takes back the entire import.
        EXPECT_EQ(p.project->undoStack()->count(), 1);
        EXPECT_EQ(p.project->undoStack()->undoText(), QStringLiteral("Import translations"));
        p.project->undoStack()->undo();
        EXPECT_EQ(text(p.hello, "de"), QStringLiteral("changed"));
    }
}

TEST(ImporterCSV, ReadsSeparatorsLineEndsAndHeaderSpellings)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The variants share one meaning: hello gets the German text "neu". Header names match
    // regardless of case and outer blanks, as "translation id " shows, and the last row may lack a
    // line end.
    const Case cases[] = {
        {"semicolon", "Package;Translation ID;de\napp;hello;neu\n"},
        {"comma, no marker", "PACKAGE,translation id ,DE\napp,hello,neu\n"},
        {"tab", "Package\tTranslation ID\tde\napp\thello\tneu\n"},
        {"quoted comma", "\"Package\",\"Translation ID\",\"de\"\r\n\"app\",\"hello\",\"neu\"\r\n"},
        {"carriage returns only", "Package;Translation ID;de\rapp;hello;neu\r"},
        {"byte-order mark", "\xEF\xBB\xBFPackage;Translation ID;de\napp;hello;neu"},
        {"no package column", "Translation ID;de\nhello;neu\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnePackage p;
        CsvFile file(c.bytes);
        const VerbaError read = file.read(p.project);
        ASSERT_FALSE(read.isError()) << read.toString().toStdString();
        // The case without a Package column gets the same full ID, because the project's only
        // package is filled in.
        EXPECT_EQ(file.importer.existingIds(), QStringList{QStringLiteral("app:hello")});
        ASSERT_FALSE(file.importer.importFile({QStringLiteral("de")}, false, false, Importer::Unchanged).isError());
        EXPECT_EQ(text(p.hello, "de"), QStringLiteral("neu"));
        EXPECT_EQ(text(p.bye, "de"), QStringLiteral("Tschüss"));
    }
}

TEST(ImporterCSV, DetectsSeparatorFromFirstLine)
{
    struct Case {
        const char* name;
        QString line;
        QChar expected;
    };
    // The character right after the Translation ID cell decides first, so "a,b,Translation ID;de"
    // gives a semicolon despite two commas. Without that cell the most frequent candidate wins:
    // two commas beat one semicolon. A tie of one comma and one semicolon, or no candidate, gives
    // the semicolon.
    const Case cases[] = {
        {"after the ID cell", QStringLiteral("a,b,Translation ID;de"), u';'},
        {"quoted ID cell", QStringLiteral("\"Package\";\"Translation ID\",x"), u','},
        {"two commas one semicolon", QStringLiteral("a,b,c;d"), u','},
        {"one comma one semicolon", QStringLiteral("a,b;c"), u';'},
        {"more tabs", QStringLiteral("a\tb\tc,d"), u'\t'},
        {"nothing", QStringLiteral("abc"), u';'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detectCsvSeparator(c.line), c.expected);
    }
}

TEST(ImporterCSV, RejectsBadFilesWithTheirMessage)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
        // The default lets the other cases leave this out; only the missing Package column needs a
        // second package to become an error.
        bool twoPackages = false;
    };
    // Values are not trimmed when matched, so "app " is an unknown package. A row with a blank
    // package or a blank ID is passed over, and a sheet of nothing else is an error. In the wide
    // header, 2 columns plus 16383 separators make 16385, one more than a workbook can have.
    const Case cases[] = {
        {"latin-1", "Package;Translation ID;de\napp;hello;caf\xE9!\n", QStringLiteral("File does not contain valid UTF-8 text.")},
        {"empty", "", QStringLiteral("File does not contain valid CSV.")},
        {"no id column", "Package;Key;de\napp;hello;x\n", QStringLiteral("No column 'Translation ID' found.")},
        {"no package column, two packages", "Translation ID;de\nhello;x\n", QStringLiteral("No column 'Package' found."), true},
        {"no language", "Package;Translation ID;it\napp;hello;x\n", QStringLiteral("No project languages (de,en,fr) found.")},
        {"approved for some languages", "Package;Translation ID;de;de approved;en\napp;hello;x;TRUE;y\n",
         QStringLiteral("'Approved' column missing for en")},
        {"duplicate", "Package;Translation ID;de\napp;hello;x\napp;hello;y\n", QStringLiteral("Duplicate translation IDs found.")},
        {"unknown package", "Package;Translation ID;de\napp ;hello;x\n", QStringLiteral("Unknown package 'app ' found in file.")},
        {"only blank ids", "Package;Translation ID;de\napp;  ;x\n;hello;y\n", QStringLiteral("File doesn't contain any translation IDs.")},
        {"header wider than a workbook", "Package;Translation ID" + QByteArray(16383, ';') + "de\napp;hello;x\n",
         QStringLiteral("File does not contain valid CSV.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnePackage p;
        if (c.twoPackages)
            p.addPackage(QStringLiteral("lib"));
        CsvFile file(c.bytes);
        const VerbaError read = file.read(p.project);
        EXPECT_EQ(read.code(), 16);
        EXPECT_EQ(read.message(), c.message);
        // A refused file leaves nothing behind in the importer, so a caller cannot go on to import
        // half of it.
        EXPECT_TRUE(file.importer.rows().isEmpty());
        EXPECT_TRUE(file.importer.existingIds().isEmpty());
        EXPECT_TRUE(file.importer.fileLanguages().isEmpty());
    }
    OnePackage p;
    // A language far to the right is read without padding every row to it.
    CsvFile farRight("Package;Translation ID" + QByteArray(16000, ';') + "de\napp;hello;Hallo\n");
    // Here the header has 2 + 16000 = 16002 columns, which is under the limit of 16384.
    ASSERT_FALSE(farRight.read(p.project).isError());
    EXPECT_EQ(farRight.importer.existingIds(), QStringList{QStringLiteral("app:hello")});
    // The row keeps its own three cells. Padding each short row to the header's width would cost
    // thousands of empty strings per row.
    EXPECT_EQ(farRight.importer.rows().at(1).size(), 3);
    CsvFile withMark(QByteArray("\xEF\xBB\xBFPackage;Translation ID;de\napp;hello;caf\xE9\n"));
    // The same kind of stray byte is refused in the latin-1 case above; behind a UTF-8 mark the
    // file is accepted.
    EXPECT_FALSE(withMark.read(p.project).isError());
}

TEST(ImporterCSV, ApprovedCellsAndChoices)
{
    struct Case {
        QByteArray cell;
        bool expected;
    };
    // Case and outer blanks are ignored, and only known words or 1 count as approved. Anything
    // else is false, including an empty cell, -3 and "maybe".
    const Case cells[] = {{"TRUE", true}, {"true", true}, {"Yes", true}, {"1", true}, {" approved ", true},
                          {"FALSE", false}, {"no", false}, {"0", false}, {"", false}, {"-3", false}, {"maybe", false}};
    for (const Case& c : cells) {
        SCOPED_TRACE(c.cell.constData());
        EXPECT_EQ(Importer::parseBool(QString::fromUtf8(c.cell)), c.expected);
    }

    // hello starts unapproved with "yes" in the file, bye starts approved with "no". The four
    // choices therefore give four different pairs of results, and no two can be confused.
    const struct {
        const char* name;
        Importer::ApprovedFlag flag;
        bool hello, bye;
    } choices[] = {
        {"import", Importer::ImportApproved, true, false},
        {"unchanged", Importer::Unchanged, false, true},
        {"mark", Importer::MarkApproved, true, true},
        {"clear", Importer::ClearApproved, false, false},
    };
    for (const auto& c : choices) {
        SCOPED_TRACE(c.name);
        OnePackage p;
        // With Unchanged this flag must survive although the import gives bye a new text.
        p.bye->translations(QStringLiteral("de")).first()->approvedProperty()->setValue(true);
        CsvFile file("Package;Translation ID;de;de approved\napp;hello;a;yes\napp;bye;b;no\n");
        ASSERT_FALSE(file.read(p.project).isError());
        ASSERT_FALSE(file.importer.importFile({QStringLiteral("de")}, false, false, c.flag).isError());
        EXPECT_EQ(approved(p.hello, "de"), c.hello);
        EXPECT_EQ(approved(p.bye, "de"), c.bye);
        // English is not among the imported languages, so even MarkApproved must leave it alone.
        EXPECT_FALSE(approved(p.hello, "en"));
    }
}

TEST(ImporterCSV, ImportsOnlyChosenLanguagesAndKeepsBlanks)
{
    OnePackage p;
    p.hello->commentProperty()->setValue(QStringLiteral("old"));
    // The first row has a German text with outer blanks, then an empty English cell and an empty
    // comment. The second row's ID ends in a blank.
    CsvFile file("Package;Translation ID;de;en;Comment\napp;hello; spaced ;;\napp;bye ;x;y;z\n");
    ASSERT_FALSE(file.read(p.project).isError());
    // IDs are compared as written, so "bye " is not bye. With creation switched off below, the row
    // is skipped without an error.
    EXPECT_EQ(file.importer.unknownIds(), QStringList{QStringLiteral("app:bye ")});
    const auto result = file.importer.importFile({QStringLiteral("de")}, false, false, Importer::Unchanged);
    ASSERT_FALSE(result.isError());
    EXPECT_EQ(result.value(), QList<ConceptNode*>{p.hello});
    EXPECT_EQ(text(p.hello, "de"), QStringLiteral(" spaced "));
    // The file has an empty English cell, but English was not chosen. The comment likewise stays,
    // because the third argument is false.
    EXPECT_EQ(text(p.hello, "en"), QStringLiteral("en text"));
    EXPECT_EQ(p.hello->comment(), QStringLiteral("old"));

    // An empty cell clears, and the comment column only counts when asked for.
    CsvFile again("Package;Translation ID;en;Comment\napp;hello;;\n");
    ASSERT_FALSE(again.read(p.project).isError());
    ASSERT_FALSE(again.importer.importFile({QStringLiteral("en")}, false, true, Importer::Unchanged).isError());
    // Now English is chosen and comments are asked for, so the same kind of empty cells erase what
    // was there.
    EXPECT_EQ(text(p.hello, "en"), QString());
    EXPECT_EQ(p.hello->comment(), QString());
}

TEST(ImporterCSV, CreatesUnknownIdsOrUndoesTheWholeImport)
{
    OnePackage p;
    p.project->undoStack()->clear();
    // The dot in menu.open separates levels of the tree, so creating this ID may also create the
    // node above it.
    CsvFile created("Package;Translation ID;de\napp;menu.open;Öffnen\napp;hello;neu\n");
    ASSERT_FALSE(created.read(p.project).isError());
    const auto result = created.importer.importFile({QStringLiteral("de")}, true, false, Importer::Unchanged);
    ASSERT_FALSE(result.isError()) << result.error().toString().toStdString();
    ASSERT_EQ(result.value().size(), 2);
    // The created concept is in the result along with the changed one, and it comes first, as its
    // row does in the sheet.
    EXPECT_EQ(result.value().first()->translationId(0), QStringLiteral("app:menu.open"));
    EXPECT_EQ(text(result.value().first(), "de"), QStringLiteral("Öffnen"));
    EXPECT_EQ(p.project->undoStack()->count(), 1);

    // a.b is an ID, so a.b.c may not be one: the import is undone as a whole.
    CsvFile failing("Package;Translation ID;de\napp;hello;wieder;\napp;a.b;x\napp;a.b.c;y\n");
    // Reading succeeds because the clash between IDs only appears when nodes are created. The
    // extra separator after "wieder" makes that row longer than the header, which is accepted too.
    ASSERT_FALSE(failing.read(p.project).isError());
    const auto failed = failing.importer.importFile({QStringLiteral("de")}, true, false, Importer::Unchanged);
    ASSERT_TRUE(failed.isError());
    EXPECT_EQ(failed.error().code(), 16);
    // The message begins with the ID that could not be created, so the user can find the row.
    EXPECT_TRUE(failed.error().message().startsWith(QStringLiteral("'app:a.b.c': "))) << failed.error().message().toStdString();
    EXPECT_TRUE(failed.value().isEmpty());
    // a.b had been created before a.b.c failed, so the missing node "a" proves that earlier rows
    // were rolled back as well. The text of hello, set to "wieder" by the first row, is "neu"
    // again for the same reason.
    EXPECT_EQ(p.project->nodeAtPath({QStringLiteral("app"), QStringLiteral("a")}), nullptr);
    EXPECT_EQ(text(p.hello, "de"), QStringLiteral("neu"));
    // The rolled-back steps must not stay on the stack, or a redo would bring back the
    // half-finished import.
    EXPECT_FALSE(p.project->undoStack()->canRedo());
}

TEST(ImporterExcel, WorkbookRoundTripKeepsTextsFlagsAndLineBreaks)
{
    OnePackage p;
    // An XML parser turns a raw carriage return and line feed into a single line feed, so the
    // writer has to escape the return for it to survive. The angle brackets and the ampersand need
    // escaping as well.
    p.hello->translations(QStringLiteral("de")).first()->textProperty()->setValue(QStringLiteral("=not a formula\r\n<&> \"x\""));
    p.hello->translations(QStringLiteral("de")).first()->approvedProperty()->setValue(true);
    // Outer blanks are easily lost in spreadsheet XML, so the comment has two on each side.
    p.bye->commentProperty()->setValue(QStringLiteral("  spaced  "));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    ExporterExcel exporter;
    exporter.setProject(p.project);
    exporter.setWithComments(true);
    exporter.setWithApprovedFlags(true);
    exporter.setConcepts({p.hello, p.bye});
    ASSERT_FALSE(exporter.exportFile({QStringLiteral("de")}, path).isError());

    ImporterExcel importer;
    const VerbaError read = importer.readFile(p.project, path);
    ASSERT_FALSE(read.isError()) << read.toString().toStdString();
    EXPECT_EQ(importer.rows().value(0),
              (QStringList{QStringLiteral("Package"), QStringLiteral("Translation ID"), QStringLiteral("de"),
                           QStringLiteral("de approved"), QStringLiteral("Comment")}));
    // Sorted: bye, then hello.
    // Line ends come back as the text had them: a carriage return is kept.
    EXPECT_EQ(importer.rows().value(2).value(2), QStringLiteral("=not a formula\r\n<&> \"x\""));
    // Flags come back as the text TRUE, the same form a CSV row has, so both kinds of file can
    // share the later steps.
    EXPECT_EQ(importer.rows().value(2).value(3), QStringLiteral("TRUE"));
    EXPECT_EQ(importer.rows().value(1).value(4), QStringLiteral("  spaced  "));
}

TEST(ImporterExcel, ReadsSharedStringsNumbersAndBooleans)
{
    // The form a spreadsheet program saves: shared strings, typed cells, a
    // row left out and a sheet under its own name.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Building the archive by hand gives cell types and gaps that the project's own exporter need
    // not write.
    QZipWriter zip(&buffer);
    // The sheet is found in two hops: r:id is rId7 here, and the relationships entry with that Id
    // gives the target worksheets/data.xml. The reader cannot rely on a fixed sheet file name.
    zip.addFile(QStringLiteral("xl/workbook.xml"),
                R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId7"/></sheets></workbook>)");
    zip.addFile(QStringLiteral("xl/_rels/workbook.xml.rels"),
                R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId7" Type="x" Target="worksheets/data.xml"/></Relationships>)");
    // Cells of type s hold an index into this list, counted from 0. Entry 6 is rich text in two
    // runs, "Ser" and "vus ", which must be joined with the last blank kept.
    zip.addFile(QStringLiteral("xl/sharedStrings.xml"),
                R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>Package</t></si><si><t>Translation ID</t></si><si><t>de</t></si><si><t>de approved</t></si><si><t>app</t></si><si><t>hello</t></si><si><r><t>Ser</t></r><r><t xml:space="preserve">vus </t></r></si></sst>)");
    // Row 2 is absent and row 4 has no cell C4, so positions must come from the r attributes and
    // not from counting elements.
    zip.addFile(QStringLiteral("xl/worksheets/data.xml"),
                R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
                R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c><c r="D1" t="s"><v>3</v></c></row>)"
                R"(<row r="3"><c r="A3" t="s"><v>4</v></c><c r="B3" t="s"><v>5</v></c><c r="C3" t="s"><v>6</v></c><c r="D3" t="b"><v>1</v></c></row>)"
                R"(<row r="4"><c r="A4" t="s"><v>4</v></c><c r="B4"><v>42</v></c><c r="D4" t="b"><v>0</v></c></row>)"
                R"(</sheetData></worksheet>)");
    // Closing writes the archive's directory, so the buffer holds a complete zip only from here
    // on.
    zip.close();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.xlsx"));
    writeAll(path, buffer.data());

    OnePackage p;
    ImporterExcel importer;
    ASSERT_FALSE(importer.readFile(p.project, path).isError());
    EXPECT_EQ(importer.existingIds(), QStringList{QStringLiteral("app:hello")});
    // B4 has no type and is therefore a number; its digits serve as the ID, giving app:42.
    EXPECT_EQ(importer.unknownIds(), QStringList{QStringLiteral("app:42")});
    ASSERT_FALSE(importer.importFile({QStringLiteral("de")}, false, false, Importer::ImportApproved).isError());
    EXPECT_EQ(text(p.hello, "de"), QStringLiteral("Servus "));
    // D3 is a boolean cell with the value 1, which has to arrive as an approved flag.
    EXPECT_TRUE(approved(p.hello, "de"));

    // The bytes start like a zip but contain no archive. The importer is used a second time, and
    // the failure comes back as a value, not as an exception.
    writeAll(path, "PK\x03\x04 not really");
    const VerbaError broken = importer.readFile(p.project, path);
    EXPECT_EQ(broken.message(), QStringLiteral("Excel import/export failed: Failed to import translations."));
}

namespace {

// A workbook of one sheet with the given rows of <sheetData>, zipped as a
// spreadsheet program does; entries may be added.
QByteArray workbookWithSheet(const QByteArray& sheetData, const QList<QPair<QString, QByteArray>>& extra = {})
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QZipWriter zip(&buffer);
    // Compression keeps the archives small although some entries hold 65 MiB of blanks, so the
    // limits have to apply to the unpacked size.
    zip.setCompressionPolicy(QZipWriter::AlwaysCompress);
    zip.addFile(QStringLiteral("xl/worksheets/sheet1.xml"),
                R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" + sheetData
                    + "</sheetData></worksheet>");
    for (const auto& entry : extra)
        zip.addFile(entry.first, entry.second);
    zip.close();
    return buffer.data();
}

// Puts one cell in the same column of each row, so a far column makes a very wide sheet out of
// little XML.
QByteArray rowsWithCellAt(int rows, const char* column)
{
    QByteArray data;
    for (int r = 1; r <= rows; ++r) {
        const QByteArray n = QByteArray::number(r);
        data += "<row r=\"" + n + "\"><c r=\"" + column + n + "\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
    }
    return data;
}

} // namespace

TEST(ExcelWorkbook, RefusesSheetsPastTheLimitsOfAWorkbook)
{
    // A valid cell for the size cases, so that the sheet has proper content and its bulk is what
    // goes over the limit.
    const QByteArray cell = R"(<c r="A1" t="inlineStr"><is><t>x</t></is></c>)";
    // Column XFD is 24*676 + 6*26 + 4 = 16384, the last one, and XFE is 16385. Eight letters A
    // would be column 8353082583, which no longer fits in 32 bits. 700 rows reaching XFD make 700
    // * 16384 = 11468800 cells once padded, over ten million, although only 700 are written.
    const struct
    {
        const char* name;
        QByteArray workbook;
    } cases[] = {
        {"row past the last", workbookWithSheet(R"(<row r="50000000"><c t="inlineStr"><is><t>x</t></is></c></row>)")},
        {"rows going backwards", workbookWithSheet(R"(<row r="3"></row><row r="2"></row>)")},
        {"row number that is no number", workbookWithSheet(R"(<row r="x"></row>)")},
        {"column past XFD", workbookWithSheet(R"(<row r="1"><c r="XFE1" t="inlineStr"><is><t>x</t></is></c></row>)")},
        {"eight column letters", workbookWithSheet(R"(<row r="1"><c r="AAAAAAAA1" t="inlineStr"><is><t>x</t></is></c></row>)")},
        {"more than ten million cells", workbookWithSheet(rowsWithCellAt(700, "XFD"))},
        {"entry over 64 MiB", workbookWithSheet("<row r=\"1\">" + cell + "</row>" + QByteArray(65 * 1024 * 1024, ' '))},
        {"shared strings over 64 MiB",
         workbookWithSheet("<row r=\"1\">" + cell + "</row>",
                           {{QStringLiteral("xl/sharedStrings.xml"), QByteArray(65 * 1024 * 1024, ' ')}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ExcelWorkbook().importSheet(c.workbook);
            // Reached only if nothing was thrown. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "read";
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Excel import/export failed: Failed to import translations."));
        }
    }
    // Found by fuzzing: a member whose data inflates past its declared size
    // made the zip reader double its buffer up to gigabytes.
    try {
        // Only the refusal counts here; the message is left open, unlike in the cases above.
        ExcelWorkbook().importSheet(TestSupport::readBytes(VX_DATA("inflates-past-declared.xlsx")));
        ADD_FAILURE() << "read";
    } catch (const Error&) {
    }
    // At the limits: the last column, and rows left out.
    const QList<QStringList> read = ExcelWorkbook().importSheet(
        workbookWithSheet(R"(<row r="2"><c r="XFD2" t="inlineStr"><is><t>x</t></is></c></row>)"));
    // The sheet has only a row 2, so the missing row 1 must appear as a row of its own to keep the
    // numbering right.
    ASSERT_EQ(read.size(), 2);
    // Cells left out before XFD2 are filled in, which puts the text at index 16383.
    EXPECT_EQ(read.at(1).size(), 16384);
    EXPECT_EQ(read.at(1).last(), QStringLiteral("x"));
}

TEST(ExcelWorkbook, ExportAndImportAreInverse)
{
    // The first row mixes the kinds of line end and a tab. The second has a character outside the
    // 16-bit range, stored as a surrogate pair, and the literal text "&lt;", which must not turn
    // into "<". The empty last cell has to be kept, since the lists compare equal only at the same
    // length.
    const QList<QStringList> rows = {{QStringLiteral("A\rB"), QStringLiteral("A\r\nB"), QStringLiteral("\tx\n")},
                                     {QStringLiteral("\U0001F600"), QStringLiteral("&lt;"), QString()}};
    EXPECT_EQ(ExcelWorkbook().importSheet(ExcelWorkbook().exportSheet(rows)), rows);

    QStringList widest;
    for (int i = 0; i < 16384; ++i)
        widest << QString();
    // Only the last of 16384 cells has text, so this row is exactly as wide as allowed and must
    // survive the round trip at full width.
    widest.last() = QStringLiteral("last");
    EXPECT_EQ(ExcelWorkbook().importSheet(ExcelWorkbook().exportSheet({widest})), QList<QStringList>{widest});

    // Messages name the first offending character and its cell: row 2, second column is B2. In the
    // NUL case the length 4 is passed explicitly, as the string would otherwise end at the NUL;
    // U+0000 is then reported before U+FFFF. The last case has 16384 + 1 columns of storable text,
    // so the width alone is refused.
    const struct
    {
        const char* name;
        QList<QStringList> rows;
        QString message;
    } refused[] = {
        {"U+FFFE", {{QStringLiteral("id")}, {QStringLiteral("x"), QStringLiteral("a\uFFFEb")}},
         QStringLiteral("Excel import/export failed: Cell B2 holds a character a workbook cannot store (U+FFFE).")},
        {"control character", {{QStringLiteral("a\x01")}},
         QStringLiteral("Excel import/export failed: Cell A1 holds a character a workbook cannot store (U+0001).")},
        // NUL is refused like the other control characters, also ahead of
        // another character a sheet cannot store.
        {"NUL", {{QString::fromUtf16(u"A\0B\uFFFF", 4)}},
         QStringLiteral("Excel import/export failed: Cell A1 holds a character a workbook cannot store (U+0000).")},
        {"U+FFFF", {{QStringLiteral("1\uFFFF")}},
         QStringLiteral("Excel import/export failed: Cell A1 holds a character a workbook cannot store (U+FFFF).")},
        {"lone surrogate", {{QString(QChar(0xD800))}},
         QStringLiteral("Excel import/export failed: Cell A1 holds a character a workbook cannot store (U+D800).")},
        {"a column too many", {widest + QStringList{QString()}},
         QStringLiteral("Excel import/export failed: The sheet would have more than 16384 columns.")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        try {
            // The check happens while writing, so text that XML cannot represent is reported to
            // the user instead of ending up in a workbook that cannot be read.
            ExcelWorkbook().exportSheet(c.rows);
            ADD_FAILURE() << "written";
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
}
