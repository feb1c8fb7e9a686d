/*
 * Builds the package list, a single package panel and the package selector over a real project and
 * drives them with synthetic mouse, context menu and drag events. A PackagesFixture supplies the
 * project, and packages are added before a widget is built or given the project, because panels
 * copy what they show. Results are read from child widgets found by object name and from signal
 * spies, so renaming such a child breaks the tests. Menus run their own event loop, so a
 * PopupScript has to be alive before the event that opens one.
 */
#include "ui/setup/PackageConfigListWidget.h"
#include "ui/setup/PackageConfigWidget.h"
#include "ui/setup/PackageSelectorWidget.h"

#include "model/Project.h"
#include "model/TranslationPackage.h"
#include "project/ProjectController.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/DesktopInteraction.h"
#include "widgets/ElidedLabel.h"
#include "widgets/IDesktopPlatform.h"

#include "model/ModelTestSupport.h"
#include "ui/idtree/DialogTestSupport.h"
#include "ui/setup/PopupScript.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace ModelTestSupport;

namespace {

// Installs itself as the desktop platform for its own lifetime and records what would have been
// revealed. The destructor sets the platform to null instead of putting back an earlier one, so
// two instances must not overlap.
class RecordingDesktop : public IDesktopPlatform
{
public:
    RecordingDesktop() { DesktopInteraction::setPlatform(this); }
    ~RecordingDesktop() override { DesktopInteraction::setPlatform(nullptr); }

    QString associatedExecutable(const QString&) override { return QString(); }
    bool startDetached(const QString&, const QStringList&) override { return false; }
    bool openInTextEditor(const QString&) override { return false; }
    // The "file " or "folder " prefix lets a test tell which of the two calls was made, not just
    // for which path.
    void showFileSelected(const QString& path) override { shown << QStringLiteral("file ") + path; }
    void showFolder(const QString& path) override { shown << QStringLiteral("folder ") + path; }

    QStringList shown;
};

// Member order matters here. The sandbox is built first and destroyed last, so the controller
// lives entirely inside it, and the reporter has to exist before the controller that is given its
// address.
struct PackagesFixture
{
    explicit PackagesFixture(const QString& framework = QStringLiteral("generic-json"))
        : controller(std::make_unique<ProjectController>(&reporter))
    {
        // Done in the body because the project comes from the controller, which must be complete
        // by then.
        project = controller->newProject(framework);
    }

    SettingsSandbox sandbox;
    DialogTestSupport::SilentReporter reporter;
    std::unique_ptr<ProjectController> controller;
    ProjectPtr project;
};

// Searches the list's content widget at any depth, so a replaced panel that was still a child
// there would be found too. The tests rely on the result following the order on screen.
QList<PackageConfigWidget*> panels(const PackageConfigListWidget& list)
{
    return list.widget()->findChildren<PackageConfigWidget*>();
}

// Enters and, when entered, drops; the result is whether the enter was accepted.
bool dragAndDrop(QWidget* target, const QStringList& paths, bool drop = true)
{
    // Both events carry just a pointer to this object, so it has to outlive the two sendEvent
    // calls.
    QMimeData mimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    mimeData.setUrls(urls);
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A drag event starts out ignored, so acceptance means that a widget took it. With drop set to
    // false the function stops here and leaves the target in its hovered state, which the caller
    // has to end with a leave event.
    if (!enter.isAccepted() || !drop)
        return enter.isAccepted();
    QDropEvent dropEvent(QPointF(2, 2), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropEvent);
    // Reports that the enter was accepted. Whether the drop event was accepted is not passed on,
    // so callers check the drop through the signals.
    return true;
}

} // namespace

