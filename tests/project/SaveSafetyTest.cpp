#include "project/ProjectController.h"

#include "core/FileTools.h"
#include "core/WorkPulse.h"
#include "model/CollectNodesVisitor.h"
#include "project/ControllerTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include <sys/resource.h>
#include <unistd.h>

using namespace ControllerTestSupport;

namespace {

const QString de = QStringLiteral("de-DE");
const QString en = QStringLiteral("en-US");

QStringList p(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list << QString::fromUtf8(name);
    return list;
}

class SaveSafetyTest : public ControllerTest
{
protected:
    QString projectFile() const { return path(QStringLiteral("project.verba")); }
    QString germanFile() const { return path(QStringLiteral("de-DE.po")); }
    QString englishFile() const { return path(QStringLiteral("en-US.po")); }

    // The greeting project on disk, opened by a fresh controller.
    std::unique_ptr<ProjectController> openGreetingProject(RecordingReporter& openedReporter)
    {
        auto opened = std::make_unique<ProjectController>(&openedReporter);
        EXPECT_TRUE(opened->openProject(projectFile()));
        return opened;
    }

    static Translation* translation(ProjectController& controller, const char* id, const QString& language)
    {
        auto* found = dynamic_cast<ConceptNode*>(controller.project()->nodeAtPath(p({"main", id})));
        return found ? found->translations(language).value(0) : nullptr;
    }
};

} // namespace

