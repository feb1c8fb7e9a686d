/*
 * Checks how a TranslationBuffer turns what file loaders deliver into records of entries, one
 * record per URL. Most tests hand a PipelineProject a callback that plays the content of a file;
 * loading the URL runs that callback with an importer, and the test then looks at the record, the
 * merged source texts or the ID paths. The reporter given to each buffer collects errors and
 * warnings, so a test can compare the result of a load with what the user would be told. Callbacks
 * run during the load, not when they are registered, so whatever they capture by reference has to
 * live until then. The later tests stow records in packed form and compare the buffer with a
 * second one that keeps its entries.
 */
#include "project/TranslationBuffer.h"

#include "project/PipelineTestSupport.h"
#include "project/TranslationFileStore.h"

#include "model/ConceptParameters.h"
#include "model/VerbaWarning.h"
#include "property/GUndoStack.h"
#include "support/LogCapture.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace PipelineTestSupport;

namespace {

using Importer = TranslationImporterObject;

// Both flags are false, and with this definition the ID paths hold just the package and the parts
// given by the callback. The tests that load a whole language folder pass true for the first flag
// instead.
QString flatDefinition(const QString& name = QStringLiteral("flat"))
{
    return pipelineDefinition(name, false, false);
}

// Turns each entry into one string so that a list compares in a single check. The '#' is written
// even without a plural form: a singular entry reads "pkg/item2#", its plural "pkg/item2#other".
QStringList idPaths(const QList<TranslationBuffer::Entry>& entries)
{
    QStringList paths;
    for (const TranslationBuffer::Entry& entry : entries)
        paths << entry.fullIdPath().join(QLatin1Char('/')) + QLatin1Char('#') + entry.pluralForm;
    return paths;
}

} // namespace

// The same odd string is delivered once as a translation and once as a source text. The
// translation comes out with four line feeds in place of U+2028, U+2029 and the noncharacters
// U+FDD0 and U+FDD1, while the source text keeps all four characters.
TEST(TranslationBuffer, LineSeparatorsBecomeLineFeedsInTranslationsOnly)
{
    PipelineProject p(flatDefinition(), {QStringLiteral("en"), QStringLiteral("de")});
    // Without this setting the buffer ignores source texts, and the check for one source entry
    // below would fail.
    p.project->embeddedSourceTextsProperty()->setValue(true);
    const QString odd = QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") + QChar(0x2029) +
        QStringLiteral("c") + QChar(0xFDD0) + QStringLiteral("d") + QChar(0xFDD1) + QStringLiteral("e");
    const QString url = p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de.txt"),
                                     [&](Importer& importer) {
                                         importer.addTranslation({QStringLiteral("k")}, odd);
                                         importer.setSourceText({QStringLiteral("k")}, QStringLiteral("en"), odd,
                                                                QString());
                                     });
    TranslationBuffer buffer(p.project, &p.reporter);
    ASSERT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("de"), url));

    const TranslationBuffer::UrlRecord* record = buffer.urlRecord(url);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->entries.size(), 1);
    EXPECT_EQ(record->entries.first().text, QStringLiteral("a\nb\nc\nd\ne"));
    ASSERT_EQ(record->sourceEntries.size(), 1);
    EXPECT_EQ(record->sourceEntries.first().text, odd);
}

// The first source text delivered settles the language, here "en". The later "fr" text for the
// same ID is left out, and the load still succeeds.
TEST(TranslationBuffer, SourceTextsOfASecondLanguageAreSkippedWithAWarning)
{
    PipelineProject p(flatDefinition(), {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr")});
    p.project->embeddedSourceTextsProperty()->setValue(true);
    const QString url = p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de.txt"),
                                     [](Importer& importer) {
                                         importer.addTranslation({QStringLiteral("k")}, QStringLiteral("Hallo"));
                                         importer.setSourceText({QStringLiteral("k")}, QStringLiteral("en"),
                                                                QStringLiteral("Hello"), QString());
                                         importer.setSourceText({QStringLiteral("k")}, QStringLiteral("fr"),
                                                                QStringLiteral("Salut"), QString());
                                     });
    LogCapture log;
    // The warning level is added to the mask and the other levels stay as they are; the skipped
    // language shows up in the log alone, so the checks below need that level on.
    GLogLevels::setLevelMask(GLogLevels::levelMask() | GLogLevels::Warning);
    TranslationBuffer buffer(p.project, &p.reporter);
    ASSERT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("de"), url));

    ASSERT_EQ(buffer.urlRecord(url)->sourceEntries.size(), 1);
    EXPECT_EQ(buffer.urlRecord(url)->sourceEntries.first().text, QStringLiteral("Hello"));
    EXPECT_EQ(buffer.sourceLanguage(), QStringLiteral("en"));
    const QString text = log.text();
    EXPECT_TRUE(text.contains(QStringLiteral("TranslationBuffer::setSourceText"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("source texts for different languages provided, skipping \"fr\"")))
        << text.toStdString();
    // The skip is a log message for developers and does not reach the reporter, so the user sees
    // no error for it.
    EXPECT_TRUE(p.reporter.errors.isEmpty());
}

// The same kind of file as in the test above, but nothing turns embedded source texts on. The
// source text is then dropped during the load itself, so the record has no source entries and the
// source language stays empty.
TEST(TranslationBuffer, SourceTextsAreIgnoredUnlessEmbedded)
{
    PipelineProject p(flatDefinition(), {QStringLiteral("en"), QStringLiteral("de")});
    const QString url = p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de.txt"),
                                     [](Importer& importer) {
                                         importer.addTranslation({QStringLiteral("k")}, QStringLiteral("Hallo"));
                                         importer.setSourceText({QStringLiteral("k")}, QStringLiteral("en"),
                                                                QStringLiteral("Hello"), QString());
                                     });
    TranslationBuffer buffer(p.project, &p.reporter);
    ASSERT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("de"), url));
    EXPECT_TRUE(buffer.urlRecord(url)->sourceEntries.isEmpty());
    // Merging is a separate step after loading. Running it here shows that the merged list stays
    // empty as well, and not just the list in the record.
    buffer.collectSourceTexts();
    EXPECT_TRUE(buffer.sourceTexts().isEmpty());
    EXPECT_TRUE(buffer.sourceLanguage().isEmpty());
}

