/*
 * Drives a real ProjectWizard through simulated clicks, drops and direct page signals, and checks
 * the project it leaves in the controller. The fixture builds controller and wizard anew for each
 * test, inside a temporary home folder, and writes the wizard's signals into one shared log.
 * Button clicks are expected to take effect before the click returns, while a dropped set of files
 * is handled later, so the drop tests wait for a visible outcome. The table tests reuse one wizard
 * for their rows and therefore reset the log and call start() before each row. Several tests also
 * save a picture of the wizard to the build folder.
 */
#include "ui/setup/wizard/ProjectWizard.h"

#include "core/GApplicationAddons.h"
#include "core/Metrics.h"
#include "model/Project.h"
#include "project/ProjectController.h"
#include "property/PropertyValues.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"
#include "ui/idtree/DialogTestSupport.h"
#include "ui/mainwindow/ModalScript.h"
#include "ui/setup/wizard/FrameworkButton.h"
#include "ui/setup/wizard/FrameworkRefinementPage.h"
#include "ui/setup/wizard/NewProjectPage.h"
#include "ui/setup/wizard/ProjectInfoPage.h"
#include "ui/setup/wizard/ReactRefinementPage.h"
#include "widgets/GRecentFileProvider.h"

#include <QAbstractAnimation>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using Kind = NewProjectPage::DropChoice::Kind;

// Records the wizard's signals and the start page's hand-over of files as
// one sequence, so the order the window relies on is checked too.
struct SignalLog
{
    QStringList entries;
    QStringList droppedFiles;
    // Written only when newProject arrives, so it stays empty in a run that creates or opens
    // nothing.
    QString framework;
};

class ProjectWizardTest : public ::testing::Test
{
protected:
    // The order matters: the environment, metrics and recent files are set before the wizard is
    // built, and the signals are connected before start(), so nothing the first run emits is
    // missed.
    void SetUp() override
    {
        // The detector climbs from the dropped paths up to the home folder:
        // keep it inside the temporary folder, away from the checkout's own
        // manifests.
        m_savedHome = qgetenv("HOME");
        // This changes the environment of the whole test process, which is why the old value is
        // kept and put back in TearDown().
        qputenv("HOME", home.path().toUtf8());
        Metrics::init(QStringLiteral("site"));
        Metrics::instance()->setEnabled(true);
        GRecentFileProvider::instance()->clear();
        controller = std::make_unique<ProjectController>(&reporter);
        wizard = std::make_unique<ProjectWizard>(nullptr, controller.get(), nullptr);
        wizard->resize(1000, 700);
        // The connection has no context object and captures the fixture, so it ends only when the
        // wizard is destroyed. TearDown() does that while the log still exists.
        QObject::connect(wizard.get(), &ProjectWizard::newProject, [this](const ProjectPtr& project) {
            log.entries << QStringLiteral("newProject");
            log.framework = project->frameworkProperty()->value();
        });
        QObject::connect(wizard.get(), &ProjectWizard::done, [this](bool empty) {
            log.entries << (empty ? QStringLiteral("done(true)") : QStringLiteral("done(false)"));
        });
        // The pages must already be children of the wizard here; one created later would not have
        // its filesDropped recorded.
        for (ProjectWizardPage* page : wizard->findChildren<ProjectWizardPage*>()) {
            QObject::connect(page, &ProjectWizardPage::filesDropped, [this](const QStringList& files) {
                log.entries << QStringLiteral("filesDropped");
                log.droppedFiles = files;
            });
        }
        wizard->show();
        // A fatal failure in SetUp() makes GoogleTest skip the test body but still run TearDown(),
        // so the home folder is restored either way.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
        wizard->start();
    }

    void TearDown() override
    {
        // The wizard was given a raw pointer to the controller, so it has to go first. Metrics is
        // shut down after both of them.
        wizard.reset();
        controller.reset();
        Metrics::shutdown();
        qputenv("HOME", m_savedHome);
    }

    // The cast is unchecked and relies on the page registered as NewProject being a
    // NewProjectPage.
    NewProjectPage* startPage() const { return static_cast<NewProjectPage*>(wizard->page(QStringLiteral("NewProject"))); }
    QString currentName() const { return wizard->currentPage() ? wizard->currentPage()->pageName() : QString(); }
    // The current page as a P, or null when another page is current: a test
    // asserts on it before it touches the page.
    template<class P>
    P* currentPageAs() const
    {
        return qobject_cast<P*>(wizard->currentPage());
    }

    // The search is limited to one page because the choice page holds FrameworkButtons too, with
    // ids such as vue-json that also occur in the start page's grid. Returns null when the id is
    // not there.
    FrameworkButton* frameworkButton(QWidget* page, const QString& id) const
    {
        for (FrameworkButton* button : page->findChildren<FrameworkButton*>()) {
            if (button->frameworkId() == id)
                return button;
        }
        return nullptr;
    }

    // The group must have a variants panel: a plain button returns null from variants(), and
    // callers have to rule that out first. An unknown label gives null.
    static QToolButton* variantButton(FrameworkButton* group, const QString& label)
    {
        for (QToolButton* button : group->variants()->findChildren<QToolButton*>()) {
            if (button->text() == label)
                return button;
        }
        return nullptr;
    }