// Another program writes a file at one beat of the save, each beat in turn:
// at no beat is its change lost. A save that did not see it in time to
// refuse the file has replaced the file before it: the next save names the
// project file, and leaves a translation file, which then holds no edit of
// the project's, as the other program left it.
TEST_F(SaveSafetyTest, AFileChangedWhileTheSaveRunsIsNeverOverwritten)
{
    makeGreetingProject();
    const QByteArray german = TestSupport::readBytes(germanFile());
    const QByteArray english = TestSupport::readBytes(englishFile());
    const QByteArray project = TestSupport::readBytes(projectFile());
    const struct
    {
        const char* name;
        QString file;
        QByteArray outside;
    } cases[] = {
        {"translation file", englishFile(), QByteArray(english).replace("msgstr \"Bye\"", "msgstr \"Goodbye\"")},
        {"project file", projectFile(), project + "<!-- merged elsewhere -->\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int refusedBeats = 0;
        for (int beat = 1;; ++beat) {
            SCOPED_TRACE(beat);
            TestSupport::writeBytes(germanFile(), german);
            TestSupport::writeBytes(englishFile(), english);
            TestSupport::writeBytes(projectFile(), project);
            RecordingReporter openedReporter;
            const std::unique_ptr<ProjectController> opened = openGreetingProject(openedReporter);
            translation(*opened, "greeting", de)->setText(QStringLiteral("Servus"), QStringLiteral("change translation"));
            translation(*opened, "greeting", en)->setText(QStringLiteral("Hi"), QStringLiteral("change translation"));
            // Held only by the project file, so the save writes it too.
            dynamic_cast<ConceptNode*>(opened->project()->nodeAtPath(p({"main", "greeting"})))
                ->setComment(QStringLiteral("On the start page"), QStringLiteral("change comment"));

            int beats = 0;
            bool savedResult = false;
            {
                const WorkPulse pulse(
                    [&] {
                        if (++beats == beat)
                            TestSupport::writeBytes(c.file, c.outside);
                    },
                    0);
                savedResult = opened->saveAs(projectFile());
            }
            if (beats < beat)
                break;
            EXPECT_EQ(TestSupport::readBytes(c.file), c.outside) << "the other program's change stays";
            // Seen by the check before the save, the change stops it before
            // anything is written; seen later, only its file is left out.
            const bool seenBefore = !openedReporter.errors.isEmpty()
                                    && openedReporter.errors.first().formattedMessage().contains(
                                        QStringLiteral("Nothing was saved"));
            EXPECT_EQ(TestSupport::readBytes(germanFile()).contains("msgstr \"Servus\""), !seenBefore);
            const ProjectController::ChangedFiles changed = opened->changedFilesToSave(projectFile());
            if (savedResult && c.file != projectFile()) {
                // Written before the change came: the project holds nothing
                // for it that the file lacked, so the next save leaves the
                // other program's bytes alone without a question.
                EXPECT_TRUE(changed.translationFiles.isEmpty());
                EXPECT_TRUE(opened->saveAs(projectFile()));
                EXPECT_EQ(TestSupport::readBytes(c.file), c.outside) << "the next save keeps the change";
                continue;
            }
            const QString named = c.file == projectFile() ? changed.projectFile : changed.translationFiles.value(0);
            EXPECT_EQ(QFileInfo(named).absoluteFilePath(), QFileInfo(c.file).absoluteFilePath())
                << "the next save asks about it";
            if (savedResult)
                continue;
            if (!seenBefore)
                ++refusedBeats;
            EXPECT_EQ(opened->lastSaveFailure(), ProjectController::SaveFailure::ChangedOnDisk);
            EXPECT_TRUE(opened->hasUnsavedChanges());
            ASSERT_EQ(openedReporter.errors.size(), 1) << openedReporter.messages().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(QFileInfo(openedReporter.errors.first().fileName()).absoluteFilePath(),
                      QFileInfo(c.file).absoluteFilePath());
        }
        EXPECT_GT(refusedBeats, 0) << "some beat falls between the check before the save and the replace";
    }
}

// In a folder-mode framework a language folder missing at the read is noted
// as a folder; a file another program makes in it since is asked about as
// any file changed on disk, not written over.
TEST_F(SaveSafetyTest, AFileMadeInALanguageFolderMissingAtTheReadIsAskedAbout)
{
    const QString root = path(QStringLiteral("app"));
    const QString germanFolder = root + QStringLiteral("/de");
    const QString germanJson = germanFolder + QStringLiteral("/translation.json");
    TestSupport::writeBytes(root + QStringLiteral("/en/translation.json"), "{\n  \"greeting\": \"Hello\"\n}\n");
    TestSupport::writeBytes(germanJson, "{\n  \"greeting\": \"Hallo\"\n}\n");
    ASSERT_TRUE(controller->newProject(QStringLiteral("i18next")));
    ASSERT_TRUE(controller->addTranslationFiles(QStringLiteral("main"), {en, de},
                                                {root + QStringLiteral("/en"), germanFolder}))
        << reporter.messages().join(QLatin1Char('\n')).toStdString();
    const QString projectPath = root + QStringLiteral("/project.verba");
    ASSERT_TRUE(controller->saveAs(projectPath));
    ASSERT_TRUE(QDir(germanFolder).removeRecursively());

    RecordingReporter openedReporter;
    ProjectController opened(&openedReporter);
    ASSERT_TRUE(opened.openProject(projectPath)) << openedReporter.messages().join(QLatin1Char('\n')).toStdString();
    auto* greeting =
        dynamic_cast<ConceptNode*>(opened.project()->nodeAtPath(p({"main", "translation", "greeting"})));
    ASSERT_TRUE(greeting);
    greeting->translation(de, QString())->setText(QStringLiteral("Servus"), QStringLiteral("change translation"));
    const QByteArray outside = "{\n  \"greeting\": \"Gr\xc3\xbc\xc3\x9f Gott\"\n}\n";
    TestSupport::writeBytes(germanJson, outside);

    const ProjectController::ChangedFiles changed = opened.changedFilesToSave(projectPath);
    EXPECT_EQ(changed.translationFiles, QStringList{germanJson});
    openedReporter.errors.clear();
    EXPECT_FALSE(opened.saveAs(projectPath));
    EXPECT_EQ(opened.lastSaveFailure(), ProjectController::SaveFailure::ChangedOnDisk);
    ASSERT_EQ(openedReporter.errors.size(), 1) << openedReporter.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(openedReporter.errors.first().fileName(), germanJson);
    EXPECT_EQ(TestSupport::readBytes(germanJson), outside);
}

namespace {

const QByteArray s_germanWithPlurals = "# German texts.\n"
                                       "msgid \"\"\n"
                                       "msgstr \"\"\n"
                                       "\"Project-Id-Version: shop 1.0\\n\"\n"
                                       "\"Language: de_DE\\n\"\n"
                                       "\"MIME-Version: 1.0\\n\"\n"
                                       "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                       "\"Content-Transfer-Encoding: 8bit\\n\"\n"
                                       "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
                                       "\n"
                                       "#. On the start page\n"
                                       "#, c-format\n"
                                       "msgid \"%d file\"\n"
                                       "msgid_plural \"%d files\"\n"
                                       "msgstr[0] \"%d Datei\"\n"
                                       "msgstr[1] \"%d Dateien\"\n"
                                       "\n"
                                       "#, fuzzy\n"
                                       "msgid \"greeting\"\n"
                                       "msgstr \"Hallo\"\n";

} // namespace

// A file the project read that another program deleted is a change on
// disk: the save refuses it, saying it was deleted, and writes nothing; told
// to write it again, it writes a catalog msgfmt takes, with the header it
// read, the comments and the fuzzy flag.
TEST_F(SaveSafetyTest, ADeletedFileIsRefusedThenWrittenAgainAsACatalog)
{
    makeGreetingProject();
    TestSupport::writeBytes(germanFile(), s_germanWithPlurals);
    RecordingReporter openedReporter;
    const std::unique_ptr<ProjectController> opened = openGreetingProject(openedReporter);
    ASSERT_TRUE(opened->project()) << openedReporter.messages().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(QFile::remove(germanFile()));
    translation(*opened, "greeting", en)->setText(QStringLiteral("Hi"), QStringLiteral("change translation"));
    const QByteArray english = TestSupport::readBytes(englishFile());

    const ProjectController::ChangedFiles changed = opened->changedFilesToSave(projectFile());
    EXPECT_TRUE(changed.translationFiles.isEmpty());
    EXPECT_EQ(changed.deletedFiles, QStringList{germanFile()});
    openedReporter.errors.clear();
    EXPECT_FALSE(opened->saveAs(projectFile()));
    EXPECT_EQ(opened->lastSaveFailure(), ProjectController::SaveFailure::ChangedOnDisk);
    ASSERT_EQ(openedReporter.errors.size(), 1) << openedReporter.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(openedReporter.errors.first().fileName(), germanFile());
    EXPECT_TRUE(openedReporter.errors.first().formattedMessage().contains(QStringLiteral("was deleted")))
        << openedReporter.errors.first().formattedMessage().toStdString();
    EXPECT_FALSE(QFileInfo::exists(germanFile()));
    EXPECT_EQ(TestSupport::readBytes(englishFile()), english) << "nothing is written";
    EXPECT_TRUE(opened->hasUnsavedChanges());

    ProjectController::SaveConsent consent;
    consent.overwrite = changed.deletedFiles;
    ASSERT_TRUE(opened->saveAs(projectFile(), consent)) << openedReporter.messages().join(QLatin1Char('\n')).toStdString();
    const QByteArray written = TestSupport::readBytes(germanFile());
    EXPECT_EQ(TestSupport::msgfmtErrors(germanFile()), QString()) << written.constData();
    for (const char* line : {"\"Project-Id-Version: shop 1.0\\n\"", "\"Content-Type: text/plain; charset=UTF-8\\n\"",
                             "\"Language: de_DE\\n\"", "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"",
                             "#. On the start page\n", "#, fuzzy\nmsgid \"greeting\"\n", "msgstr[1] \"%d Dateien\"\n"}) {
        EXPECT_TRUE(written.contains(line)) << line << "\n" << written.constData();
    }
    EXPECT_TRUE(opened->changedFilesToSave(projectFile()).isEmpty());
}

// A new language's file is written whole with a header of its own: the
// language, the charset and the language's plural forms, which msgfmt needs
// for its msgstr[2].
TEST_F(SaveSafetyTest, ANewLanguagesFileIsACatalogWithItsPluralForms)
{
    makeGreetingProject();
    TestSupport::writeBytes(germanFile(), s_germanWithPlurals);
    RecordingReporter openedReporter;
    const std::unique_ptr<ProjectController> opened = openGreetingProject(openedReporter);
    const QString polish = QStringLiteral("pl-PL");
    const QString polishFile = path(QStringLiteral("pl-PL.po"));
    ASSERT_TRUE(opened->addLanguage(polish));
    ASSERT_TRUE(opened->setTranslationFile(QStringLiteral("main"), polish, polishFile))
        << openedReporter.messages().join(QLatin1Char('\n')).toStdString();
    ConceptNode* files = nullptr;
    for (ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(opened->project()->folderNode())) {
        if (concept->treePath().last().startsWith(QStringLiteral("%d file")))
            files = concept;
    }
    ASSERT_TRUE(files);
    for (Translation* form : files->translations(polish))
        form->setText(QStringLiteral("%d plik\xc3\xb3w"), QStringLiteral("change translation"));
    ASSERT_TRUE(opened->saveAs(projectFile())) << openedReporter.messages().join(QLatin1Char('\n')).toStdString();
    const QByteArray written = TestSupport::readBytes(polishFile);
    EXPECT_EQ(TestSupport::msgfmtErrors(polishFile), QString()) << written.constData();
    for (const char* line : {"\"Content-Type: text/plain; charset=UTF-8\\n\"", "\"Language: pl_PL\\n\"",
                             "\"Plural-Forms: nplurals=3; plural=n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
                             "n%100>=20) ? 1 : 2;\\n\"",
                             "#. On the start page\n"}) {
        EXPECT_TRUE(written.contains(line)) << line << "\n" << written.constData();
    }
}

// "Reload" for a file the other program left unparsable: the other files
// and the project file are written, and the save ends with the reload's
// failure, reported once by its loader with the file and its line.
TEST_F(SaveSafetyTest, AReloadThatFailsEndsTheSaveWithItsOwnFailure)
{
    makeGreetingProject();
    RecordingReporter openedReporter;
    const std::unique_ptr<ProjectController> opened = openGreetingProject(openedReporter);
    translation(*opened, "greeting", de)->setText(QStringLiteral("Servus"), QStringLiteral("change translation"));
    translation(*opened, "greeting", en)->setText(QStringLiteral("Hi"), QStringLiteral("change translation"));
    const QByteArray broken = "msgid \"greeting\"\nmsgstr \"Hello\"\n\nmsgid \"farewell\nmsgstr \"Bye\"\n";
    TestSupport::writeBytes(englishFile(), broken);

    ProjectController::SaveConsent consent;
    consent.reload = opened->changedFilesToSave(projectFile()).translationFiles;
    ASSERT_EQ(consent.reload, QStringList{englishFile()});
    openedReporter.errors.clear();
    EXPECT_FALSE(opened->saveAs(projectFile(), consent));
    EXPECT_EQ(opened->lastSaveFailure(), ProjectController::SaveFailure::ReloadFailed);
    ASSERT_EQ(openedReporter.errors.size(), 1) << openedReporter.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(openedReporter.errors.first().fileName(), englishFile());
    EXPECT_GT(openedReporter.errors.first().line(), 0);
    EXPECT_EQ(TestSupport::readBytes(englishFile()), broken);
    EXPECT_TRUE(TestSupport::readBytes(germanFile()).contains("msgstr \"Servus\""));
}

namespace {

// Makes writes to files whose name ends in suffix stop after bytes bytes
// with errno error, for the fault's lifetime.
struct WriteFault
{
    WriteFault(const QString& suffix, qint64 bytes, int error)
    {
        FileTools::setWriteFaultForTesting([=](const QString& path, qint64& limit, int& code) {
            if (!path.endsWith(suffix))
                return false;
            limit = bytes;
            code = error;
            return true;
        });
    }
    ~WriteFault() { FileTools::setWriteFaultForTesting({}); }
};

} // namespace

// A disk that takes part of a file: the error says why and how much was
// written, the word after it which files were written and which were not,
// without "Save As" for a plain save; the old file stays, no temporary
// file is left and the project stays unsaved.
TEST_F(SaveSafetyTest, AFailedWriteSaysWhyAndWhatWasWritten)
{
    makeGreetingProject();
    const QByteArray english = TestSupport::readBytes(englishFile());
    const struct
    {
        const char* name;
        int error;
        QString reason;
        bool elsewhere;
    } cases[] = {
        {"full disk", ENOSPC, QStringLiteral("No space left on device (10 of %1 bytes written)"), false},
        {"short write with no reason", 0, QStringLiteral("10 of %1 bytes written"), false},
        {"save as", ENOSPC, QStringLiteral("No space left on device (10 of %1 bytes written)"), true},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        concept(p({"main", "greeting"}))->translations(de).first()->setText(QStringLiteral("Servus %1").arg(++round),
                                                                           QString());
        concept(p({"main", "greeting"}))->translations(en).first()->setText(QStringLiteral("Hi %1").arg(round),
                                                                           QString());
        reporter.errors.clear();
        reporter.warnings.clear();
        const QString target = c.elsewhere ? path(QStringLiteral("other.verba")) : projectFile();
        {
            const WriteFault fault(QStringLiteral("en-US.po"), 10, c.error);
            EXPECT_FALSE(controller->saveAs(target));
        }
        EXPECT_EQ(controller->lastSaveFailure(), ProjectController::SaveFailure::TranslationFiles);
        EXPECT_TRUE(controller->hasUnsavedChanges());
        ASSERT_EQ(reporter.errors.size(), 1);
        const QString message = reporter.errors.first().formattedMessage();
        EXPECT_TRUE(message.startsWith(QStringLiteral("Failed to write %1: ").arg(englishFile()))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral(": ") + c.reason.section(QStringLiteral("%1"), 0, 0)))
            << message.toStdString();
        EXPECT_TRUE(message.endsWith(c.reason.section(QStringLiteral("%1"), 1))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("Unknown error")));
        ASSERT_EQ(reporter.warnings.size(), 1);
        const QString word = reporter.warnings.first();
        EXPECT_TRUE(word.contains(QStringLiteral("Written: ") + germanFile() + QLatin1Char('\n'))) << word.toStdString();
        EXPECT_TRUE(word.endsWith(QStringLiteral("Not written: ") + englishFile())) << word.toStdString();
        EXPECT_EQ(word.contains(QStringLiteral("Save As")), c.elsewhere) << word.toStdString();
        EXPECT_TRUE(TestSupport::readBytes(germanFile()).contains("Servus"));
        EXPECT_EQ(TestSupport::readBytes(englishFile()), english) << "the old file stays";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("en-US.po")),
                  QStringList{QStringLiteral("en-US.po")})
            << "no temporary file is left";
    }
    // Freed again, the save writes the right bytes.
    ASSERT_TRUE(controller->saveAs(projectFile()));
    EXPECT_TRUE(TestSupport::readBytes(englishFile()).contains("msgstr \"Hi 3\""));
}