// The notes attach to the last entry whatever path they name (loaders give
// the note a path without the plural or context parts); before any entry
// they have nothing to attach to. The language argument of addTranslation is
// not what decides: the record's language is.
TEST(TranslationBuffer, NotesAttachToTheLastEntry)
{
    PipelineProject p(flatDefinition());
    // Captured by reference in the callback below and compared with the entry at the end, so it
    // has to outlive the load.
    const QList<ConceptParameter> parameters = {
        ConceptParameter(QStringLiteral("count"), QJsonObject{{QStringLiteral("type"), QStringLiteral("int")}})};
    const QString url = p.addUrlFile(
        QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de.txt"), [&](Importer& importer) {
            // No entry exists yet, so this comment is dropped. It does not wait for the next
            // entry: "a" ends up without a comment.
            importer.setComment({QStringLiteral("early")}, QStringLiteral("lost"));
            importer.addTranslation({QStringLiteral("a")}, QStringLiteral("A"));
            importer.addTranslation({QStringLiteral("b")}, QStringLiteral("B"));
            // No entry has the path "other", yet the comment goes to "b", the last one added. The
            // next call then replaces it, which is why "second" is expected below.
            importer.setComment({QStringLiteral("other")}, QStringLiteral("first"));
            importer.setComment({QStringLiteral("b")}, QStringLiteral("second"));
            importer.setDescription({QStringLiteral("other")}, QStringLiteral("described"));
            // A QJsonObject keeps its keys sorted and so cannot carry an order of its own; the
            // names are passed beside it as a list.
            importer.setParameters({QStringLiteral("other")},
                                   QJsonObject{{QStringLiteral("count"), parameters.first().attributes()}},
                                   {QStringLiteral("count")});
        });
    TranslationBuffer buffer(p.project, &p.reporter);
    ASSERT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("de"), url));

    const QList<TranslationBuffer::Entry>& entries = buffer.urlRecord(url)->entries;
    ASSERT_EQ(entries.size(), 2);
    EXPECT_FALSE(entries.at(0).hasComment);
    EXPECT_FALSE(entries.at(0).hasDescription);
    EXPECT_FALSE(entries.at(0).hasParameters);
    EXPECT_TRUE(entries.at(1).hasComment);
    EXPECT_EQ(entries.at(1).comment, QStringLiteral("second"));
    EXPECT_TRUE(entries.at(1).hasDescription);
    EXPECT_EQ(entries.at(1).description, QStringLiteral("described"));
    EXPECT_TRUE(entries.at(1).hasParameters);
    EXPECT_TRUE(entries.at(1).parameters == parameters);
    // The callback names no package. The entry has it from the arguments of the load.
    EXPECT_EQ(entries.at(1).package, QStringLiteral("pkg"));
}

// The mark goes to the most recent singular entry, and only if its path is the one named. In the
// first case the plural "many" is passed over and "one" is marked. In the second the last singular
// entry is "b", so asking for "a" marks nothing. In the third there is no singular entry at all.
TEST(TranslationBuffer, SourceChangedMarksOnlyTheLastSingularEntryOfThatPath)
{
    const QStringList a = {QStringLiteral("a")};
    const QStringList b = {QStringLiteral("b")};
    // The callbacks capture the two paths above by reference, and marks lists the expected flag of
    // each entry in the order of delivery.
    const struct {
        const char* name;
        std::function<void(Importer&)> deliver;
        QList<bool> marks;
    } cases[] = {
        {"singular then plural of the same ID",
         [&](Importer& importer) {
             importer.addTranslation(a, QStringLiteral("one"));
             importer.addTranslation(a, QStringLiteral("many"), QStringLiteral("other"));
             importer.setSourceChanged(a);
         },
         {true, false}},
        {"another ID delivered last",
         [&](Importer& importer) {
             importer.addTranslation(a, QStringLiteral("A"));
             importer.addTranslation(b, QStringLiteral("B"));
             importer.setSourceChanged(a);
         },
         {false, false}},
        {"only plural forms",
         [&](Importer& importer) {
             importer.addTranslation(a, QStringLiteral("many"), QStringLiteral("other"));
             importer.setSourceChanged(a);
         },
         {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PipelineProject p(flatDefinition());
        const QString url =
            p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de.txt"), c.deliver);
        // A new buffer for each case, because a record grows with each load and old entries would
        // otherwise show up in the marks.
        TranslationBuffer buffer(p.project, &p.reporter);
        ASSERT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("de"), url));
        QList<bool> marks;
        for (const TranslationBuffer::Entry& entry : buffer.urlRecord(url)->entries)
            marks << entry.sourceChanged;
        EXPECT_EQ(marks, c.marks);
    }
}

