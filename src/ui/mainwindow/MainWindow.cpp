/*
 * Builds the editor window of one project and routes its commands to the panels. The constructor
 * makes the controller first, then the panels that share its selection model, then the actions and
 * menus that connect to them, and at last a new project with the start page. A project from the
 * start page or from a file goes through setNewProject, which hands it to the panels and rebuilds
 * what is bound to one project, such as the undo actions. updateActionStates derives which
 * commands are enabled. Saving first asks about files changed on disk; closing frees the project's
 * tree or leaves it to the ending process.
 */
#include "ui/mainwindow/MainWindow.h"

#include "app/GApplication.h"
#include "core/FileTools.h"
#include "core/Metrics.h"
#include "core/ProjectSettingsOpener.h"
#include "core/VersionNumber.h"
#include "core/WorkPulse.h"
#include "formats/FileLoaderPO.h"
#include "frameworks/FrameworkDetector.h"
#include "importexport/ExportDialog.h"
#include "importexport/ImportDialog.h"
#include "languages/dictionaries/InstallDictionaryDialog.h"
#include "model/ConceptNode.h"
#include "model/EditorConfiguration.h"
#include "model/FileFormat.h"
#include "model/FolderNode.h"
#include "model/IFrameworkInfo.h"
#include "model/Language.h"
#include "model/Project.h"
#include "project/GlobalSettings.h"
#include "project/ItemSelectionModel.h"
#include "project/PackageLanguageTools.h"
#include "project/ProjectController.h"
#include "project/ProjectUpgrades.h"
#include "property/GUndoStack.h"
#include "property/PropertyValues.h"
#include "services/translation/MachineTranslationWidget.h"
#include "services/translation/SimilarPhrasesWidget.h"
#include "services/xref/XrefDatabase.h"
#include "services/xref/XrefView.h"
#include "ui/idtree/ChangeApprovedFlagsDialog.h"
#include "ui/idtree/ConceptFilterDialog.h"
#include "ui/idtree/ConceptSidebar.h"
#include "ui/mainwindow/CopyConceptIdShortcuts.h"
#include "ui/mainwindow/ErrorReporter.h"
#include "ui/mainwindow/HelpZone.h"
#include "ui/mainwindow/ProjectUiActions.h"
#include "ui/mainwindow/ProjectWorkProgress.h"
#include "ui/mainwindow/StatisticsDialog.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/mainwindow/TranslationEditor.h"
#include "ui/setup/ProjectConfigurationDialog.h"
#include "ui/setup/wizard/ProjectWizard.h"
#include "widgets/CopyPasteInterface.h"
#include "widgets/GAction.h"
#include "widgets/GLinkDispatcher.h"
#include "widgets/GMessageBox.h"
#include "widgets/GToolBar.h"
#include "widgets/IconTools.h"
#include "widgets/Theme.h"
#include "widgets/UiHelpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

GApplication* application()
{
    // Null when the application object is of another type. Callers test the result, so the window
    // can also stand without the shared menu and tool bar entries.
    return qobject_cast<GApplication*>(QCoreApplication::instance());
}

// Keeps the shared selection alive until the window's panels, which hold it
// by plain pointer, are gone: created last, Qt deletes it after them.
class SelectionKeeper : public QObject
{
public:
    SelectionKeeper(QObject* parent, const QSharedPointer<ItemSelectionModel>& selection)
        : QObject(parent)
        , m_selection(selection)
    {
    }

private:
    QSharedPointer<ItemSelectionModel> m_selection;
};

// Stops style changes and lets other events through: returning true from an event filter ends the
// delivery to the watched object. aboutToClose puts it on the ID views for the moment they leave
// the window.
class StyleChangeSwallower : public QObject
{
protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::StyleChange; }
};

} // namespace

MainWindow::MainWindow()
    : GMainWindow(nullptr)
{
    // Panels below the window layer reach the settings of the window they sit in.
    setProjectSettingsOpener([](QObject* origin, const QString& section) {
        // The walk follows QObject parents, so a dialog parented to a panel finds its window too.
        // The lambda captures nothing and so does not depend on the window that registered it.
        // configureProject runs a modal dialog, so true is returned after that dialog has closed.
        for (QObject* object = origin; object; object = object->parent()) {
            if (auto* window = qobject_cast<MainWindow*>(object)) {
                window->configureProject(section);
                return true;
            }
        }
        // No ancestor is a main window, and the caller learns that no settings were opened.
        return false;
    });
    m_linkDispatcher = new GLinkDispatcher(this);
    // Made before the controller, which receives it, and deleted after it in the destructor, so
    // the controller's pointer holds for its whole life.
    m_errorReporter = new ErrorReporter(this);
    m_projectController = new ProjectController(m_errorReporter);
    m_projectController->attachXrefDatabase(QSharedPointer<XrefDatabase>::create());
    ItemSelectionModel* selectionModel = m_projectController->selectionModel().data();
    m_projectUiActions = new ProjectUiActions(this, m_projectController);

    m_centralStack = new QStackedWidget(this);
    setCentralFrame(m_centralStack, true);

    m_projectWizard = new ProjectWizard(this, m_projectController, m_projectUiActions);
    m_centralStack->addWidget(m_projectWizard);
    connect(m_projectWizard, &ProjectWizard::newProject, this, [this](const ProjectPtr& prj) {
        setNewProject(prj);
        // A project file opened on the start page becomes this window's file,
        // as one opened from the menu does: Save writes it back, and it joins
        // the recent projects.
        const QString path = prj ? prj->filenameProperty()->value().toString() : QString();
        // A project without a file name, or none at all, leaves the window's path as it is.
        if (!path.isEmpty())
            setFilePath(path);
    });
    connect(m_projectWizard, &ProjectWizard::done, this, &MainWindow::wizardFinished);

    m_mainSplitter = new QSplitter(Qt::Horizontal, m_centralStack);
    m_mainSplitter->setObjectName("mainWindowSplitter");
    m_centralStack->addWidget(m_mainSplitter);
    m_mainSplitter->setChildrenCollapsible(false);
    setThemedStyleSheet(m_mainSplitter, splitterStyleSheet);

    m_conceptSidebar = new ConceptSidebar(this, selectionModel, m_projectUiActions,
                                          m_projectController->xrefDatabase().data());
    m_mainSplitter->addWidget(m_conceptSidebar);
    connect(m_conceptSidebar, &ConceptSidebar::showFilterDialog, this, &MainWindow::filterConcepts);

    createEditorArea(selectionModel);

    m_xrefView = new XrefView(m_mainSplitter, true);
    m_xrefView->setSelectionModel(selectionModel);
    connect(m_xrefView, &XrefView::configureXrefViewClicked, this, &MainWindow::configureProject);
    // Only the action is unchecked here. Its toggled signal then runs
    // showSourceCodeReferences(false), which hides the view and stores the setting, so the check
    // mark, the view and the setting stay in step.
    connect(m_xrefView, &XrefView::hideViewClicked, this,
            [this] { m_showSourceReferencesAction->setChecked(false); });
    m_mainSplitter->addWidget(m_xrefView);

    m_statusBarWidget = new StatusBar(this);
    setStatusBar(m_statusBarWidget);

    // The order matters. createActions connects to the sidebar, the editor and the panels made
    // above and sets the visibility of three of them; the menus and the tool bar insert the
    // actions it makes, and the status bar takes two of those.
    createActions();
    createMenus();
    createToolBar();
    m_statusBarWidget->setActions(m_showMachineTranslationsAction, m_showSimilarPhrasesAction);

    m_linkDispatcher->registerLink(QStringLiteral("verbatrix://show-language-dialog"), m_languagesAction);
    m_linkDispatcher->registerLink(QStringLiteral("verbatrix://show-source-language-dialog"),
                                   m_sourceLanguageAction);

    // Connected after createActions, because the slot uses m_removeConceptsAction, which does not
    // exist before.
    connect(selectionModel, &ItemSelectionModel::selectionChanged, this, &MainWindow::itemSelectionChanged);

    resize(1024, 700);
    // The editor page is laid out only once it shows; at the window's width
    // the sizes below hold then.
    m_mainSplitter->resize(1024, m_mainSplitter->height());
    m_mainSplitter->setSizes({400, 624});
    // Comes after the default size and splitter positions, so that they do not overwrite what is
    // restored here.
    restoreWindowState(QString());

    setNewProject(m_projectController->newProject(QString()));
    m_projectWizard->start();
    // setNewProject has already run this, but before start(): here isActive() is read again to
    // choose the page and the enabled commands.
    updateActionStates();

    // The destructor deletes the controller before the panels, so the selection needs a share that
    // does not belong to the controller.
    new SelectionKeeper(this, m_projectController->selectionModel());
    if (GApplication* app = application())
        connect(app, &GApplication::activate, this, &MainWindow::detectChangesOnDisk);
}