    // Opens the group as a user does and waits for the panel to slide open.
    static void openGroup(FrameworkButton* group)
    {
        // A click on an open group shuts it again, so a group that is already checked is left
        // alone.
        if (!group->button()->isChecked())
            QTest::mouseClick(group->button(), Qt::LeftButton);
        // A fatal assertion leaves only this helper, not the test that called it. Callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE so that a panel that is still moving after two seconds
        // stops them too.
        ASSERT_TRUE(QTest::qWaitFor(
            [group] { return group->animation()->state() == QAbstractAnimation::Stopped; }, 2000));
        // The last step of the animation only asks for a new layout; on a
        // busy machine the wait can end before the page is laid out again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

    // Drags the paths over the page and drops them; false when the drag
    // enter was refused.
    static bool drop(QWidget* page, const QStringList& paths)
    {
        // Both events only point to this object, so it has to outlive the two sendEvent() calls,
        // which are synchronous. The return value tells whether the drop was accepted, not that
        // the files have been processed.
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        mime.setUrls(urls);
        const QPoint position = page->rect().center();
        QDragEnterEvent enter(position, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page, &enter);
        // As in a real drag, a widget that refuses the enter event gets no drop.
        if (!enter.isAccepted())
            return false;
        QDropEvent dropEvent(QPointF(position), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                             Qt::NoModifier);
        QApplication::sendEvent(page, &dropEvent);
        return dropEvent.isAccepted();
    }

    // Returns the absolute path below the temporary home, ready to be dropped. The default content
    // is an empty JSON object, enough where only the manifest beside the file decides the
    // framework.
    QString write(const QString& relative, const QByteArray& bytes = QByteArray("{}\n")) const
    {
        const QString path = home.filePath(relative);
        TestSupport::writeBytes(path, bytes);
        return path;
    }

    // Adds each comparison as 0 or 1. The count covers everything queued so far, so a test with
    // several steps has to compare it with an earlier count.
    qsizetype eventCount(const QString& name) const
    {
        qsizetype count = 0;
        for (const Metrics::Event& event : Metrics::instance()->queuedEvents())
            count += event.name == name;
        return count;
    }

    // GoogleTest constructs a new fixture for each test, so files written by one test are not
    // there for the next. The reporter is declared before the controller that points to it and so
    // outlives it.
    QTemporaryDir home;
    SettingsSandbox sandbox;
    DialogTestSupport::SilentReporter reporter;
    std::unique_ptr<ProjectController> controller;
    std::unique_ptr<ProjectWizard> wizard;
    // Declared after the wizard, so it would be destroyed before it; the lambdas connected in
    // SetUp() stay valid because TearDown() has already reset the wizard by then.
    SignalLog log;

private:
    QByteArray m_savedHome;
};

} // namespace

TEST_F(ProjectWizardTest, StartPageShowsTheFrameworkGridInTwoRowsOfSeven)
{
    // Listed row by row: entry i sits in row i / 7 and column i % 7. prop-group has index 9 and so
    // belongs in row 1, column 2.
    const QStringList expected = {
        "angular-group", "vue-json",    "i18next",    "react-refinement", "arb",    "laravel-group", "ember-group",
        "rails-yaml",    "svelte-i18n", "prop-group", "resx",             "gettext", "generic-json", "generic-yaml",
    };
    auto* grid = startPage()->findChild<QGridLayout*>(QStringLiteral("frameworkButtonsLayout"));
    ASSERT_TRUE(grid);
    // itemAtPosition() returns null for an empty cell and the loop uses its result directly, so a
    // grid with too few items has to stop the test here.
    ASSERT_EQ(grid->count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected.at(i).toStdString());
        auto* button = qobject_cast<FrameworkButton*>(grid->itemAtPosition(i / 7, i % 7)->widget());
        ASSERT_TRUE(button);
        EXPECT_EQ(button->frameworkId(), expected.at(i));
        // 110 by 100, wider where a caption line would be cut.
        const QToolButton* tool = button->button();
        EXPECT_EQ(tool->height(), 100);
        EXPECT_GE(tool->width(), 110);
        for (const QString& line : tool->text().split(QLatin1Char('\n')))
            EXPECT_LE(tool->fontMetrics().horizontalAdvance(line) + 20, tool->width()) << line.toStdString();
        EXPECT_EQ(button->button()->iconSize(), QSize(32, 32));
        EXPECT_FALSE(button->button()->icon().isNull());
        EXPECT_EQ(button->button()->property("type").toString(), QStringLiteral("frameworkButton"));
        EXPECT_EQ(button->button()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }
    EXPECT_EQ(frameworkButton(startPage(), "arb")->button()->text(), QStringLiteral("Flutter\nARB"));
    EXPECT_EQ(frameworkButton(startPage(), "angular-group")->button()->text(), QStringLiteral("Angular\n..."));
    EXPECT_EQ(frameworkButton(startPage(), "prop-group")->button()->text(), QString::fromUtf8("Java\u2122\n.properties"));
    // Every page keeps the name the style sheet selects.
    for (ProjectWizardPage* page : wizard->findChildren<ProjectWizardPage*>())
        EXPECT_EQ(page->objectName(), QStringLiteral("wizardpage")) << page->pageName().toStdString();
    // The result of save() is ignored: the picture is there to be looked at and cannot fail the
    // test.
    wizard->grab().save(TestSupport::buildPath(QStringLiteral("wizard-start-page.png")));
}