// The URL is a folder with three files that share one record. An error in one of them costs the
// entries of the others too, so callers see either the full set of a URL or no record.
TEST(TranslationBuffer, AFailingFileDropsTheWholeUrl)
{
    PipelineProject p(pipelineDefinition(QStringLiteral("dirs"), true, false));
    const auto good = [](const char* id) {
        return [id](Importer& importer) { importer.addTranslation({QString::fromUtf8(id)}, QStringLiteral("t")); };
    };
    const QString first = p.addFile(QStringLiteral("de/a.json"), good("a"));
    const QString second = p.addFile(QStringLiteral("de/b.json"), [](Importer& importer) {
        // This entry arrives before the error of the same file, so the test also covers a file
        // that fails after delivering something.
        importer.addTranslation({QStringLiteral("b")}, QStringLiteral("t"));
        importer.addError(QStringLiteral("broken"), 2);
    });
    const QString third = p.addFile(QStringLiteral("de/c.json"), good("c"));
    const QString url = p.addUrl(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de"));
    const QString otherUrl = p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("fr"), QStringLiteral("fr/a.json"),
                                          good("x"));

    TranslationBuffer buffer(p.project, &p.reporter);
    EXPECT_FALSE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("de"), url));
    EXPECT_EQ(buffer.urlRecord(url), nullptr);
    EXPECT_TRUE(buffer.loadedUrlPaths().isEmpty());
    // Loading stops at the first file with an error: c.json is not opened after b.json has failed.
    EXPECT_EQ(p.loader->opened, (QStringList{first, second}));
    ASSERT_EQ(p.reporter.errors.size(), 1);
    EXPECT_EQ(p.reporter.errors.first().text, QStringLiteral("broken"));
    // The callback gave just a text. The file name is that of the failing file inside the folder,
    // not the path of the URL.
    EXPECT_EQ(p.reporter.errors.first().fileName, second);

    // An earlier successful load of the URL goes with the failing one.
    p.loader->scripts.insert(second, good("b"));
    // Three entries, one from each file, also show that the failed load left nothing behind. Had
    // the "a" of the first try stayed, this load would have appended to it and the count would be
    // higher.
    ASSERT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("de"), url));
    EXPECT_EQ(buffer.urlRecord(url)->entries.size(), 3);
    // This time the last file fails, by throwing. The entries just read from a.json and b.json go,
    // and so do the three of the load before.
    p.loader->scripts.insert(third, [](Importer&) { throw Error(QStringLiteral("unreadable")); });
    EXPECT_FALSE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("de"), url));
    EXPECT_EQ(buffer.urlRecord(url), nullptr);
    // A path enters this list with a successful load and stays there when a later load fails. A
    // listed URL can therefore have no record, and code that walks the list has to expect null
    // from urlRecord.
    EXPECT_EQ(buffer.loadedUrlPaths(), QStringList{url});

    ASSERT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("fr"), otherUrl));
    // The URL of "de" was loaded with success once and then failed; it is listed once, next to the
    // new one.
    EXPECT_EQ(buffer.loadedUrlPaths(), (QStringList{url, otherUrl}));
}

// When a loader throws, the thrown error is reported alone and the errors it had added before are
// discarded. The reported text has the placeholder filled in: "Cannot read %1" with the detail
// "de.txt" becomes "Cannot read de.txt".
TEST(TranslationBuffer, ThrownErrorReplacesTheImportersErrors)
{
    PipelineProject p(flatDefinition());
    const QString url =
        p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de.txt"), [](Importer& importer) {
            importer.addError(QStringLiteral("recorded first"));
            throw VerbaError(9, QStringLiteral("Cannot read %1"), {QStringLiteral("de.txt")});
        });
    TranslationBuffer buffer(p.project, &p.reporter);
    EXPECT_FALSE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("de"), url));
    ASSERT_EQ(p.reporter.errors.size(), 1);
    EXPECT_EQ(p.reporter.errors.first().code, 9);
    EXPECT_EQ(p.reporter.errors.first().text, QStringLiteral("Cannot read de.txt"));
}

// A std::runtime_error is not turned into a reported error but reaches the caller of the load. The
// entry delivered before the throw must not remain in a half-filled record, so there is neither a
// record nor a loaded path afterwards.
TEST(TranslationBuffer, ForeignExceptionsPassThroughAndLeaveNoRecord)
{
    PipelineProject p(flatDefinition());
    const QString url =
        p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de.txt"), [](Importer& importer) {
            importer.addTranslation({QStringLiteral("a")}, QStringLiteral("A"));
            throw std::runtime_error("bug");
        });
    TranslationBuffer buffer(p.project, &p.reporter);
    EXPECT_THROW(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("de"), url), std::runtime_error);
    EXPECT_EQ(buffer.urlRecord(url), nullptr);
    EXPECT_TRUE(buffer.loadedUrlPaths().isEmpty());
    EXPECT_TRUE(p.reporter.errors.isEmpty());
}

// A warning neither fails the load nor ends up among the errors, and it sends no usage event.
TEST(TranslationBuffer, WarningsOfAFileAreShownAndTheFileStillCounts)
{
    // Created before the load, so that an event sent during it would be seen; the check for an
    // empty list at the end depends on that.
    MetricsOn metrics;
    PipelineProject p(flatDefinition());
    const QString url =
        p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de.txt"), [](Importer& importer) {
            importer.addTranslation({QStringLiteral("a")}, QStringLiteral("A"));
            importer.addWarning(VerbaWarning(QStringLiteral("odd byte")));
        });
    TranslationBuffer buffer(p.project, &p.reporter);
    EXPECT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("de"), url));
    EXPECT_TRUE(p.reporter.errors.isEmpty());
    ASSERT_EQ(p.reporter.warnings.size(), 1);
    EXPECT_TRUE(p.reporter.warnings.first().warning);
    EXPECT_EQ(p.reporter.warnings.first().text, QStringLiteral("odd byte"));
    EXPECT_TRUE(metrics.events(QStringLiteral("translation file error")).isEmpty());
}

