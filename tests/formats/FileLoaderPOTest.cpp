/*
 * Exercises the gettext loader end to end: inspecting a catalog, loading its texts, parsing ahead,
 * saving, and reporting usage. Loads go from bytes in a temporary folder through an importer to a
 * consumer that records its calls as strings. Saves go from a small project tree back to a file
 * whose bytes are compared exactly. Saves from a read record need a load first, since the loader
 * hands that record out by path. Texts can be added only after a project is built, which sets the
 * package they go into.
 */
#include "formats/FileLoaderPO.h"

#include "core/Error.h"
#include "core/Metrics.h"
#include "core/WorkPulse.h"
#include "formats/PoEntry.h"
#include "formats/PoParser.h"
#include "frameworks/SaveTranslationFileVisitor.h"
#include "frameworks/ScriptLoaderSupport.h"
#include "frameworks/TranslationImporterObject.h"
#include "model/EncodingChangedWarning.h"
#include "model/FileFormat.h"
#include "model/IErrorReporter.h"
#include "model/IFrameworkInfo.h"
#include "model/LanguageCatalog.h"
#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"
#include "model/TranslationId.h"
#include "model/VerbaError.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QHash>
#include <QPair>
#include <QProcess>
#include <QSet>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>

namespace {

// The entry with the empty msgid is the catalog's header. It ends in a blank line so that tests
// can append entries directly, and its charset decides how the raw bytes in those entries are
// read.
const QByteArray utf8Header = "msgid \"\"\n"
                              "msgstr \"\"\n"
                              "\"Language: de\\n\"\n"
                              "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                              "\n";

// Collects messages in the order they arrive. A changed encoding is listed among the warnings too,
// so an empty warnings list also rules out an encoding change.
class RecordingReporter : public IErrorReporter
{
public:
    void reportError(const Error& error) override { errors << error.message(); }
    void reportWarning(const Error& warning) override
    {
        warnings << warning.message();
        // Told apart by dynamic type, so the check doesn't depend on the wording of the message.
        if (dynamic_cast<const EncodingChangedWarning*>(&warning))
            encodingChanges << warning.message();
    }
    // Deferring is ignored: each message is recorded at once, and tests can look at the lists
    // right after a save.
    void beginDeferring() override {}
    void endDeferring() override {}

    QStringList errors;
    QStringList warnings;
    QStringList encodingChanges;
};

// Each test gets its own loader, folder and reporter. Two loaders are in play: the member used for
// loads and read records, and the one owned by a project, through which save() goes. State kept by
// one is not seen by the other.
class FileLoaderPOTest : public ::testing::Test
{
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(files.path()).filePath(name);
        TestSupport::writeBytes(path, bytes);
        return path;
    }

    // Writes the bytes to load.po, loads them as German and returns what the consumer was told.
    // The member loader also keeps a read record of load.po, which the save tests fetch afterwards
    // under that path.
    QStringList load(const QByteArray& bytes, QList<VerbaWarning>* warnings = nullptr)
    {
        const QString path = write(QStringLiteral("load.po"), bytes);
        ScriptLoaderSupport::RecordingConsumer consumer;
        TranslationImporterObject importer(&consumer);
        importer.setFilePath(path);
        importer.setLanguage(QStringLiteral("de"), false);
        loader.loadTranslationFile(path, QString(), &importer, QString());
        // The importer collects warnings and goes away with this call, so they have to be taken
        // from it here.
        if (warnings)
            *warnings = importer.takeWarnings();
        return consumer.calls;
    }

    // A gettext project whose package "main" saves "de" to path.
    ProjectPtr makeProject(const QString& path)
    {
        using namespace ModelTestSupport;
        // The project gets a loader of its own, which never saw the loads made through the
        // fixture's member.
        ProjectPtr project(new Project(QSharedPointer<IFileLoader>(new FileLoaderPO(QStringLiteral("gettext")))));
        addLanguage(project.data(), QStringLiteral("de"));
        addTranslationPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("de"), path}});
        package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
        return project;
    }

    // Adds one German text to the current package. A second text with the same ID joins the
    // existing concept, which is how the plural forms of one message end up together.
    Translation* addText(const QString& id, const QString& text, const QString& pluralForm = QString())
    {
        using namespace ModelTestSupport;
        ConceptNode* concept = findConcept(id);
        if (!concept)
            concept = addPathNode<ConceptNode>(package, id);
        return addTranslation(concept, QStringLiteral("de"), pluralForm, text);
    }

    // Searches the package's direct children by their full ID, including any plural and context
    // part. Children of other types are skipped, and an unknown ID gives null.
    ConceptNode* findConcept(const QString& id) const
    {
        for (int i = 0; i < package->children()->count(); ++i) {
            auto* concept = dynamic_cast<ConceptNode*>(package->children()->at(i));
            if (concept && concept->name() == id)
                return concept;
        }
        return nullptr;
    }

    // Runs the full save, which reads and merges the existing file, and returns the bytes found
    // afterwards. The path is only read back; where the project saves was settled when it was
    // built, so both must name the same file.
    QByteArray save(const ProjectPtr& project, const QString& path)
    {
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, &reporter);
        return TestSupport::readBytes(path);
    }

    FileLoaderPO loader{QStringLiteral("gettext")};
    QTemporaryDir files;
    // Points into the tree of the project built last, and is usable only while that project is
    // alive.
    PackageNode* package = nullptr;
    RecordingReporter reporter;
};

} // namespace

TEST(FileLoaderPO, RefusesOtherFrameworkNames)
{
    // The name is compared exactly: a capital letter, another framework and an empty name are all
    // refused.
    for (const char* name : {"Gettext", "resx", ""}) {
        SCOPED_TRACE(name);
        try {
            FileLoaderPO loader{QString::fromUtf8(name)};
            // Reached only when the constructor didn't throw; without it a loader that accepts the
            // name would pass the test.
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Unknown framework '%1'").arg(QString::fromUtf8(name)));
            // The error concerns no file, which shows as an empty file name and line -1.
            EXPECT_TRUE(error.fileName().isEmpty());
            EXPECT_EQ(error.line(), -1);
        }
    }
}

TEST(FileLoaderPO, BuiltInDefinition)
{
    FileLoaderPO loader(QStringLiteral("gettext"));
    IFrameworkInfo* info = loader.frameworkInfo();
    EXPECT_EQ(info->name(), QStringLiteral("gettext"));
    EXPECT_EQ(info->version(), QStringLiteral("1.0.0"));
    EXPECT_EQ(info->description(), QStringLiteral("gettext PO files"));
    EXPECT_EQ(info->fileMode(), 0);
    EXPECT_EQ(info->delimiter(), QStringLiteral("."));
    EXPECT_TRUE(info->modifiesExistingFiles());
    EXPECT_EQ(info->fileExtensions(), QStringList({QStringLiteral("po"), QStringLiteral("pot")}));
    EXPECT_EQ(info->copyTemplateDefaults(), QStringList{QStringLiteral("_('%1')")});
    // Only the sizes of these two lists are pinned, so adding or removing an item means changing
    // the number here.
    EXPECT_EQ(info->excludeDirs().size(), 3);
    EXPECT_EQ(info->sourcesToScan().size(), 12);
    EXPECT_TRUE(info->sourceScannerRx().isValid());
    EXPECT_TRUE(info->idsCarryPluralAndContext());
    EXPECT_TRUE(info->commentsAreReadOnly());
    const FileFormat* format = info->fileFormat(QStringLiteral("plaintext-msgid"));
    // Asserted because the checks below dereference the pointer.
    ASSERT_TRUE(format);
    EXPECT_FALSE(format->splitJoinKeys());
    EXPECT_FALSE(format->nestedKeys());
    EXPECT_FALSE(format->addRemoveRenameConcepts());
    ASSERT_EQ(info->configurationDescriptions().size(), 1);
}