MainWindow::~MainWindow()
{
    // The panels still change the selection while they go; this window no
    // longer listens.
    disconnect(m_projectController->selectionModel().data(), nullptr, this, nullptr);
    // The controller goes first, while the error reporter it was given still exists.
    delete m_projectController;
    m_projectController = nullptr;
    delete m_undoAction;
    m_undoAction = nullptr;
    delete m_redoAction;
    m_redoAction = nullptr;
    delete m_errorReporter;
    m_errorReporter = nullptr;
    delete m_copyIdShortcuts;
    m_copyIdShortcuts = nullptr;
    delete m_toolBar;
    m_toolBar = nullptr;
    // The project can outlive this window, as it does when aboutToClose keeps it on purpose. Its
    // language list must not be left with a pointer to an observer that is gone.
    if (m_project)
        m_project->languages()->removeObserver(this);
    m_project.reset();
    // The panels go while this is still a main window: their last signals
    // may reach its slots.
    delete centralWidget();
}

// Stacks the editor, the machine translations and the similar phrases in a vertical splitter, with
// the help zone below it. The three panels get the same selection model as the sidebar, so they
// need no link to the sidebar itself. Must run before createActions, which connects to the editor
// and shows or hides the two suggestion panels.
void MainWindow::createEditorArea(ItemSelectionModel* selectionModel)
{
    auto* container = new QWidget(m_mainSplitter);
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_mainSplitter->addWidget(container);

    m_suggestionsSplitter = new QSplitter(Qt::Vertical, container);
    m_suggestionsSplitter->setObjectName("suggestionsSplitter3");
    setThemedStyleSheet(m_suggestionsSplitter, splitterStyleSheet);

    m_translationEditor = new TranslationEditor(m_suggestionsSplitter, selectionModel);
    connect(m_translationEditor, &TranslationEditor::configureLanguages, m_projectUiActions,
            &ProjectUiActions::configureLanguages);
    connect(m_translationEditor, &TranslationEditor::addConcept, this, [this] {
        // Null stands for a call without a clicked folder. The focus moves on only when addConcept
        // reports success, so after a cancelled dialog it stays where it was.
        if (m_projectUiActions->addConcept(nullptr))
            focusNextChild();
    });
    m_suggestionsSplitter->addWidget(m_translationEditor);
    // The editor is the one panel given a stretch factor here, so it takes up the extra height
    // when the window grows.
    m_suggestionsSplitter->setStretchFactor(0, 100);
    m_suggestionsSplitter->setChildrenCollapsible(false);

    m_machineTranslationWidget = new MachineTranslationWidget(this, selectionModel, m_linkDispatcher);
    m_similarPhrasesWidget = new SimilarPhrasesWidget(this, selectionModel);
    m_suggestionsSplitter->addWidget(m_machineTranslationWidget);
    m_suggestionsSplitter->addWidget(m_similarPhrasesWidget);
    layout->addWidget(m_suggestionsSplitter, 100);

    m_helpZone = new HelpZone(container, m_linkDispatcher);
    // updateViewVisibilities applies the wishes kept in m_machineTranslationsWanted and
    // m_similarPhrasesWanted once more. A panel that was held back for want of a source language
    // can thus appear after one has been set.
    connect(m_helpZone, &HelpZone::projectStateChanged, this, &MainWindow::updateViewVisibilities);
    // Takes the same way as the menu item, so the check mark, the stored setting and the
    // conditions for showing the panel are handled in one place.
    connect(m_helpZone, &HelpZone::showMachineTranslations, this, [this] { showMachineTranslations(true); });
    connect(m_helpZone, &HelpZone::showSimilarPhrases, this, [this] { showSimilarPhrases(true); });
    connect(m_helpZone, &HelpZone::showDictionaryInstaller, this, &MainWindow::showDictionaryInstaller);
    // With a stretch of 0 against the splitter's 100, the spare height goes to the splitter and
    // the help zone gets what its notices need.
    layout->addWidget(m_helpZone, 0);
}

// --- Actions, menus, tool bar ---

void MainWindow::createActions()
{
    m_languagesAction = new GAction(svgIcon(":fnw_icons/toolbar/languages.svg"), tr("&Languages..."), this);
    m_languagesAction->setStatusTip(tr("Configure languages"));
    connect(m_languagesAction, &QAction::triggered, m_projectUiActions, &ProjectUiActions::configureLanguages);

    m_sourceLanguageAction = new GAction(tr("&Source Language..."), this);
    connect(m_sourceLanguageAction, &QAction::triggered, m_projectUiActions,
            &ProjectUiActions::configureSourceLanguage);

    m_configurationAction = new GAction(svgIcon(":fnw_icons/toolbar/settings.svg"), tr("&Configuration"), this);
    m_configurationAction->setStatusTip(tr("Configure project settings"));
    // triggered carries a bool, while configureProject takes the name of a section; the lambda
    // drops the flag and leaves the default in place.
    connect(m_configurationAction, &QAction::triggered, this, [this] { configureProject(); });

    m_importAction = new GAction(svgIcon(":fnw_icons/toolbar/import-plain.svg"), tr("Import..."), this);
    m_importAction->setStatusTip(tr("Import CSV file"));
    connect(m_importAction, &QAction::triggered, this, &MainWindow::importFile);

    m_exportAction = new GAction(svgIcon(":fnw_icons/toolbar/export-plain.svg"), tr("Export..."), this);
    m_exportAction->setStatusTip(tr("Export CSV file"));
    connect(m_exportAction, &QAction::triggered, this, &MainWindow::exportFile);

    createEditActions();
    createToolsActions();
    createViewActions();
}

