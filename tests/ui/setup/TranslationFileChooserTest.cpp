/*
 * Checks how a translation file chooser proposes paths for a language and what its dialogs show,
 * return and remember. Proposals are compared as plain strings for a package filled with language
 * and path pairs. The dialog tests queue an answer in a ModalScript first and then make the
 * blocking call, during which the queued step runs on the open dialog and copies what it showed
 * into a SeenDialog before accepting or cancelling. The last used folder is shared through
 * GlobalSettings, so each fixture brings a settings sandbox.
 */
#include "ui/setup/TranslationFileChooser.h"

#include "model/Project.h"
#include "model/TranslationPackage.h"
#include "project/GlobalSettings.h"
#include "project/ProjectController.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"
#include "widgets/FileTypeFilter.h"

#include "model/ModelTestSupport.h"
#include "ui/idtree/DialogTestSupport.h"
#include "ui/mainwindow/ModalScript.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace ModelTestSupport;

namespace {

// Members are built from top to bottom and destroyed in reverse, and the order matters. The
// settings sandbox is in place before the controller exists, the reporter outlives the controller
// that points to it, and the project and parent widget outlive the chooser that was given pointers
// to both.
struct ChooserFixture
{
    // The chooser needs a project, which comes from the controller, so the initializer list starts
    // it with null pointers and the body assigns the real one.
    explicit ChooserFixture(const QString& framework = QStringLiteral("generic-json"))
        : controller(std::make_unique<ProjectController>(&reporter))
        , chooser(nullptr, nullptr)
    {
        project = controller->newProject(framework);
        chooser = TranslationFileChooser(project.data(), &parent);
    }

    SettingsSandbox sandbox;
    DialogTestSupport::SilentReporter reporter;
    std::unique_ptr<ProjectController> controller;
    ProjectPtr project;
    QWidget parent;
    TranslationFileChooser chooser;
};

// What a file dialog showed, answered with a path or cancelled (empty).
struct SeenDialog
{
    QString title;
    QStringList filters;
    QFileDialog::Options options;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    // What the name field offered before the answer.
    QString proposedName;
};

// Builds the step that a ModalScript runs on an open file dialog. The answer is copied into the
// lambda, but the record is held by pointer, so the SeenDialog has to live until the dialog has
// closed. An empty answer cancels; any other is split into folder and name, so /w/locales/de opens
// /w/locales and picks de.
ModalScript::Step answerFileDialog(SeenDialog* seen, const QString& answer)
{
    return [seen, answer](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        // ASSERT_NE works in functions that return void, as this lambda does. On failure it leaves
        // the step before the null pointer is used.
        ASSERT_NE(dialog, nullptr);
        seen->title = dialog->windowTitle();
        seen->filters = dialog->nameFilters();
        seen->options = dialog->options();
        seen->fileMode = dialog->fileMode();
        // Qt's own dialog widget gives its name field this object name. If there is no such child,
        // proposedName stays empty.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            seen->proposedName = name->text();
        if (answer.isEmpty()) {
            dialog->reject();
            return;
        }
        // The proposed name stands in the name field; the answer replaces it.
        const QFileInfo info(answer);
        // The directory has to be set first, because the name entered and selected below is
        // relative to it.
        dialog->setDirectory(info.absolutePath());
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(info.fileName());
        dialog->selectFile(info.fileName());
        // QFileDialog declares accept() protected, while QDialog has it public. The call is
        // virtual, so the cast still reaches the file dialog's own checks of the name.
        static_cast<QDialog*>(dialog)->accept();
        // QFileDialog stays open when it does not accept the name, for instance a missing file
        // where an existing one is required. Without the reject() the blocking call in the test
        // would not return.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog refused " << dialog->selectedFiles().join(QLatin1Char(',')).toStdString();
            dialog->reject();
        }
    };
}

} // namespace

