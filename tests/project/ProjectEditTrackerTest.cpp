/*
 * Checks how edits to a translation project are traced to the files that have to be saved again.
 * The tests on the tracker set a saved baseline, change the model and then ask which language
 * files, which IDs in them and whether the project file are affected. The tests on saving open the
 * project in a second controller, edit or reload it there, save, and read the result from bytes
 * and modification times on disk. The order is the same throughout: the baseline comes after the
 * setup and before the change, since otherwise the setup itself could count as an edit.
 */
#include "project/ProjectEditTracker.h"

#include "model/ConceptNode.h"
#include "model/Language.h"
#include "model/PackageNode.h"
#include "model/Translation.h"
#include "project/ControllerTestSupport.h"
#include "property/GUndoStack.h"
#include "property/PropertyValues.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace ControllerTestSupport;

namespace {

const QString de = QStringLiteral("de-DE");
const QString en = QStringLiteral("en-US");

QDateTime modificationTime(const QString& file)
{
    return QFileInfo(file).fileTime(QFileDevice::FileModificationTime);
}

// QFile::setFileTime works on an open file, hence the handle. A failed ASSERT leaves this helper
// alone: the calling test runs on, though it is marked as failed.
void setModificationTime(const QString& file, const QDateTime& time)
{
    QFile handle(file);
    ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
    ASSERT_TRUE(handle.setFileTime(time, QFileDevice::FileModificationTime));
}

// Adds a project with two packages to the controller fixture, so that a test can tell an edit of
// one package's files from an edit of the other's.
class ProjectEditTrackerTest : public ControllerTest
{
protected:
    // Two packages, "main" and "more", each with a German and an English
    // file, saved.
    void makeTwoPackages()
    {
        // Brings the package "main" with the IDs "greeting" and "farewell"; "more" is added beside
        // it with the single ID "menu".
        makeGreetingProject();
        const QStringList files{writePo(QStringLiteral("more-de.po"), de, {{QStringLiteral("menu"), QStringLiteral("Menü"), QString()}}),
                                writePo(QStringLiteral("more-en.po"), en, {{QStringLiteral("menu"), QStringLiteral("Menu"), QString()}})};
        ASSERT_TRUE(controller->addTranslationFiles(QStringLiteral("more"), {de, en}, files))
            << reporter.messages().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(controller->saveAs(path(QStringLiteral("project.verba"))));
    }

    // Gives the first translation of the ID in that language, or null if there is no such ID or no
    // such translation. The cases below use the result unchecked, so their paths must exist in the
    // project.
    Translation* translation(std::initializer_list<const char*> names, const QString& language) const
    {
        QStringList treePath;
        for (const char* name : names)
            treePath << QString::fromUtf8(name);
        ConceptNode* found = concept(treePath);
        return found ? found->translations(language).value(0) : nullptr;
    }

    const TreeNode* package(const char* name) const { return node({QString::fromUtf8(name)}); }
};

} // namespace