void MainWindow::createEditActions()
{
    m_addConceptAction = new GAction(svgIcon(":fnw_icons/toolbar/add-translation.svg"), tr("Add &ID..."), this);
    m_addConceptAction->setShortcut(QKeySequence::New);
    m_addConceptAction->setStatusTip(tr("Add a new translation ID"));
    connect(m_addConceptAction, &QAction::triggered, this, [this] { addConcept(nullptr); });

    m_removeConceptsAction =
        new GAction(svgIcon(":fnw_icons/toolbar/remove-translation.svg"), tr("&Remove IDs"), this);
    // Only inside the ID panel: in a text field the keys keep their editing
    // meaning.
    m_removeConceptsAction->setShortcuts({QKeySequence(QKeySequence::Delete), QKeySequence(Qt::CTRL | Qt::Key_Backspace)});
    m_removeConceptsAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_removeConceptsAction->setStatusTip(tr("Remove selected translation IDs"));
    m_removeConceptsAction->setEnabled(false);
    connect(m_removeConceptsAction, &QAction::triggered, this,
            [this] { m_projectController->removeSelectedConcepts(); });
    // With its shortcut context the action needs a widget that holds it: added to the sidebar, it
    // answers its keys while the focus is there or in one of the sidebar's children.
    m_conceptSidebar->addAction(m_removeConceptsAction);

    m_fillEmptyTranslationsAction = new GAction(tr("&Fill empty translations..."), this);
    m_fillEmptyTranslationsAction->setStatusTip(tr("Fill empty translations with source language texts"));
    m_fillEmptyTranslationsAction->setEnabled(false);
    connect(m_fillEmptyTranslationsAction, &QAction::triggered, m_projectUiActions,
            &ProjectUiActions::fillEmptyTranslations);

    m_removeUnusedConceptsAction = new GAction(tr("Remove unused IDs..."), this);
    m_removeUnusedConceptsAction->setStatusTip(tr("Deletes translation IDs with empty source language texts"));
    m_removeUnusedConceptsAction->setEnabled(false);
    connect(m_removeUnusedConceptsAction, &QAction::triggered, m_projectUiActions,
            &ProjectUiActions::deleteUnusedConcepts);

    m_changeApprovedFlagsAction = new GAction(tr("Change approved flags..."), this);
    m_changeApprovedFlagsAction->setEnabled(false);
    connect(m_changeApprovedFlagsAction, &QAction::triggered, this, &MainWindow::changeApprovedFlags);

    m_cutAction = new GAction(tr("Cut"), this);
    m_cutAction->setShortcut(QKeySequence::Cut);
    connect(m_cutAction, &QAction::triggered, this, &MainWindow::cut);
    m_copyAction = new GAction(tr("Copy"), this);
    m_copyAction->setShortcut(QKeySequence::Copy);
    connect(m_copyAction, &QAction::triggered, this, &MainWindow::copy);
    m_pasteAction = new GAction(tr("Paste"), this);
    m_pasteAction->setShortcut(QKeySequence::Paste);
    connect(m_pasteAction, &QAction::triggered, this, &MainWindow::paste);
    m_duplicateAction = new GAction(tr("Duplicate"), this);
    connect(m_duplicateAction, &QAction::triggered, m_conceptSidebar, &ConceptSidebar::duplicateSelectedItem);
}

// The tools start disabled. updateActionStates turns them on when the start page is not active and
// the project has languages or, for adding IDs from source code, a framework with ID extraction
// enabled.
void MainWindow::createToolsActions()
{
    m_preTranslateAction = new GAction(svgIcon(":fnw_icons/toolbar/magic-wand.svg"), tr("&Pre-Translate..."), this);
    m_preTranslateAction->setStatusTip(tr("Fill empty IDs with machine translations"));
    m_preTranslateAction->setEnabled(false);
    connect(m_preTranslateAction, &QAction::triggered, m_projectUiActions, &ProjectUiActions::preTranslate);

    m_consistencyCheckAction = new GAction(svgIcon(":fnw_icons/toolbar/ai-check.svg"), tr("Accordix..."), this);
    m_consistencyCheckAction->setStatusTip(tr("Try to find errors/inconsistencies in existing translation texts"));
    m_consistencyCheckAction->setEnabled(false);
    connect(m_consistencyCheckAction, &QAction::triggered, m_projectUiActions,
            &ProjectUiActions::runConsistencyCheck);

    m_addIdsFromSourceAction = new GAction(tr("Add IDs from source code..."), this);
    m_addIdsFromSourceAction->setShortcut(QKeySequence(QStringLiteral("Alt+Ctrl+N")));
    m_addIdsFromSourceAction->setStatusTip(
        tr("Try to find IDs in source code which are not yet part of the current verba project"));
    m_addIdsFromSourceAction->setEnabled(false);
    connect(m_addIdsFromSourceAction, &QAction::triggered, m_projectUiActions, &ProjectUiActions::addIdsFromSource);
}