TEST_F(ProjectWizardTest, EveryFrameworkButtonCreatesAnEmptyProjectOfItsFramework)
{
    // Read from a separate, short-lived controller, so the wizard's own controller still has no
    // project when the table starts.
    const QString defaultPropertiesEncoding =
        ProjectController(&reporter).newProject(QStringLiteral("prop-files"))->encoding();
    struct Case
    {
        const char* button; // a plain button, a group, or "react-refinement"
        const char* variant; // the variant label, or the React answer
        const char* framework;
        // The word "default" stands for the encoding read above, so the row does not fix its name.
        const char* encoding; // empty: not checked
    };
    // Twenty rows, one for each way to reach a framework. prop-files appears twice because its two
    // variants differ only in the encoding.
    const Case cases[] = {
        {"vue-json", "", "vue-json", ""},
        {"i18next", "", "i18next", ""},
        {"arb", "", "arb", ""},
        {"rails-yaml", "", "rails-yaml", ""},
        {"svelte-i18n", "", "svelte-i18n", ""},
        {"resx", "", "resx", ""},
        {"gettext", "", "gettext", ""},
        {"generic-json", "", "generic-json", ""},
        {"generic-yaml", "", "generic-yaml", ""},
        {"angular-group", "ngx-translate", "ngx-translate", ""},
        {"angular-group", "XLIFF", "ng-xliff", ""},
        {"angular-group", "Transloco", "angular-transloco", ""},
        {"laravel-group", "php files", "laravel", ""},
        {"laravel-group", "json files", "laravel-json", ""},
        {"ember-group", "yaml files", "ember-yaml", ""},
        {"ember-group", "json files", "ember-json", ""},
        {"prop-group", "Latin-1 (Java)", "prop-files", "default"},
        {"prop-group", "UTF-8", "prop-files", "UTF-8"},
        {"react-refinement", "formatjs extract", "react-formatjs-extract", ""},
        {"react-refinement", "manually", "react-json", ""},
    };
    QStringList frameworks;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.variant);
        // Created inside the loop so that the captured text belongs to this row alone.
        const LogCapture logCapture;
        // The log is emptied before start(), because the row compares the complete list of entries
        // and leftovers from the previous row would fail it.
        log = SignalLog();
        wizard->start();
        ASSERT_EQ(currentName(), QStringLiteral("NewProject"));
        FrameworkButton* button = frameworkButton(startPage(), QString::fromUtf8(c.button));
        ASSERT_TRUE(button);
        QSignalSpy selected(button, &FrameworkButton::frameworkSelected);
        const QString variant = QString::fromUtf8(c.variant);
        // There are three routes to a project: react-refinement first leads to a question page, a
        // group first opens its panel, and a plain button creates the project with a single click.
        if (QLatin1String(c.button) == QLatin1String("react-refinement")) {
            QTest::mouseClick(button->button(), Qt::LeftButton);
            ASSERT_EQ(currentName(), QStringLiteral("ReactRefinement"));
            // The first click only changes the page; the project comes with the answer.
            EXPECT_TRUE(log.entries.isEmpty());
            auto* react = currentPageAs<ReactRefinementPage>();
            ASSERT_TRUE(react);
            QTest::mouseClick(variant == QLatin1String("manually") ? react->manuallyButton() : react->formatJsButton(),
                              Qt::LeftButton);
        } else if (button->variants()) {
            ASSERT_NO_FATAL_FAILURE(openGroup(button));
            EXPECT_TRUE(selected.isEmpty()) << "a group button emits nothing";
            // The local variable hides the helper of the same name as soon as it is declared, even
            // in its own initialiser, so the call has to name the class.
            QToolButton* variantButton = ProjectWizardTest::variantButton(button, variant);
            ASSERT_TRUE(variantButton);
            QTest::mouseClick(variantButton, Qt::LeftButton);
            EXPECT_TRUE(button->button()->isChecked()) << "the group stays open";
        } else {
            QTest::mouseClick(button->button(), Qt::LeftButton);
        }
        // Checked without waiting, so the project has to be created and the run ended within the
        // click. done(true) marks a project created without files.
        EXPECT_EQ(log.entries, (QStringList{"newProject", "done(true)"}));
        EXPECT_EQ(log.framework, QString::fromUtf8(c.framework));
        ASSERT_TRUE(controller->project());
        EXPECT_EQ(controller->project()->frameworkProperty()->value(), QString::fromUtf8(c.framework));
        if (*c.encoding) {
            const QString encoding = QLatin1String(c.encoding) == QLatin1String("default")
                                         ? defaultPropertiesEncoding
                                         : QString::fromUtf8(c.encoding);
            EXPECT_EQ(controller->project()->encoding(), encoding);
        }
        EXPECT_FALSE(logCapture.text().contains(QStringLiteral("unknown framework"))) << logCapture.text().toStdString();
        EXPECT_FALSE(wizard->isActive());
        EXPECT_EQ(currentName(), QStringLiteral("ProjectInfo"));
        frameworks << controller->project()->frameworkProperty()->value();
    }
    // Twenty rows with prop-files counted once leave 19. A button wired to another button's
    // framework would also lower this number.
    frameworks.removeDuplicates();
    EXPECT_EQ(frameworks.size(), 19);
    // "UTF-8" is a real choice, not the framework's default.
    EXPECT_NE(defaultPropertiesEncoding, QStringLiteral("UTF-8"));
}

