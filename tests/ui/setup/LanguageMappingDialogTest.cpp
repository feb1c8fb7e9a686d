/*
 * Runs LanguageMappingDialog on offered translation files and checks the language chosen per file,
 * the package name, the messages and what is handed back. A test writes the files, builds a
 * project, fills TranslationFileCandidates from the paths and passes these to run(). That call
 * blocks, so the checks on the open dialog sit in a ModalScript step, which also has to close it;
 * results are read once run() is back. The last test takes its project from ProjectController and
 * goes through three nested dialogs.
 */
#include "ui/setup/LanguageMappingDialog.h"

#include "languages/CustomLanguageEditDialog.h"
#include "languages/CustomLanguagesDialog.h"
#include "languages/LanguageComboBox.h"
#include "model/EditorConfiguration.h"
#include "model/Language.h"
#include "model/Project.h"
#include "project/ProjectController.h"
#include "project/TranslationFileCandidates.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"

#include "model/ModelTestSupport.h"
#include "ui/idtree/DialogTestSupport.h"
#include "ui/mainwindow/ModalScript.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace ModelTestSupport;

namespace {

// Real files (the loader takes only existing ones) under a temporary folder.
struct Files
{
    // Each file holds "{}". The folder is deleted together with dir, so a Files object has to
    // outlive the dialog that is offered its paths.
    explicit Files(const QStringList& names)
    {
        for (const QString& name : names) {
            paths << dir.filePath(name);
            TestSupport::writeBytes(paths.constLast(), "{}");
        }
    }
    QTemporaryDir dir;
    QStringList paths;
};

// The project has the languages de-DE and fr-FR, which the files named de.json and fr.json are
// matched to. The delimiter "." matters for the package name checks, since a name must not contain
// it.
ProjectPtr jsonProject(const QStringList& packages = {})
{
    ProjectPtr project = makeProject(definition(QStringLiteral("json"), QStringLiteral(R"("delimiter": ".")")));
    addLanguage(project.data(), QStringLiteral("de-DE"));
    addLanguage(project.data(), QStringLiteral("fr-FR"));
    for (const QString& name : packages)
        addTranslationPackage(project.data(), name);
    return project;
}

// Runs the dialog, doing step while it is open.
void runDialog(LanguageMappingDialog& dialog, const TranslationFileCandidates& candidates, const QString& package,
               std::function<void(LanguageMappingDialog*)> step)
{
    ModalScript script;
    // A step may capture the locals of its test by reference, because it runs inside run(), before
    // this function returns.
    script.then([step](QWidget* w) { step(qobject_cast<LanguageMappingDialog*>(w)); });
    dialog.run(candidates, package);
    EXPECT_EQ(script.seen, QStringList{QStringLiteral("LanguageMappingDialog")});
}

} // namespace