// Makes the view, find and filter actions and applies the three stored panel settings right away,
// through the same functions the checkable actions call. The sidebar, the editor, the suggestion
// panels and the xref view must exist by now.
void MainWindow::createViewActions()
{
    m_treeViewAction = new GAction(svgIcon(":fnw_icons/small/tree.svg"), tr("Tree view"), this);
    m_treeViewAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    m_treeViewAction->setStatusTip(tr("Show translation IDs as tree"));
    connect(m_treeViewAction, &QAction::triggered, m_conceptSidebar, &ConceptSidebar::showTreeView);

    m_listViewAction = new GAction(svgIcon(":fnw_icons/small/list.svg"), tr("List view"), this);
    m_listViewAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    m_listViewAction->setStatusTip(tr("Show translation IDs as list"));
    connect(m_listViewAction, &QAction::triggered, m_conceptSidebar, &ConceptSidebar::showTableView);

    m_findAction = new GAction(tr("Find..."), this);
    m_findAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    connect(m_findAction, &QAction::triggered, m_translationEditor, &TranslationEditor::find);
    m_findNextAction = new GAction(tr("Find next"), this);
    m_findNextAction->setShortcut(QKeySequence(QStringLiteral("F3")));
    connect(m_findNextAction, &QAction::triggered, m_translationEditor, &TranslationEditor::findNext);

    m_setFilterAction = new GAction(svgIcon(":fnw_icons/toolbar/filter.svg"), tr("Set Filter..."), this);
    m_setFilterAction->setShortcut(QKeySequence(QStringLiteral("Shift+Ctrl+D")));
    m_setFilterAction->setStatusTip(tr("Filter translation IDs"));
    connect(m_setFilterAction, &QAction::triggered, this, &MainWindow::filterConcepts);

    m_filterByIdAction = new GAction(tr("Filter by ID..."), this);
    m_filterByIdAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    m_filterByIdAction->setStatusTip(tr("Filter by translation ID"));
    connect(m_filterByIdAction, &QAction::triggered, m_conceptSidebar, &ConceptSidebar::showQuickFilterWidget);

    m_showUntranslatedAction = new GAction(tr("Show untranslated"), this);
    m_showUntranslatedAction->setStatusTip(tr("Show only IDs with missing translations"));
    connect(m_showUntranslatedAction, &QAction::triggered, m_conceptSidebar, &ConceptSidebar::setUntranslatedFilter);
    m_showUnapprovedAction = new GAction(tr("Show unapproved"), this);
    m_showUnapprovedAction->setStatusTip(tr("Show only IDs with missing approval flags"));
    connect(m_showUnapprovedAction, &QAction::triggered, m_conceptSidebar, &ConceptSidebar::setUnapprovedFilter);
    m_clearFilterAction = new GAction(tr("Clear filter"), this);
    m_clearFilterAction->setStatusTip(tr("Disables filter and shows all translation IDs"));
    connect(m_clearFilterAction, &QAction::triggered, m_conceptSidebar, &ConceptSidebar::clearFilter);

    const GlobalSettings settings;
    m_showMachineTranslationsAction = new GAction(tr("Show machine translations"), this);
    m_showMachineTranslationsAction->setStatusTip(tr("Display translation suggestions fetched from server"));
    m_showMachineTranslationsAction->setCheckable(true);
    connect(m_showMachineTranslationsAction, &QAction::toggled, this, &MainWindow::showMachineTranslations);
    // No project is set yet, so neither the consent nor the source language is looked at: the call
    // records the stored wish and applies it as it is. installProject repeats it with a project in
    // place, and then the conditions count.
    showMachineTranslations(settings.translationSuggestionsVisible());

    m_showSimilarPhrasesAction = new GAction(tr("Show similar phrases"), this);
    m_showSimilarPhrasesAction->setCheckable(true);
    connect(m_showSimilarPhrasesAction, &QAction::toggled, this, &MainWindow::showSimilarPhrases);
    showSimilarPhrases(settings.similarPhrasesVisible());

    m_statisticsAction = new GAction(tr("Statistics"), this);
    m_statisticsAction->setShortcut(QKeySequence(QStringLiteral("Shift+F1")));
    m_statisticsAction->setStatusTip(tr("Display translation statistics"));
    // The dialog is a temporary that lives until exec returns. m_project is read at the click, so
    // the statistics are those of the project open at that moment.
    connect(m_statisticsAction, &QAction::triggered, this, [this] { StatisticsDialog(this, m_project).exec(); });

    m_showSourceReferencesAction =
        new GAction(svgIcon(":fnw_icons/toolbar/xref.svg"), tr("Show source references"), this);
    m_showSourceReferencesAction->setStatusTip(tr("Display source code that uses the translation ID"));
    m_showSourceReferencesAction->setCheckable(true);
    m_showSourceReferencesAction->setIconText(tr("Show source"));
    // Connected to toggled and not to triggered, since toggled also fires when code calls
    // setChecked. The hide signal of the xref view depends on that.
    connect(m_showSourceReferencesAction, &QAction::toggled, this, &MainWindow::showSourceCodeReferences);
    showSourceCodeReferences(settings.sourceCodeReferencesVisible());
}

// Without a GApplication the window still gets its own menus; the entries shared between windows
// are left out. The actions and the editor's text tools must exist already.
void MainWindow::createMenus()
{
    GApplication* app = application();

    m_fileMenu = menuBar()->addMenu(tr("&File"));
    if (app)
        m_fileMenu->addActions(app->fileMenuActions());
    createRecentFileMenu(m_fileMenu);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(saveAction());
    m_fileMenu->addAction(saveAsAction());
    m_fileMenu->addAction(closeAction());
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_importAction);
    m_fileMenu->addAction(m_exportAction);

    m_editMenu = menuBar()->addMenu(tr("&Edit"));
    // Marks a place in the menu: installProject inserts the undo and redo actions before this
    // separator for each project, which keeps them at the top.
    m_editMenuAnchor = m_editMenu->addSeparator();
    m_editMenu->addAction(m_addConceptAction);
    m_editMenu->addAction(m_addIdsFromSourceAction);
    m_editMenu->addAction(m_removeConceptsAction);
    m_editMenu->addAction(m_removeUnusedConceptsAction);
    m_editMenu->addSeparator();
    QMenu* caseMenu = m_editMenu->addMenu(tr("Convert case"));
    caseMenu->addActions(m_translationEditor->textEditTools()->caseActions());
    QMenu* whitespaceMenu = m_editMenu->addMenu(tr("Remove whitespace"));
    whitespaceMenu->addActions(m_translationEditor->textEditTools()->whitespaceActions());
    m_editMenu->addSeparator();
    m_editMenu->addAction(m_cutAction);
    m_editMenu->addAction(m_copyAction);
    m_editMenu->addAction(m_pasteAction);
    m_editMenu->addAction(m_duplicateAction);

    m_findMenu = menuBar()->addMenu(tr("&Find"));
    m_findMenu->addAction(m_findAction);
    m_findMenu->addAction(m_findNextAction);
    m_findMenu->addSeparator();
    m_findMenu->addAction(m_setFilterAction);
    m_findMenu->addAction(m_filterByIdAction);
    m_findMenu->addAction(m_showUntranslatedAction);
    m_findMenu->addAction(m_showUnapprovedAction);
    m_findMenu->addAction(m_clearFilterAction);

    m_viewMenu = menuBar()->addMenu(tr("&View"));
    m_viewMenu->addAction(m_treeViewAction);
    m_viewMenu->addAction(m_listViewAction);
    m_viewMenu->addAction(m_showMachineTranslationsAction);
    m_viewMenu->addAction(m_showSimilarPhrasesAction);
    m_viewMenu->addAction(m_showSourceReferencesAction);
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(m_statisticsAction);

    m_toolsMenu = menuBar()->addMenu(tr("&Tools"));
    m_toolsMenu->addAction(m_preTranslateAction);
    m_toolsMenu->addAction(m_consistencyCheckAction);
    m_toolsMenu->addAction(m_fillEmptyTranslationsAction);
    m_toolsMenu->addAction(m_changeApprovedFlagsAction);

    if (app && app->windowMenu())
        menuBar()->addMenu(app->windowMenu());

    m_helpMenu = menuBar()->addMenu(tr("&Help"));
    if (app)
        m_helpMenu->addActions(app->helpMenuActions());

    mergeApplicationActions(m_fileMenu, m_helpMenu);
}

// The application's own actions come first and its feedback and tutorial actions last; either of
// those two may be null and is then left out. The actions are the same objects as in the menus, so
// enabling or checking one shows in both places.
void MainWindow::createToolBar()
{
    GApplication* app = application();
    m_toolBar = new GToolBar(tr("Toolbar"), this);
    if (app) {
        for (QAction* action : app->toolBarActions())
            m_toolBar->addAction(action);
    }
    m_toolBar->addAction(saveAction());
    m_toolBar->addSpacer(false);
    m_toolBar->addAction(m_addConceptAction);
    m_toolBar->addAction(m_removeConceptsAction);
    m_toolBar->addAction(m_setFilterAction);
    m_toolBar->addAction(m_preTranslateAction);
    m_toolBar->addAction(m_consistencyCheckAction);
    m_toolBar->addSpacer(false);
    m_toolBar->addAction(m_languagesAction);
    m_toolBar->addAction(m_configurationAction);
    m_toolBar->addSpacer(false);
    m_toolBar->addAction(m_showSourceReferencesAction);
    m_toolBar->addSpacer(false);
    m_toolBar->addAction(m_importAction);
    m_toolBar->addAction(m_exportAction);
    m_toolBar->addSpacer(true);
    if (app) {
        if (app->feedbackAction())
            m_toolBar->addAction(app->feedbackAction());
        if (app->tutorialsAction())
            m_toolBar->addAction(app->tutorialsAction());
    }
    m_toolBar->addToMainWindow(this);
}