// Each change marks the files whose content it may change and no other;
// the project file counts as changed only for what it holds.
TEST_F(ProjectEditTrackerTest, PlacesEachChangeInTheFilesItCanChange)
{
    makeTwoPackages();
    // One change with the marks expected from it. The change is a function that looks its nodes up
    // when it runs, so no case holds a pointer from before an earlier case's change or undo.
    struct Case
    {
        const char* name;
        std::function<void()> change;
        // The edited files as package and language ("*": every language).
        QList<QPair<const char*, QString>> edited;
        bool projectFile;
        // The IDs the edits are placed on in those files; none: the whole
        // files.
        QStringList ids;
    };
    // A wildcard for the expectations below; it is never passed to the tracker as a language.
    const QString every = QStringLiteral("*");
    const QList<Case> cases{
        {"a text", [&] { translation({"main", "greeting"}, de)->setText(QStringLiteral("Servus"), QString()); },
         {{"main", de}}, false, {QStringLiteral("greeting")}},
        {"a source-changed flag",
         [&] { translation({"more", "menu"}, en)->setSourceChanged(true, QStringLiteral("flag")); },
         {{"more", en}}, false, {QStringLiteral("menu")}},
        {"an approval", [&] { translation({"main", "farewell"}, en)->setApproved(true, QStringLiteral("approve")); },
         {{"main", en}}, true, {QStringLiteral("farewell")}},
        {"a comment",
         [&] { concept({QStringLiteral("more"), QStringLiteral("menu")})->setComment(QStringLiteral("Top"), QString()); },
         {{"more", every}}, true, {}},
        {"parameters, which only the primary language's file holds",
         [&] {
             // The expectation covers both files of "more", although the parameters are held by
             // one of them. The project file stays unmarked, unlike with the comment above.
             concept({QStringLiteral("more"), QStringLiteral("menu")})
                 ->parametersProperty()
                 ->setParameters({ConceptParameter(QStringLiteral("count"), QJsonObject{{QStringLiteral("type"), QStringLiteral("int")}})},
                                 QStringLiteral("set concept parameters"));
         },
         {{"more", every}}, false, {}},
        {"a translation removed",
         [&] {
             // Takes out one translation, yet the files of both languages are expected to be
             // marked. The mark is still placed on the one ID, so the rest of each file need not
             // count as edited.
             PropertyListT<Translation>* list = concept({QStringLiteral("main"), QStringLiteral("greeting")})->translationsProperty();
             list->remove(0, QStringLiteral("remove"));
         },
         {{"main", every}}, true, {QStringLiteral("greeting")}},
        {"an ID added",
         [&] {
             // The new ID goes into "more", but the files of "main" are expected to be marked as
             // well, and as whole files. The ASSERT returns from this lambda only.
             ASSERT_TRUE(controller->findOrAddConcept({QStringLiteral("more"), QStringLiteral("new")}))
                 << reporter.messages().join(QLatin1Char('\n')).toStdString();
         },
         {{"main", every}, {"more", every}}, true, {}},
        {"a language added", [&] { controller->addLanguage(QStringLiteral("fr-FR")); },
         {{"main", every}, {"more", every}}, true, {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case gets its own tracker, and both saved marks are set before the change runs.
        // What is asked afterwards therefore comes from this one change and not from the cases
        // before it.
        ProjectEditTracker tracker(controller->project());
        tracker.markFilesSaved();
        tracker.markProjectFileSaved(path(QStringLiteral("project.verba")));
        testCase.change();
        for (const char* packageName : {"main", "more"}) {
            for (const QString& language : {de, en}) {
                // Works out the expectation for one file from the list of the case. For "a text",
                // with the entry main and de, the German file of "main" gives true and the other
                // three give false; for "a comment", with more and the wildcard, both files of
                // "more" give true.
                bool expected = false;
                for (const auto& [name, edited] : testCase.edited)
                    expected = expected || (QLatin1String(name) == QLatin1String(packageName) && (edited == every || edited == language));
                EXPECT_EQ(tracker.isEdited(language, package(packageName)), expected)
                    << packageName << " " << language.toStdString();
                QSet<const ConceptNode*> ids;
                // The return value tells whether the edits can be given as single IDs. It is true
                // for an unedited file too, with an empty set, and false when the file counts as
                // edited whole, again with an empty set.
                const bool byIds = tracker.editedIds(language, package(packageName), ids);
                QStringList names;
                for (const ConceptNode* id : std::as_const(ids))
                    names << id->name();
                EXPECT_EQ(byIds, !expected || !testCase.ids.isEmpty()) << packageName << " " << language.toStdString();
                // The names come out of a QSet, which has no fixed order. The comparison with a
                // list holds because no case expects more than one ID.
                EXPECT_EQ(names, expected ? testCase.ids : QStringList()) << packageName << " " << language.toStdString();
            }
        }
        // Asked before the undo below, which is a change of its own and could alter the answer.
        EXPECT_EQ(tracker.projectFileContentChanged(), testCase.projectFile);
        // Undoing is a change too.
        if (!controller->project()->undoStack()->canUndo())
            continue;
        // Clears the marks of the change, so that a mark found after the undo must come from the
        // undo. The undo also takes the step back before the next case runs on the same project.
        tracker.markFilesSaved();
        controller->project()->undoStack()->undo();
        bool anyEdited = false;
        for (const char* packageName : {"main", "more"})
            anyEdited = anyEdited || tracker.isEdited(de, package(packageName)) || tracker.isEdited(en, package(packageName));
        // Asks for a mark on at least one of the four files, not for the exact set that the change
        // itself had to give.
        EXPECT_TRUE(anyEdited);
    }
}

// What an undo command holds outside the tree is not saved, so its changes
// mark nothing until it is put back.
TEST_F(ProjectEditTrackerTest, ChangesOutsideTheTreeCountOnceTheyAreBack)
{
    makeGreetingProject();
    QSharedPointer<Translation> removed;
    PropertyListT<Translation>* list = concept({QStringLiteral("main"), QStringLiteral("greeting")})->translationsProperty();
    // The shared pointer has to be taken before the removal, while the translation can still be
    // reached by its index. It is the handle through which the test edits the object later.
    removed = list->sharedAt(0);
    list->remove(0, QStringLiteral("remove"));
    // Created after the removal, so the tracker starts with a project in which this translation is
    // missing. It must still notice the object when the undo brings it in.
    ProjectEditTracker tracker(controller->project());
    tracker.markFilesSaved();
    tracker.markProjectFileSaved(path(QStringLiteral("project.verba")));
    // The edit pushes an undo step even though the object is outside the tree, which is why two
    // undos are needed below to get the translation back.
    removed->setText(QStringLiteral("elsewhere"), QString());
    EXPECT_FALSE(tracker.isEdited(de, package("main")));
    EXPECT_FALSE(tracker.projectFileContentChanged());
    // The text, then the removal.
    controller->project()->undoStack()->undo();
    // The first undo changes the text of an object that is still outside, so the file remains
    // unmarked.
    EXPECT_FALSE(tracker.isEdited(de, package("main")));
    controller->project()->undoStack()->undo();
    // Now the translation is in the tree again. As with a removal, the files of both languages are
    // marked.
    EXPECT_TRUE(tracker.isEdited(de, package("main")));
    EXPECT_TRUE(tracker.isEdited(en, package("main")));
}

// A save after one text edit writes the edited file and nothing else: the
// other language's file and the project file keep their bytes and times; an
// approval then writes the project file; a save without edits writes nothing.
TEST_F(ProjectEditTrackerTest, ASaveWritesOnlyWhatTheEditsChanged)
{
    makeGreetingProject();
    const QString projectFile = path(QStringLiteral("project.verba"));
    // The checks below go by position: 0 is the German file, 1 the English file and 2 the project
    // file.
    const QStringList files{path(QStringLiteral("de-DE.po")), path(QStringLiteral("en-US.po")), projectFile};
    RecordingReporter reopenedReporter;
    // A second controller reads the saved files, so its state comes from an open and not from the
    // edits that built the fixture's project.
    ProjectController reopened(&reopenedReporter);
    ASSERT_TRUE(reopened.openProject(projectFile));
    // One minute back, so that a file written during the test gets a clearly different time, even
    // where the file system stores times coarsely.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-60);
    // Has to run before each round of edit and save: a file written in the round before has a new
    // time and would otherwise look written again.
    auto age = [&] {
        for (const QString& file : files)
            setModificationTime(file, old);
    };
    auto kept = [&](const QString& file) { return modificationTime(file) == old; };
    // Looked up in the reopened project. Its nodes are other objects than those of the fixture's
    // controller, and an edit there would not reach this save.
    auto* greeting = dynamic_cast<ConceptNode*>(reopened.project()->nodeAtPath({QStringLiteral("main"), QStringLiteral("greeting")}));
    ASSERT_TRUE(greeting);

    age();
    // Bytes are compared as well as times, so that an unchanged file is proven by its content and
    // not by its time stamp alone.
    const QByteArray english = TestSupport::readBytes(files.at(1));
    const QByteArray project = TestSupport::readBytes(projectFile);
    greeting->translations(de).first()->setText(QStringLiteral("Servus"), QString());
    ASSERT_TRUE(reopened.saveAs(projectFile)) << reopenedReporter.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(kept(files.at(0)));
    EXPECT_TRUE(TestSupport::readBytes(files.at(0)).contains("msgstr \"Servus\""));
    EXPECT_TRUE(kept(files.at(1)));
    EXPECT_EQ(TestSupport::readBytes(files.at(1)), english);
    EXPECT_TRUE(kept(projectFile));
    EXPECT_EQ(TestSupport::readBytes(projectFile), project);

    age();
    greeting->translations(en).first()->setApproved(true, QStringLiteral("approve"));
    ASSERT_TRUE(reopened.saveAs(projectFile));
    EXPECT_TRUE(kept(files.at(0)));
    // The first test expects an approval to mark the English file as edited, yet here the file
    // keeps its time. A mark says that the content may have changed; it does not by itself lead to
    // a write.
    EXPECT_TRUE(kept(files.at(1)));
    EXPECT_FALSE(kept(projectFile));
    // The bytes read before the first save still serve as the baseline, because that save left the
    // project file alone.
    EXPECT_NE(TestSupport::readBytes(projectFile), project);

    age();
    ASSERT_TRUE(reopened.saveAs(projectFile));
    for (const QString& file : files)
        EXPECT_TRUE(kept(file)) << file.toStdString();
    EXPECT_TRUE(reopenedReporter.errors.isEmpty());
}

// After an open the project file counts as holding what the project holds
// when this version wrote it: only a change of what it holds writes it, be
// it made by the load, a reload or an edit. A layout a write would not give
// (a comment after the document) shows whether it was written.
TEST_F(ProjectEditTrackerTest, AfterAnOpenOnlyWhatTheProjectFileHoldsWritesIt)
{
    makeGreetingProject();
    const QString projectFile = path(QStringLiteral("project.verba"));
    const QString germanFile = path(QStringLiteral("de-DE.po"));
    // A plural message, whose forms every merge makes anew.
    const QByteArray plural = "\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d\"\nmsgstr[1] \"%d+\"\n";
    // Both languages get the plural message, so that a later case can take it out of one file and
    // leave it in the other.
    for (const QString& file : {germanFile, path(QStringLiteral("en-US.po"))})
        TestSupport::writeBytes(file, TestSupport::readBytes(file) + plural);
    // The reload brings the added message into the model, and the save after it puts its plural
    // forms into the project file. Without this order the project file would not hold them.
    ASSERT_TRUE(controller->reloadTranslationFiles());
    ASSERT_TRUE(controller->saveAs(projectFile));
    const QByteArray savedProject = TestSupport::readBytes(projectFile);
    // A precondition of the cases: if the project file held no plural forms, dropping them could
    // not be a reason to write it.
    ASSERT_TRUE(savedProject.contains("plural_form"));
    // Read after the save, as this is the state each case starts from.
    const QByteArray german = TestSupport::readBytes(germanFile);
    const QByteArray layout = "<!-- kept by hand -->\n";
    const QList<PoEntryText> withWelcome{{QStringLiteral("greeting"), QStringLiteral("Hallo"), QString()},
                                         {QStringLiteral("farewell"), QStringLiteral("Tschüss"), QString()},
                                         {QStringLiteral("welcome"), QStringLiteral("Willkommen"), QString()}};
    const QList<PoEntryText> retexted{{QStringLiteral("greeting"), QStringLiteral("Servus"), QString()},
                                      {QStringLiteral("farewell"), QStringLiteral("Tschüss"), QString()}};
    // One way to change the project around an open, with the expected answer to whether the next
    // save writes the project file. A null beforeOpen means that the files are opened as restored.
    struct Case
    {
        const char* name;
        std::function<void()> beforeOpen;
        std::function<void(ProjectController&)> afterOpen;
        bool written;
    };
    // Looks the ID up in the controller passed in, because each case opens the project in a new
    // one.
    auto greeting = [](ProjectController& opened, const QString& language) {
        auto* found = dynamic_cast<ConceptNode*>(opened.project()->nodeAtPath({QStringLiteral("main"), QStringLiteral("greeting")}));
        return found ? found->translations(language).value(0) : nullptr;
    };
    const QList<Case> cases{
        {"a text edited", nullptr,
         [&](ProjectController& opened) { greeting(opened, de)->setText(QStringLiteral("Servus"), QString()); }, false},
        {"a reload of changed texts", nullptr,
         [&](ProjectController& opened) {
             // Replaces the text of "greeting" and appends the plural message again. Without it
             // the reload would also drop plural forms, which the project file does hold, and the
             // case would expect a write.
             TestSupport::writeBytes(germanFile, poFile(de, retexted) + plural);
             EXPECT_TRUE(opened.reloadTranslationFiles());
         },
         false},
        {"an approval", nullptr,
         [&](ProjectController& opened) { greeting(opened, en)->setApproved(true, QStringLiteral("approve")); }, true},
        {"an ID only a translation file held at the open",
         [&] { TestSupport::writeBytes(germanFile, poFile(de, withWelcome) + plural); },
         [&](ProjectController& opened) { greeting(opened, de)->setText(QStringLiteral("Servus"), QString()); }, true},
        {"a reload that brings an ID", nullptr,
         [&](ProjectController& opened) {
             TestSupport::writeBytes(germanFile, poFile(de, withWelcome) + plural);
             EXPECT_TRUE(opened.reloadTranslationFiles());
         },
         true},
        {"a reload that drops one file's plural forms", nullptr,
         [&](ProjectController& opened) {
             // Cuts the plural message off the end, which requires that the saved German file ends
             // with exactly these bytes.
             TestSupport::writeBytes(germanFile, german.left(german.size() - plural.size()));
             EXPECT_TRUE(opened.reloadTranslationFiles());
         },
         true},
        {"a file another version wrote",
         [&] {
             // Replaces what stands between the quotes of the version attribute. In
             // vx_version="2.34" the position is that of the 2, the next quote is four characters
             // on, and these four are replaced. The attribute must be in the saved file, as the
             // result of indexOf is used unchecked.
             QByteArray older = savedProject + layout;
             const qsizetype at = older.indexOf("vx_version=\"") + qsizetype(qstrlen("vx_version=\""));
             older.replace(at, older.indexOf('"', at) - at, "1.0.0");
             TestSupport::writeBytes(projectFile, older);
         },
         [&](ProjectController& opened) { greeting(opened, de)->setText(QStringLiteral("Servus"), QString()); }, true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case starts from the same files on disk, whatever the case before it wrote. The
        // restore has to come before beforeOpen, which changes these files for its own case.
        TestSupport::writeBytes(projectFile, savedProject + layout);
        TestSupport::writeBytes(germanFile, german);
        if (testCase.beforeOpen)
            testCase.beforeOpen();
        RecordingReporter openedReporter;
        ProjectController opened(&openedReporter);
        ASSERT_TRUE(opened.openProject(projectFile)) << openedReporter.messages().join(QLatin1Char('\n')).toStdString();
        testCase.afterOpen(opened);
        ASSERT_TRUE(opened.saveAs(projectFile)) << openedReporter.messages().join(QLatin1Char('\n')).toStdString();
        const QByteArray bytes = TestSupport::readBytes(projectFile);
        // The appended comment survives as long as the file is not written, so its absence stands
        // for a write.
        EXPECT_EQ(!bytes.contains(layout), testCase.written);
        // Holds with and without a write: the project file names "welcome" exactly when the opened
        // project has that ID.
        EXPECT_EQ(bytes.contains("welcome"), opened.project()->nodeAtPath({QStringLiteral("main"), QStringLiteral("welcome")}) != nullptr);
        EXPECT_TRUE(openedReporter.errors.isEmpty()) << openedReporter.messages().join(QLatin1Char('\n')).toStdString();
    }
}

// Edits of more IDs of one file than are kept make the file count as edited
// whole: the tracker stops keeping IDs for it (also for edits after that),
// and the save writes every edit all the same.
TEST_F(ProjectEditTrackerTest, StopsKeepingIdsOfAFileEditedWhole)
{
    // Derived from the tracker's own limit, so the test still goes beyond it if the limit is
    // changed.
    constexpr int count = ProjectEditTracker::s_maxEditedIds + 100;
    QList<PoEntryText> german;
    QList<PoEntryText> english;
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("id%1").arg(i);
        german.append({id, QStringLiteral("alt %1").arg(i), QString()});
        english.append({id, QStringLiteral("old %1").arg(i), QString()});
    }
    makePoProject({de, en}, {german, english});
    ProjectEditTracker tracker(controller->project());
    tracker.markFilesSaved();
    // Sets the texts of the IDs from "from" up to but not including "to", with the number put in
    // for %1. Each ID is one edit of one language's file.
    const auto edit = [&](const QString& language, int from, int to, const QString& text) {
        for (int i = from; i < to; ++i) {
            ConceptNode* id = concept({QStringLiteral("main"), QStringLiteral("id%1").arg(i)});
            ASSERT_TRUE(id);
            id->translations(language).first()->setText(text.arg(i), QString());
        }
    };
    edit(de, 0, count, QStringLiteral("neu %1"));
    EXPECT_TRUE(tracker.isEdited(de, package("main")));
    QSet<const ConceptNode*> ids;
    // False means that the edits can no longer be listed by ID, though the file does count as
    // edited.
    EXPECT_FALSE(tracker.editedIds(de, package("main"), ids)) << "saved as a whole file";
    EXPECT_FALSE(tracker.isEdited(en, package("main")));
    // The IDs collected before the limit was reached are given up too, not just those after it.
    EXPECT_EQ(tracker.heldEditedIds(), 0);
    // A second round over the same IDs must not start a new collection for a file that already
    // counts as edited whole.
    edit(de, 0, count, QStringLiteral("neuer %1"));
    EXPECT_EQ(tracker.heldEditedIds(), 0);
    edit(en, 0, 10, QStringLiteral("new %1"));
    EXPECT_EQ(tracker.heldEditedIds(), 10) << "another language keeps its own IDs";
    EXPECT_TRUE(tracker.editedIds(en, package("main"), ids));
    EXPECT_EQ(ids.size(), 10);

    // Takes the English file past the limit as well, so the save below has to write both files
    // without a list of IDs.
    edit(en, 10, count, QStringLiteral("new %1"));
    ASSERT_TRUE(controller->saveAs(path(QStringLiteral("project.verba"))))
        << reporter.messages().join(QLatin1Char('\n')).toStdString();
    const QByteArray germanFile = TestSupport::readBytes(path(QStringLiteral("de-DE.po")));
    const QByteArray englishFile = TestSupport::readBytes(path(QStringLiteral("en-US.po")));
    for (int i = 0; i < count; ++i) {
        // The closing quote belongs to the pattern: without it "neuer 1" would also be found in
        // "neuer 10", and a missing text could go unnoticed. The ASSERT stops at the first missing
        // ID instead of reporting hundreds.
        ASSERT_TRUE(germanFile.contains(QStringLiteral("msgstr \"neuer %1\"").arg(i).toUtf8())) << i;
        ASSERT_TRUE(englishFile.contains(QStringLiteral("msgstr \"new %1\"").arg(i).toUtf8())) << i;
    }
}