// A panel's state is read from its maximum height: 0 means shut, more than 40 means open. Groups
// work independently, so opening one must not shut another.
TEST_F(ProjectWizardTest, GroupSlidesItsVariantsOpenAndShutOnItsOwn)
{
    FrameworkButton* props = frameworkButton(startPage(), "prop-group");
    FrameworkButton* laravel = frameworkButton(startPage(), "laravel-group");
    ASSERT_TRUE(props && laravel);
    QStringList labels;
    for (QToolButton* variant : props->variants()->findChildren<QToolButton*>()) {
        labels << variant->text();
        EXPECT_EQ(variant->minimumWidth(), 110);
        EXPECT_EQ(variant->property("type").toString(), QStringLiteral("frameworkVariant"));
    }
    EXPECT_EQ(labels, (QStringList{"Latin-1 (Java)", "UTF-8"}));
    // The panel starts shut without any animation having run.
    EXPECT_EQ(props->variants()->maximumHeight(), 0);

    // The second round starts from a panel that the animation has shut, not from its initial
    // state, so it shows that a group can be opened again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(openGroup(props));
        EXPECT_EQ(props->animation()->duration(), 80);
        EXPECT_EQ(QByteArray(props->animation()->propertyName()), QByteArray("maximumSize"));
        EXPECT_GT(props->variants()->maximumHeight(), 40);
        EXPECT_GT(props->variants()->height(), 40);
        // In the second round this holds only because the first one ends by shutting the laravel
        // group as well.
        EXPECT_EQ(laravel->variants()->maximumHeight(), 0) << "another group stays shut";

        ASSERT_NO_FATAL_FAILURE(openGroup(laravel));
        EXPECT_GT(props->variants()->maximumHeight(), 40) << "opening another group leaves this one open";
        if (round == 0)
            wizard->grab().save(TestSupport::buildPath(QStringLiteral("wizard-open-groups.png")));

        QTest::mouseClick(props->button(), Qt::LeftButton);
        // openGroup() cannot be used here because it never shuts a group, so the end of the
        // animation is awaited directly.
        ASSERT_TRUE(QTest::qWaitFor(
            [props] { return props->animation()->state() == QAbstractAnimation::Stopped; }, 2000));
        EXPECT_EQ(props->variants()->maximumHeight(), 0);
        // No layout pass is needed on the way down: QWidget shrinks at once when its maximum size
        // drops below its current size.
        EXPECT_EQ(props->variants()->height(), 0);
        QTest::mouseClick(laravel->button(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [laravel] { return laravel->animation()->state() == QAbstractAnimation::Stopped; }, 2000));
    }
    // Opening and shutting groups must not create a project or end the run.
    EXPECT_TRUE(log.entries.isEmpty());
}