// Gives false without a project or a file format, so callers need no null test of their own.
bool MainWindow::canAddRemoveRenameConcepts() const
{
    const FileFormat* format = m_project ? m_project->fileFormat() : nullptr;
    return format && format->addRemoveRenameConcepts();
}

// Works out the visible page and the enabled commands afresh from the project and the start page,
// and keeps no state, so it can be called at any time and repeatedly. It has to run again after a
// change to what it reads: the project, its languages, its framework or whether the start page is
// active.
void MainWindow::updateActionStates()
{
    const bool wizard = m_projectWizard->isActive();
    const bool languages = m_project && m_project->hasLanguages();
    const bool editable = canAddRemoveRenameConcepts();
    const IFrameworkInfo* framework = m_project ? m_project->frameworkInfo() : nullptr;
    const bool extraction = framework && framework->enableIdExtraction();
    // An empty pattern leaves nothing to look for in source code, so the source references stay
    // disabled for such a framework.
    const bool scanner = framework && !framework->sourceScannerRx().pattern().isEmpty();

    // The cast gives both branches of the conditional one type; the two pointer types would not
    // convert to each other.
    m_centralStack->setCurrentWidget(wizard ? static_cast<QWidget*>(m_projectWizard) : m_mainSplitter);

    saveAction()->setEnabled(!wizard);
    saveAsAction()->setEnabled(!wizard);
    m_importAction->setEnabled(!wizard && languages);
    m_exportAction->setEnabled(!wizard && languages);
    m_configurationAction->setEnabled(!wizard);
    m_languagesAction->setEnabled(!wizard);
    m_sourceLanguageAction->setEnabled(!wizard);
    for (QAction* action : {m_fillEmptyTranslationsAction, m_changeApprovedFlagsAction, m_removeUnusedConceptsAction,
                            m_preTranslateAction, m_consistencyCheckAction})
        action->setEnabled(!wizard && languages);
    m_addIdsFromSourceAction->setEnabled(!wizard && extraction);
    // Cut and paste are tied to a file format that lets IDs be added, removed and renamed. Copying
    // leaves the project as it is and needs only languages.
    m_cutAction->setEnabled(editable && languages);
    m_pasteAction->setEnabled(editable && languages);
    m_copyAction->setEnabled(languages);
    m_addConceptAction->setEnabled(!wizard && editable && languages);
    m_removeConceptsAction->setEnabled(!wizard && editable && languages);
    for (QAction* action : {m_findAction, m_findNextAction, m_setFilterAction})
        action->setEnabled(!wizard && languages);
    for (QAction* action : {m_filterByIdAction, m_showUntranslatedAction, m_showUnapprovedAction, m_clearFilterAction,
                            m_treeViewAction, m_listViewAction, m_showMachineTranslationsAction,
                            m_showSimilarPhrasesAction})
        action->setEnabled(!wizard);
    m_showSourceReferencesAction->setEnabled(!wizard && scanner);

    const QString name = framework ? framework->name() : QString();
    // Without a name the text is cleared, so that no bare label stays in the status bar.
    m_statusBarWidget->setFrameworkText(name.isEmpty() ? QString() : QStringLiteral("Framework: ") + name);
}

void MainWindow::itemSelectionChanged(const QList<TreeNode*>&, const QList<TreeNode*>& newSelection)
{
    // Only whether the new selection is empty counts; the old selection is not used.
    m_removeConceptsAction->setEnabled(!newSelection.isEmpty() && canAddRemoveRenameConcepts());
}

void MainWindow::observableChanged(Observable* observable)
{
    // The cast tells the language list from other observables. When a project gets its first
    // language, hasLanguages() turns true and, with the start page gone, commands such as import
    // and find become available without a new project being set.
    if (dynamic_cast<PropertyListT<Language>*>(observable))
        updateActionStates();
}

// --- Projects ---

QString MainWindow::exporterName() const
{
    const IFrameworkInfo* framework = m_project ? m_project->frameworkInfo() : nullptr;
    return framework ? framework->name() : QString();
}

void MainWindow::setNewProject(const QSharedPointer<Project>& prj)
{
    // The window leaves the old list of languages before m_project is overwritten, as the old
    // project cannot be reached through it afterwards.
    if (m_project)
        m_project->languages()->removeObserver(this);
    m_project = prj;
    installProject();
    // A null project is allowed: by now the panels have been given it and the undo actions are
    // gone, and there is nothing to observe.
    if (!m_project)
        return;
    m_project->languages()->addObserver(this);
    const QString framework = m_project->frameworkProperty()->value();
    if (!framework.isEmpty())
        Metrics::trackProperty(QStringLiteral("vx framework"), framework);
}

// Takes the project as an argument and does not read m_project, because releaseTree passes null to
// detach the panels while m_project still holds the tree.
void MainWindow::givePanelsProject(const ProjectPtr& project)
{
    // Each panel taking a large project is a moment of its own: the window
    // repaints between them (the ID views also beat while they build).
    m_translationEditor->setProject(project);
    WorkPulse::beat();
    m_machineTranslationWidget->setProject(project);
    m_similarPhrasesWidget->setProject(project);
    m_helpZone->setProject(project);
    WorkPulse::beat();
    m_xrefView->setProject(project, m_projectController->xrefDatabase().data());
    m_conceptSidebar->setProject(project);
    WorkPulse::beat();
}

void MainWindow::installProject()
{
    givePanelsProject(m_project);

    // The shortcuts get their project in the constructor, so they are replaced for each project
    // and not updated.
    delete m_copyIdShortcuts;
    m_copyIdShortcuts = new CopyConceptIdShortcuts(this, m_project, m_projectController->selectionModel());

    m_machineTranslationWidget->updateInfoAcceptedFlag();
    // Passes the kept wish, not the current visibility. A panel that was hidden because the last
    // project had no source language can thus show with this one.
    showMachineTranslations(m_machineTranslationsWanted);
    WorkPulse::beat();
    showSimilarPhrases(m_similarPhrasesWanted);
    WorkPulse::beat();

    // An action made by an undo stack belongs to that one stack, so both are made anew for each
    // project. Deleting an action also takes it out of the Edit menu, which keeps old pairs from
    // piling up there.
    delete m_undoAction;
    delete m_redoAction;
    m_undoAction = nullptr;
    m_redoAction = nullptr;
    if (m_project) {
        QUndoStack* stack = m_project->undoStack();
        m_undoAction = stack->createUndoAction(this, QString());
        m_redoAction = stack->createRedoAction(this, QString());
        m_undoAction->setShortcuts(QKeySequence::Undo);
        m_redoAction->setShortcuts(QKeySequence::Redo);
        // Both go before the same separator, so the one inserted first ends up on top: undo, then
        // redo.
        m_editMenu->insertAction(m_editMenuAnchor, m_undoAction);
        m_editMenu->insertAction(m_editMenuAnchor, m_redoAction);
    }
    updateActionStates();
}