// Past ten files the lists say how many more there are.
TEST_F(SaveSafetyTest, AFailedSaveListsAtMostTenFilesOfEach)
{
    QStringList languages;
    QList<QList<PoEntryText>> entries;
    for (const char* code : {"de-DE", "en-US", "fr-FR", "it-IT", "es-ES", "pt-PT", "nl-NL", "sv-SE", "da-DK",
                             "fi-FI", "pl-PL", "cs-CZ"}) {
        languages << QString::fromLatin1(code);
        entries.append({{QStringLiteral("greeting"), QStringLiteral("Hallo"), QString()}});
    }
    makePoProject(languages, entries);
    for (const QString& language : std::as_const(languages))
        concept(p({"main", "greeting"}))->translations(language).first()->setText(QStringLiteral("Neu"), QString());
    reporter.warnings.clear();
    {
        const WriteFault fault(QStringLiteral(".po"), 0, ENOSPC);
        EXPECT_FALSE(controller->saveAs(projectFile()));
    }
    ASSERT_EQ(reporter.warnings.size(), 1);
    EXPECT_TRUE(reporter.warnings.first().contains(QStringLiteral("Written: none\n"))) << reporter.warnings.first().toStdString();
    // In the order of the save: the languages sorted by code.
    EXPECT_TRUE(reporter.warnings.first().contains(path(QStringLiteral("pl-PL.po")) + QStringLiteral(" and 2 more")))
        << reporter.warnings.first().toStdString();
    EXPECT_FALSE(reporter.warnings.first().contains(QStringLiteral("sv-SE.po")));
}