// A record belongs to the package and language of its first load. Asking for the same URL with
// either of them changed is refused with error 15 and leaves the record as it was.
TEST(TranslationBuffer, PathOfAnotherPackageOrLanguageIsRefused)
{
    MetricsOn metrics;
    PipelineProject p(flatDefinition(), {QStringLiteral("de"), QStringLiteral("fr")});
    const QString url = p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de.txt"),
                                     [](Importer& importer) {
                                         importer.addTranslation({QStringLiteral("a")}, QStringLiteral("A"));
                                     });
    TranslationBuffer buffer(p.project, &p.reporter);
    ASSERT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("de"), url));
    // A second load of the same URL appends to its record.
    ASSERT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("de"), url));
    // One entry per load: the buffer does not look for duplicates when the same URL is read again.
    EXPECT_EQ(buffer.urlRecord(url)->entries.size(), 2);

    const struct {
        const char* package;
        const char* language;
    } others[] = {{"other", "de"}, {"pkg", "fr"}};
    for (const auto& other : others) {
        // The trace shows the package, so a failure under "pkg" belongs to the case where just the
        // language differs.
        SCOPED_TRACE(other.package);
        // Emptied for each case, so that the count of one below means the refusal of this case and
        // not the one before.
        p.reporter.errors.clear();
        EXPECT_FALSE(
            buffer.loadTranslationUrl(QString::fromUtf8(other.package), QString::fromUtf8(other.language), url));
        ASSERT_EQ(p.reporter.errors.size(), 1);
        EXPECT_EQ(p.reporter.errors.first().code, 15);
        // The message keeps its placeholder and the path travels in the details, unlike the text,
        // which has them joined.
        EXPECT_EQ(p.reporter.errors.first().message,
                  QStringLiteral("Path '%1' already used for other package / language"));
        EXPECT_EQ(p.reporter.errors.first().details, QStringList{url});
        EXPECT_EQ(buffer.urlRecord(url)->entries.size(), 2);
    }
    // Still the two successful loads: the refusal comes before a file is opened.
    EXPECT_EQ(p.loader->opened.size(), 2);
    // The refusal is shown to the user but not sent as a usage event, unlike the errors found in a
    // file's content.
    EXPECT_TRUE(metrics.events(QStringLiteral("translation file error")).isEmpty());
}

// An extension is removed only if it is in the given list, whatever its case, and only once:
// "archive.json.yml" keeps its ".json". The name starts after the last slash or backslash, so the
// dot in the folder "de.json" plays no part and "plain" stays whole.
TEST(TranslationBuffer, FileNamesInLanguageFoldersLoseTheFrameworkExtension)
{
    const QStringList extensions = {QStringLiteral("json"), QStringLiteral("yml")};
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/p/de/Common.JSON", "Common"},
        {"/p/de/readme.txt", "readme.txt"},
        {"/p/de/app.yml", "app"},
        {"C:\\p\\de\\menu.json", "menu"},
        {"/p/de.json/plain", "plain"},
        {"/p/de/archive.json.yml", "archive.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(TranslationBuffer::fileNameWithoutExtension(extensions, QString::fromUtf8(c.path)),
                  QString::fromUtf8(c.name));
    }

    // The second half of the test goes through a real load, with a definition that lists "json" as
    // its extension, to see where the shortened name ends up in the ID path.
    PipelineProject p(pipelineDefinition(QStringLiteral("dirs"), true, true, QStringLiteral(R"("file-extensions": ["json"])")));
    p.addFile(QStringLiteral("de/Common.JSON"), [](Importer& importer) {
        importer.addTranslation({QStringLiteral("menu"), QStringLiteral("save")}, QStringLiteral("Sichern"));
    });
    const QString url = p.addUrl(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de"));
    TranslationBuffer buffer(p.project, &p.reporter);
    ASSERT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("de"), url));
    // QList::value returns a default entry when the list is empty, so a missing entry shows up as
    // failed checks and not as an access out of range.
    const TranslationBuffer::Entry entry = buffer.urlRecord(url)->entries.value(0);
    EXPECT_EQ(entry.fileName, QStringLiteral("Common"));
    // The file name sits between the package and the parts given by the loader.
    EXPECT_EQ(entry.fullIdPath(), (QStringList{"pkg", "Common", "menu", "save"}));
    // The separator joins the loader's parts alone: "menu" and "save" become "menu.save", while
    // package and file name remain components of their own.
    EXPECT_EQ(entry.flatIdPath(QStringLiteral(".")), (QStringList{"pkg", "Common", "menu.save"}));
}