TEST_F(FileLoaderPOTest, InspectsIdsAndLanguages)
{
    // The rows differ in whether their ids read as text. "Open file" has a blank and "Loading..."
    // ends in dots, so both count as plain text; "menu.open" and single words such as "OK" don't.
    // The source language is written only for the text files.
    struct Case {
        const char* name;
        QByteArray body;
        bool plain;
        bool sourceTouched;
        QString target;
    };
    // Normalized by the catalog itself, so the test doesn't depend on which regional code a bare
    // "de" maps to.
    const QString german = LanguageCatalog().normalizedLanguageCode(QStringLiteral("de"));
    const Case cases[] = {
        {"texts", utf8Header + "msgid \"Open file\"\nmsgstr \"\"\n\nmsgid \"Save\"\nmsgstr \"\"\n", true, true, german},
        {"keys", utf8Header + "msgid \"menu.open\"\nmsgstr \"\"\n\nmsgid \"menu.save\"\nmsgstr \"\"\n", false, false,
         german},
        {"single words", utf8Header + "msgid \"OK\"\nmsgstr \"\"\n\nmsgid \"Cancel\"\nmsgstr \"\"\n", false, false,
         german},
        {"no language field", "msgid \"Loading...\"\nmsgstr \"\"\n", true, true, QString()},
        {"unknown language", "msgid \"\"\nmsgstr \"Language: qqq-zz\\n\"\n\nmsgid \"a\"\nmsgstr \"\"\n", false, false,
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(QStringLiteral("inspect.po"), c.body);
        QString source = QStringLiteral("untouched");
        // The target is expected to be overwritten even when the header names no known language:
        // the leftover word has to give way to an empty string.
        QString target = QStringLiteral("untouched");
        QString format;
        // Starts as the opposite of the expected value, so a call that leaves it alone fails.
        bool plain = !c.plain;
        // The UTF-16 argument contradicts the bytes on disk and must not keep the catalog from
        // being read.
        ASSERT_TRUE(loader.inspectTranslationFile(path, QStringLiteral("UTF-16"), source, target, format, plain));
        EXPECT_EQ(plain, c.plain);
        EXPECT_EQ(format, QStringLiteral("plaintext-msgid"));
        // Only whether a source was written is checked, not which language, since these ids are
        // very short.
        EXPECT_EQ(source != QStringLiteral("untouched"), c.sourceTouched) << qPrintable(source);
        EXPECT_EQ(target, c.target);
    }
}

// The header's Language is read as a file name is, and a bare language
// there gives way to what the file's name says of it: an sr@latin.po made
// from sr.po still says "Language: sr".
TEST_F(FileLoaderPOTest, InspectionReadsLanguagesAsFileNamesDo)
{
    // Each row pairs a file path with the header's Language. A name adds detail only when it
    // speaks of the same language: pt in the header and pt_BR in the name give pt-BR, but fr in a
    // file called de.po stays French. An expected empty string means that the script can't be
    // settled, as for bs_BA.
    const struct {
        const char* name;
        const char* file;
        const char* header;
        const char* expected;
    } cases[] = {
        {"Latin Serbian made from Cyrillic", "sr@latin.po", "sr", "sr-Latn-RS"},
        {"Latin Serbian in the header", "app.po", "sr@latin", "sr-Latn-RS"},
        {"a region and a modifier", "app.po", "sr_RS@latin", "sr-Latn-RS"},
        {"Cyrillic Serbian", "sr.po", "sr", "sr-Cyrl-RS"},
        {"the modifier in a folder", "locale/sr@latin/LC_MESSAGES/app.po", "sr", "sr-Latn-RS"},
        {"Bengali of Bangladesh", "bn_BD.po", "bn_BD", "bn-BD"},
        {"Sinhala", "si_LK.po", "si_LK", "si-LK"},
        {"a script subtag", "zh_Hans.po", "zh_Hans", "zh-CN"},
        {"bare Kyrgyz", "ky.po", "ky", "ky-KZ"},
        {"bare Azeri", "az.po", "az", "az-AZ"},
        {"a region of two scripts", "bs_BA.po", "bs_BA", ""},
        {"a bare language and a region in the name", "pt_BR.po", "pt", "pt-BR"},
        {"a region in the header decides", "pt.po", "pt_BR", "pt-BR"},
        {"another language in the name", "de.po", "fr", "fr-FR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The catalog has a single short entry, so between rows only the path and the Language
        // field differ.
        const QByteArray header = "msgid \"\"\nmsgstr \"\"\n\"Language: " + QByteArray(c.header)
                                  + "\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\nmsgid \"a\"\nmsgstr \"\"\n";
        const QString path = write(QString::fromUtf8(c.file), header);
        QString source, target, format;
        bool plain = false;
        ASSERT_TRUE(loader.inspectTranslationFile(path, QString(), source, target, format, plain));
        EXPECT_EQ(target, QString::fromUtf8(c.expected));
    }
}

TEST_F(FileLoaderPOTest, GuessesTheSourceLanguageOfTextIds)
{
    // The ids are whole sentences, which give the guess enough to name a language. The header says
    // German, so English can't have come from there.
    const QString path = write(QStringLiteral("en.po"),
                               utf8Header + "msgid \"The file could not be opened because it is in use.\"\n"
                                            "msgstr \"\"\n\n"
                                            "msgid \"Do you want to save the changes to this document before "
                                            "closing it?\"\nmsgstr \"\"\n");
    QString source, target, format;
    bool plain = false;
    ASSERT_TRUE(loader.inspectTranslationFile(path, QString(), source, target, format, plain));
    EXPECT_TRUE(plain);
    EXPECT_EQ(source, LanguageCatalog().normalizedLanguageCode(QStringLiteral("en")));
}

TEST_F(FileLoaderPOTest, InspectRefusesDamagedFileAndKeepsOutputs)
{
    // An indexed msgstr without a msgid_plural is a syntax error, so the parse fails although the
    // first line is fine.
    const QString path = write(QStringLiteral("bad.po"), "msgid \"a\"\nmsgstr[0] \"b\"\n");
    QString source = QStringLiteral("s"), target = QStringLiteral("t"), format = QStringLiteral("f");
    bool plain = true;
    EXPECT_FALSE(loader.inspectTranslationFile(path, QString(), source, target, format, plain));
    // A missing file is reported the same way as a damaged one, by returning false and not by
    // throwing.
    EXPECT_FALSE(loader.inspectTranslationFile(QDir(files.path()).filePath(QStringLiteral("missing.po")), QString(),
                                               source, target, format, plain));
    // Joining the three outputs shows in one check that none of them was touched by either failed
    // call.
    EXPECT_EQ(source + target + format, QStringLiteral("stf"));
    EXPECT_TRUE(plain);
}

TEST_F(FileLoaderPOTest, LoadsIdsPluralsCommentsAndFuzzy)
{
    // String literals are split after some hex escapes because the following f or e would
    // otherwise be read as another hex digit. The entries cover a context with a fuzzy flag, an
    // empty context, a message with two forms, and one with three forms whose msgid contains the
    // separators.
    const QStringList calls = load(utf8Header
                                   + "#. First line\n#. second line\n#, fuzzy, c-format\n"
                                     "msgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"\xc3\x96" "ffnen\"\n\n"
                                     "#, Fuzzy\nmsgctxt \"\"\nmsgid \"Close\"\nmsgstr \"Schlie\xc3\x9f" "en\"\n\n"
                                     "msgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                                     "msgstr[0] \"%d Datei\"\nmsgstr[1] \"%d Dateien\"\n\n"
                                     "msgid \"a|b@c\"\nmsgid_plural \"x\"\n"
                                     "msgstr[0] \"0\"\nmsgstr[1] \"1\"\nmsgstr[2] \"2\"\n");
    // Each entry yields its translations, then its source texts, then its comment, and last the
    // changed mark if it is fuzzy. The flag is case-sensitive, so "Fuzzy" sets no mark. With two
    // forms the second is called "plural", with three they are "plural 1" and "plural 2".
    // Separators inside a msgid get a backslash, and an empty context adds nothing to the ID.
    const QStringList expected = {
        QStringLiteral("add Open @menu ; de ;  ; \u00d6ffnen"),
        QStringLiteral("source Open @menu ;  ;  ; Open"),
        QStringLiteral("comment Open @menu ; First line\nsecond line"),
        QStringLiteral("sourceChanged Open @menu"),
        QStringLiteral("add Close ; de ;  ; Schlie\u00dfen"),
        QStringLiteral("source Close ;  ;  ; Close"),
        QStringLiteral("comment Close ; "),
        QStringLiteral("add %d file | %d files ; de ;  ; %d Datei"),
        QStringLiteral("add %d file | %d files ; de ; plural ; %d Dateien"),
        QStringLiteral("source %d file | %d files ;  ;  ; %d file"),
        QStringLiteral("source %d file | %d files ;  ; plural ; %d files"),
        QStringLiteral("comment %d file | %d files ; "),
        QStringLiteral("add a\\|b\\@c | x ; de ;  ; 0"),
        QStringLiteral("add a\\|b\\@c | x ; de ; plural 1 ; 1"),
        QStringLiteral("add a\\|b\\@c | x ; de ; plural 2 ; 2"),
        QStringLiteral("source a\\|b\\@c | x ;  ;  ; a|b@c"),
        QStringLiteral("source a\\|b\\@c | x ;  ; plural ; x"),
        QStringLiteral("comment a\\|b\\@c | x ; "),
    };
    EXPECT_EQ(calls, expected);
}

// An open names its files twice: early, several parsed at once, and again
// once the tree stands. What each load delivers is the file as it stands at
// that second naming: a parse it still names is taken over, one it no longer
// names is dropped, so a file rewritten since reads anew.
TEST_F(FileLoaderPOTest, APrefetchNamedAgainDeliversWhatLoadsOfTheirOwnDeliver)
{
    const auto fileText = [](const char* id, const char* text) {
        return utf8Header + "msgid \"" + id + "\"\nmsgstr \"" + text + "\"\n";
    };
    const QString a = write(QStringLiteral("a.po"), fileText("one", "eins"));
    const QString b = write(QStringLiteral("b.po"), fileText("two", "zwei"));
    const QString c = write(QStringLiteral("c.po"), fileText("three", "drei"));
    // Loads through whichever loader is passed in, so that the one with a prefetch and the one
    // without go through the same steps and their recorded calls can be compared.
    const auto loadWith = [](FileLoaderPO& through, const QString& path) {
        ScriptLoaderSupport::RecordingConsumer consumer;
        TranslationImporterObject importer(&consumer);
        importer.setFilePath(path);
        importer.setLanguage(QStringLiteral("de"), false);
        through.loadTranslationFile(path, QString(), &importer, QString());
        return consumer.calls;
    };
    loader.prefetchTranslationFiles({a, b, c}, 3);
    // Naming only b and c drops the parse of a, which already holds "eins", while the other two
    // are still named.
    loader.prefetchTranslationFiles({b, c}, 1);
    // Rewritten after the second naming, so the load of a has to read the disk again and deliver
    // "uno".
    write(QStringLiteral("a.po"), fileText("one", "uno"));
    // This loader never parses ahead, which makes its result the reference.
    FileLoaderPO own{QStringLiteral("gettext")};
    for (const QString& path : {b, c, a}) {
        SCOPED_TRACE(path.toStdString());
        const QStringList expected = loadWith(own, path);
        EXPECT_EQ(loadWith(loader, path), expected);
        EXPECT_FALSE(expected.isEmpty());
        if (path == a) {
            // Equality alone would not show that the new text arrived, so it is looked for
            // explicitly.
            EXPECT_TRUE(expected.join(QLatin1Char('|')).contains(QStringLiteral("uno")))
                << expected.join(QLatin1Char('|')).toStdString();
        }
    }
    loader.endPrefetch();
}

// A parse ahead that an open no longer needs (it was cancelled, or names
// other files) runs to its end on its thread: the window's thread waits for
// it beating, and a cancel at those beats is left to the work that follows.
TEST_F(FileLoaderPOTest, AParseAheadDroppedWhileItRunsIsWaitedForWithBeats)
{
    // The catalog has to be large enough that its parse is still running when it is dropped after
    // the short sleep; with a small one there might be nothing to wait for and no beat to count.
    QByteArray large = utf8Header;
    for (int i = 0; i < 100000; ++i)
        large += "\nmsgid \"Message " + QByteArray::number(i) + "\"\nmsgstr \"Text " + QByteArray::number(i) + "\"\n";
    const QString path = write(QStringLiteral("large.po"), large);
    // Both ways of dropping a running parse are tried: ending the prefetch, and naming a list that
    // no longer contains the file.
    for (const bool dropAll : {false, true}) {
        SCOPED_TRACE(dropAll ? "end of the prefetch" : "another list");
        loader.prefetchTranslationFiles({path}, 1);
        // Under way on the pool by now.
        QThread::msleep(20);
        int beats = 0;
        // With an interval of 0 the handler runs at each beat and throws each time. A wait that
        // used the ordinary beat would let that exception out and fail the checks below. The pulse
        // is set up after the prefetch has started, so only beats made while dropping it are
        // counted.
        const WorkPulse cancelling(
            [&] {
                ++beats;
                throw WorkPulse::Cancelled();
            },
            0);
        if (dropAll)
            EXPECT_NO_THROW(loader.endPrefetch());
        else
            EXPECT_NO_THROW(loader.prefetchTranslationFiles({}, 1));
        // Shows that the call really waited and kept beating, and didn't merely return without an
        // exception.
        EXPECT_GT(beats, 0);
    }
}

// A loader let go while a cancel unwinds (a cancelled open drops the project
// that owns it) waits for the catalogs it handed to the pool to be freed
// without beating: the pulse throws again at every beat, and a throw from a
// destructor ends the program.
TEST(FileLoaderPODeathTest, IsDestroyedUnderACancellingPulseWithAFreePending)
{
    // In this style the child process runs the test program afresh instead of continuing a fork,
    // which matters because the statement uses the thread pool and a thread of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process. An exception leaving the destructor would terminate
    // it abnormally, so exit code 0 means that the loader was destroyed quietly. Code 2 marks a
    // run in which nothing was loaded and which therefore proved nothing.
    EXPECT_EXIT(
        {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("de.po"));
            TestSupport::writeBytes(path, utf8Header + "msgid \"one\"\nmsgstr \"eins\"\n");
            // The pool's one thread is kept busy from the first delivered
            // text on, so the catalog's free waits behind it.
            QThreadPool* pool = QThreadPool::globalInstance();
            pool->setMaxThreadCount(1);
            QSemaphore busy;
            QSemaphore release;
            struct BlockingConsumer : ScriptLoaderSupport::RecordingConsumer
            {
                // Called once, at the first text delivered, when the load is under way but the
                // catalog has not been given up yet.
                std::function<void()> first;
                void addTranslation(const QStringList& path, const QString& language, const QString& pluralForm,
                                    const QString& text) override
                {
                    // The callback is emptied before it runs. A second run would queue another
                    // task behind the blocked one and wait forever for it to start.
                    if (first)
                        std::exchange(first, {})();
                    RecordingConsumer::addTranslation(path, language, pluralForm, text);
                }
            } consumer;
            consumer.first = [&] {
                // The task reports that it has started and then holds the pool's only thread until
                // it is released.
                pool->start([&] {
                    busy.release();
                    release.acquire();
                });
                // Waits until the task really occupies the thread; otherwise the freeing of the
                // catalog could run first and leave the destructor nothing to wait for.
                busy.acquire();
            };
            auto loader = std::make_unique<FileLoaderPO>(QStringLiteral("gettext"));
            {
                TranslationImporterObject importer(&consumer);
                importer.setFilePath(path);
                importer.setLanguage(QStringLiteral("de"), false);
                loader->loadTranslationFile(path, QString(), &importer, QString());
            }
            std::thread releaser([&] {
                // The destructor is going to block the main thread, so the release must come from
                // another one. The delay gives the destructor time to be waiting by then; without
                // any release the child would hang.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                release.release();
            });
            try {
                // Declared after the load, so only the destruction below runs under the cancelling
                // pulse.
                const WorkPulse cancelling([] { throw WorkPulse::Cancelled(); }, 0);
                loader.reset();
            } catch (...) {
            }
            releaser.join();
            std::_Exit(consumer.calls.isEmpty() ? 2 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FileLoaderPOTest, LoadPassesInvalidBytesOnAsWarning)
{
    QList<VerbaWarning> warnings;
    // The byte 0xFF can't occur in valid UTF-8. The load still delivers the entry and reports the
    // bad byte as a warning through the importer.
    const QStringList calls = load(utf8Header + "msgid \"a\"\nmsgstr \"b\xff\"\n", &warnings);
    EXPECT_FALSE(calls.isEmpty());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.at(0).message().contains(QStringLiteral("contains bytes that are not valid UTF-8")))
        << qPrintable(warnings.at(0).message());
}

TEST_F(FileLoaderPOTest, LoadOfDamagedFileDeliversNothing)
{
    const QString path = write(QStringLiteral("bad.po"), "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"c\"\nmsgstr[0] \"d\"\n");
    ScriptLoaderSupport::RecordingConsumer consumer;
    TranslationImporterObject importer(&consumer);
    try {
        loader.loadTranslationFile(path, QString(), &importer, QString());
        ADD_FAILURE() << "no error";
    } catch (const VerbaError& error) {
        EXPECT_EQ(error.code(), 9);
        EXPECT_EQ(error.line(), 5);
        EXPECT_EQ(error.message(), QStringLiteral("Plural form msgstr used without msgid_plural"));
    }
    // Nothing reaches the consumer unless the whole file parses, so a failed load can't leave half
    // a catalog in the project.
    EXPECT_TRUE(consumer.calls.isEmpty());
}

TEST_F(FileLoaderPOTest, SaveMergesIntoTheExistingFile)
{
    // Each entry stands for one merge rule: a changed text below comments and flags, an entry the
    // project doesn't know, a duplicate message, a plural with empty forms, and an obsolete entry
    // at the end.
    const QString path = write(QStringLiteral("de.po"),
                               utf8Header
                                   + "# kept comment\n#: src/a.c:1\n#, c-format\nmsgid \"Open %s\"\nmsgstr \"old\"\n\n"
                                     "msgid \"Gone\"\nmsgstr \"bleibt\"\n\n"
                                     "msgctxt \"x\"\nmsgid \"Twice\"\nmsgstr \"first\"\n\n"
                                     "msgctxt \"x\"\nmsgid \"Twice\"\nmsgstr \"second\"\n\n"
                                     "msgid \"%d item\"\nmsgid_plural \"%d items\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n\n"
                                     "#~ msgid \"Obsolete\"\n#~ msgstr \"Alt\"\n");
    const ProjectPtr project = makeProject(path);
    Translation* open = addText(QStringLiteral("Open %s"), QStringLiteral("\u00d6ffne %s"));
    // Marking the source as changed is what becomes the fuzzy flag in the file.
    open->sourceChangedProperty()->setValue(true);
    addText(QStringLiteral("Twice @x"), QStringLiteral("neu"));
    // The ID is built from msgid, plural and context by the shared helper, so its separators match
    // those the loader expects.
    addText(joinIdSegment(QStringLiteral("%d item"), QStringLiteral("%d items"), QString()), QStringLiteral("%d Ding"));
    addText(QStringLiteral("New"), QStringLiteral("Neu"));

    // "Gone" keeps its text although the project lacks it, and of the two equal messages the later
    // one takes the new text. The plural keeps only the form that the project has, so the empty
    // msgstr[1] disappears. The new message goes in before the obsolete one, and fuzzy is appended
    // to the existing flags.
    const QByteArray fuzzy = utf8Header
        + "# kept comment\n#: src/a.c:1\n#, c-format, fuzzy\nmsgid \"Open %s\"\nmsgstr \"\xc3\x96" "ffne %s\"\n\n"
          "msgid \"Gone\"\nmsgstr \"bleibt\"\n\n"
          "msgctxt \"x\"\nmsgid \"Twice\"\nmsgstr \"first\"\n\n"
          "msgctxt \"x\"\nmsgid \"Twice\"\nmsgstr \"neu\"\n\n"
          "msgid \"%d item\"\nmsgid_plural \"%d items\"\nmsgstr[0] \"%d Ding\"\n\n"
          "msgid \"New\"\nmsgstr \"Neu\"\n\n"
          "#~ msgid \"Obsolete\"\n#~ msgstr \"Alt\"\n";
    EXPECT_EQ(save(project, path), fuzzy);

    open->sourceChangedProperty()->setValue(false);
    QByteArray cleared = fuzzy;
    // Clearing the mark removes just the one flag. The rest must come out byte for byte as the
    // first save left it, which also shows that saving again adds nothing twice.
    cleared.replace("#, c-format, fuzzy\n", "#, c-format\n");
    EXPECT_EQ(save(project, path), cleared);
    EXPECT_TRUE(reporter.warnings.isEmpty());
}

// msgfmt refuses msgstr[1] without Plural-Forms: a file written whole gets a
// header with the language's.
TEST_F(FileLoaderPOTest, SaveWithoutFileWritesACatalogWithAHeader)
{
    // Nothing in this test writes to the path beforehand, so the save has no old catalog to merge
    // with and composes the file from the project alone.
    const QString path = QDir(files.path()).filePath(QStringLiteral("new/de.po"));
    const ProjectPtr project = makeProject(path);
    // Two forms under one ID make a single message: the unnamed form becomes msgstr[0], "plural"
    // becomes msgstr[1], and the part after the @ becomes the msgctxt.
    addText(QStringLiteral("%d file | %d files @ctx"), QStringLiteral("eine"));
    addText(QStringLiteral("%d file | %d files @ctx"), QStringLiteral("viele"), QStringLiteral("plural"));
    EXPECT_EQ(save(project, path), QByteArray("msgid \"\"\nmsgstr \"\"\n\"MIME-Version: 1.0\\n\"\n"
                                              "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                              "\"Content-Transfer-Encoding: 8bit\\n\"\n\"Language: de\\n\"\n"
                                              "\"Plural-Forms: nplurals=2; plural=n != 1;\\n\"\n\n"
                                              "msgctxt \"ctx\"\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                                              "msgstr[0] \"eine\"\nmsgstr[1] \"viele\"\n"));
}

TEST_F(FileLoaderPOTest, SaveSwitchesToUtf8WhenCharsetLacksAText)
{
    // The bytes F6 and DF are the two special letters of the German word in ISO-8859-1. The
    // literal is split before the e, which would otherwise be taken as part of the hex escape.
    const QByteArray latin1 = "msgid \"\"\nmsgstr \"\"\n"
                              "\"Language: de\\n\"\n"
                              "\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n"
                              "\"Content-Transfer-Encoding: 8bit\\n\"\n\n"
                              "msgid \"Size\"\nmsgstr \"Gr\xf6\xdf" "e\"\n\n"
                              "msgid \"Price\"\nmsgstr \"\"\n";
    const QString path = write(QStringLiteral("de.po"), latin1);
    const ProjectPtr project = makeProject(path);
    // ISO-8859-1 has no euro sign, so this one text forces the whole file into another charset.
    addText(QStringLiteral("Price"), QStringLiteral("5 \u20ac"));
    addText(QStringLiteral("Size"), QStringLiteral("Gr\u00f6\u00dfe"));

    // The charset line changes and the unedited "Size" entry is re-encoded as well, F6 turning
    // into C3 B6. Leaving its old bytes under a UTF-8 header would damage it.
    const QByteArray expected = "msgid \"\"\nmsgstr \"\"\n"
                                "\"Language: de\\n\"\n"
                                "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                "\"Content-Transfer-Encoding: 8bit\\n\"\n\n"
                                "msgid \"Size\"\nmsgstr \"Gr\xc3\xb6\xc3\x9f" "e\"\n\n"
                                "msgid \"Price\"\nmsgstr \"5 \xe2\x82\xac\"\n";
    EXPECT_EQ(save(project, path), expected);
    // Exactly one message is expected, naming the file without its folder.
    EXPECT_EQ(reporter.encodingChanges,
              QStringList{QStringLiteral("Translations contain characters which are not part of the currently used "
                                         "ISO-8859-1 charset.\nChanged encoding of file 'de.po' to UTF-8 to avoid "
                                         "data loss.")});
}

TEST_F(FileLoaderPOTest, SaveReportsInvalidBytesOfTheOldFile)
{
    const QString path = write(QStringLiteral("de.po"), utf8Header + "msgid \"a\"\nmsgstr \"b\xff\"\n");
    const ProjectPtr project = makeProject(path);
    addText(QStringLiteral("a"), QStringLiteral("b"));
    save(project, path);
    ASSERT_EQ(reporter.warnings.size(), 1);
    // The old file's invalid byte can't be carried over, and the user is told so once.
    EXPECT_TRUE(reporter.warnings.at(0).contains(QStringLiteral("will be lost when the file is saved")));
    // The file was declared as UTF-8 before and stays so; an invalid byte is not a change of
    // encoding.
    EXPECT_TRUE(reporter.encodingChanges.isEmpty());
}

TEST_F(FileLoaderPOTest, SaveKeepsDamagedFile)
{
    // The third line is neither a keyword nor a quoted string, so the existing file can't be
    // parsed and there is nothing to merge into.
    const QByteArray damaged = "msgid \"a\"\nmsgstr \"b\"\nbroken\n";
    const QString path = write(QStringLiteral("de.po"), damaged);
    const ProjectPtr project = makeProject(path);
    addText(QStringLiteral("a"), QStringLiteral("c"));
    EXPECT_THROW(project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, &reporter),
                 VerbaError);
    // The save gives up before it writes, leaving the damaged file as it was for the user to
    // repair.
    EXPECT_EQ(TestSupport::readBytes(path), damaged);
}

// Concepts deliver their texts one after another, but with the file's own
// order kept, a plural form added later sorts after everything else. Built
// adjacently only, that form would become an entry of its own whose msgstr
// list then overwrites the whole file entry.
TEST_F(FileLoaderPOTest, BuildEntriesGroupsPluralFormsOfOneId)
{
    // No catalog is written here: the entries are built straight from the nodes of the tree.
    const ProjectPtr project = makeProject(QDir(files.path()).filePath(QStringLiteral("de.po")));
    Translation* one = addText(QStringLiteral("%d file | %d files"), QStringLiteral("eine"));
    Translation* other = addText(QStringLiteral("Other"), QStringLiteral("Andere"));
    Translation* few = addText(QStringLiteral("%d file | %d files"), QStringLiteral("wenige"),
                               QStringLiteral("plural 2"));
    Translation* plain = addText(QStringLiteral("%d file"), QStringLiteral("ohne Plural"));
    one->sourceChangedProperty()->setValue(true);
    ConceptNode* plural = findConcept(QStringLiteral("%d file | %d files"));
    // The last number of each item is its place in the order. The third form of the plural message
    // stands at 2, separated from its first form by "Other".
    const QList<TranslationFileEntry> entries = {{plural, one, 0},
                                                 {findConcept(QStringLiteral("Other")), other, 1},
                                                 {plural, few, 2},
                                                 {findConcept(QStringLiteral("%d file")), plain, 3}};
    const QList<PoEntry> built = loader.buildEntries(entries);
    ASSERT_EQ(built.size(), 3);
    EXPECT_EQ(built.at(0).msgid(), QStringLiteral("%d file"));
    EXPECT_EQ(built.at(0).msgidPlural(), QStringLiteral("%d files"));
    // "plural 2" stands for msgstr[2], so the missing msgstr[1] is filled with an empty string.
    // Without the gap "wenige" would move into the wrong form.
    EXPECT_EQ(built.at(0).msgstrs(),
              QStringList({QStringLiteral("eine"), QString(), QStringLiteral("wenige")}));
    // Only the first form was marked as changed, but the flag belongs to the message as a whole.
    EXPECT_EQ(built.at(0).flags(), QStringList{QStringLiteral("fuzzy")});
    EXPECT_EQ(built.at(1).msgid(), QStringLiteral("Other"));
    EXPECT_TRUE(built.at(1).flags().isEmpty());
    // The same msgid without a plural is a message of its own and must not be merged into the
    // plural one.
    EXPECT_EQ(built.at(2).msgid(), QStringLiteral("%d file"));
    EXPECT_FALSE(built.at(2).isPlural());
    // Null and not merely empty: an entry without a context is distinct from one with an empty
    // msgctxt.
    EXPECT_TRUE(built.at(2).msgctxt().isNull());
}

TEST_F(FileLoaderPOTest, ReportsGettextUsage)
{
    // The source language is "none" without a primary language, "embedded" if source texts are
    // stored with the translations, and otherwise "source". The key row has a plural and a context
    // containing a blank, yet the guess stays "keybased", so those parts don't make an ID look
    // like text.
    struct Case {
        const char* name;
        QStringList ids;
        QString primaryLanguage;
        bool embedded;
        QString formatGuess;
        QString sourceLanguage;
    };
    const Case cases[] = {
        {"texts, no primary", {QStringLiteral("Open file"), QStringLiteral("Save")}, QString(), false,
         QStringLiteral("plaintext"), QStringLiteral("none")},
        {"keys, embedded", {QStringLiteral("menu.open | menu.opens @ctx x")}, QStringLiteral("en"), true,
         QStringLiteral("keybased"), QStringLiteral("embedded")},
        {"words, source", {QStringLiteral("OK")}, QStringLiteral("en"), false, QStringLiteral("unknown"),
         QStringLiteral("source")},
    };
    // The client stores its user id and the opt-in; keep them out of the real store.
    const SettingsSandbox sandbox;
    Metrics::init(QStringLiteral("12345678"));
    Metrics::instance()->setEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectPtr project = makeProject(QDir(files.path()).filePath(QStringLiteral("de.po")));
        for (const QString& id : c.ids)
            addText(id, QStringLiteral("x"));
        project->primaryLanguageProperty()->setValue(c.primaryLanguage);
        project->embeddedSourceTextsProperty()->setValue(c.embedded);
        // The queue keeps the events of earlier rows, so each row is judged by one event more than
        // before and by the last one in the queue.
        const qsizetype before = Metrics::instance()->queuedEvents().size();
        reportGettextUsage(project);
        ASSERT_EQ(Metrics::instance()->queuedEvents().size(), before + 1);
        const Metrics::Event& event = Metrics::instance()->queuedEvents().last();
        EXPECT_EQ(event.name, QStringLiteral("vx gettext info"));
        EXPECT_EQ(event.properties.value(QStringLiteral("format guess")).toString(), c.formatGuess);
        EXPECT_EQ(event.properties.value(QStringLiteral("source language")).toString(), c.sourceLanguage);
    }
    Metrics::instance()->setEnabled(false);
    const qsizetype queued = Metrics::instance()->queuedEvents().size();
    // With metrics switched off the report must not queue anything, not even for sending later.
    reportGettextUsage(makeProject(QDir(files.path()).filePath(QStringLiteral("de.po"))));
    EXPECT_EQ(Metrics::instance()->queuedEvents().size(), queued);
    Metrics::shutdown();
    EXPECT_EQ(Metrics::instance(), nullptr);
    // After the shutdown there is no instance, and tracking an event must then simply do nothing.
    Metrics::trackEvent(QStringLiteral("ignored"));
}

// A project holding exactly a file's texts saves that file back unchanged.
TEST_F(FileLoaderPOTest, SaveOfUneditedTextsKeepsTheBytes)
{
    // The layouts cover different wrap widths, another charset, previous msgids, a template, and
    // entries sharing a line. A save that reformatted an entry whose text is unchanged would show
    // up in one of them.
    for (const char* name : {"every-line-kind.po", "wrapped-at-79.po", "wrapped-at-60.po", "no-wrap.po",
                             "latin1-charset.po", "msgmerge-previous.po", "template.pot", "one-line-entries.po",
                             "messages-sharing-a-line.po", "obsolete-between.po", "comments-without-blank.po"}) {
        SCOPED_TRACE(name);
        const QByteArray original = TestSupport::readBytes(TestSupport::dataPath(VX_TEST_DATA_DIR, QString::fromUtf8(name)));
        ASSERT_FALSE(original.isEmpty());
        const QString path = write(QStringLiteral("de.po"), original);
        const ProjectPtr project = makeProject(path);
        PoParser parser;
        const PoCatalog catalog = parser.parseFile(path);
        for (const PoEntry& entry : catalog.entries()) {
            // Texts are added under the ID that the loader itself would form, so the save finds
            // each entry of the file again.
            const QString id = joinIdSegment(entry.msgid(), entry.msgidPlural(), entry.msgctxt());
            const QStringList msgstrs = entry.msgstrs();
            for (int i = 0; i < msgstrs.size(); ++i) {
                QString form;
                // The first form has no name. Of two forms the second is just "plural", while for
                // three or more the index is added, giving "plural 1" and "plural 2".
                if (i > 0)
                    form = msgstrs.size() == 2 ? QStringLiteral("plural") : QStringLiteral("plural %1").arg(i);
                Translation* translation = addText(id, msgstrs.at(i), form);
                // The flag has to be carried over as well, or the save would remove fuzzy from
                // entries nobody edited.
                translation->sourceChangedProperty()->setValue(entry.hasFlag(QStringLiteral("fuzzy")));
            }
        }
        EXPECT_EQ(save(project, path), original);
        EXPECT_TRUE(reporter.warnings.isEmpty());
    }
}

namespace {

// The project texts of a catalog's entries, each form of a plural one at its
// plural form, as a load gives them.
struct TextsOfCatalog
{
    QString id;
    QStringList msgstrs;
    bool fuzzy = false;
};

// Turns a parsed catalog into what the tests need to fill a project: the joined ID, the forms in
// file order, and the fuzzy flag.
QList<TextsOfCatalog> textsOf(const PoCatalog& catalog)
{
    QList<TextsOfCatalog> texts;
    for (const PoEntry& entry : catalog.entries())
        texts.append({joinIdSegment(entry.msgid(), entry.msgidPlural(), entry.msgctxt()), entry.msgstrs(),
                      entry.hasFlag(QStringLiteral("fuzzy"))});
    return texts;
}

// Gives the project's name for the msgstr at an index. The total number of forms matters: index 1
// is "plural" among two forms but "plural 1" among three.
QString formName(int index, qsizetype count)
{
    if (index == 0)
        return QString();
    return count == 2 ? QStringLiteral("plural") : QStringLiteral("plural %1").arg(index);
}

} // namespace

// A save from a load's record, which writes only the changed entries, writes
// what a save that reads and merges the whole file writes, given the whole
// tree or only the edited IDs; so does the next save, from the record the
// first one left, with the last entry changed too.
// Edits of the first, the last and a plural entry, a text long enough to
// wrap, one with a line break, a fuzzy flag, and every text, on files of
// every layout: wrapped, not wrapped, no-wrap entries, CRLF line ends, no
// final line end, a charset other than UTF-8 (which the full save takes).
TEST_F(FileLoaderPOTest, SavingChangedEntriesWritesWhatAFullSaveWrites)
{
    struct Edit
    {
        const char* name;
        // Which entries of the file, by their place: 0 the first, -1 the
        // last, -2 the first plural one, -3 every entry.
        int which;
        // Runs again in the second round, so it has to change the entry each time it is called.
        std::function<void(Translation*)> change;
    };
    // Swaps the first letter for x, or for y if it already is x, and turns an empty text into "x".
    // "Datei" becomes "xatei" and then "yatei", so neither round is without a change.
    const auto flip = [](Translation* t) {
        QString text = t->text();
        text = text.isEmpty() ? QStringLiteral("x") : (text.at(0) == QLatin1Char('x') ? QStringLiteral("y") : QStringLiteral("x")) + text.mid(1);
        t->setText(text, QString());
    };
    const QList<Edit> edits = {
        {"first entry", 0, flip},
        {"last entry", -1, flip},
        {"plural entry", -2, flip},
        {"long text", -1,
         [](Translation* t) {
             t->setText(t->text() + QStringLiteral(" and a text long enough to be wrapped at any width a catalog "
                                                   "has, with words %s and %d and {0} to break between"),
                        QString());
         }},
        {"line break", 0, [](Translation* t) { t->setText(t->text() + QStringLiteral("\nsecond line"), QString()); }},
        {"fuzzy flag", 0, [](Translation* t) { t->sourceChangedProperty()->setValue(!t->isSourceChanged()); }},
        {"every entry", -3, [](Translation* t) { t->setText(t->text() + QStringLiteral("!"), QString()); }},
    };
    QList<QPair<QString, QByteArray>> fixtures;
    for (const char* name : {"every-line-kind.po", "wrapped-at-79.po", "wrapped-at-60.po", "no-wrap.po",
                             "msgmerge-previous.po", "directives-at-wrap-column.po",
                             "python-format-flag-at-wrap-column.po", "latin1-charset.po", "one-line-entries.po",
                             "obsolete-between.po", "comments-without-blank.po"}) {
        fixtures.append({QString::fromUtf8(name),
                         TestSupport::readBytes(TestSupport::dataPath(VX_TEST_DATA_DIR, QString::fromUtf8(name)))});
    }
    // This variant is derived from the first fixture, so it has the same entries and differs only
    // in its line ends.
    QByteArray crLf = fixtures.first().second;
    crLf.replace("\n", "\r\n");
    fixtures.append({QStringLiteral("CRLF"), crLf});
    QByteArray unterminated = fixtures.at(1).second;
    // Removes the last byte, which is the final line feed.
    unterminated.chop(1);
    fixtures.append({QStringLiteral("no final line end"), unterminated});

    for (const auto& [fixtureName, original] : std::as_const(fixtures)) {
        ASSERT_FALSE(original.isEmpty()) << fixtureName.toStdString();
        for (const Edit& edit : edits) {
            SCOPED_TRACE(fixtureName.toStdString() + ", " + edit.name);
            // Decides below whether a save is expected to leave a new record behind.
            const bool utf8 = !fixtureName.startsWith(QLatin1String("latin1"));
            const QString path = write(QStringLiteral("de.po"), original);
            // The record of a load, as an open keeps it.
            load(original);
            const QString loaded = QDir(files.path()).filePath(QStringLiteral("load.po"));
            // The record was made for load.po but is used to save de.po. That works because both
            // files hold the same bytes, which is what the record describes.
            std::shared_ptr<const IFileReadRecord> record = loader.takeFileReadRecord(loaded);

            const ProjectPtr project = makeProject(path);
            PoParser parser;
            const QList<TextsOfCatalog> texts = textsOf(parser.parseData(original, path));
            QList<QList<Translation*>> translations;
            // The same save given only the IDs edited since the record.
            std::shared_ptr<const IFileReadRecord> idsRecord = record;
            // The save by edited IDs takes concepts and not translations, so each form remembers
            // which concept it belongs to.
            QHash<const Translation*, const ConceptNode*> conceptOf;
            for (const TextsOfCatalog& entry : texts) {
                QList<Translation*> forms;
                for (int i = 0; i < entry.msgstrs.size(); ++i) {
                    forms << addText(entry.id, entry.msgstrs.at(i), formName(i, entry.msgstrs.size()));
                    forms.last()->sourceChangedProperty()->setValue(entry.fuzzy);
                    conceptOf.insert(forms.last(), findConcept(entry.id));
                }
                translations << forms;
            }
            ASSERT_FALSE(translations.isEmpty());
            QList<Translation*> edited;
            if (edit.which == -3) {
                for (const QList<Translation*>& forms : std::as_const(translations))
                    edited << forms;
            } else if (edit.which == -2) {
                // A catalog without any plural message has nothing to edit in this case, so the
                // combination is skipped.
                const auto plural = std::find_if(translations.cbegin(), translations.cend(),
                                                 [](const QList<Translation*>& forms) { return forms.size() > 1; });
                if (plural == translations.cend())
                    continue;
                // The last form is edited, to show that a change to something other than msgstr[0]
                // is noticed.
                edited << plural->last();
            } else {
                edited << (edit.which == 0 ? translations.first() : translations.last()).first();
            }

            // What is on disk at the start of a round. All saves of that round must begin with
            // these bytes for their results to be comparable.
            QByteArray before = original;
            for (int round = 0; round < 2; ++round) {
                QSet<const ConceptNode*> editedIds;
                for (Translation* translation : std::as_const(edited)) {
                    edit.change(translation);
                    editedIds.insert(conceptOf.value(translation));
                }
                // The next save also changes the last entry, which the
                // first one moved.
                if (round == 1) {
                    translations.last().first()->setText(translations.last().first()->text() + QStringLiteral(" again"),
                                                         QString());
                    editedIds.insert(conceptOf.value(translations.last().first()));
                }
                QByteArray expected;
                if (record) {
                    // Three saves of the same tree follow: from the record with the whole tree,
                    // from the record with only the edited IDs, and the full merge that the other
                    // two are measured against.
                    loader.saveTranslationFileAsRead(project, QStringLiteral("de"), package, &reporter, *record);
                    record = loader.takeFileReadRecord(path);
                    const QByteArray changed = TestSupport::readBytes(path);
                    // The old bytes are put back before the next save; otherwise it would work on
                    // a file that already has the edits, and a record would no longer match the
                    // disk.
                    TestSupport::writeBytes(path, before);
                    ASSERT_TRUE(idsRecord);
                    loader.saveEditedIdsAsRead(project, QStringLiteral("de"), package, &reporter, *idsRecord,
                                               editedIds);
                    idsRecord = loader.takeFileReadRecord(path);
                    const QByteArray changedByIds = TestSupport::readBytes(path);
                    TestSupport::writeBytes(path, before);
                    expected = save(project, path);
                    EXPECT_EQ(changed, expected) << "round " << round;
                    EXPECT_EQ(changedByIds, expected) << "round " << round;
                    // Only a UTF-8 file is saved by its changed entries,
                    // which leaves a record of the bytes written.
                    EXPECT_EQ(bool(record), utf8) << "round " << round;
                    EXPECT_EQ(bool(idsRecord), utf8) << "round " << round;
                } else {
                    // Reached by the Latin-1 file in the second round: its first save left no
                    // record, so only the full save remains.
                    expected = save(project, path);
                }
                // Guards the comparison itself: if an edit had no effect, the results would agree
                // without proving anything.
                EXPECT_NE(expected, before) << "round " << round;
                EXPECT_TRUE(reporter.warnings.isEmpty()) << qPrintable(reporter.warnings.join(QLatin1Char('\n')));
                // The full save ran last, so these are the bytes now on disk, and the new records
                // describe the same bytes.
                before = expected;
            }
        }
    }
}

// A save given only the edited IDs merges every ID of their messages, as a
// full save does: here two plural IDs of one msgid, the later of which gives
// the message its texts back, and an edited singular one beside them.
TEST_F(FileLoaderPOTest, SavingEditedIdsMergesEveryIdOfTheirMessages)
{
    const QByteArray original = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d Datei\"\n"
                                "msgstr[1] \"%d Dateien\"\n\nmsgid \"apple\"\nmsgstr \"Apfel\"\n";
    const QString path = write(QStringLiteral("de.po"), original);
    load(original);
    const std::shared_ptr<const IFileReadRecord> record =
        loader.takeFileReadRecord(QDir(files.path()).filePath(QStringLiteral("load.po")));
    ASSERT_TRUE(record);
    const ProjectPtr project = makeProject(path);
    QList<Translation*> firstForms;
    // The two IDs differ only in their plural text, so in the project they are two concepts, while
    // both belong to the one message "%d file" in the catalog.
    for (const char* plural : {"%d files", "%d filez"}) {
        const QString id = joinIdSegment(QStringLiteral("%d file"), QString::fromUtf8(plural), QString());
        firstForms << addText(id, QStringLiteral("%d Datei"));
        addText(id, QStringLiteral("%d Dateien"), QStringLiteral("plural"));
    }
    Translation* apple = addText(QStringLiteral("apple"), QStringLiteral("Apfel"));
    // Only the first of the two IDs is edited; the second still says "%d Datei".
    firstForms.first()->setText(QStringLiteral("%d Akte"), QString());
    apple->setText(QStringLiteral("Apfelbaum"), QString());
    // The second plural ID is deliberately not listed. The save has to find it by itself, or it
    // would write "%d Akte" where the full save doesn't.
    const QSet<const ConceptNode*> editedIds{
        findConcept(joinIdSegment(QStringLiteral("%d file"), QStringLiteral("%d files"), QString())),
        findConcept(QStringLiteral("apple"))};

    loader.saveEditedIdsAsRead(project, QStringLiteral("de"), package, &reporter, *record, editedIds);
    const QByteArray changed = TestSupport::readBytes(path);
    // The full save has to start from the same old file as the save before it.
    TestSupport::writeBytes(path, original);
    const QByteArray expected = save(project, path);
    EXPECT_EQ(changed, expected);
    EXPECT_TRUE(expected.contains("Apfelbaum"));
    // The later ID overwrites the edit of the earlier one, so the edited text is not in the file,
    // while the independent edit of "apple" is.
    EXPECT_FALSE(expected.contains("Akte"));
}

// One edit changes the lines of the edited entry only, written by the
// writer's rules, on the road from a load's record and on the full save:
// a message that stood on one line, one that shares its line with another
// (both are written anew), obsolete entries between the live ones, comment
// lines without their blank ("#:file.c:1" is a reference to gettext) beside
// a changed fuzzy flag. msgfmt takes what was saved.
TEST_F(FileLoaderPOTest, OneEditChangesOnlyTheEditedEntry)
{
    struct Edit {
        const char* id;
        const char* text;
        bool fuzzy;
    };
    // Names the catalog to load, the edits to make, and the fixture holding the exact bytes
    // expected after them. Both ways of saving are held to that one expected result.
    struct Case {
        const char* fixture;
        QList<Edit> edits;
        const char* expected;
    } cases[] = {
        {"one-line-entries.po", {{"b", "Bee", false}}, "one-line-entries.b.expected.po"},
        {"messages-sharing-a-line.po", {{"y", "Ypsilon", false}}, "messages-sharing-a-line.expected.po"},
        {"obsolete-between.po", {{"b", "Bee", false}}, "obsolete-between.expected.po"},
        {"comments-without-blank.po", {{"%d a", "%d Ah", false}, {"b", "B", true}}, "comments-without-blank.expected.po"},
    };
    for (const Case& c : cases) {
        for (const bool fromRecord : {true, false}) {
            SCOPED_TRACE(std::string(c.fixture) + (fromRecord ? " from the record" : " full save"));
            const QByteArray original =
                TestSupport::readBytes(TestSupport::dataPath(VX_TEST_DATA_DIR, QString::fromUtf8(c.fixture)));
            ASSERT_FALSE(original.isEmpty());
            load(original);
            // Fetched for the full save as well, although only the other road uses it; the
            // assertion then holds for both runs.
            std::shared_ptr<const IFileReadRecord> record =
                loader.takeFileReadRecord(QDir(files.path()).filePath(QStringLiteral("load.po")));
            ASSERT_TRUE(record);
            const QString path = write(QStringLiteral("de.po"), original);
            const ProjectPtr project = makeProject(path);
            PoParser parser;
            // Fills the project with the file's own texts and flags first, so that the edits below
            // are the only differences to be saved.
            for (const TextsOfCatalog& entry : textsOf(parser.parseData(original, path))) {
                for (int i = 0; i < entry.msgstrs.size(); ++i)
                    addText(entry.id, entry.msgstrs.at(i), formName(i, entry.msgstrs.size()))
                        ->sourceChangedProperty()
                        ->setValue(entry.fuzzy);
            }
            for (const Edit& edit : c.edits) {
                // An empty plural form selects the first text of the message. The lookup relies on
                // the ID being present in the fixture.
                Translation* translation = findConcept(QString::fromUtf8(edit.id))->translation(QStringLiteral("de"), QString());
                translation->setText(QString::fromUtf8(edit.text), QString());
                translation->sourceChangedProperty()->setValue(edit.fuzzy);
            }
            if (fromRecord)
                loader.saveTranslationFileAsRead(project, QStringLiteral("de"), package, &reporter, *record);
            else
                loader.saveTranslationFile(project, QStringLiteral("de"), package, &reporter);
            const QByteArray saved = TestSupport::readBytes(path);
            EXPECT_EQ(saved, TestSupport::readBytes(TestSupport::dataPath(VX_TEST_DATA_DIR, QString::fromUtf8(c.expected))));
            EXPECT_TRUE(reporter.warnings.isEmpty());
            // The saved file is compiled with checks on and the output thrown away; only the exit
            // code matters.
            QProcess msgfmt;
            msgfmt.start(QStringLiteral("msgfmt"), {QStringLiteral("-c"), QStringLiteral("-o"), QStringLiteral("/dev/null"), path});
            // False as well when the tool can't be started, so on a machine without gettext this
            // last check is skipped and the byte comparison above still counts.
            if (!msgfmt.waitForFinished(30000))
                continue;
            EXPECT_EQ(msgfmt.exitCode(), 0) << msgfmt.readAllStandardError().toStdString();
        }
    }
}

// A header that is not the file's first entry stays where it stands when
// another entry is edited, and the entries around it keep their order; the
// whole-file save writes the header first. msgcat and msgfmt take both.
TEST_F(FileLoaderPOTest, AHeaderAfterOtherEntriesStaysWhereItStands)
{
    const QByteArray header = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    // The pieces are written without a separating blank line, so that the rows below can arrange
    // them in any order and put the blank lines in between.
    const QByteArray a = "msgid \"a\"\nmsgstr \"A\"\n";
    const QByteArray b = "#: b.c:2\nmsgid \"b\"\nmsgstr \"B\"\n";
    const QByteArray obsolete = "#~ msgid \"old\"\n#~ msgstr \"alt\"\n";
    const QByteArray older = "#~ msgid \"older\"\n#~ msgstr \"alt2\"\n";
    const struct {
        const char* name;
        QByteArray file;
        // The same entries as the whole-file save arranges them: header first, the others in their
        // old order.
        QByteArray wholeFile; // before the edit
    } cases[] = {
        {"header second", a + "\n" + header + "\n" + b, header + "\n" + a + "\n" + b},
        {"header last", a + "\n" + b + "\n" + header, header + "\n" + a + "\n" + b},
        {"header after obsolete entries", a + "\n" + obsolete + "\n" + header + "\n" + b,
         header + "\n" + a + "\n" + obsolete + "\n" + b},
        {"header between obsolete entries", obsolete + "\n" + header + "\n" + older + "\n" + a + "\n" + b,
         header + "\n" + obsolete + "\n" + older + "\n" + a + "\n" + b},
    };
    for (const auto& c : cases) {
        for (const bool fromRecord : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (fromRecord ? " edited entries" : " whole file"));
            load(c.file);
            const std::shared_ptr<const IFileReadRecord> record =
                loader.takeFileReadRecord(QDir(files.path()).filePath(QStringLiteral("load.po")));
            ASSERT_TRUE(record);
            const QString path = write(QStringLiteral("de.po"), c.file);
            const ProjectPtr project = makeProject(path);
            addText(QStringLiteral("a"), QStringLiteral("A"));
            Translation* edited = addText(QStringLiteral("b"), QStringLiteral("B"));
            edited->setText(QStringLiteral("Bee"), QString());
            // The two roads differ on purpose: saving edited entries keeps the layout of the file
            // as loaded, while the full save starts from the one with the header moved to the
            // front. The edit of "b" is then applied to either.
            QByteArray expected = fromRecord ? c.file : c.wholeFile;
            expected.replace("msgstr \"B\"", "msgstr \"Bee\"");
            // Only "b" is named as edited; "a" is in the project with its old text and must come
            // out unchanged.
            if (fromRecord)
                loader.saveEditedIdsAsRead(project, QStringLiteral("de"), package, &reporter, *record,
                                           {findConcept(QStringLiteral("b"))});
            else
                loader.saveTranslationFile(project, QStringLiteral("de"), package, &reporter);
            const QByteArray saved = TestSupport::readBytes(path);
            EXPECT_EQ(saved, expected);
            // Both tools must accept either placement of the header, since the save from the
            // record leaves it in the middle or at the end.
            for (const QStringList& command : {QStringList{QStringLiteral("msgcat"), QStringLiteral("-o"), QStringLiteral("/dev/null"), path},
                                               QStringList{QStringLiteral("msgfmt"), QStringLiteral("-c"), QStringLiteral("-o"), QStringLiteral("/dev/null"), path}}) {
                QProcess tool;
                tool.start(command.first(), command.mid(1));
                // A tool that is not installed or takes longer than 30 seconds is passed over
                // without failing the test.
                if (!tool.waitForFinished(30000))
                    continue;
                EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
            }
        }
    }
}