// Runs through zero, one and two packages. The add button needs at least one package and the
// selector needs two, while the hint text depends on the framework alone.
TEST(PackageWidgets, ListShowsOnePanelPerPackageAboveTheDropZone)
{
    const struct
    {
        const char* name;
        const char* framework;
        QStringList packages;
        QString hint;
        bool addButton;
        bool selectorShown;
    } cases[] = {
        {"no packages", "generic-json", {}, QStringLiteral("Drop your language files here"), false, false},
        {"one package", "generic-json", {QStringLiteral("main")}, QStringLiteral("Drop your language files here"),
         true, false},
        {"two packages, in their sorted order", "generic-json", {QStringLiteral("admin"), QStringLiteral("main")},
         QStringLiteral("Drop your language files here"), true, true},
        {"folders", "i18next", {QStringLiteral("main")}, QStringLiteral("Drop your language directories here"),
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PackagesFixture f(QString::fromLatin1(c.framework));
        // The packages go in before setProject, since the panels are built from what the project
        // holds at that moment.
        for (const QString& name : c.packages)
            addTranslationPackage(f.project.data(), name, {{QStringLiteral("de"), QString()}});
        PackageConfigListWidget list(nullptr);
        list.setProject(f.project.data());
        list.resize(500, 400);
        list.show();
        QStringList names;
        for (PackageConfigWidget* panel : panels(list))
            names << panel->packageName();
        EXPECT_EQ(names, c.packages);
        ASSERT_NE(list.dropZone(), nullptr);
        EXPECT_EQ(list.dropZone()->findChild<QLabel*>(QStringLiteral("dropHint"))->text(), c.hint);
        auto* add = list.dropZone()->findChild<QPushButton*>(QStringLiteral("addPackageButton"));
        // Without packages the button must not exist at all. A hidden button would still be found
        // and would fail this check.
        EXPECT_EQ(add != nullptr, c.addButton);
        if (add) {
            QSignalSpy clicked(&list, &PackageConfigListWidget::addPackageClicked);
            QTest::mouseClick(add, Qt::LeftButton);
            EXPECT_EQ(clicked.count(), 1);
        }
        PackageSelectorWidget selector(nullptr, f.project.data(), QStringLiteral("to package:"));
        // With a null ancestor this is plain isVisible(). The test never calls show() on the
        // selector, so with two packages it must have shown itself, and with fewer it must stay
        // hidden, though its combo box is filled in each case.
        EXPECT_EQ(selector.isVisibleTo(nullptr), c.selectorShown);
        EXPECT_EQ(selector.comboBox()->count(), c.packages.size());
    }
}

// Uses a name and a language code full of markup to show that both appear literally, and renames
// the package after the panel is built to show that the panel keeps its own copy of the name.
TEST(PackageWidgets, PanelShowsItsRowsAndSignalsWithTheNameItWasBuiltWith)
{
    PackagesFixture f;
    TranslationPackage* package = addTranslationPackage(
        f.project.data(), QStringLiteral("<i>x</i> & y"),
        {{QStringLiteral("de"), QStringLiteral("/w/de.json")}, {QStringLiteral("x<b>q</b>"), QString()}});
    // The last argument is the file mode. With 0 the file button opens a menu and with 1 it asks
    // for a folder, as the file button test below shows.
    PackageConfigWidget panel(nullptr, package, 0);
    panel.show();
    package->nameProperty()->setValue(QStringLiteral("renamed"));

    // The label is rich text, so the name is escaped inside the bold tags: "<" becomes "&lt;" and
    // "&" becomes "&amp;". It is also still the name from before the rename.
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("packageName"))->text(),
              QStringLiteral("<b>&lt;i&gt;x&lt;/i&gt; &amp; y</b>"))
        << "the name is shown, not read as markup";
    const QList<QLabel*> codes = panel.findChildren<QLabel*>(QStringLiteral("language"));
    ASSERT_EQ(codes.size(), 2);
    EXPECT_EQ(codes.at(1)->text(), QStringLiteral("x<b>q</b>"));
    // The language code takes the other way: its text is left unescaped and the label is set to
    // plain text. Without that format Qt could detect the tags and render them.
    EXPECT_EQ(codes.at(1)->textFormat(), Qt::PlainText);
    const QList<ElidedLabel*> paths = panel.findChildren<ElidedLabel*>(QStringLiteral("path"));
    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(paths.at(0)->text(), QStringLiteral("/w/de.json"));
    EXPECT_EQ(paths.at(0)->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(paths.at(1)->text(), QStringLiteral("<please select path>"));
    // A palette keeps separate colours for each group, so the red of a missing path is checked for
    // the active and the disabled state.
    EXPECT_EQ(paths.at(1)->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(paths.at(1)->palette().color(QPalette::Disabled, QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(paths.at(1)->contextMenuPolicy(), Qt::DefaultContextMenu) << "no path, no menu";

    QSignalSpy renamed(&panel, &PackageConfigWidget::renamePackageClicked);
    QSignalSpy removed(&panel, &PackageConfigWidget::removePackageClicked);
    QTest::mouseClick(panel.findChild<QPushButton*>(QStringLiteral("renameButton")), Qt::LeftButton);
    QTest::mouseClick(panel.findChild<QPushButton*>(QStringLiteral("removeButton")), Qt::LeftButton);
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed.at(0).at(0).toString(), QStringLiteral("<i>x</i> & y")) << "not the later name";
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toString(), QStringLiteral("<i>x</i> & y"));
}

// Clicks the button of the second language and compares which of the three signals comes out. In
// file mode a menu decides, and closing it emits nothing; in folder mode the directory signal
// comes with no menu in between.
TEST(PackageWidgets, FileButtonOffersTheFileMenuOrAsksForTheFolder)
{
    const struct
    {
        const char* name;
        int fileMode;
        PopupScript::Step answer;
        bool menu;
        int existing;
        int created;
        int directory;
    } cases[] = {
        {"existing file", 0, PopupScript::choose(QStringLiteral("Select existing file...")), true, 1, 0, 0},
        {"new file", 0, PopupScript::choose(QStringLiteral("Set new file...")), true, 0, 1, 0},
        {"menu closed", 0, PopupScript::dismiss(), true, 0, 0, 0},
        {"folders", 1, PopupScript::dismiss(), false, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PackagesFixture f;
        TranslationPackage* package =
            addTranslationPackage(f.project.data(), QStringLiteral("main"),
                                  {{QStringLiteral("de"), QStringLiteral("/w/de.json")}, {QStringLiteral("fr"), QString()}});
        PackageConfigWidget panel(nullptr, package, c.fileMode);
        panel.show();
        QSignalSpy existing(&panel, &PackageConfigWidget::setExistingFileClicked);
        QSignalSpy created(&panel, &PackageConfigWidget::setNewFileClicked);
        QSignalSpy directory(&panel, &PackageConfigWidget::setDirectoryClicked);
        // Index 1 is the row for "fr". Using the second row shows that the signal carries the
        // language of the clicked row and not simply the first one.
        QPushButton* frButton = panel.findChildren<QPushButton*>(QStringLiteral("fileButton")).at(1);
        // The entry signals while the menu, a child of the button, still runs.
        int menusAtSignal = -1;
        // Counts the button's menus at the moment of the signal. The starting value of -1 stays if
        // the signal never comes, so that case cannot be mistaken for a count of zero.
        QObject::connect(&panel, &PackageConfigWidget::setExistingFileClicked,
                         [&] { menusAtSignal = int(frButton->findChildren<QMenu*>().size()); });
        // Must be created before the click, because the click does not return while the menu is
        // open. Its timer finds the menu and answers it from inside the menu's own loop.
        PopupScript popup(c.answer);
        QTest::mouseClick(frButton, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(popup.shown, c.menu);
        if (c.menu) {
            EXPECT_EQ(popup.entries,
                      (QStringList{QStringLiteral("Select existing file..."), QStringLiteral("Set new file...")}));
            EXPECT_EQ(popup.parent, frButton);
        }
        EXPECT_EQ(existing.count(), c.existing);
        EXPECT_EQ(created.count(), c.created);
        EXPECT_EQ(directory.count(), c.directory);
        if (c.existing) {
            EXPECT_EQ(menusAtSignal, 1);
        }
        EXPECT_TRUE(frButton->findChildren<QMenu*>().isEmpty()) << "the menu is gone afterwards";
        for (const QSignalSpy* spy : {&existing, &created, &directory}) {
            if (!spy->isEmpty()) {
                // The signals carry the package name first and the language second. The table
                // expects at most one of the spies to have fired, and the empty ones are skipped.
                EXPECT_EQ(spy->at(0), (QList<QVariant>{QStringLiteral("main"), QStringLiteral("fr")}));
            }
        }
    }
}

TEST(PackageWidgets, PathMenuCopiesTheStoredPathAndRevealsIt)
{
    PackagesFixture f;
    QTemporaryDir dir;
    // Longer than the label, so it is shown elided; a backslash stays as it is.
    const QString path = dir.filePath(QStringLiteral("a-rather-long-file-name\\x-de.json"));
    TranslationPackage* package =
        addTranslationPackage(f.project.data(), QStringLiteral("main"), {{QStringLiteral("de"), path}});
    PackageConfigWidget panel(nullptr, package, 0);
    // Narrow enough that the temporary path does not fit, so copying the label's visible text
    // instead of the stored path would fail the clipboard check.
    panel.resize(200, 80);
    panel.show();
    auto* label = panel.findChild<ElidedLabel*>(QStringLiteral("path"));
    RecordingDesktop desktop;

    const QString reveal = DesktopInteraction::revealInExplorerText();
    ASSERT_EQ(reveal, QStringLiteral("Reveal in Explorer"));
    // Both turns share one RecordingDesktop. Copying must add nothing to it, so exactly one entry
    // is expected after the loop.
    for (const QString& entry : {QStringLiteral("Copy path"), reveal}) {
        SCOPED_TRACE(entry.toStdString());
        // Emptied so that the reveal turn can show it leaves the clipboard alone: the expected
        // text there is empty, not the path copied in the turn before.
        QGuiApplication::clipboard()->clear();
        PopupScript popup(PopupScript::choose(entry));
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(label, &event);
        QApplication::processEvents();
        EXPECT_EQ(popup.entries, (QStringList{QStringLiteral("Copy path"), reveal}));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), entry == reveal ? QString() : path);
    }
    EXPECT_EQ(desktop.shown, QStringList{QStringLiteral("folder ") + dir.path()})
        << "a missing file shows its existing folder";
}

// Drags files and folders onto the panel or the list. File projects take any existing path, folder
// projects take just folders, and a drag with nothing suitable left is refused on entering.
TEST(PackageWidgets, DropsGoToThePanelOrTheListAndUnsuitableDragsAreRefused)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("de.json"));
    TestSupport::writeBytes(file, "{}");
    const QString folder = dir.filePath(QStringLiteral("de"));
    QDir().mkpath(folder);
    // This path is never created. It has to be filtered out of a mixed drop, and a drag holding
    // nothing else is refused.
    const QString missing = dir.filePath(QStringLiteral("missing.json"));

    const struct
    {
        const char* name;
        const char* framework;
        bool onPanel;
        QStringList dropped;
        // The paths expected to arrive. An empty list stands for a refused drag: dropping {file,
        // missing} passes {file}, while {missing} alone passes nothing.
        QStringList passed;
    } cases[] = {
        {"file on the panel", "generic-json", true, {file, missing}, {file}},
        {"folder on the list", "generic-json", false, {folder}, {folder}},
        {"nothing that exists", "generic-json", false, {missing}, {}},
        {"a file where folders are asked", "i18next", true, {file}, {}},
        {"a folder where folders are asked", "i18next", false, {file, folder}, {folder}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PackagesFixture f(QString::fromLatin1(c.framework));
        addTranslationPackage(f.project.data(), QStringLiteral("main"), {{QStringLiteral("de"), QString()}});
        PackageConfigListWidget list(nullptr);
        list.setProject(f.project.data());
        list.show();
        // value(0) gives null for an empty list, so a missing panel ends in the assertion below
        // and not in an out-of-range access.
        PackageConfigWidget* panel = panels(list).value(0);
        ASSERT_NE(panel, nullptr);
        // Drags reach a scroll area through its viewport.
        QWidget* target = c.onPanel ? static_cast<QWidget*>(panel) : list.viewport();
        // The highlight is a style sheet change, on the panel itself or on the drop zone of the
        // list. This is the state to return to after a leave and after a drop.
        const QString restingSheet = c.onPanel ? panel->styleSheet() : list.dropZone()->styleSheet();
        QSignalSpy fromPanel(panel, &PackageConfigWidget::filesDropped);
        QSignalSpy fromList(&list, &PackageConfigListWidget::filesDropped);

        // Enters without dropping, so that the highlight can be looked at while the drag still
        // hovers.
        const bool accepted = dragAndDrop(target, c.dropped, false);
        EXPECT_EQ(accepted, !c.passed.isEmpty());
        const QString lit = c.onPanel ? panel->styleSheet() : list.dropZone()->styleSheet();
        EXPECT_EQ(lit != restingSheet, accepted) << "only a suitable drag lights the target up";
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(target, &leave);
        EXPECT_EQ(c.onPanel ? panel->styleSheet() : list.dropZone()->styleSheet(), restingSheet);
        if (!accepted)
            continue;

        // The leave event ended the first drag, so this one enters again before it drops.
        dragAndDrop(target, c.dropped);
        // wait() counts just the signals that arrive after it starts, so the list has to emit from
        // the event loop, once the drop event has returned. Emitting directly inside the drop
        // would time out here.
        ASSERT_TRUE(fromList.wait(2000));
        EXPECT_EQ(fromList.at(0).at(0).toStringList(), c.passed) << "the list comes first";
        // The second argument names the package whose panel was hit. It is empty for a drop on the
        // list itself, which belongs to no package.
        EXPECT_EQ(fromList.at(0).at(1).toString(), c.onPanel ? QStringLiteral("main") : QString());
        EXPECT_EQ(fromPanel.count(), c.onPanel ? 1 : 0);
        EXPECT_EQ(c.onPanel ? panel->styleSheet() : list.dropZone()->styleSheet(), restingSheet);
    }
}