// With the descriptors used up the check cannot open a file it must read:
// that reason is reported, not a change by another program.
TEST_F(SaveSafetyTest, ACheckThatCannotReadAFileSaysWhy)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers test whether memory is readable through a pipe: with
    // every descriptor taken, each check of an object's type fails.
    GTEST_SKIP() << "the sanitizer's own checks need free descriptors";
#endif
    makeGreetingProject();
    concept(p({"main", "greeting"}))->translations(de).first()->setText(QStringLiteral("Servus"), QString());
    // The same bytes again: the times no longer vouch, so the check reads.
    TestSupport::writeBytes(germanFile(), TestSupport::readBytes(germanFile()));
    reporter.errors.clear();
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    low.rlim_cur = std::min<rlim_t>(old.rlim_cur, 512);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    QList<int> held;
    for (int fd = dup(0); fd >= 0; fd = dup(0))
        held << fd;
    ProjectController::ChangedFiles changed = controller->changedFilesToSave(projectFile());
    const bool saved = controller->saveAs(projectFile());
    for (const int fd : std::as_const(held))
        close(fd);
    setrlimit(RLIMIT_NOFILE, &old);

    EXPECT_TRUE(changed.translationFiles.isEmpty());
    ASSERT_FALSE(changed.unreadableFiles.isEmpty());
    EXPECT_EQ(changed.unreadableFiles.first().first, germanFile());
    EXPECT_FALSE(saved);
    ASSERT_FALSE(reporter.errors.isEmpty());
    for (const VerbaError& error : std::as_const(reporter.errors)) {
        EXPECT_FALSE(error.formattedMessage().contains(QStringLiteral("Another program"))) << error.formattedMessage().toStdString();
        EXPECT_TRUE(error.formattedMessage().contains(QStringLiteral("Too many open files"))) << error.formattedMessage().toStdString();
    }
    EXPECT_TRUE(controller->hasUnsavedChanges());
    EXPECT_TRUE(controller->saveAs(projectFile())) << "a save once descriptors are free writes";
}

