#include "ui/setup/ConfigureLanguagesDialog.h"

#include "languages/LanguageSelectionWidget.h"
#include "languages/SelectLanguageDialog.h"
#include "languages/SourceLanguageDialog.h"

#include "app/Metrics.h"
#include "model/Project.h"
#include "model/TranslationPackage.h"
#include "project/ProjectController.h"
#include "property/GUndoStack.h"
#include "property/PropertyValues.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"

#include "model/ModelTestSupport.h"
#include "ui/idtree/DialogTestSupport.h"
#include "ui/mainwindow/ModalScript.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ModelTestSupport;

namespace {

struct LanguagesFixture
{
    explicit LanguagesFixture(const QString& framework = QStringLiteral("generic-json"))
        : controller(std::make_unique<ProjectController>(&reporter))
    {
        project = controller->newProject(framework);
    }

    QStringList listed(const ConfigureLanguagesDialog& dialog) const
    {
        QStringList codes;
        for (int i = 0; i < dialog.languageList()->count(); ++i)
            codes << dialog.languageList()->item(i)->text();
        return codes;
    }

    SettingsSandbox sandbox;
    DialogTestSupport::SilentReporter reporter;
    std::unique_ptr<ProjectController> controller;
    ProjectPtr project;
};

} // namespace

TEST(ConfigureLanguagesDialog, ShowsLanguagesSourceAndMissingPaths)
{
    const struct
    {
        const char* name;
        QStringList languages;
        QString source;
        bool emptyPath;
        bool sourceShown;
        QString button;
    } cases[] = {
        {"no languages", {}, QString(), false, false, QStringLiteral("<none>")},
        {"no source", {QStringLiteral("de-DE"), QStringLiteral("en-US")}, QString(), true, true,
         QStringLiteral("<none>")},
        {"source", {QStringLiteral("en-US")}, QStringLiteral("en-US"), false, true, QStringLiteral("en-US")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LanguagesFixture f;
        QList<QPair<QString, QString>> urls;
        for (const QString& code : c.languages) {
            addLanguage(f.project.data(), code);
            urls.append({code, c.emptyPath ? QString() : QStringLiteral("/x/%1.json").arg(code)});
        }
        addTranslationPackage(f.project.data(), QStringLiteral("main"), urls);
        f.project->primaryLanguageProperty()->setValue(c.source);
        ConfigureLanguagesDialog dialog(nullptr, f.controller.get(), false);
        EXPECT_EQ(f.listed(dialog), c.languages);
        EXPECT_EQ(dialog.emptyPathsHint()->isVisibleTo(&dialog), c.emptyPath);
        EXPECT_EQ(dialog.sourceLanguageButton()->isVisibleTo(&dialog), c.sourceShown);
        EXPECT_EQ(dialog.removeLanguageButton()->isEnabled(), !c.languages.isEmpty());
        EXPECT_EQ(dialog.sourceLanguageButton()->text(), c.button);
    }
}

TEST(ConfigureLanguagesDialog, TheFirstLanguageBringsThePackageMainAndClosingForgetsTheSteps)
{
    LanguagesFixture f;
    ConfigureLanguagesDialog dialog(nullptr, f.controller.get(), false);
    {
        ModalScript script;
        script.then([](QWidget* w) {
            ASSERT_NE(qobject_cast<SelectLanguageDialog*>(w), nullptr);
            auto* filter = w->findChild<QLineEdit*>(QStringLiteral("filter"));
            filter->setFocus();
            QTest::keyClicks(filter, QStringLiteral("fr"));
            QTest::keyClick(filter, Qt::Key_Down);
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        dialog.addLanguageButton()->click();
        EXPECT_EQ(script.seen, QStringList{QStringLiteral("SelectLanguageDialog")});
    }
    ASSERT_NE(f.project->translationPackage(QStringLiteral("main")), nullptr);
    EXPECT_EQ(f.listed(dialog), QStringList{QStringLiteral("fr-FR")}) << "the list follows the project";
    EXPECT_GT(f.project->undoStack()->count(), 0);

    dialog.show();
    dialog.closeButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(f.project->undoStack()->count(), 0) << "nothing done in the dialog is undone piecemeal";
    EXPECT_FALSE(f.project->undoStack()->isClean()) << "the project counts as modified";
}

TEST(ConfigureLanguagesDialog, ClosingWithoutAChangeKeepsTheHistory)
{
    LanguagesFixture f;
    ASSERT_TRUE(f.controller->addPackage(QStringLiteral("main")));
    f.project->undoStack()->setClean();
    ConfigureLanguagesDialog dialog(nullptr, f.controller.get(), false);
    dialog.show();
    dialog.reject();
    EXPECT_EQ(f.project->undoStack()->count(), 1);
    EXPECT_TRUE(f.project->undoStack()->isClean());
}

TEST(ConfigureLanguagesDialog, AMandatorySourceLanguageMustBeChosenBeforeClosing)
{
    LanguagesFixture f(QStringLiteral("xliff"));
    addLanguage(f.project.data(), QStringLiteral("de-DE"));
    addLanguage(f.project.data(), QStringLiteral("en-US"));
    addTranslationPackage(f.project.data(), QStringLiteral("main"));
    ConfigureLanguagesDialog dialog(nullptr, f.controller.get(), true);
    EXPECT_FALSE(dialog.closeButton()->isEnabled());
    dialog.show();
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible()) << "refused while the source language is missing";
    dialog.hide();

    ModalScript script;
    script.then([](QWidget* w) {
        ASSERT_NE(qobject_cast<SourceLanguageDialog*>(w), nullptr);
        auto* languages = w->findChild<LanguageSelectionWidget*>(QStringLiteral("mLanguagesWidget"));
        QAbstractButton* english = languages->button(QStringLiteral("en-US"));
        QTest::mouseClick(english, Qt::LeftButton, Qt::NoModifier, QPoint(6, english->height() / 2));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
    }).then([](QWidget* w) {
        auto* languages = qobject_cast<ConfigureLanguagesDialog*>(w);
        ASSERT_NE(languages, nullptr);
        EXPECT_TRUE(languages->closeButton()->isEnabled());
        languages->closeButton()->click();
    });
    dialog.exec();
    EXPECT_EQ(script.seen.value(0), QStringLiteral("SourceLanguageDialog")) << "the source choice opens by itself";
    EXPECT_EQ(f.project->primaryLanguageProperty()->value(), QStringLiteral("en-US"));
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ConfigureLanguagesDialog, SourceChoiceReachesTheControllerWithTheEmbeddedFlag)
{
    LanguagesFixture f(QStringLiteral("gettext"));
    ASSERT_TRUE(f.controller->addLanguage(QStringLiteral("de-DE")));
    ConfigureLanguagesDialog dialog(nullptr, f.controller.get(), false);
    ModalScript script;
    script.then([](QWidget* w) {
        auto* embedded = w->findChild<QRadioButton*>(QStringLiteral("mEmbeddedSourceRadioButton"));
        QTest::mouseClick(embedded, Qt::LeftButton, Qt::NoModifier, QPoint(6, embedded->height() / 2));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
    });
    dialog.sourceLanguageButton()->click();
    EXPECT_EQ(script.seen, QStringList{QStringLiteral("SourceLanguageDialog")});
    EXPECT_TRUE(f.project->embeddedSourceTexts());
    EXPECT_EQ(f.project->primaryLanguageProperty()->value(), QStringLiteral("en-US")) << "the proposal";
    EXPECT_EQ(dialog.sourceLanguageButton()->text(), QStringLiteral("en-US"));
}

// Each dialog is left with a choice made, so only Cancel keeps it out.
TEST(ConfigureLanguagesDialog, CancelledChoicesChangeNothing)
{
    const struct
    {
        const char* name;
        const char* dialog;
        QPushButton* (ConfigureLanguagesDialog::*button)() const;
        const char* cancel;
        std::function<void(QWidget*)> choose;
    } cases[] = {
        {"new language", "SelectLanguageDialog", &ConfigureLanguagesDialog::addLanguageButton, "cancelButton",
         [](QWidget* w) {
             auto* filter = w->findChild<QLineEdit*>(QStringLiteral("filter"));
             filter->setFocus();
             QTest::keyClicks(filter, QStringLiteral("fr"));
             QTest::keyClick(filter, Qt::Key_Down);
         }},
        {"source language", "SourceLanguageDialog", &ConfigureLanguagesDialog::sourceLanguageButton, "mCancelButton",
         [](QWidget* w) {
             auto* embedded = w->findChild<QRadioButton*>(QStringLiteral("mEmbeddedSourceRadioButton"));
             QTest::mouseClick(embedded, Qt::LeftButton, Qt::NoModifier, QPoint(6, embedded->height() / 2));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LanguagesFixture f(QStringLiteral("gettext"));
        ASSERT_TRUE(f.controller->addLanguage(QStringLiteral("de-DE")));
        const int steps = f.project->undoStack()->count();
        ConfigureLanguagesDialog dialog(nullptr, f.controller.get(), false);
        ModalScript script;
        script.then([&c](QWidget* w) {
            c.choose(w);
            QTest::mouseClick(w->findChild<QPushButton*>(QString::fromLatin1(c.cancel)), Qt::LeftButton);
        });
        (dialog.*c.button)()->click();
        EXPECT_EQ(script.seen, QStringList{QString::fromLatin1(c.dialog)});
        EXPECT_EQ(f.project->undoStack()->count(), steps);
        EXPECT_EQ(f.project->languageCodes(1), QStringList{QStringLiteral("de-DE")});
        EXPECT_EQ(f.project->primaryLanguageProperty()->value(), QString());
        EXPECT_FALSE(f.project->embeddedSourceTexts());
    }
}

TEST(ConfigureLanguagesDialog, DroppedFilesAreHandedOnWithTheirUsageEvent)
{
    LanguagesFixture f;
    Metrics::init(QStringLiteral("site"));
    Metrics::instance()->setEnabled(true);
    ConfigureLanguagesDialog dialog(nullptr, f.controller.get(), false);
    QSignalSpy dropped(&dialog, &ConfigureLanguagesDialog::filesDropped);
    dialog.handleFilesDropped({QStringLiteral("/x/de.json")}, QStringLiteral("main"));
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0).at(0).toStringList(), QStringList{QStringLiteral("/x/de.json")});
    EXPECT_EQ(dropped.at(0).at(1).toString(), QStringLiteral("main"));
    ASSERT_EQ(Metrics::instance()->queuedEvents().size(), 1);
    EXPECT_EQ(Metrics::instance()->queuedEvents().first().name, QStringLiteral("vx add language"));
    EXPECT_EQ(Metrics::instance()->queuedEvents().first().properties.value(QStringLiteral("mode")).toString(),
              QStringLiteral("dropped"));
    Metrics::shutdown();
}