// A rename leaves an existing panel unchanged until setProject runs again, even with the same
// project. The size check follows at once with no event processing, so old panels must already be
// out of the content widget.
TEST(PackageWidgets, PanelsAreSnapshotsRebuiltBySetProject)
{
    PackagesFixture f;
    TranslationPackage* package = addTranslationPackage(f.project.data(), QStringLiteral("main"));
    PackageConfigListWidget list(nullptr);
    list.setProject(f.project.data());
    package->nameProperty()->setValue(QStringLiteral("core"));
    EXPECT_EQ(panels(list).value(0)->packageName(), QStringLiteral("main"));
    list.setProject(f.project.data());
    ASSERT_EQ(panels(list).size(), 1) << "the old panels are not listed";
    EXPECT_EQ(panels(list).value(0)->packageName(), QStringLiteral("core"));
}

// In a shown list, a language added to every package gives each panel a new
// row that is shown and laid out below the others, and the panels below make
// room for it.
TEST(PackageWidgets, RowsAddedToAShownListAreLaidOutBelowTheOthers)
{
    PackagesFixture f;
    // The packages come before the languages, because the language is meant to reach both of them.
    for (const char* name : {"first", "second"})
        f.controller->addPackage(QString::fromLatin1(name));
    f.controller->addLanguage(QStringLiteral("de-DE"));
    PackageConfigListWidget list(nullptr);
    list.resize(600, 800);
    list.setProject(f.project.data());
    list.show();
    QCoreApplication::processEvents();
    // The -1 keeps a missing second panel from crashing here. The size check further down then
    // reports it.
    const int secondTop = panels(list).value(1) ? panels(list).value(1)->y() : -1;

    f.controller->addLanguage(QStringLiteral("fr-FR"));
    list.setProject(f.project.data());
    // Layout changes travel as posted events, and handling one can post another for the parent, so
    // several rounds are run before positions are read.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const QList<PackageConfigWidget*> shown = panels(list);
    ASSERT_EQ(shown.size(), 2);
    for (PackageConfigWidget* panel : shown) {
        SCOPED_TRACE(panel->packageName().toStdString());
        const QList<QLabel*> codes = panel->findChildren<QLabel*>(QStringLiteral("language"));
        ASSERT_EQ(codes.size(), 2);
        EXPECT_EQ(codes.at(1)->text(), QStringLiteral("fr-FR"));
        EXPECT_TRUE(codes.at(1)->isVisible());
        EXPECT_GT(codes.at(1)->y(), codes.at(0)->y());
        // Positions are relative to the parent, so this compares the new row with the panel's own
        // height: a panel that had not grown would cut the row off.
        EXPECT_LE(codes.at(1)->geometry().bottom(), panel->height());
    }
    // The first panel grew by one row, so the second must have moved down from where it stood with
    // a single language.
    EXPECT_GT(shown.at(1)->y(), secondTop);
    // QRect::bottom() is top plus height minus one: a panel at 0 with height 50 ends at 49, and
    // the next one can start at 50.
    EXPECT_GE(shown.at(1)->y(), shown.at(0)->geometry().bottom());
}