// Quoted text and file paths may hold the user's own words, so both are replaced by 'XXX' before a
// message leaves as a usage event. The user still gets the full message.
TEST(TranslationBuffer, UsageEventCarriesNoUserText)
{
    // Either kind of quote comes out as a single quote. A quote closes only with its own kind, so
    // the double quote within 'a" quotes' does not end it, and the lone apostrophe in "It's" is
    // left alone. Paths with slashes or with a drive and backslashes are replaced without being
    // quoted, and the colon right after such a path goes with it.
    const struct {
        const char* message;
        const char* anonymized;
    } cases[] = {
        {"Key 'abc' in \"file\"", "Key 'XXX' in 'XXX'"},
        {"It's broken", "It's broken"},
        {"Mixed 'a\" quotes'", "Mixed 'XXX'"},
        {"Failed to load /home/user/app/de.json: bad", "Failed to load 'XXX' bad"},
        {"Cannot open C:\\work\\de.resx", "Cannot open 'XXX'"},
        {"Invalid translation ID: '%1' (ID must not be empty.)", "Invalid translation ID: 'XXX' (ID must not be empty.)"},
        {"plain message", "plain message"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(TranslationBuffer::anonymizedMessage(QString::fromUtf8(c.message)), QString::fromUtf8(c.anonymized));
    }

    MetricsOn metrics;
    PipelineProject p(pipelineDefinition(QStringLiteral("rails-yaml"), false, true,
                                         QStringLiteral(R"("file-extensions": ["yml", "yaml"])")));
    TranslationBuffer buffer(p.project, &p.reporter);
    const VerbaError error(10, QStringLiteral("Key 'abc' in \"file\""), QStringLiteral("/p/de.yml"), 3);
    buffer.reportError(error);

    ASSERT_EQ(p.reporter.errors.size(), 1);
    // The reporter receives the original wording, with the key and the file in it.
    EXPECT_EQ(p.reporter.errors.first().text, QStringLiteral("Key 'abc' in \"file\""));
    EXPECT_EQ(p.reporter.errors.first().fileName, QStringLiteral("/p/de.yml"));
    const QList<Metrics::Event> events = metrics.events(QStringLiteral("translation file error"));
    ASSERT_EQ(events.size(), 1);
    const QJsonObject properties = events.first().properties;
    // The exact count makes the test fail when a further property is sent, so a new one cannot
    // slip in without a look at what it reveals.
    EXPECT_EQ(properties.size(), 4);
    EXPECT_EQ(properties.value(QStringLiteral("error message")).toString(), QStringLiteral("Key 'XXX' in 'XXX'"));
    // QJsonValue keeps JSON numbers as doubles, so this tells a number from a string with digits.
    EXPECT_TRUE(properties.value(QStringLiteral("version number")).isDouble());
    EXPECT_EQ(properties.value(QStringLiteral("version number")).toInt(), 50700);
    // The name given to the pipeline definition above.
    EXPECT_EQ(properties.value(QStringLiteral("framework")).toString(), QStringLiteral("rails-yaml"));
    // Only the extension goes out; the path of the file is not among the properties.
    EXPECT_EQ(properties.value(QStringLiteral("file extension")).toString(), QStringLiteral("yml"));
}

// Both errors of the one file are reported, in the order they were added, and each sends its own
// event. The load fails once, but the count of events follows the errors.
TEST(TranslationBuffer, ErrorsOfALoadAreReportedAsUsageEvents)
{
    MetricsOn metrics;
    PipelineProject p(flatDefinition());
    const QString url = p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de.txt"),
                                     [](Importer& importer) {
                                         importer.addError(QStringLiteral("Key 'a' twice"));
                                         importer.addError(QStringLiteral("Key 'b' twice"));
                                     });
    TranslationBuffer buffer(p.project, &p.reporter);
    EXPECT_FALSE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("de"), url));
    EXPECT_EQ(p.reporter.errorTexts(), (QStringList{"Key 'a' twice", "Key 'b' twice"}));
    EXPECT_EQ(metrics.events(QStringLiteral("translation file error")).size(), 2);
}

// Five source texts arrive from two files and four remain, because "item2" comes from both with
// the same text and is merged. Natural order compares the digits as a number, so "item2" stands
// before "item10", which a comparison by character would turn around.
TEST(TranslationBuffer, SourceTextsMergeAcrossFilesAndSortNaturally)
{
    PipelineProject p(flatDefinition(), {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr")});
    p.project->embeddedSourceTextsProperty()->setValue(true);
    // Shortens the calls below: the language is fixed to "en", and leaving out the plural form
    // delivers a singular text.
    const auto source = [](Importer& importer, const QStringList& path, const char* text, const char* plural = "") {
        importer.setSourceText(path, QStringLiteral("en"), QString::fromUtf8(text), QString::fromUtf8(plural));
    };
    const QString de = p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de.txt"),
                                    [&](Importer& importer) {
                                        source(importer, {"item10"}, "Ten");
                                        // The plural arrives before its singular, yet the merged
                                        // list has the singular first.
                                        source(importer, {"item2"}, "Two", "other");
                                        source(importer, {"item2"}, "Two");
                                    });
    const QString fr = p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("fr"), QStringLiteral("fr.txt"),
                                    [&](Importer& importer) {
                                        source(importer, {"item2"}, "Two");
                                        source(importer, {"Item1"}, "One");
                                    });
    TranslationBuffer buffer(p.project, &p.reporter);
    ASSERT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("de"), de));
    ASSERT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("fr"), fr));
    // The merged list is built from the records here, so the records have to be loaded first and
    // must not be cleared before this call.
    buffer.collectSourceTexts();
    EXPECT_EQ(idPaths(buffer.sourceTexts()),
              (QStringList{"pkg/Item1#", "pkg/item2#", "pkg/item2#other", "pkg/item10#"}));

    // clear keeps the merged texts for the merge that follows.
    buffer.clear();
    EXPECT_EQ(buffer.sourceTexts().size(), 4);
    EXPECT_EQ(buffer.sourceLanguage(), QStringLiteral("en"));
}

// Two files give the same ID in the same language with different texts, "Save" and "Store". Each
// load succeeds on its own; the conflict surfaces when the records are merged, and as a thrown
// error instead of a reported one.
TEST(TranslationBuffer, DifferentSourceTextsForOneIdConflict)
{
    PipelineProject p(flatDefinition(), {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr")});
    p.project->embeddedSourceTextsProperty()->setValue(true);
    const QStringList path = {QStringLiteral("menu"), QStringLiteral("save")};
    const auto sourceText = [&](const char* text) {
        // Path and text are copied into the returned callback, since it runs during the load,
        // after this helper has returned.
        return [path, text](Importer& importer) {
            importer.setSourceText(path, QStringLiteral("en"), QString::fromUtf8(text), QString());
        };
    };
    const QString de =
        p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de.txt"), sourceText("Save"));
    const QString fr =
        p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("fr"), QStringLiteral("fr.txt"), sourceText("Store"));
    TranslationBuffer buffer(p.project, &p.reporter);
    ASSERT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("de"), de));
    ASSERT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("fr"), fr));
    try {
        buffer.collectSourceTexts();
        // Reached only if nothing was thrown. FAIL returns from the test, so the checks in the
        // handler are not skipped in silence.
        FAIL() << "no conflict reported";
    } catch (const VerbaError& error) {
        EXPECT_EQ(error.code(), 3);
        EXPECT_EQ(error.message(), QStringLiteral("ID %1 already exists with different source text"));
        // The detail that fills the placeholder has the package and the ID parts joined with dots.
        EXPECT_EQ(error.details(), QStringList{QStringLiteral("pkg.menu.save ()")});
    }
    // The text merged before the conflict stays in the list, so after the throw it holds a partial
    // result.
    EXPECT_EQ(buffer.sourceTexts().size(), 1);
}