// openFile registers this as the callback that confirms an upgrade. It returns true only for Save;
// Abort and any other result count as a no.
bool MainWindow::reportUpgrade(const QString& message)
{
    // Guarded: a parent closed while the box runs takes the box with it.
    const QPointer<QMessageBox> box = GMessageBox::create(GMessageBox::Warning);
    GMessageBox::setTexts(box, QStringLiteral("Project has been upgraded"), message);
    GMessageBox::setButtons(box, QMessageBox::Save | QMessageBox::Abort, QMessageBox::Save);
    const bool save = GMessageBox::exec(box) == QMessageBox::Save;
    // If the box went with its parent, the guarded pointer is null by now, and deleting null does
    // nothing.
    delete box;
    return save;
}

bool MainWindow::openFile(const QString& path)
{
    // Registered before openProject, so that it is in place if the file has to be upgraded while
    // it is being opened.
    setUpgradeConfirmationCallback(&MainWindow::reportUpgrade);
    // Also over the panels taking the project: with a large one that is a
    // moment of its own.
    ProjectWorkProgress progress(this, m_projectController, ProjectWorkProgress::Kind::Open);
    const ProjectPtr project = m_projectController->openProject(path);
    // After a failed or cancelled open, the current project, the panels and the start page are
    // left as they were. openCancelled tells the caller which of the two it was.
    if (!project)
        return false;
    // The project is loaded, and handing it to the panels has to run to its end, so the open can
    // no longer be cancelled from here on.
    progress.endCancellation();
    // The start page is closed before setNewProject, because updateActionStates, which runs inside
    // it, chooses the page by isActive().
    if (m_projectWizard->isActive()) {
        // A stacked widget takes the largest minimum size of its pages, hidden ones included.
        // Without a low value the start page would go on limiting how small the editor window can
        // get.
        m_projectWizard->setMinimumSize(100, 200);
        m_projectWizard->close();
    }
    setNewProject(project);
    GlobalSettings settings;
    // Opening a file turns this setting off; testing it first spares a write when it is off
    // already.
    if (settings.showInfoOnSave())
        settings.setShowInfoOnSave(false);
    return true;
}

bool MainWindow::openCancelled() const
{
    return m_projectController->lastOpenCancelled();
}

bool MainWindow::isModified() const
{
    return m_projectController->hasUnsavedChanges();
}

// Expects a project to be set. Runs as part of the tracking call in save and describes the project
// by its settings and counts, not by its texts.
QVariantHash MainWindow::saveUsageProperties() const
{
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    const QPair<QString, QString> detected = detectFrameworkForMetrics();
    const QString primary = m_project->primaryLanguageProperty()->value();
    // Bounds for Metrics::bucket, so that a coarse range is reported in place of the exact count.
    const QList<int> packageBounds{0, 1, 5};
    QVariantHash properties;
    properties.insert(QStringLiteral("version number"), versionNumber());
    properties.insert(QStringLiteral("framework"), m_project->frameworkProperty()->value());
    properties.insert(QStringLiteral("detected framework"), detected.first);
    properties.insert(QStringLiteral("detected extractor"), detected.second);
    properties.insert(QStringLiteral("num icu concepts"), uint(countIcuFormattedTranslations(m_project)));
    properties.insert(QStringLiteral("num packages"),
                      Metrics::bucket(m_project->translationPackages()->count(), packageBounds));
    properties.insert(QStringLiteral("num custom languages"),
                      Metrics::bucket(m_project->editorConfiguration()->customLanguages()->count(), packageBounds));
    properties.insert(QStringLiteral("source language"), primary.isEmpty() ? QStringLiteral("none") : primary);
    properties.insert(QStringLiteral("xref view"),
                      m_xrefView->isVisible() ? QStringLiteral("visible") : QStringLiteral("not visible"));
    properties.insert(QStringLiteral("xref db"), m_xrefView->databaseStateText());
    properties.insert(QStringLiteral("id extraction"), framework && framework->enableIdExtraction()
                                                           ? QStringLiteral("enabled")
                                                           : QStringLiteral("disabled"));
    return properties;
}

// Returns the detected frameworks and extractors, in this order. The detector runs only for a
// project that has no file yet and knows the paths of its translation files; otherwise both values
// say why it did not run. Two hits a and b are reported as "a,b", an empty list as "none".
QPair<QString, QString> MainWindow::detectFrameworkForMetrics() const
{
    if (!filePath().isEmpty())
        return {QStringLiteral("skipped"), QStringLiteral("skipped")};
    const QStringList paths = m_project->translationFilePaths();
    if (paths.isEmpty())
        return {QStringLiteral("no paths"), QStringLiteral("no paths")};
    FrameworkDetector detector;
    QStringList extractors;
    const QStringList frameworks = detector.detectFrameworks(paths, &extractors);
    const auto joined = [](const QStringList& list) {
        return list.isEmpty() ? QStringLiteral("none") : list.join(QLatin1Char(','));
    };
    return {joined(frameworks), joined(extractors)};
}

void MainWindow::save()
{
    // Counting the ICU texts and guessing the ID style read every text of
    // the project: not on each save while statistics are off.
    Metrics::trackEvent(QStringLiteral("vx save project"), [this] { return saveUsageProperties(); });
    if (m_project->fileLoader().dynamicCast<FileLoaderPO>())
        reportGettextUsage(m_project);

    // Saving a template does not write it back to where it came from: Save turns into Save As,
    // with a proposed name in the documents folder.
    if (m_project->isTemplateProjectProperty()->value()) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The file dialog starts elsewhere when the folder is not there yet.
        QDir().mkpath(documents);
        const QString previous = filePath();
        const QString proposal = QDir(documents).filePath(QStringLiteral("verbatrix-demo.verba"));
        // The proposal is the window's path for the length of saveAs. With a template from A and
        // the proposal B, a cancelled dialog brings the path back to A, while a save under C
        // leaves C in place, since the path then no longer equals the proposal.
        setFilePath(proposal);
        saveAs();
        // Cancelled (a saved demo is no demo any more): the window goes on
        // showing the file it came from, not a name nothing was written to.
        if (m_project->isTemplateProjectProperty()->value() && filePath() == proposal)
            setFilePath(previous);
        return;
    }
    GMainWindow::save();
}