TEST(TranslationFileChooser, ProposalReplacesTheLanguageInTheLastSiblingPath)
{
    // Each row gives a package and the path expected for one language. The match nearest the end
    // counts: /x/de/app/de.json becomes /x/de/app/fr.json and keeps the outer folder. In
    // /x/de/de.json the folder directly above is named like the file and changes with it.
    const struct
    {
        const char* name;
        const char* framework;
        // Pairs of language code and path, in package order. A language with an empty path cannot
        // serve as a model: with /a/de.json, /b/en.json and an empty third entry, the proposal
        // follows /b/en.json and gives /b/fr.json.
        QList<QPair<QString, QString>> urls;
        // A region is dropped where the sibling drops its own, so en-US beside messages.de.xlf for
        // de-DE gives messages.en.xlf. pt-BR keeps its region even there: beside app_de.arb it
        // becomes app_pt_BR.arb.
        QString language;
        // The spelling follows the siblings too: de_DE.json leads to fr_CA.json, and en-us.json to
        // pt-br.json. Where nothing in the path matches the sibling's language, the plain code is
        // used in the sibling's folder, so messages.json for de gives fr.json beside it. For a
        // folder framework the result is then the parent, /w/locales/, with no language in it.
        QString expected;
    } cases[] = {
        {"the code", "generic-json", {{QStringLiteral("de"), QStringLiteral("/w/i18n/de.json")}},
         QStringLiteral("fr-FR"), QStringLiteral("/w/i18n/fr-FR.json")},
        {"underscored", "generic-json", {{QStringLiteral("de-DE"), QStringLiteral("/w/locales/de_DE.json")}},
         QStringLiteral("fr-CA"), QStringLiteral("/w/locales/fr_CA.json")},
        {"the base", "generic-json",
         {{QStringLiteral("de-AT"), QStringLiteral("/w/translations/de/messages.json")}}, QStringLiteral("it-IT"),
         QStringLiteral("/w/translations/it/messages.json")},
        {"the last match", "generic-json", {{QStringLiteral("de"), QStringLiteral("/x/de/app/de.json")}},
         QStringLiteral("fr"), QStringLiteral("/x/de/app/fr.json")},
        {"a file named like its folder", "generic-json", {{QStringLiteral("de"), QStringLiteral("/x/de/de.json")}},
         QStringLiteral("fr"), QStringLiteral("/x/fr/fr.json")},
        {"the base in folder and file", "generic-json",
         {{QStringLiteral("de-DE"), QStringLiteral("/x/de/de.json")}}, QStringLiteral("fr-FR"),
         QStringLiteral("/x/fr/fr.json")},
        {"the last sibling with a path", "generic-json",
         {{QStringLiteral("de"), QStringLiteral("/a/de.json")},
          {QStringLiteral("en"), QStringLiteral("/b/en.json")},
          {QStringLiteral("it"), QString()}},
         QStringLiteral("fr"), QStringLiteral("/b/fr.json")},
        {"a code with pattern characters", "generic-json", {{QStringLiteral("zh+"), QStringLiteral("/p/zh+/app.json")}},
         QStringLiteral("fr"), QStringLiteral("/p/fr/app.json")},
        {"no match: the package folder", "generic-json", {{QStringLiteral("de"), QStringLiteral("/w/i18n/messages.json")}},
         QStringLiteral("fr"), QStringLiteral("/w/i18n/fr.json")},
        {"a Flutter name joins with \"_\"", "arb",
         {{QStringLiteral("en-US"), QStringLiteral("/w/lib/l10n/app_en.arb")},
          {QStringLiteral("de-DE"), QStringLiteral("/w/lib/l10n/app_de.arb")},
          {QStringLiteral("pt-BR"), QString()}},
         QStringLiteral("pt-BR"), QStringLiteral("/w/lib/l10n/app_pt_BR.arb")},
        {"a domain before the language", "xliff", {{QStringLiteral("de-DE"), QStringLiteral("/w/translations/messages.de.xlf")}},
         QStringLiteral("en-US"), QStringLiteral("/w/translations/messages.en.xlf")},
        {"a bundle with its region", "prop-files",
         {{QStringLiteral("de-DE"), QStringLiteral("/w/res/Messages_de_DE.properties")}}, QStringLiteral("pt-BR"),
         QStringLiteral("/w/res/Messages_pt_BR.properties")},
        {"lower-case regions", "generic-json", {{QStringLiteral("en-US"), QStringLiteral("/w/i18n/en-us.json")}},
         QStringLiteral("pt-BR"), QStringLiteral("/w/i18n/pt-br.json")},
        {"siblings' separator for a bare name", "generic-json",
         {{QStringLiteral("de-DE"), QStringLiteral("/w/i18n/de.json")},
          {QStringLiteral("zh-TW"), QStringLiteral("/w/i18n/zh_TW.json")}},
         QStringLiteral("pt-BR"), QStringLiteral("/w/i18n/pt_BR.json")},
        {"no match beside a language without a file: the siblings' folder", "generic-json",
         {{QStringLiteral("de"), QStringLiteral("/w/i18n/messages.json")}, {QStringLiteral("fr"), QString()}},
         QStringLiteral("fr"), QStringLiteral("/w/i18n/fr.json")},
        {"folders", "i18next", {{QStringLiteral("de"), QStringLiteral("/w/locales/de")}}, QStringLiteral("fr"),
         QStringLiteral("/w/locales/fr")},
        {"Laravel's locale folder beside bare ones", "laravel",
         {{QStringLiteral("de-DE"), QStringLiteral("/w/lang/de")}, {QStringLiteral("en-US"), QStringLiteral("/w/lang/en")},
          {QStringLiteral("fr-FR"), QStringLiteral("/w/lang/fr")}},
         QStringLiteral("pt-BR"), QStringLiteral("/w/lang/pt_BR")},
        {"Laravel's bare language stays bare", "laravel", {{QStringLiteral("de-DE"), QStringLiteral("/w/lang/de")}},
         QStringLiteral("fr-FR"), QStringLiteral("/w/lang/fr")},
        {"Laravel's siblings with a hyphen", "laravel", {{QStringLiteral("de-AT"), QStringLiteral("/w/lang/de-AT")}},
         QStringLiteral("pt-BR"), QStringLiteral("/w/lang/pt-BR")},
        {"Laravel's JSON file beside bare ones", "laravel-json",
         {{QStringLiteral("de-DE"), QStringLiteral("/w/lang/de.json")}}, QStringLiteral("pt-BR"),
         QStringLiteral("/w/lang/pt_BR.json")},
        {"other folder frameworks keep the code", "i18next", {{QStringLiteral("de"), QStringLiteral("/w/locales/de")}},
         QStringLiteral("pt-BR"), QStringLiteral("/w/locales/pt-BR")},
        {"folders without a match: the package folder", "i18next",
         {{QStringLiteral("de"), QStringLiteral("/w/locales/a/")}, {QStringLiteral("en"), QStringLiteral("/w/locales/b/")}},
         QStringLiteral("fr"), QStringLiteral("/w/locales/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChooserFixture f(QString::fromLatin1(c.framework));
        TranslationPackage* package = addTranslationPackage(f.project.data(), QStringLiteral("main"), c.urls);
        // The row with zh+ needs the code to be matched as literal text. Read as a regular
        // expression, its plus would mean repetition and the folder /p/zh+ would not be found.
        EXPECT_EQ(f.chooser.proposeTranslationPath(package, c.language), c.expected);
    }
}

// Rails names a file after its language's code; "pt" is European Portuguese.
TEST(TranslationFileChooser, ANewRailsFileIsNamedAfterTheFullCodeWhereTheBareLanguageIsAnother)
{
    QTemporaryDir dir;
    const QString locales = dir.filePath(QStringLiteral("config/locales"));
    for (const char* code : {"de", "en", "pt"}) {
        TestSupport::writeBytes(locales + QStringLiteral("/%1.yml").arg(QLatin1String(code)),
                                QByteArray(code) + ":\n  hello: x\n");
    }
    // Both languages see the same siblings, de.yml, en.yml and pt.yml, each a bare code for a
    // language with a region. For fr-FR that leads to fr.yml, but pt.yml already belongs to pt-PT,
    // so pt-BR has to keep its region.
    const struct
    {
        const char* name;
        QString language;
        QString proposedName;
    } cases[] = {
        {"a region the bare language does not name", QStringLiteral("pt-BR"), QStringLiteral("pt-BR.yml")},
        {"a language whose bare code names it", QStringLiteral("fr-FR"), QStringLiteral("fr.yml")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChooserFixture f(QStringLiteral("rails-yaml"));
        TranslationPackage* package =
            addTranslationPackage(f.project.data(), QStringLiteral("main"),
                                  {{QStringLiteral("de-DE"), locales + QStringLiteral("/de.yml")},
                                   {QStringLiteral("en-US"), locales + QStringLiteral("/en.yml")},
                                   {QStringLiteral("pt-PT"), locales + QStringLiteral("/pt.yml")},
                                   {c.language, QString()}});
        EXPECT_EQ(f.chooser.proposeTranslationPath(package, c.language), locales + QLatin1Char('/') + c.proposedName);

        // "Set new file..." shows the name in its dialog.
        SeenDialog seen;
        ModalScript script;
        // The empty answer cancels, so the call below returns an empty string, but the step has
        // recorded the title and the proposed name by then.
        script.then(answerFileDialog(&seen, QString()));
        EXPECT_EQ(f.chooser.setTranslationFileName(QStringLiteral("main"), c.language), QString());
        EXPECT_EQ(seen.title, QStringLiteral("Set translation file name"));
        EXPECT_EQ(seen.proposedName, c.proposedName);
    }
}

// With no path in the package to follow, the folder comes from the settings. The test asks before
// and after a file has been chosen and sees the proposal move from the documents folder to the
// chosen file's folder.
TEST(TranslationFileChooser, WithoutPathsTheProposalStartsInTheLastFolder)
{
    ChooserFixture f(QStringLiteral("gettext"));
    TranslationPackage* empty =
        addTranslationPackage(f.project.data(), QStringLiteral("empty"), {{QStringLiteral("de"), QString()}});
    // In a fresh sandbox the remembered folder is the user's documents folder. The name is the
    // bare code with the framework's extension.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(f.chooser.proposeTranslationPath(empty, QStringLiteral("fr")), documents + QStringLiteral("/fr.po"));

    QTemporaryDir dir;
    const QString po = dir.filePath(QStringLiteral("po"));
    QDir().mkpath(po);
    const QString chosen = po + QStringLiteral("/de.po");
    // The dialog asks for an existing file, so de.po has to be on disk before the step picks it.
    TestSupport::writeBytes(chosen, "msgid \"\"\nmsgstr \"\"\n");
    SeenDialog seen;
    ModalScript script;
    script.then(answerFileDialog(&seen, chosen));
    EXPECT_EQ(f.chooser.selectTranslationFiles(QStringLiteral("empty"), QStringLiteral("de")), chosen);
    EXPECT_EQ(seen.title, QStringLiteral("Select translation files"));
    EXPECT_EQ(GlobalSettings().lastAddLanguagePath(), po) << "the chosen file's folder";
    EXPECT_EQ(f.chooser.proposeTranslationPath(empty, QStringLiteral("fr")), po + QStringLiteral("/fr.po"));
}

// Both file questions open where the package's files are, whatever folder an
// earlier project left behind; a package without files opens where the
// project's other files are.
TEST(TranslationFileChooser, FileQuestionsOpenInTheProjectsFolder)
{
    QTemporaryDir dir;
    const QString l10n = dir.filePath(QStringLiteral("app/lib/l10n"));
    for (const char* code : {"en", "de"})
        TestSupport::writeBytes(l10n + QStringLiteral("/app_%1.arb").arg(QLatin1String(code)), "{}\n");
    // This folder exists on disk, so a dialog that preferred the remembered folder would open
    // there and fail the directory check below.
    const QString elsewhere = dir.filePath(QStringLiteral("previous"));
    QDir().mkpath(elsewhere);
    ChooserFixture f(QStringLiteral("arb"));
    // Set after the fixture is built, so that the value lands in its settings sandbox.
    GlobalSettings().setLastAddLanguagePath(elsewhere);
    addTranslationPackage(f.project.data(), QStringLiteral("main"),
                          {{QStringLiteral("en-US"), l10n + QStringLiteral("/app_en.arb")},
                           {QStringLiteral("de-DE"), l10n + QStringLiteral("/app_de.arb")},
                           {QStringLiteral("pt-BR"), QString()}});
    addTranslationPackage(f.project.data(), QStringLiteral("other"), {{QStringLiteral("pt-BR"), QString()}});
    // The names differ because "main" has siblings to copy: app_de.arb, the last with a path,
    // leads to app_pt_BR.arb. "other" has none and offers the plain code, pt-BR.arb, although its
    // dialog opens in the same folder.
    const struct
    {
        const char* name;
        bool create;
        const char* package;
        QString proposedName;
    } cases[] = {
        {"Set new file...", true, "main", QStringLiteral("app_pt_BR.arb")},
        {"Select existing file...", false, "main", QStringLiteral("app_pt_BR.arb")},
        {"a package without files", false, "other", QStringLiteral("pt-BR.arb")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeenDialog seen;
        QString directory;
        ModalScript script;
        const ModalScript::Step reply = answerFileDialog(&seen, QString());
        // Wraps the common step because SeenDialog has no field for the folder, which is read
        // before reply closes the dialog. The string is captured by reference and declared before
        // the script, so it outlives it.
        script.then([&directory, reply](QWidget* w) {
            if (auto* dialog = qobject_cast<QFileDialog*>(w))
                directory = dialog->directory().absolutePath();
            reply(w);
        });
        const QString package = QString::fromLatin1(c.package);
        const QString answer = c.create ? f.chooser.setTranslationFileName(package, QStringLiteral("pt-BR"))
                                        : f.chooser.selectTranslationFiles(package, QStringLiteral("pt-BR"));
        EXPECT_EQ(answer, QString());
        EXPECT_EQ(directory, QDir(l10n).absolutePath());
        EXPECT_EQ(seen.proposedName, c.proposedName);
    }
}

TEST(TranslationFileChooser, DialogsShowTheFrameworkTypesAndRememberTheirFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("locales/de"));
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/app.yml");
    TestSupport::writeBytes(file, "de:\n  a: b\n");
    // A framework with two extensions gets a combined entry in front, then one entry for each
    // extension. The JSON row has a single extension and expects no combined entry.
    const QStringList yamlFilters{QStringLiteral("All known types (*.yml *.yaml)"),
                                  QStringLiteral("YML translation file (*.yml)"),
                                  QStringLiteral("YAML translation file (*.yaml)"), QStringLiteral("All files (*.*)")};
    const struct
    {
        const char* name;
        const char* framework;
        // The table is built before any chooser exists, so each row holds a function that later
        // receives the chooser of its own fixture.
        std::function<QString(const TranslationFileChooser&)> ask;
        QString answer;
        QString title;
        QStringList filters;
        QFileDialog::Options options;
        // The folder expected in the settings afterwards. For a file it is the folder that holds
        // it; for a language folder it is the parent, so choosing locales/de stores locales. Empty
        // stands for a cancelled dialog.
        QString remembered;
    } cases[] = {
        {"existing file", "rails-yaml",
         [](const TranslationFileChooser& c) { return c.selectTranslationFiles(QStringLiteral("main"), QStringLiteral("de")); },
         file, QStringLiteral("Select translation files"), yamlFilters, {}, folder},
        {"new file", "rails-yaml",
         [](const TranslationFileChooser& c) { return c.setTranslationFileName(QStringLiteral("main"), QStringLiteral("de")); },
         file, QStringLiteral("Set translation file name"), yamlFilters, QFileDialog::DontConfirmOverwrite, folder},
        {"one extension", "generic-json",
         [](const TranslationFileChooser& c) { return c.selectTranslationFiles(QStringLiteral("main"), QStringLiteral("de")); },
         QString(), QStringLiteral("Select translation files"),
         {QStringLiteral("JSON translation file (*.json)"), QStringLiteral("All files (*.*)")}, {}, QString()},
        {"language folder", "i18next",
         [](const TranslationFileChooser& c) { return c.addLanguageDirectory(QStringLiteral("main"), QStringLiteral("de")); },
         folder, QStringLiteral("Add language directory"), {}, {}, dir.filePath(QStringLiteral("locales"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChooserFixture f(QString::fromLatin1(c.framework));
        addTranslationPackage(f.project.data(), QStringLiteral("main"), {{QStringLiteral("de"), QString()}});
        SeenDialog seen;
        ModalScript script;
        script.then(answerFileDialog(&seen, c.answer));
        EXPECT_EQ(c.ask(f.chooser), c.answer);
        // The new-file row answers with app.yml, which already exists, so an overwrite question
        // would show up here as a second entry.
        EXPECT_EQ(script.seen, QStringList{QStringLiteral("QFileDialog")});
        EXPECT_EQ(seen.title, c.title);
        if (!c.filters.isEmpty()) {
            EXPECT_EQ(seen.filters, c.filters);
        }
        // Both sides are masked to the one flag, so other options the dialog carries do not
        // matter.
        EXPECT_EQ(seen.options & QFileDialog::DontConfirmOverwrite, c.options & QFileDialog::DontConfirmOverwrite);
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Each row starts with a fresh sandbox, where the documents folder is the default, so an
        // untouched setting reads as that folder.
        EXPECT_EQ(GlobalSettings().lastAddLanguagePath(), c.remembered.isEmpty() ? documents : c.remembered)
            << "a cancel keeps the last folder";
    }
}

// A folder dialog offers only folders that exist: the proposed language
// folder is there to choose, and gone again when the user chose none.
TEST(TranslationFileChooser, TheProposedLanguageFolderIsMadeWhenChosen)
{
    QTemporaryDir dir;
    const QString lang = dir.filePath(QStringLiteral("lang"));
    for (const char* code : {"de", "en"})
        TestSupport::writeBytes(lang + QStringLiteral("/%1/auth.php").arg(QLatin1String(code)), "<?php\n\nreturn [];\n");
    // The siblings are bare codes, but pt-BR keeps its region and is joined with an underscore, as
    // in the Laravel rows of the first test.
    const QString proposal = lang + QStringLiteral("/pt_BR");
    // The cancelled pass has to run first. Both passes share one temporary folder and the chosen
    // one leaves pt_BR behind, so a cancel after it could no longer show that a folder made for
    // the dialog is removed again.
    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose ? "chosen" : "cancelled");
        ChooserFixture f(QStringLiteral("laravel"));
        addTranslationPackage(f.project.data(), QStringLiteral("main"),
                              {{QStringLiteral("de-DE"), lang + QStringLiteral("/de")},
                               {QStringLiteral("en-US"), lang + QStringLiteral("/en")},
                               {QStringLiteral("pt-BR"), QString()}});
        SeenDialog seen;
        QString shown;
        ModalScript script;
        const ModalScript::Step reply = answerFileDialog(&seen, choose ? proposal : QString());
        // The folder is read before reply answers, because a real answer first moves the dialog to
        // the parent, lang, and then picks pt_BR there.
        script.then([&shown, reply](QWidget* w) {
            if (auto* dialog = qobject_cast<QFileDialog*>(w))
                shown = dialog->directory().absolutePath();
            reply(w);
        });
        const QString answer = f.chooser.addLanguageDirectory(QStringLiteral("main"), QStringLiteral("pt-BR"));
        EXPECT_EQ(shown, proposal) << "the dialog opens in the proposed folder";
        EXPECT_EQ(QFileInfo(answer).absoluteFilePath(), choose ? proposal : QString());
        EXPECT_EQ(QFileInfo(proposal).isDir(), choose);
    }
}

TEST(TranslationFileChooser, ScanningAFolderFindsItsFilesOrWarns)
{
    QTemporaryDir dir;
    TestSupport::writeBytes(dir.filePath(QStringLiteral("locales/de/app.json")), "{}");
    TestSupport::writeBytes(dir.filePath(QStringLiteral("locales/fr/app.json")), "{}");
    // This file has the right extension but is missing from the expected lists: the scan has to
    // pass over node_modules.
    TestSupport::writeBytes(dir.filePath(QStringLiteral("node_modules/x/en.json")), "{}");
    const QString empty = dir.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    const QString root = dir.path() + QLatin1Char('/');
    const struct
    {
        const char* name;
        const char* framework;
        QString folder;
        QStringList found;
        // Title and text of the message box, joined with a bar as the script records them. Empty
        // means that no box may appear, which includes a cancelled dialog.
        QString warning;
    } cases[] = {
        {"files", "generic-json", dir.path(),
         {root + QStringLiteral("locales/de/app.json"), root + QStringLiteral("locales/fr/app.json")}, QString()},
        {"their folders", "i18next", dir.path(),
         {root + QStringLiteral("locales/de/"), root + QStringLiteral("locales/fr/")}, QString()},
        {"nothing", "rails-yaml", empty, {},
         QStringLiteral("No valid files found|No language files found with extension .yml/.yaml")},
        {"cancelled", "generic-json", QString(), {}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChooserFixture f(QString::fromLatin1(c.framework));
        SeenDialog seen;
        ModalScript script;
        script.then(answerFileDialog(&seen, c.folder));
        if (!c.warning.isEmpty())
            script.then(ModalScript::press(QMessageBox::Ok));
        QStringList found = f.chooser.selectTranslationDirectory();
        // The comparison should not depend on the order in which folders are read. A file found
        // twice would still fail it.
        found.sort();
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(seen.title, QStringLiteral("Select translation directory"));
        EXPECT_TRUE(seen.options & QFileDialog::ShowDirsOnly);
        // Entry 0 is the file dialog. Without a second dialog value(1) gives an empty string,
        // which equals the empty warning.
        EXPECT_EQ(script.seen.value(1), c.warning);
        if (!c.folder.isEmpty()) {
            EXPECT_EQ(GlobalSettings().lastAddLanguagePath(), c.folder) << "the chosen folder itself";
        }
    }
}

// One language is spelled one way across packages, and "Select existing
// file..." opens on the language's file where the siblings spell it
// otherwise.
TEST(TranslationFileChooser, ProposalsFollowTheLanguagesFilesThatExist)
{
    QTemporaryDir dir;
    const QString translations = dir.filePath(QStringLiteral("translations"));
    // messages.ro.xlf lies on disk although the package below gives ro-RO no path, while
    // messages.bs.xlf is both on disk and in the package. The checks of existingFileLike() depend
    // on that difference.
    for (const char* name : {"messages.de.xlf", "messages.pt_BR.xlf", "messages.ro.xlf", "messages.bs.xlf",
                             "validators.de.xlf"})
        TestSupport::writeBytes(translations + QLatin1Char('/') + QLatin1String(name), "<xliff/>\n");
    ChooserFixture f(QStringLiteral("xliff"));
    addTranslationPackage(f.project.data(), QStringLiteral("messages"),
                          {{QStringLiteral("de-DE"), translations + QStringLiteral("/messages.de.xlf")},
                           {QStringLiteral("bs-Latn-BA"), translations + QStringLiteral("/messages.bs.xlf")},
                           {QStringLiteral("pt-BR"), translations + QStringLiteral("/messages.pt_BR.xlf")},
                           {QStringLiteral("ro-RO"), QString()}});
    TranslationPackage* validators =
        addTranslationPackage(f.project.data(), QStringLiteral("validators"),
                              {{QStringLiteral("de-DE"), translations + QStringLiteral("/validators.de.xlf")},
                               {QStringLiteral("pt-BR"), translations + QStringLiteral("/validators.pt_BR.xlf")},
                               {QStringLiteral("bs-Latn-BA"), QString()}});
    // The last sibling with a path, validators.pt_BR.xlf, would lead to bs_Latn_BA. The messages
    // package already spells this language bs, and that takes precedence.
    EXPECT_EQ(f.chooser.proposeTranslationPath(validators, QStringLiteral("bs-Latn-BA")),
              translations + QStringLiteral("/validators.bs.xlf"));
    EXPECT_EQ(f.chooser.proposeTranslationPath(validators, QStringLiteral("fr-FR")),
              translations + QStringLiteral("/validators.fr_FR.xlf"))
        << "a language no package has keeps the siblings' spelling";

    // The proposal follows messages.pt_BR.xlf, the last sibling with a path, and so says ro_RO
    // although the file on disk says ro. existingFileLike() then turns the first into the second.
    const QString proposal = f.chooser.proposeTranslationPath(f.project->translationPackage(QStringLiteral("messages")),
                                                              QStringLiteral("ro-RO"));
    EXPECT_EQ(proposal, translations + QStringLiteral("/messages.ro_RO.xlf"));
    EXPECT_EQ(f.chooser.existingFileLike(proposal, QStringLiteral("ro-RO")), translations + QStringLiteral("/messages.ro.xlf"));
    EXPECT_EQ(f.chooser.existingFileLike(translations + QStringLiteral("/messages.fr_FR.xlf"), QStringLiteral("fr-FR")),
              translations + QStringLiteral("/messages.fr_FR.xlf"))
        << "no file of the language: the proposal";
    // messages.bs.xlf is on disk, but the package already holds it for bs-Latn-BA, so it is not
    // offered again and the given path comes back.
    EXPECT_EQ(f.chooser.existingFileLike(translations + QStringLiteral("/messages.bs_Latn_BA.xlf"),
                                         QStringLiteral("bs-Latn-BA")),
              translations + QStringLiteral("/messages.bs_Latn_BA.xlf"))
        << "a file another row has is no proposal";

    // The same steps through the dialog: selectTranslationFiles() has to offer the file that
    // exists instead of the ro_RO name. The dialog is cancelled, so its result is ignored.
    SeenDialog seen;
    ModalScript script;
    script.then(answerFileDialog(&seen, QString()));
    f.chooser.selectTranslationFiles(QStringLiteral("messages"), QStringLiteral("ro-RO"));
    EXPECT_EQ(seen.proposedName, QStringLiteral("messages.ro.xlf"));
}