// The ID paths are listed record by record, ordered by the path of the URL and not by the order of
// loading. Within a record the order of delivery is kept: a.txt gives "b" before "a", and so does
// the result. An ID found in two files is listed twice.
TEST(TranslationBuffer, IdPathsFollowUrlPathsCaseSensitively)
{
    PipelineProject p(flatDefinition(), {QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("it")});
    const auto ids = [](const QStringList& names) {
        // The names are copied, because the list passed in is a temporary that is gone by the time
        // the callback runs.
        return [names](Importer& importer) {
            for (const QString& name : names)
                importer.addTranslation({QStringLiteral("x"), name}, QStringLiteral("t"));
        };
    };
    const QString lower =
        p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("a.txt"), ids({"b", "a"}));
    const QString upper =
        p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("fr"), QStringLiteral("B.txt"), ids({"c"}));
    const QString later =
        p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("it"), QStringLiteral("b.txt"), ids({"a"}));
    TranslationBuffer buffer(p.project, &p.reporter);
    // a.txt is loaded first, yet its IDs come second below, after those of B.txt.
    for (const auto& [language, url] :
         QList<QPair<QString, QString>>{{"de", lower}, {"fr", upper}, {"it", later}})
        ASSERT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), language, url));

    // "B.txt" sorts before "a.txt" and "b.txt" by code unit.
    EXPECT_EQ(buffer.allIdPaths(), (QList<QStringList>{
                                       {"pkg", "x", "c"}, {"pkg", "x", "b"}, {"pkg", "x", "a"}, {"pkg", "x", "a"}}));

    // The extra component goes to the entries with exactly this path, in both records that hold
    // it; the paths "x/b" and "x/c" are untouched.
    buffer.appendPathComponent({{"pkg", "x", "a"}}, QStringLiteral("other"));
    EXPECT_EQ(buffer.allIdPaths(), (QList<QStringList>{{"pkg", "x", "c"},
                                                       {"pkg", "x", "b"},
                                                       {"pkg", "x", "a", "other"},
                                                       {"pkg", "x", "a", "other"}}));
}

// A file may propose its own language as the source language. The proposal names none itself: the
// language is the one the URL was loaded for, "de". It counts only while the project has none, so
// a choice already made is not overwritten.
TEST(TranslationBuffer, ProposedSourceLanguageIsTakenOnlyWithoutOne)
{
    const struct {
        const char* name;
        const char* primary;
        const char* expected;
        int undoSteps;
    } cases[] = {{"none yet", "", "de", 1}, {"already chosen", "en", "en", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PipelineProject p(flatDefinition(), {QStringLiteral("en"), QStringLiteral("de")});
        // Setting the property directly leaves the undo stack empty, as the second case shows with
        // its expected count of 0. A step found later must therefore come from the load.
        p.project->primaryLanguageProperty()->setValue(QString::fromUtf8(c.primary));
        const QString url = p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de.txt"),
                                         [](Importer& importer) { importer.proposeAsSourceLanguage(); });
        TranslationBuffer buffer(p.project, &p.reporter);
        ASSERT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("de"), url));
        EXPECT_EQ(p.project->primaryLanguageProperty()->value(), QString::fromUtf8(c.expected));
        // Taking the proposal is a change to the project that the user can undo, so it adds one
        // step; ignoring it must not leave an empty step behind.
        EXPECT_EQ(p.project->undoStack()->count(), c.undoSteps);
        if (c.undoSteps) {
            EXPECT_EQ(p.project->undoStack()->undoText(), QStringLiteral("set source language"));
        }
    }
}

// Two directions are covered: the format name the project hands to the loader, and the one the
// loader reports back. Of several reports the last one wins, here "second".
TEST(TranslationBuffer, LoaderIsGivenTheDecidedFormatAndTheLastReportedFormatIsKept)
{
    PipelineProject p(flatDefinition());
    const QString url = p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de.txt"),
                                     [](Importer& importer) {
                                         importer.setFileFormat(QStringLiteral("first"));
                                         importer.setFileFormat(QStringLiteral("second"));
                                     });
    TranslationBuffer buffer(p.project, &p.reporter);
    ASSERT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("de"), url));
    // Placed between the two loads on purpose: the first load gets an empty name because nothing
    // is decided yet, the second gets "default".
    p.project->decideFileFormat();
    ASSERT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("de"), url));
    EXPECT_EQ(p.loader->formatNames, (QStringList{QString(), QStringLiteral("default")}));
    // Clearing drops the records and the loaded paths but keeps the reported format, so that it
    // can still be read once the entries are gone.
    buffer.clear();
    EXPECT_EQ(buffer.fileFormat(), QStringLiteral("second"));
    EXPECT_TRUE(buffer.loadedUrlPaths().isEmpty());
    EXPECT_EQ(buffer.urlRecord(url), nullptr);
}