bool MainWindow::saveFile(const QString& path)
{
    // Reset at the start of each save, because documentWrittenDespiteFailure reads it afterwards
    // and an earlier cancel must not count for this one.
    m_saveCancelled = false;
    if (m_projectController->hasTranslationUrlsWithoutPath()) {
        const QList<QPair<QString, QString>> rows = m_projectController->translationUrlsWithoutPath();
        GMessageBox::critical(tr("Failed to save project!"),
                              tr("File paths are not set for all languages, please set them and try again.")
                                  + QStringLiteral("\n\n")
                                  + PackageLanguageTools::describeTranslationUrlsWithoutPath(rows));
        // Leads the user to the first language that lacks a path. value(0) gives an empty pair for
        // an empty list, where direct access would be out of range.
        m_projectUiActions->showLanguageRowInDialog(rows.value(0).first, rows.value(0).second);
        // True keeps the base class from asking for another name.
        return true;
    }
    bool saved = false;
    // A file another program changed while the save ran was not written:
    // the same question again, for it, until the user answers Cancel or the
    // save no longer finds one.
    do {
        // Made anew in each round, filled by askAboutChangedFiles and passed on to saveAs, so an
        // agreement from one round does not carry over to files that changed later.
        ProjectController::SaveConsent consent;
        if (!m_projectUiActions->askAboutChangedFiles(path, consent)) {
            m_saveCancelled = true;
            return false;
        }
        // Created after the question and gone at the end of the round, so the progress display
        // does not stand in the way of the next question.
        const ProjectWorkProgress progress(this, m_projectController, ProjectWorkProgress::Kind::Save);
        // Another round needs three things at once: nothing was saved, the reason was
        // ChangedOnDisk, and changedFilesToSave still lists a file. If a file changes during the
        // first round, the user is asked about it and the second round writes it. If the list is
        // empty, there is nothing to ask about, so the loop ends and the failure is returned.
        saved = m_projectController->saveAs(path, consent);
    } while (!saved && m_projectController->lastSaveFailure() == ProjectController::SaveFailure::ChangedOnDisk
             && !m_projectController->changedFilesToSave(path).isEmpty());
    if (saved)
        m_projectUiActions->reportUsageEvent(QStringLiteral("vx saved project"));
    return saved;
}

// Another name changes where the project file goes. A failure that lies elsewhere, such as in a
// translation file, would not be cured by it.
bool MainWindow::anotherNameCouldHelp() const
{
    return m_projectController->lastSaveFailure() == ProjectController::SaveFailure::ProjectFile;
}

bool MainWindow::documentWrittenDespiteFailure() const
{
    // The cancel is tested first: a save cancelled at the first question does not reach the
    // controller's saveAs, whose last result can then still be that of an earlier save.
    return !m_saveCancelled && m_projectController->lastSaveWroteProjectFile();
}

// Finds the folder the translation files have in common, or returns an empty string when there is
// none to propose. Files /p/en/a.json and /p/de/a.json, for example, lead to the folder /p,
// provided it exists.
QString MainWindow::proposedSaveFolder() const
{
    const QStringList paths = m_project ? m_project->translationFilePaths() : QStringList();
    if (paths.isEmpty())
        return QString();
    QStringList absolute;
    // Made absolute first, since relative and absolute paths have no prefix that could be
    // compared.
    for (const QString& path : paths)
        absolute << QFileInfo(path).absoluteFilePath();
    QString folder = FileTools::commonPathPrefix(absolute);
    const QFileInfo info(folder);
    // With a single translation file the common prefix can be the file itself; its folder is taken
    // then.
    if (info.isFile())
        folder = info.absolutePath();
    return QFileInfo(folder).isDir() ? folder : QString();
}

void MainWindow::saveAs()
{
    // Checked before the file dialog: saveFile would report success without
    // writing, and Save As would record the new name and a recent file.
    if (m_projectController->hasTranslationUrlsWithoutPath()) {
        saveFile(filePath());
        return;
    }
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    // A result of 0 ends Save As before the file dialog opens, with nothing written and the path
    // unchanged. The dialog gets the framework's default file extension, or an empty one without a
    // framework.
    if (showSaveInfoDialog(this, framework ? framework->defaultFileExtension() : QString()) == 0)
        return;
    GMainWindow::saveAs();
}

// Runs when the application is activated, which is when another program may have changed the files
// in the meantime. While a modal dialog is open nothing is reloaded, because that could replace
// project data the dialog is working with; the next activation checks again.
void MainWindow::detectChangesOnDisk()
{
    if (QApplication::activeModalWidget())
        return;
    m_projectUiActions->reloadChangedFiles();
    // Started after the reload and asynchronous, so activating the window does not wait for the
    // sources to be scanned.
    m_projectController->xrefDatabase()->refreshAsync();
}

void MainWindow::wizardFinished(bool emptyProject)
{
    // A window that is not visible needs no new page, and the language dialog must not come up
    // without it.
    if (!isVisible())
        return;
    m_projectWizard->setMinimumSize(100, 200);
    updateActionStates();
    // Many commands stay disabled until the project has a language, so an empty project leads
    // straight to the language dialog.
    if (emptyProject)
        m_projectUiActions->configureLanguages();
}

// --- Panels ---

void MainWindow::showMachineTranslations(bool show)
{
    // setChecked below fires toggled, which is connected to this very function. Without the guard,
    // the nested call with false would overwrite the wish and store it as the user's setting.
    if (m_settingPanelToggle)
        return;
    // The wish is kept apart from what is shown. If the consent is missing, the wish and the
    // setting are true while the panel stays hidden; once the consent is given,
    // updateViewVisibilities calls this with the kept true and the panel appears.
    m_machineTranslationsWanted = show;
    // A write syncs the store to disk, which can keep a window that takes
    // a project waiting on a busy disk: only a change is written.
    GlobalSettings settings;
    if (settings.translationSuggestionsVisible() != show)
        settings.setTranslationSuggestionsVisible(show);
    if (show && m_project && m_project->hasLanguages()
        && (!settings.translationSuggestionsAgreementAccepted() || !m_project->hasPrimaryLanguage())) {
        // Either the consent or the source language is missing. The help zone brings its notice
        // back even if it was dismissed, so the user sees why the panel stays hidden.
        m_helpZone->recheckOnlineTranslations();
        show = false;
    }
    {
        // The guard covers the check mark alone and is lifted at the end of this block. If the
        // user ticks the item and the panel is held back, the mark goes off again here without
        // counting as a new wish.
        const QScopedValueRollback<bool> own(m_settingPanelToggle, true);
        m_showMachineTranslationsAction->setChecked(show);
    }
    m_machineTranslationWidget->setVisible(show);
}

void MainWindow::showSimilarPhrases(bool show)
{
    if (m_settingPanelToggle)
        return;
    m_similarPhrasesWanted = show;
    GlobalSettings settings;
    if (settings.similarPhrasesVisible() != show)
        settings.setSimilarPhrasesVisible(show);
    // Similar phrases need no consent, only a source language, hence one condition less than for
    // machine translations. A project without any language passes, as there is nothing to complain
    // about yet.
    if (show && m_project && m_project->hasLanguages() && !m_project->hasPrimaryLanguage()) {
        m_helpZone->recheckSourceLanguage();
        show = false;
    }
    {
        const QScopedValueRollback<bool> own(m_settingPanelToggle, true);
        m_showSimilarPhrasesAction->setChecked(show);
    }
    m_similarPhrasesWidget->setVisible(show);
}