// The check before the save reads the file; by its replace the file cannot
// be read (its permissions taken away, or no descriptor left to open it):
// the save says it could not read it and why, never that another program
// changed it, and leaves it as it was.
TEST_F(SaveSafetyTest, AFileUnreadableAtItsReplaceSaysWhy)
{
    makeGreetingProject();
    const QByteArray german = TestSupport::readBytes(germanFile());
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    QList<int> held;
    const auto release = [&] {
        for (const int fd : std::as_const(held))
            close(fd);
        held.clear();
        setrlimit(RLIMIT_NOFILE, &old);
        QFile::setPermissions(germanFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    const struct
    {
        const char* name;
        const char* reason;
        std::function<void()> makeUnreadable;
    } cases[] = {
        {"no permission", "Permission denied",
         [&] { QFile::setPermissions(germanFile(), QFileDevice::Permissions()); }},
        {"no descriptor", "Too many open files",
         [&] {
             rlimit low = old;
             low.rlim_cur = std::min<rlim_t>(old.rlim_cur, 512);
             setrlimit(RLIMIT_NOFILE, &low);
             for (int fd = dup(0); fd >= 0; fd = dup(0))
                 held << fd;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.name == std::string("no permission") && geteuid() == 0)
            continue; // permissions do not bind root
        concept(p({"main", "greeting"}))->translations(de).first()->setText(QStringLiteral("Servus"), QString());
        ASSERT_TRUE(controller->changedFilesToSave(projectFile()).translationFiles.isEmpty());
        reporter.errors.clear();
        bool madeUnreadable = false;
        FileTools::setWriteFaultForTesting([&](const QString& path, qint64&, int&) {
            if (!madeUnreadable && path.endsWith(QStringLiteral("de-DE.po"))) {
                c.makeUnreadable();
                madeUnreadable = true;
            }
            return false;
        });
        const bool saved = controller->saveAs(projectFile());
        FileTools::setWriteFaultForTesting({});
        release();
        ASSERT_TRUE(madeUnreadable);

        EXPECT_FALSE(saved);
        EXPECT_EQ(controller->lastSaveFailure(), ProjectController::SaveFailure::TranslationFiles);
        ASSERT_FALSE(reporter.errors.isEmpty());
        const QString message = reporter.errors.first().formattedMessage();
        EXPECT_TRUE(message.contains(germanFile())) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
        for (const VerbaError& error : std::as_const(reporter.errors))
            EXPECT_FALSE(error.formattedMessage().contains(QStringLiteral("Another program")))
                << error.formattedMessage().toStdString();
        EXPECT_EQ(TestSupport::readBytes(germanFile()), german);
        EXPECT_TRUE(controller->hasUnsavedChanges());
        EXPECT_TRUE(controller->changedFilesToSave(projectFile()).translationFiles.isEmpty())
            << "readable again, the file is as the project read it";
    }
    // Readable again, the save writes.
    EXPECT_TRUE(controller->saveAs(projectFile()));
    EXPECT_TRUE(TestSupport::readBytes(germanFile()).contains("msgstr \"Servus\""));
}