namespace {

// Extends the form used by idPaths with the text and the entry's place among the distinct paths,
// as in "pkg/x/a#=de-a@" followed by the place. An entry that came back with the right text but
// the wrong place would otherwise go unnoticed.
QStringList describeEntries(const QList<TranslationBuffer::Entry>& entries)
{
    QStringList lines;
    for (const TranslationBuffer::Entry& entry : entries)
        lines << entry.fullIdPath().join(QLatin1Char('/')) + QLatin1Char('#') + entry.pluralForm + QLatin1Char('=')
                     + entry.text + QLatin1Char('@') + QString::number(entry.pathIndex);
    return lines;
}

// Two buffers read from the same URLs of one project: one with a store,
// whose reads may be stowed, and one that keeps every entry.
struct StowedAndReference
{
    explicit StowedAndReference(PipelineProject& p)
        : reference(p.project, &p.reporter)
        , buffer(p.project, &p.reporter)
    {
        // Only this buffer gets a store. Without one a request to stow leaves the record as it is,
        // so the reference keeps its entries.
        buffer.setFileStore(&store);
    }

    bool load(const QString& language, const QString& url)
    {
        // The callback of the URL runs twice, once for each buffer, and so has to deliver the same
        // both times. If the reference fails, the other buffer is not loaded and the two no longer
        // match, so callers assert the result.
        return reference.loadTranslationUrl(QStringLiteral("pkg"), language, url)
            && buffer.loadTranslationUrl(QStringLiteral("pkg"), language, url);
    }

    // The same distinct paths, and each record's entries back as the
    // reference holds them, with their places.
    void expectAlike(const QStringList& urls)
    {
        // Compared before the loop unpacks anything, so a stowed record has to contribute its IDs
        // while it is still packed.
        EXPECT_EQ(buffer.distinctIdPaths(), reference.distinctIdPaths());
        for (const QString& url : urls) {
            // Called for each URL, stowed or not; for a record that still has its entries it must
            // change nothing.
            buffer.unpackEntries(url);
            EXPECT_FALSE(buffer.urlRecord(url)->stowed);
            EXPECT_EQ(describeEntries(buffer.urlRecord(url)->entries),
                      describeEntries(reference.urlRecord(url)->entries));
        }
    }

    // Declared before the buffers so that it is destroyed after them: one of them was given a
    // pointer to it.
    TranslationFileStore store;
    TranslationBuffer reference;
    TranslationBuffer buffer;
};

} // namespace

// A stowed read keeps only its packed form, yet its IDs still count, in the
// same order, and its entries come back as they were, each with its place in
// the distinct paths; whichever records are stowed.
TEST(TranslationBuffer, StowedEntriesStillCountAndComeBackWithTheirPlaces)
{
    const auto script = [](const QStringList& names, const QString& text) {
        // Each name gives one entry, except "p", which gives a singular and a plural. The four
        // names of the first file thus make five entries, and an ID path can belong to more than
        // one entry.
        return [names, text](Importer& importer) {
            for (const QString& name : names) {
                importer.addTranslation({QStringLiteral("x"), name}, text + name);
                if (name == QLatin1String("p"))
                    importer.addTranslation({QStringLiteral("x"), name}, text + QStringLiteral("s"),
                                            QStringLiteral("plural"));
            }
        };
    };
    struct Case
    {
        // One flag per file tells whether its record is stowed; the name says which ones.
        const char* name;
        QList<bool> stowed;
    };
    const QList<Case> cases{{"none", {false, false, false}},
                            {"all", {true, true, true}},
                            {"first", {true, false, false}},
                            {"middle", {false, true, false}},
                            {"last two", {false, true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PipelineProject p(flatDefinition(), {QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("it")});
        // Mostly the same IDs in the same order, one moved and one new.
        const QStringList urls{
            p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("a.txt"),
                         script({"a", "p", "b", "c"}, QStringLiteral("de-"))),
            p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("fr"), QStringLiteral("b.txt"),
                         script({"a", "p", "c", "b", "d"}, QStringLiteral("fr-"))),
            p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("it"), QStringLiteral("c.txt"),
                         script({"a", "p", "c", "b", "d"}, QString::fromUtf8("it-Grüße-")))};
        const QStringList languages{QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("it")};
        StowedAndReference reads(p);
        TranslationBuffer& buffer = reads.buffer;
        for (int i = 0; i < urls.size(); ++i) {
            ASSERT_TRUE(reads.load(languages.at(i), urls.at(i)));
            // Stowed right after its own load, so the files that follow are read beside records
            // that are already packed. In the case "first" that holds for both later files.
            if (c.stowed.at(i))
                buffer.stowEntries(urls.at(i));
        }
        for (int i = 0; i < urls.size(); ++i) {
            EXPECT_EQ(buffer.urlRecord(urls.at(i))->stowed, c.stowed.at(i));
            // Stowing empties the list of entries, so code that reads a record directly has to
            // look at the stowed flag or unpack first; an empty list alone does not mean an empty
            // file.
            EXPECT_EQ(buffer.urlRecord(urls.at(i))->entries.isEmpty(), c.stowed.at(i));
        }

        // Has to come before expectAlike, which unpacks the records and would take the point out
        // of this check.
        EXPECT_EQ(buffer.allIdPaths(), reads.reference.allIdPaths());
        // The texts of the third file contain "ü" and "ß", so where that record is stowed, this
        // also shows that characters beyond ASCII come back.
        reads.expectAlike(urls);
    }
}