void MainWindow::showSourceCodeReferences(bool show)
{
    // If this changes the check mark, toggled fires and the function runs once more inside itself.
    // The nested call finds the mark already set, so it ends there, and the outer call then finds
    // the setting stored and does not write it again.
    m_showSourceReferencesAction->setChecked(show);
    m_xrefView->setVisible(show);
    GlobalSettings settings;
    if (settings.sourceCodeReferencesVisible() != show)
        settings.setSourceCodeReferencesVisible(show);
}

// Hands the kept wishes to the two functions again: a panel that was held back shows as soon as
// its condition is met, and one the user switched off stays off. The machine translation panel
// first updates its record of the consent.
void MainWindow::updateViewVisibilities()
{
    m_machineTranslationWidget->updateInfoAcceptedFlag();
    showMachineTranslations(m_machineTranslationsWanted);
    showSimilarPhrases(m_similarPhrasesWanted);
}

void MainWindow::showDictionaryInstaller()
{
    installMissingDictionaries(m_project);
    // The selected IDs stay the same, so the panels have to be told to take them up again;
    // otherwise new dictionaries would wait for the next change of selection.
    m_projectController->selectionModel()->refreshSelection();
}

// --- Commands ---

void MainWindow::addConcept(FolderNode* clickedFolder)
{
    if (m_projectUiActions->addConcept(clickedFolder))
        focusNextChild();
}

// The command goes to the widget that has the focus, provided it implements CopyPasteInterface.
// The cast gives null for any other widget and when nothing has the focus, and the command then
// does nothing. Copy and paste work the same way.
void MainWindow::cut()
{
    if (auto* target = dynamic_cast<CopyPasteInterface*>(QApplication::focusWidget()))
        target->cut();
}

void MainWindow::copy()
{
    if (auto* target = dynamic_cast<CopyPasteInterface*>(QApplication::focusWidget()))
        target->copy();
}

void MainWindow::paste()
{
    if (auto* target = dynamic_cast<CopyPasteInterface*>(QApplication::focusWidget()))
        target->paste();
}

void MainWindow::changeApprovedFlags()
{
    ChangeApprovedFlagsDialog::run(this, m_project, m_projectController->selectionModel().data());
}

void MainWindow::configureProject(const QString& highlightWidget)
{
    ProjectConfigurationDialog dialog(this, m_project);
    // Done before exec, which blocks until the dialog closes. An empty name opens the dialog
    // without pointing out a widget.
    if (!highlightWidget.isEmpty())
        highlightChildWidget(&dialog, highlightWidget);
    dialog.exec();
}

void MainWindow::filterConcepts()
{
    // A copy that the dialog edits in place; if it is cancelled, the sidebar keeps its filter.
    FilterOptions filter = m_conceptSidebar->currentFilter();
    const QString framework = m_project->frameworkProperty()->value();
    const bool gettext = framework == QLatin1String("gettext");
    const XrefState state = m_projectController->xrefDatabase()->state();
    // Stays 0 while the xref database is scanning or ready, and becomes 1 in its other states.
    // gettext is tested first, so such a project gets 2 even when the database is ready.
    int sourceUsageMode = 0;
    if (gettext)
        sourceUsageMode = 2;
    else if (state != XrefState::Scanning && state != XrefState::Ready)
        sourceUsageMode = 1;
    if (!ConceptFilterDialog::editFilter(this, filter, m_project->languageCodes(1),
                                         m_project->primaryLanguageProperty()->value(),
                                         m_project->embeddedSourceTexts(), sourceUsageMode, gettext))
        return;
    m_conceptSidebar->setFilter(filter, true);
    // Only a filter that filters something joins the remembered ones; clearing the filter through
    // the dialog adds no entry.
    if (!filter.isEmpty())
        GlobalSettings().addLastFilterExpression(filter.toVariant());
}

void MainWindow::importFile()
{
    const QList<ConceptNode*> imported = importTranslations(this, m_project);
    // Nothing was imported, for example because the dialog was cancelled: the current selection
    // stays.
    if (imported.isEmpty())
        return;
    // A list of ConceptNode pointers does not convert to a list of TreeNode pointers, so the nodes
    // are copied one by one. Selecting them shows the user what came in.
    QList<TreeNode*> nodes;
    for (ConceptNode* node : imported)
        nodes << node;
    m_projectController->selectionModel()->setSelection(nodes);
}

void MainWindow::exportFile()
{
    exportTranslations(this, m_project, m_projectController->selectionModel().data());
}

// Nothing to write here: the visibility of the panels is stored when it changes, not when the
// window closes.
void MainWindow::saveSettings(GSettings&)
{
}

void MainWindow::restoreSettings(GSettings&)
{
}

void MainWindow::aboutToClose()
{
    if (!m_project)
        return;
    // The settings and files are written by now (the close was confirmed,
    // the window state stored). What is left is letting go: on a large
    // project its tree and undo history are millions of objects, freed one
    // by one. A process that ends with this window never looks at them
    // again, so it keeps them; the system takes the memory back at once.
    // Built with a leak checker, everything is freed, so its report stays
    // clean.
#if !defined(__SANITIZE_ADDRESS__)
    const GApplication* app = application();
    if (app && app->quitsAfter(this)) {
        // The extra share keeps the reference count above zero, so the reset of m_project in the
        // destructor does not delete the project.
        new QSharedPointer<Project>(m_project); // never freed: see above
        // So are the records of the files' reads, as many again.
        m_projectController->keepFileReadsAtExit();
        // So does the ID panel: its views keep a row for every node, each
        // registered for the node's changes, and taking them down one by one
        // is most of what freeing the window costs. Taken out of the window
        // (the splitter's state is stored by now), it stays hidden; its views
        // would answer the style change of leaving by laying out every row.
        StyleChangeSwallower swallower;
        const QList<QAbstractItemView*> views = m_conceptSidebar->findChildren<QAbstractItemView*>();
        for (QAbstractItemView* view : views)
            view->installEventFilter(&swallower);
        // Without a parent the sidebar is no longer among the children of the central widget, so
        // the destructor's delete does not reach it.
        m_conceptSidebar->setParent(nullptr);
        // The swallower lives on the stack and ends with this block, while the views live on, so
        // they let go of it first.
        for (QAbstractItemView* view : views)
            view->removeEventFilter(&swallower);
        return;
    }
#endif
    // Otherwise the tree goes now, under the progress dialog, while the
    // window still stands: the destructor then frees its parts in its own
    // order, the project with them, and has little left to free.
    const ProjectWorkProgress progress(this, nullptr, ProjectWorkProgress::Kind::Close);
    // m_project itself stays set, because the destructor still needs it to leave the list of
    // languages.
    releaseTree();
}

void MainWindow::releaseTree()
{
    // Whatever points into the tree lets go first: the panels (the editor
    // pane's blocks at once), then the selection and the focus, which would
    // otherwise hear of every node as it goes. The controller, the copy-ID
    // shortcuts and the undo pair keep the emptied project.
    givePanelsProject(ProjectPtr());
    ItemSelectionModel* selection = m_projectController->selectionModel().data();
    // The selection and the focus are cleared separately; emptying the selection alone could leave
    // the focus on a node that is about to be freed.
    selection->applySelection({});
    selection->setFocus(nullptr, nullptr, 0, 0);
    m_project->releaseTree();
}