TEST_F(ProjectWizardTest, DropTable)
{
    // The bundled example as a project file that opens, and one that does not.
    TestSupport::copyDirectory(TestSupport::sourcePath(QStringLiteral("examples/demo")), home.filePath("demo"));
    const QString project = home.filePath("demo/demo.verba");
    // The same bytes as the project that opens, so the case of the extension is the only thing
    // that can make this row differ.
    const QString upper = write("upper/A.VERBA", TestSupport::readBytes(project));
    const QString broken = write("broken/broken.verba", "<verbatrix_project>not closed");
    const QString po = write("po/de.po", "msgid \"\"\nmsgstr \"\"\n");
    // The folder holds PHP and JSON locale files under one manifest, which yields two frameworks
    // and so leads to the choice page.
    write("laravel/composer.json", R"({"require": {"laravel/framework": "^10.0"}})");
    write("laravel/lang/de/messages.php", "<?php return [];\n");
    write("laravel/lang/de.json", "{}\n");
    // Two manifests, one inside the other, both name vue-i18n. The usage event lists the framework
    // once for each of them, while the user is not asked.
    write("vue/package.json", R"({"dependencies": {"vue-i18n": "^9"}})");
    write("vue/app/package.json", R"({"dependencies": {"vue-i18n": "^9"}})");
    const QString vueLocale = write("vue/app/locales/de.json", "{}\n");
    const QString text = write("text/notes.txt", "nothing to translate\n");
    // Never written to disk: only its path is used.
    const QString missing = home.filePath("nowhere/de.po");
    // The manifest names a Symfony package, yet the rows that drop this folder or its file expect
    // the generic xliff framework.
    write("symfony/composer.json", R"({"require": {"symfony/translation": "^6"}})");
    const QString xliff = write("symfony/translations/messages.de.xlf", "<xliff version=\"1.2\"/>\n");
    const char* const nothingFound =
        "No translation files found|Looked for files ending in .json, .yaml, .yml, .properties, .arb, .xlf, "
        ".xliff, .resx or .po below the dropped paths, and for composer.json, package.json, pubspec.yaml or "
        "Gemfile at or above them.";

    struct Case
    {
        const char* name;
        QStringList paths;
        QStringList expectedSignals;
        // Empty means that no project is expected; the check is then skipped.
        const char* framework; // created or opened
        QStringList expectedFiles; // filesDropped
        const char* page; // current page afterwards
        // Empty and null differ here: "" expects an event whose framework list is empty, as when
        // nothing was detected, while null expects no event at all.
        const char* eventFrameworks; // of the usage event; null: no event
        const char* warning = nullptr; // "text|details" of the message box; null: none
    };
    // A single project file is opened, without filesDropped and without a usage event. With a
    // second path beside it, it goes through detection like other files. In that case the signals
    // must come as newProject, filesDropped, done, so that the project exists before it receives
    // the files. Keep the broken project file as the last row, since the check after the loop
    // depends on it.
    const Case cases[] = {
        {"one project file opens", {project}, {"newProject", "done(false)"}, "gettext", {}, "ProjectInfo", nullptr},
        {"the extension counts with its case", {upper}, {}, "", {}, "NewProject", "", nothingFound},
        {"a project file among two paths is detected", {project, po}, {"newProject", "filesDropped", "done(false)"},
         "gettext", {project, po}, "ProjectInfo", "gettext"},
        {"one framework is created with the files", {home.filePath("po")},
         {"newProject", "filesDropped", "done(false)"}, "gettext", {home.filePath("po")}, "ProjectInfo", "gettext"},
        {"nested manifests naming one framework", {home.filePath("vue/app/locales")},
         {"newProject", "filesDropped", "done(false)"}, "vue-json", {home.filePath("vue/app/locales")},
         "ProjectInfo", "vue-json,vue-json"},
        {"missing paths are left out", {po, missing}, {"newProject", "filesDropped", "done(false)"}, "gettext", {po},
         "ProjectInfo", "gettext"},
        {"two frameworks ask", {home.filePath("laravel")}, {}, "", {}, "FrameworkRefinement", "laravel,laravel-json"},
        {"nothing detected", {text}, {}, "", {}, "NewProject", "", nothingFound},
        {"an XLIFF folder is generic XLIFF", {home.filePath("symfony/translations")},
         {"newProject", "filesDropped", "done(false)"}, "xliff", {home.filePath("symfony/translations")},
         "ProjectInfo", "xliff"},
        {"a dropped XLIFF file", {xliff}, {"newProject", "filesDropped", "done(false)"}, "xliff", {xliff},
         "ProjectInfo", "xliff"},
        {"a project file that does not load", {broken}, {}, "", {}, "NewProject", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log = SignalLog();
        reporter.errors.clear();
        wizard->start();
        // The metrics queue is not emptied between rows, so each row compares against the count
        // taken before its own drop.
        const qsizetype dropEvents = eventCount("vx startup screen files dropped");
        // Earlier rows leave their project in the controller, so a row that creates nothing must
        // find the same one afterwards, not a null pointer.
        const ProjectPtr before = controller->project();
        ModalScript boxes;
        // An answer is scripted only when the row expects a message box.
        if (c.warning)
            boxes.then(ModalScript::press(QMessageBox::Ok));
        ASSERT_TRUE(drop(startPage(), c.paths));
        QTest::qWait(10);
        // The hand-over comes from a timer after the drop.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Each condition is needed by some row. When nothing is detected, no signal comes
                // and the page stays, so only the usage event ends the wait. The broken project
                // file sends no event either and ends it through the reported error. With one
                // condition missing, such a row would run into the three-second limit.
                return !log.entries.isEmpty() || currentName() != QLatin1String("NewProject")
                       || eventCount("vx startup screen files dropped") > dropEvents || !reporter.errors.isEmpty();
            },
            3000));
        EXPECT_EQ(log.entries, c.expectedSignals);
        EXPECT_EQ(currentName(), QString::fromUtf8(c.page));
        if (*c.framework) {
            EXPECT_EQ(log.framework, QString::fromUtf8(c.framework));
        }
        EXPECT_EQ(log.droppedFiles, c.expectedFiles);
        EXPECT_EQ(boxes.seen, c.warning ? QStringList{QString::fromUtf8(c.warning)} : QStringList());
        // Covers both the rows that stop at a message and the one that stops at the framework
        // choice: the project may not be replaced before a choice is made.
        if (c.expectedSignals.isEmpty()) {
            EXPECT_EQ(controller->project(), before) << "nothing half-open";
        }
        const QList<Metrics::Event>& events = Metrics::instance()->queuedEvents();
        if (c.eventFrameworks) {
            ASSERT_EQ(eventCount("vx startup screen files dropped"), dropEvents + 1);
            // Searches from the back for the newest event of this name, since other events may be
            // queued behind it. The assertion above guarantees a match, so the result can be
            // dereferenced.
            auto last = std::find_if(events.crbegin(), events.crend(), [](const Metrics::Event& event) {
                return event.name == QLatin1String("vx startup screen files dropped");
            });
            EXPECT_EQ(last->properties, QJsonObject({{"frameworks", QString::fromUtf8(c.eventFrameworks)}}));
        } else {
            EXPECT_EQ(eventCount("vx startup screen files dropped"), dropEvents);
        }
    }
    // The errors are cleared at the start of each row, so this counts only those of the last one,
    // the broken project file.
    EXPECT_EQ(reporter.errors.size(), 1) << "the broken project file is reported";
}