// The number of files beyond the 19 rows picks the wording: 20 files leave 20 - 19 = 1 and the
// singular text, 25 leave 6 and the plural text, 19 leave none and the label stays hidden.
TEST(LanguageMappingDialog, ShowsAtMostNineteenRowsAndCountsTheSkippedFiles)
{
    const struct
    {
        const char* name;
        int files;
        QString skipped;
    } cases[] = {
        {"19 files", 19, QString()},
        {"20 files", 20, QStringLiteral("There is one more file which has been skipped.")},
        {"25 files", 25, QStringLiteral("There are 6 more files which have been skipped.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList names;
        // Pads the number to two digits, messages00.json up to messages24.json, so that order by
        // name and order by number agree.
        for (int i = 0; i < c.files; ++i)
            names << QStringLiteral("messages%1.json").arg(i, 2, 10, QLatin1Char('0'));
        Files files(names);
        const ProjectPtr project = jsonProject();
        TranslationFileCandidates candidates(project);
        candidates.addFiles(files.paths);
        LanguageMappingDialog dialog(nullptr, project);
        runDialog(dialog, candidates, QString(), [&](LanguageMappingDialog* d) {
            EXPECT_EQ(d->languageBoxes().size(), 19);
            EXPECT_EQ(d->skippedFilesLabel()->isVisible(), !c.skipped.isEmpty());
            if (!c.skipped.isEmpty()) {
                EXPECT_EQ(d->skippedFilesLabel()->text(), c.skipped);
                // The skipped files by name, in the order offered.
                QStringList skipped;
                // Index 19 is the first candidate without a row; with 25 files the tooltip lists
                // candidates 19 to 24, one per line.
                for (int i = 19; i < c.files; ++i)
                    skipped << candidates.candidates().at(i).displayPath;
                EXPECT_EQ(d->skippedFilesLabel()->toolTip(), skipped.join(QLatin1Char('\n')));
            }
            EXPECT_EQ(d->importLabel()->text(), QStringLiteral("Please select the language for each file:"));
            EXPECT_EQ(d->packageCombobox()->currentText(), QStringLiteral("main")) << "no package yet";
            d->reject();
        });
    }
}

// The checks build on one another in a single open dialog: the language clash is made and undone
// before the package names are tried, because the error label is compared as a whole.
TEST(LanguageMappingDialog, RefusesDuplicateLanguagesAndBadPackageNames)
{
    Files files({QStringLiteral("a/de.json"), QStringLiteral("b/de.json"), QStringLiteral("fr.json")});
    const ProjectPtr project = jsonProject({QStringLiteral("main")});
    TranslationFileCandidates candidates(project);
    candidates.addFiles(files.paths);
    LanguageMappingDialog dialog(nullptr, project);
    runDialog(dialog, candidates, QStringLiteral("preset"), [&](LanguageMappingDialog* d) {
        const QList<LanguageComboBox*> boxes = d->languageBoxes();
        ASSERT_EQ(boxes.size(), 3);
        EXPECT_EQ(d->packageCombobox()->currentText(), QStringLiteral("preset")) << "shown as given";
        QStringList codes;
        // An empty code stands for ignore. Both files named de.json are recognised as de-DE; the
        // first keeps it and the second starts empty.
        for (const LanguageComboBox* box : boxes)
            codes << box->languageCode();
        EXPECT_EQ(codes, (QStringList{QStringLiteral("de-DE"), QString(), QStringLiteral("fr-FR")}))
            << "a language already taken starts at ignore";
        const QList<QLabel*> reasons = d->findChildren<QLabel*>(QStringLiteral("ignoreReason"));
        ASSERT_EQ(reasons.size(), 1) << "only the ignored row says why";
        EXPECT_EQ(reasons.first()->text(),
                  QStringLiteral("de.json has de-DE; to add this file too, drop it again and choose another package."));
        EXPECT_TRUE(d->okButton()->isEnabled());

        boxes.at(1)->setLanguageCode(QStringLiteral("de-DE"));
        EXPECT_FALSE(d->okButton()->isEnabled());
        EXPECT_EQ(d->errorLabel()->text(),
                  QStringLiteral("<span style='color:red'>Only one file can be selected for each language (de-DE)."
                                 "</span><br>"));
        EXPECT_TRUE(boxes.at(0)->hasError() && boxes.at(1)->hasError()) << "both rows of the language flagged";
        EXPECT_FALSE(boxes.at(2)->hasError());
        // Setting one of the two clashing rows back to ignore clears the error on the other as
        // well, so a change in one row has to update the rest.
        boxes.at(1)->setLanguageCode(QString());
        EXPECT_FALSE(boxes.at(0)->hasError() || boxes.at(1)->hasError());

        // "a.b:c" breaks two rules and shows which message wins: the delimiter is reported, not
        // the colon. A name of blanks alone counts as no name.
        const struct
        {
            const char* name;
            QString package;
            QString message;
        } names[] = {
            {"blanks", QStringLiteral("  "),
             QStringLiteral("<span style='color:red'>Please enter a package name.</span>")},
            {"delimiter before colon", QStringLiteral("a.b:c"),
             QStringLiteral("<span style='color:red'>Package name must not contain '.'</span>")},
            {"colon", QStringLiteral("a:b"),
             QStringLiteral("<span style='color:red'>Package name must not contain ':'</span>")},
        };
        for (const auto& n : names) {
            SCOPED_TRACE(n.name);
            d->packageCombobox()->setEditText(n.package);
            EXPECT_FALSE(d->okButton()->isEnabled());
            EXPECT_EQ(d->errorLabel()->text(), n.message);
        }
        // Blanks around a name are accepted, unlike blanks alone. click() does nothing on a
        // disabled button, so this step also needs the valid name to have enabled OK again.
        d->packageCombobox()->setEditText(QStringLiteral(" extra "));
        d->okButton()->click();
    });
    EXPECT_EQ(dialog.packageName(), QStringLiteral(" extra ")) << "handed back untrimmed";
    // The ignored row appears in neither list, and the two lists run in parallel: index 1 is fr-FR
    // in one and fr.json in the other.
    EXPECT_EQ(dialog.selectedLanguages(), (QStringList{QStringLiteral("de-DE"), QStringLiteral("fr-FR")}));
    ASSERT_EQ(dialog.selectedFiles().size(), 2);
    EXPECT_EQ(dialog.selectedFiles().at(1).path, files.dir.filePath(QStringLiteral("fr.json")));
}

TEST(LanguageMappingDialog, CancelHandsBackNothing)
{
    Files files({QStringLiteral("de.json")});
    const ProjectPtr project = jsonProject({QStringLiteral("main")});
    TranslationFileCandidates candidates(project);
    candidates.addFiles(files.paths);
    LanguageMappingDialog dialog(nullptr, project);
    // The two names differ so that the last check can tell the one passed to run() from the edited
    // one, which Cancel discards.
    runDialog(dialog, candidates, QStringLiteral("given"), [](LanguageMappingDialog* d) {
        d->packageCombobox()->setEditText(QStringLiteral("typed"));
        d->cancelButton()->click();
    });
    EXPECT_TRUE(dialog.selectedFiles().isEmpty());
    EXPECT_TRUE(dialog.selectedLanguages().isEmpty());
    EXPECT_EQ(dialog.packageName(), QStringLiteral("given"));
}

// With de.json and fr.json offered, "one" can take one file and "two" both, so "two" is proposed.
// In the second case the listed languages already have files, so a new package is proposed, and
// with Package 2 and Package 3 taken it becomes Package 4.
TEST(LanguageMappingDialog, ProposesThePackageThatLacksTheOfferedLanguages)
{
    const struct
    {
        const char* name;
        // Package name, then pairs of language code and file path; an empty path means that the
        // package has the language but no file for it yet.
        QList<QPair<QString, QList<QPair<QString, QString>>>> packages;
        QString proposed;
    } cases[] = {
        {"the package lacking most files",
         {{QStringLiteral("one"), {{QStringLiteral("de-DE"), QString()}}},
          {QStringLiteral("two"), {{QStringLiteral("de-DE"), QString()}, {QStringLiteral("fr-FR"), QString()}}}},
         QStringLiteral("two")},
        {"a new package after the taken names",
         {{QStringLiteral("Package 2"), {{QStringLiteral("de-DE"), QStringLiteral("/x/de.json")}}},
          {QStringLiteral("Package 3"), {{QStringLiteral("fr-FR"), QStringLiteral("/x/fr.json")}}}},
         QStringLiteral("Package 4")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Files files({QStringLiteral("de.json"), QStringLiteral("fr.json")});
        const ProjectPtr project = jsonProject();
        for (const auto& package : c.packages)
            addTranslationPackage(project.data(), package.first, package.second);
        TranslationFileCandidates candidates(project);
        candidates.addFiles(files.paths);
        LanguageMappingDialog dialog(nullptr, project);
        runDialog(dialog, candidates, QString(), [&](LanguageMappingDialog* d) {
            EXPECT_EQ(d->packageCombobox()->currentText(), c.proposed);
            d->reject();
        });
    }
}

// The package already holds the exact path that is offered, so nothing is left to map: the package
// choice and the custom language link are hidden, the file is listed with a shortened path and OK
// stays disabled.
TEST(LanguageMappingDialog, FilesAllInTheProjectLeaveNothingToAdd)
{
    Files files({QStringLiteral("de.json")});
    const ProjectPtr project = jsonProject();
    addTranslationPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("de-DE"), files.paths.first()}});
    TranslationFileCandidates candidates(project);
    candidates.addFiles(files.paths);
    LanguageMappingDialog dialog(nullptr, project);
    runDialog(dialog, candidates, QString(), [](LanguageMappingDialog* d) {
        EXPECT_EQ(d->importLabel()->text(), QStringLiteral("No new files found!"));
        EXPECT_FALSE(d->packageCombobox()->isVisible());
        EXPECT_FALSE(d->customLanguagesLabel()->isVisible());
        EXPECT_TRUE(d->filesAlreadyInProjectLabel()->isVisible());
        EXPECT_EQ(d->filesAlreadyInProjectLabel()->text(),
                  QStringLiteral("The following files are already contained in the project:<ul><li>.../de.json"
                                 "</li></ul>"));
        EXPECT_FALSE(d->okButton()->isEnabled());
        d->reject();
    });
}