// A stowed read beside one that keeps its entries finds each ID's place as
// the entries give it, whatever the second file did to the first one's
// order: lost or gained an ID, far ahead too, gave a key twice, or gave an
// ID more plural forms. Both orders of the two records.
TEST(TranslationBuffer, AStowedReadBesideAnEntryReadFindsEveryPlace)
{
    // "p" comes with the given count of plural forms.
    const auto script = [](const QStringList& names, int forms) {
        return [names, forms](Importer& importer) {
            for (const QString& name : names) {
                importer.addTranslation({QStringLiteral("x"), name}, QStringLiteral("t-") + name);
                // The name is tested in the loop condition, so other names get no plural at all.
                // With four forms "p" delivers five entries: the singular and "plural0" to
                // "plural3".
                for (int form = 0; name == QLatin1String("p") && form < forms; ++form)
                    importer.addTranslation({QStringLiteral("x"), name}, QStringLiteral("f"),
                                            QStringLiteral("plural%1").arg(form));
            }
        };
    };
    // Twelve new IDs, "n0" to "n11", put before the known ones. "a", first in one file, is then
    // thirteenth in the other, so a search that looks just a few places ahead would miss it.
    QStringList farAhead;
    for (int i = 0; i < 12; ++i)
        farAhead << QStringLiteral("n%1").arg(i);
    const QStringList first{"a", "p", "b", "c", "d"};
    struct Case
    {
        // The first file is the same in all cases; second and forms describe how the other one
        // differs from it.
        const char* name;
        QStringList second;
        int forms;
    };
    const QList<Case> cases{{"same", first, 1},
                            {"lost one", {"a", "b", "c", "d"}, 1},
                            {"gained one", {"n", "a", "p", "b", "c", "d"}, 1},
                            {"gained many", farAhead + first, 1},
                            {"key twice", {"a", "p", "b", "a", "c", "d"}, 1},
                            {"more plural forms", first, 4},
                            {"none alike", {"e", "f"}, 1}};
    for (const Case& c : cases) {
        // Each pair of files runs twice, since the packed record can be the one that sorts first
        // or the one that sorts second.
        for (const bool firstStowed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (firstStowed ? ", first stowed" : ", second stowed"));
            PipelineProject p(flatDefinition(), {QStringLiteral("de"), QStringLiteral("fr")});
            const QStringList urls{p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("a.txt"),
                                                script(first, 1)),
                                   p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("fr"), QStringLiteral("b.txt"),
                                                script(c.second, c.forms))};
            StowedAndReference reads(p);
            ASSERT_TRUE(reads.load(QStringLiteral("de"), urls.at(0)));
            ASSERT_TRUE(reads.load(QStringLiteral("fr"), urls.at(1)));
            // Both files are loaded before one is stowed, unlike in the test above, where stowing
            // and loading take turns.
            reads.buffer.stowEntries(urls.at(firstStowed ? 0 : 1));
            // Without this check a refused request to stow would leave two records with entries,
            // and the comparison would pass without having tried the packed form.
            ASSERT_TRUE(reads.buffer.urlRecord(urls.at(firstStowed ? 0 : 1))->stowed);
            reads.expectAlike(urls);
        }
    }
}

// Only what the packed form gives back exactly is stowed; whatever changes
// every entry brings the stowed ones back first.
TEST(TranslationBuffer, StowingKeepsEveryText)
{
    PipelineProject p(flatDefinition(), {QStringLiteral("de"), QStringLiteral("fr")});
    // Half of a surrogate pair has no UTF-8 form and does not survive a conversion there and back,
    // so this text is one that packing could alter.
    const QString loneSurrogate = QStringLiteral("a") + QChar(0xD800);
    const QString lossy = p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("a.txt"),
                                       [loneSurrogate](Importer& importer) {
                                           importer.addTranslation({QStringLiteral("x"), QStringLiteral("a")},
                                                                   loneSurrogate);
                                       });
    const QString plain = p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("fr"), QStringLiteral("b.txt"),
                                       [](Importer& importer) {
                                           importer.addTranslation({QStringLiteral("x"), QStringLiteral("a")},
                                                                   QStringLiteral("t"));
                                       });
    // Declared before the buffer, so it outlives the buffer that is given its address.
    TranslationFileStore store;
    TranslationBuffer buffer(p.project, &p.reporter);
    // Nothing has been loaded for this URL, so there is no record to stow; the call has to be
    // harmless.
    buffer.stowEntries(plain);
    ASSERT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("fr"), plain));
    buffer.stowEntries(plain);
    EXPECT_FALSE(buffer.urlRecord(plain)->stowed) << "without a store there is no packed form";

    // The record of the first load goes before the store is set, as loading the same URL again
    // would otherwise append a second entry to it.
    buffer.clear();
    buffer.setFileStore(&store);
    ASSERT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("de"), lossy));
    ASSERT_TRUE(buffer.loadTranslationUrl(QStringLiteral("pkg"), QStringLiteral("fr"), plain));
    buffer.stowEntries(lossy);
    buffer.stowEntries(plain);
    // The request is turned down without an error and the entries stay. Callers cannot take a
    // record as packed because they asked for it; the flag tells.
    EXPECT_FALSE(buffer.urlRecord(lossy)->stowed);
    EXPECT_EQ(buffer.urlRecord(lossy)->entries.value(0).text, loneSurrogate);
    EXPECT_TRUE(buffer.urlRecord(plain)->stowed);

    // Joining rewrites the path of each entry, which a packed record does not offer, so the stowed
    // one is unpacked first and is left that way.
    buffer.joinIdPaths(QStringLiteral("."));
    EXPECT_FALSE(buffer.urlRecord(plain)->stowed);
    // Both records were rewritten, the one that had been stowed as well as the other. The package
    // stays a component of its own and "x" and "a" become "x.a".
    EXPECT_EQ(buffer.allIdPaths(), (QList<QStringList>{{"pkg", "x.a"}, {"pkg", "x.a"}}));
}