TEST_F(ProjectWizardTest, TwoFrameworksLeadToTheChoiceWhoseButtonCreatesTheProjectWithTheFiles)
{
    write("laravel/composer.json", R"({"require": {"laravel/framework": "^10.0"}})");
    const QString php = write("laravel/lang/de/messages.php", "<?php return [];\n");
    const QString json = write("laravel/lang/de.json", "{}\n");
    // The JSON file is dropped first, yet the event below lists laravel before laravel-json: the
    // order of the dropped files does not set the order of the frameworks.
    const QStringList dropped = {json, php};
    ASSERT_TRUE(drop(startPage(), dropped));
    ASSERT_TRUE(QTest::qWaitFor([this] { return currentName() == QLatin1String("FrameworkRefinement"); }, 3000));
    // The page has changed by now, and the event must have been queued before that; last() needs a
    // queue that is not empty.
    const QJsonObject properties = Metrics::instance()->queuedEvents().last().properties;
    EXPECT_EQ(Metrics::instance()->queuedEvents().last().name, QStringLiteral("vx startup screen files dropped"));
    EXPECT_EQ(properties.value(QStringLiteral("frameworks")).toString(), QStringLiteral("laravel,laravel-json"));

    auto* choice = currentPageAs<FrameworkRefinementPage>();
    ASSERT_TRUE(choice);
    ASSERT_EQ(choice->buttons().size(), 2);
    // Added after the page was built, the buttons still get the wizard's look.
    for (QWidget* button : choice->buttons())
        EXPECT_FALSE(static_cast<FrameworkButton*>(button)->button()->styleSheet().isEmpty());
    // Reaching the choice page must not create anything yet.
    EXPECT_TRUE(log.entries.isEmpty());
    QTest::qWait(20);
    wizard->grab().save(TestSupport::buildPath(QStringLiteral("wizard-framework-choice.png")));

    // Back, and a second drop: only the new frameworks are offered.
    QTest::mouseClick(choice->findChild<QPushButton*>(QStringLiteral("backButton")), Qt::LeftButton);
    EXPECT_EQ(currentName(), QStringLiteral("NewProject"));
    // One manifest names two libraries, so a single dropped file is enough to bring up the choice
    // again.
    write("mixed/package.json", R"({"dependencies": {"i18next": "1", "vue-i18n": "1"}})");
    const QString mixed = write("mixed/locales/de.json");
    ASSERT_TRUE(drop(startPage(), {mixed}));
    ASSERT_TRUE(QTest::qWaitFor([this] { return currentName() == QLatin1String("FrameworkRefinement"); }, 3000));
    QStringList offered;
    // The page object is reused for the second drop, so the pointer taken before stays valid and
    // only its buttons are replaced.
    for (QWidget* button : choice->buttons())
        offered << static_cast<FrameworkButton*>(button)->frameworkId();
    EXPECT_EQ(offered, (QStringList{"i18next", "vue-json"}));
    // buttons() could already be right while old widgets still hang on the page, so the children
    // are counted as well.
    EXPECT_EQ(choice->findChildren<FrameworkButton*>().size(), 2) << "the earlier buttons are gone";

    // The last button is vue-json, as just checked. Only the file of the second drop may be handed
    // over, none of the Laravel files.
    QTest::mouseClick(static_cast<FrameworkButton*>(choice->buttons().last())->button(), Qt::LeftButton);
    EXPECT_EQ(log.entries, (QStringList{"newProject", "filesDropped", "done(false)"}));
    EXPECT_EQ(log.framework, QStringLiteral("vue-json"));
    EXPECT_EQ(log.droppedFiles, QStringList{mixed});
    EXPECT_EQ(currentName(), QStringLiteral("ProjectInfo"));
}

TEST_F(ProjectWizardTest, DragOfMissingPathsIsRefused)
{
    // Neither path exists, so the drag has to be refused at the enter event and no drop is sent.
    EXPECT_FALSE(drop(startPage(), {home.filePath("gone.po"), home.filePath("gone/")}));
    // An empty file that exists is enough. Only acceptance is checked, without waiting for the
    // detection that follows.
    EXPECT_TRUE(drop(startPage(), {write("here.po", "")}));
}