// A real project, saved and opened again, as the program has it when files
// are dropped on it.
TEST(LanguageMappingDialog, CustomLanguageDefinedThroughTheLinkReachesEveryRow)
{
    SettingsSandbox sandbox;
    DialogTestSupport::SilentReporter reporter;
    QTemporaryDir dir;
    const QString projectPath = dir.filePath(QStringLiteral("shop.verba"));
    {
        // The block ends before the project is opened, so creator is gone by then and the second
        // controller works from what saveAs() wrote.
        ProjectController creator(&reporter);
        creator.newProject(QStringLiteral("generic-json"));
        ASSERT_TRUE(creator.addLanguage(QStringLiteral("de-DE")));
        ASSERT_TRUE(creator.addLanguage(QStringLiteral("fr-FR")));
        ASSERT_TRUE(creator.addPackage(QStringLiteral("main")));
        ASSERT_TRUE(creator.saveAs(projectPath)) << reporter.errors.join(QLatin1Char('\n')).toStdString();
    }
    ProjectController controller(&reporter);
    const ProjectPtr project = controller.openProject(projectPath);
    ASSERT_TRUE(project) << reporter.errors.join(QLatin1Char('\n')).toStdString();

    QStringList paths;
    // Both files have the same name, so it is the folder, az or fr, that tells the language.
    for (const QString& name : {QStringLiteral("az/app.json"), QStringLiteral("fr/app.json")}) {
        paths << dir.filePath(name);
        TestSupport::writeBytes(paths.constLast(), "{}");
    }
    TranslationFileCandidates candidates(project);
    candidates.addFiles(paths);
    LanguageMappingDialog dialog(nullptr, project);
    ModalScript script;
    // There is one step per dialog, in the order they open. The steps nest: the link used in this
    // one opens the languages dialog, whose New button opens the edit dialog, and control comes
    // back in reverse order.
    script.then([](QWidget* w) {
        auto* d = qobject_cast<LanguageMappingDialog*>(w);
        const QList<LanguageComboBox*> boxes = d->languageBoxes();
        ASSERT_EQ(boxes.size(), 2);
        EXPECT_EQ(boxes.at(0)->languageCode(), QString()) << "az-AZ is no catalogue code: ignored, not en-US";
        EXPECT_EQ(boxes.at(1)->languageCode(), QStringLiteral("fr-FR"));
        EXPECT_TRUE(d->customLanguagesLabel()->isVisible());
        EXPECT_TRUE(d->customLanguagesLabel()->text().contains(QStringLiteral("Language code not found?")));
        // Emits the label's signal directly in place of a click on the link. The call returns
        // after both nested dialogs are closed, so the rows can be checked right below.
        emit d->customLanguagesLabel()->linkActivated(QStringLiteral("#"));
        for (const LanguageComboBox* box : boxes) {
            // findData() gives -1 for a code that is not listed. The boxes were fetched before the
            // link was used, so this shows that the new code reaches existing rows.
            const auto* combo = box->findChild<QComboBox*>();
            EXPECT_GE(combo->findData(QStringLiteral("x-klingon")), 0) << "the row lists the new code";
        }
        EXPECT_EQ(boxes.at(0)->languageCode(), QString());
        EXPECT_EQ(boxes.at(1)->languageCode(), QStringLiteral("fr-FR")) << "each row keeps its code";
        d->reject();
    });
    script.then([](QWidget* w) {
        auto* languages = qobject_cast<CustomLanguagesDialog*>(w);
        ASSERT_NE(languages, nullptr);
        // Returns once the edit dialog of the next step is answered.
        QTest::mouseClick(languages->findChild<QPushButton*>(QStringLiteral("newButton")), Qt::LeftButton);
        QTest::mouseClick(languages->findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
    });
    script.then([](QWidget* w) {
        auto* edit = qobject_cast<CustomLanguageEditDialog*>(w);
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit->findChild<QLineEdit*>(QStringLiteral("nameEdit")), QStringLiteral("Klingon"));
        QTest::keyClicks(edit->findChild<QLineEdit*>(QStringLiteral("codeEdit")), QStringLiteral("x-klingon"));
        QTest::mouseClick(edit->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    dialog.run(candidates, QString());
    EXPECT_EQ(script.seen, (QStringList{QStringLiteral("LanguageMappingDialog"), QStringLiteral("CustomLanguagesDialog"),
                                        QStringLiteral("CustomLanguageEditDialog")}));
    // The custom language is in the project although the mapping dialog was rejected: defining one
    // does not depend on how that dialog ends.
    ASSERT_EQ(project->editorConfiguration()->customLanguages()->count(), 1);
    EXPECT_EQ(project->editorConfiguration()->customLanguages()->at(0)->code(), QStringLiteral("x-klingon"));
}