TEST_F(ProjectWizardTest, ChoiceAfterDetection)
{
    // Repeated ids are merged before they are counted, keeping the order of first appearance:
    // laravel, laravel-json, laravel becomes two entries and therefore a choice. The React
    // question needs React ids only; one other id turns it into a choice. The framework list stays
    // empty for Nothing and ReactQuestion.
    const struct
    {
        const char* name;
        QStringList ids;
        Kind kind;
        QStringList frameworks;
    } cases[] = {
        {"nothing", {}, Kind::Nothing, {}},
        {"one", {"gettext"}, Kind::CreateProject, {"gettext"}},
        {"one, once per manifest", {"vue-json", "vue-json"}, Kind::CreateProject, {"vue-json"}},
        {"all React", {"react-formatjs-extract", "react-json"}, Kind::ReactQuestion, {}},
        {"React among others", {"i18next", "react-json"}, Kind::FrameworkChoice, {"i18next", "react-json"}},
        {"two, one twice", {"laravel", "laravel-json", "laravel"}, Kind::FrameworkChoice, {"laravel", "laravel-json"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NewProjectPage::DropChoice choice = NewProjectPage::chooseAfterDetection(c.ids);
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.frameworks, c.frameworks);
    }
}

TEST_F(ProjectWizardTest, ARunEndsOnceOnTheSummaryAndStartsAgainOnTheStartPage)
{
    // A second wizard that is never started. It is not connected to the log, so closing it cannot
    // disturb the checks on the fixture's wizard.
    ProjectWizard fresh(nullptr, controller.get(), nullptr);
    QSignalSpy freshDone(&fresh, &ProjectWizard::done);
    fresh.close();
    EXPECT_TRUE(freshDone.isEmpty()) << "close before start";
    EXPECT_FALSE(fresh.isActive());
    // A page has no controller until the wizard makes it current, so code in a page cannot count
    // on one before that.
    EXPECT_EQ(fresh.page("NewProject")->controller(), nullptr) << "never activated";

    EXPECT_TRUE(wizard->isActive());
    EXPECT_EQ(wizard->history(), QStringList{"NewProject"});
    // Unknown pages and going back from the first page change nothing.
    QMetaObject::invokeMethod(wizard.get(), "nextPage", Q_ARG(QString, "NoSuchPage"), Q_ARG(QVariant, QVariant()));
    // invokeMethod() looks the method up by name at run time and only returns false when there is
    // none, so a rename has to be followed here by hand.
    QMetaObject::invokeMethod(wizard.get(), "previousPage");
    EXPECT_EQ(wizard->history(), QStringList{"NewProject"});
    EXPECT_EQ(currentName(), QStringLiteral("NewProject"));

    QTest::mouseClick(frameworkButton(startPage(), "gettext")->button(), Qt::LeftButton);
    // The click has already ended the run, so this close() must not add a second done.
    wizard->close();
    EXPECT_EQ(log.entries, (QStringList{"newProject", "done(true)"}));
    EXPECT_EQ(currentName(), QStringLiteral("ProjectInfo"));

    log = SignalLog();
    wizard->start();
    EXPECT_EQ(currentName(), QStringLiteral("NewProject"));
    // Emitting the page's own signal reaches the choice page without a drop, with an empty hash in
    // place of detected frameworks.
    emit wizard->page("FrameworkRefinement")->nextPage("FrameworkRefinement", QVariantHash{});
    EXPECT_EQ(currentName(), QStringLiteral("FrameworkRefinement"));
    QTest::mouseClick(wizard->currentPage()->findChild<QPushButton*>(QStringLiteral("backButton")), Qt::LeftButton);
    // Going back also takes FrameworkRefinement out of the history. What remains is the first
    // start, the summary that ended the first run and the second start.
    EXPECT_EQ(currentName(), QStringLiteral("NewProject"));
    // The history is never cleared: it holds every page made current.
    EXPECT_EQ(wizard->history(), (QStringList{"NewProject", "ProjectInfo", "NewProject"}));
    // Closing an active run without a new project reports done(false) and shows the summary. The
    // second close() finds the run ended and adds nothing.
    wizard->close();
    wizard->close();
    EXPECT_EQ(log.entries, QStringList{"done(false)"});
    EXPECT_EQ(currentName(), QStringLiteral("ProjectInfo"));
}

TEST_F(ProjectWizardTest, SummaryShowsTheProjectAsPlainText)
{
    auto* info = static_cast<ProjectInfoPage*>(wizard->page("ProjectInfo"));
    // The project is created directly in the controller, and close() then brings up the summary.
    // With no file name and no languages, each label has to show a dash.
    controller->newProject(QStringLiteral("generic-json"));
    wizard->close();
    EXPECT_EQ(info->projectLabel()->text(), QStringLiteral("-"));
    EXPECT_EQ(info->sourceLanguageLabel()->text(), QStringLiteral("-"));
    EXPECT_EQ(info->languagesLabel()->text(), QStringLiteral("-"));

    // Added in the opposite order to the one the label must show, so the label does not simply
    // follow the order of adding.
    controller->addLanguage(QStringLiteral("fr-FR"));
    controller->addLanguage(QStringLiteral("de-DE"));
    controller->project()->primaryLanguageProperty()->setValue(QStringLiteral("de-DE"));
    // The name contains markup, and the label must return it character for character. Only the
    // property is set; no file is written.
    const QString path = home.filePath("<b>bold</b>.verba");
    controller->project()->filenameProperty()->setValue(GFileName(path));
    // A further run brings the summary up again, after which it has to show the changed values.
    wizard->start();
    wizard->close();
    EXPECT_EQ(info->projectLabel()->text(), path);
    EXPECT_EQ(info->sourceLanguageLabel()->text(), QStringLiteral("de-DE"));
    EXPECT_EQ(info->languagesLabel()->text(), QStringLiteral("de-DE, fr-FR"));
    // text() returns the string that was set whatever the format, so comparing it would not notice
    // a label that renders the tags. The format has to be checked separately.
    for (QLabel* label : {info->projectLabel(), info->sourceLanguageLabel(), info->languagesLabel()})
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    QTest::qWait(20);
    wizard->grab().save(TestSupport::buildPath(QStringLiteral("wizard-summary.png")));
}

TEST_F(ProjectWizardTest, ReactPageFillsItsLinks)
{
    QTest::mouseClick(frameworkButton(startPage(), "react-refinement")->button(), Qt::LeftButton);
    auto* react = currentPageAs<ReactRefinementPage>();
    ASSERT_TRUE(react);
    ASSERT_EQ(react->pageName(), QStringLiteral("ReactRefinement"));
    // Both placeholders have to be replaced in each text, and QLabel opens a clicked link in the
    // browser only when openExternalLinks is set.
    for (QLabel* description : {react->formatJsDescription(), react->manuallyDescription()}) {
        EXPECT_FALSE(description->text().contains(QStringLiteral("%1")));
        EXPECT_FALSE(description->text().contains(QStringLiteral("%2")));
        EXPECT_TRUE(description->openExternalLinks());
        EXPECT_TRUE(description->text().contains(QStringLiteral(">tutorial</a>")));
    }
    EXPECT_TRUE(react->formatJsDescription()->text().contains(QStringLiteral(">formatjs website</a>")));
    // The link carries the framework id that this answer creates, so a renamed framework has to be
    // changed in the link as well. The manual answer does the same with react-json.
    EXPECT_TRUE(react->formatJsDescription()->text().contains(QStringLiteral("target=react-formatjs-extract")));
    EXPECT_TRUE(react->formatJsDescription()->text().contains(QStringLiteral("tutorials")));
    EXPECT_TRUE(react->manuallyDescription()->text().contains(QStringLiteral("exporter=react-json")));
    wizard->grab().save(TestSupport::buildPath(QStringLiteral("wizard-react-question.png")));
}

TEST_F(ProjectWizardTest, StartPageOffersTheExampleOnlyWithoutRecentProjects)
{
    // isHidden() reports whether a widget itself was hidden, whatever its parent's state. The
    // second page below is never shown, so isVisible() would be false for all of its widgets and
    // prove nothing.
    EXPECT_FALSE(startPage()->openDemoProjectButton()->isHidden());
    EXPECT_TRUE(startPage()->recentProjectsLabel()->isHidden());
    EXPECT_TRUE(startPage()->recentProjectsWidget()->isHidden());

    GRecentFileProvider::instance()->addFile(write("recent/one.verba", ""));
    // The fixture's page was built while the list was empty, so a new page is needed to see the
    // entry.
    NewProjectPage withRecent(nullptr);
    EXPECT_TRUE(withRecent.openDemoProjectButton()->isHidden());
    EXPECT_FALSE(withRecent.recentProjectsLabel()->isHidden());
    EXPECT_FALSE(withRecent.recentProjectsWidget()->isHidden());
    QStringList texts;
    for (QToolButton* button : withRecent.recentProjectsWidget()->findChildren<QToolButton*>()) {
        // Buttons without an action, or whose action is hidden, are not offered to the user and so
        // do not count.
        if (button->defaultAction() && button->defaultAction()->isVisible())
            texts << button->text();
    }
    EXPECT_EQ(texts.size(), 1);
    // The provider is a single instance shared by the process, so the entry would otherwise
    // outlive this test and its temporary folder.
    GRecentFileProvider::instance()->clear();
}

TEST_F(ProjectWizardTest, ExampleProjectOpensFromTheResources)
{
    // The build's copy, marked as a template so a save asks for a place.
    const QString demo = resourcesDirectory().filePath(QStringLiteral("demo/demo.verba"));
    // Checked first so that an absent resource is reported by its path and not only as signals
    // that never came.
    ASSERT_TRUE(QFileInfo::exists(demo)) << demo.toStdString();
    QTest::mouseClick(startPage()->openDemoProjectButton(), Qt::LeftButton);
    // Unlike a drop, the button opens the project within the click, so no wait is needed.
    // done(false) is also what opening a project file by drop reports.
    EXPECT_EQ(log.entries, (QStringList{"newProject", "done(false)"}));
    ASSERT_TRUE(controller->project());
    EXPECT_TRUE(controller->project()->isTemplateProjectProperty()->value());
    EXPECT_EQ(controller->project()->frameworkProperty()->value(), QStringLiteral("gettext"));
    EXPECT_EQ(eventCount("vx opened demo project"), 1);
    EXPECT_TRUE(reporter.errors.isEmpty()) << reporter.errors.join("\n").toStdString();
}

// Rails locale files dropped on the start page make a Rails project, by their
// content; with plain YAML files beside them the user chooses.
TEST_F(ProjectWizardTest, DroppedRailsLocaleFilesMakeARailsProject)
{
    const auto fixture = [](const char* name) {
        return TestSupport::readBytes(
            TestSupport::sourcePath(QStringLiteral("tests/frameworks/data/detector/") + QLatin1String(name)));
    };
    const QStringList files = {write("shop/de.yml", fixture("rails-de.yml")), write("shop/en.yml", fixture("rails-en.yml")),
                               write("shop/ru.yml", fixture("rails-ru.yml"))};
    // No Gemfile is written in this test, so the rails-yaml result has to come from the locale
    // files themselves. The subfolders check that detection looks below the dropped folder.
    write("app/config/locales/en.yml", fixture("rails-en.yml"));
    write("app/config/locales/models/de.yml", fixture("rails-de.yml"));
    write("app/config/locales/devise/devise.pt-BR.yml", fixture("rails-devise.pt-BR.yml"));
    write("mixed/locales/de.yml", fixture("rails-de.yml"));
    write("mixed/locales/messages.yml", fixture("plain-messages.yml"));

    // The mixed folder must stay the last row: the checks after the loop read the choice page it
    // leaves open.
    const struct
    {
        const char* name;
        QStringList paths;
        QStringList expectedSignals;
        const char* framework;
        const char* page;
    } cases[] = {
        {"three files", files, {"newProject", "filesDropped", "done(false)"}, "rails-yaml", "ProjectInfo"},
        {"config/locales with nested folders", {home.filePath("app/config/locales")},
         {"newProject", "filesDropped", "done(false)"}, "rails-yaml", "ProjectInfo"},
        {"Rails and plain YAML", {home.filePath("mixed")}, {}, "", "FrameworkRefinement"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log = SignalLog();
        wizard->start();
        ASSERT_TRUE(drop(startPage(), c.paths));
        // Two conditions are enough because each row either emits signals or moves to the choice
        // page.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !log.entries.isEmpty() || currentName() != QLatin1String("NewProject"); }, 3000));
        EXPECT_EQ(log.entries, c.expectedSignals);
        EXPECT_EQ(currentName(), QString::fromUtf8(c.page));
        if (*c.framework) {
            EXPECT_EQ(log.framework, QString::fromUtf8(c.framework));
            EXPECT_EQ(log.droppedFiles, c.paths);
        }
    }
    ASSERT_EQ(currentName(), QStringLiteral("FrameworkRefinement"));
    auto* choice = currentPageAs<FrameworkRefinementPage>();
    ASSERT_TRUE(choice);
    QStringList offered;
    for (QWidget* button : choice->buttons())
        offered << static_cast<FrameworkButton*>(button)->frameworkId();
    // The order counts as well: the Rails framework is offered before the generic one.
    EXPECT_EQ(offered, (QStringList{"rails-yaml", "generic-yaml"}));
    QTest::qWait(20);
    wizard->grab().save(TestSupport::buildPath(QStringLiteral("wizard-rails-or-yaml.png")));
}
