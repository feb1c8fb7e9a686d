#pragma once

#include "app/GMainWindow.h"
#include "property/Observer.h"
// moc needs the complete node class behind the selection slot.
#include "model/TreeNode.h"

#include <QList>
#include <QSharedPointer>
#include <QVariantHash>

class ConceptSidebar;
class CopyConceptIdShortcuts;
class ErrorReporter;
class FolderNode;
class GLinkDispatcher;
class GToolBar;
class HelpZone;
class ItemSelectionModel;
class MachineTranslationWidget;
class Project;
class ProjectController;
class ProjectUiActions;
class ProjectWizard;
class QAction;
class QMenu;
class QSplitter;
class QStackedWidget;
class SimilarPhrasesWidget;
class StatusBar;
class TranslationEditor;
class XrefView;

// The document window of one project. It owns the project controller (and
// through it the project, the shared selection and the reference index) and
// builds every panel around them: the new-project page, the ID panel, the
// editor pane with the two suggestion panels and the help zone, and the
// source-references panel. It shows either the new-project page or the
// editor, gives each new project to every panel, and enables its commands
// from the project's state. GUI thread only.
class MainWindow : public GMainWindow, public Observer
{
    Q_OBJECT

public:
    Q_INVOKABLE MainWindow();
    ~MainWindow() override;

    QString exporterName() const override;
    // False when the project did not open; the reporter has shown why.
    bool openFile(const QString& path) override;
    bool openCancelled() const override;
    bool saveFile(const QString& path) override;
    bool isModified() const override;
    // Only a failed project file can be mended by another name: translation
    // files stay where their URLs point, and a file changed on disk or one
    // that did not reload is no matter of the project file's name.
    bool anotherNameCouldHelp() const override;
    bool documentWrittenDespiteFailure() const override;
    // Files changed on disk since the project read or wrote them are asked
    // about before anything is written; Cancel there cancels the save.
    bool saveCancelled() const override { return m_saveCancelled; }
    // The folder the project's translation files share: a project made from
    // dropped files is saved beside them.
    QString proposedSaveFolder() const override;

    void observableChanged(Observable* observable) override;

    // Asks whether an old project file may be upgraded; true for Save.
    static bool reportUpgrade(const QString& message);

    ProjectController* controller() const { return m_projectController; }
    QSharedPointer<Project> project() const { return m_project; }
    ProjectUiActions* projectUiActions() const { return m_projectUiActions; }
    ProjectWizard* projectWizard() const { return m_projectWizard; }
    QStackedWidget* centralStack() const { return m_centralStack; }
    QSplitter* mainSplitter() const { return m_mainSplitter; }
    QSplitter* suggestionsSplitter() const { return m_suggestionsSplitter; }
    ConceptSidebar* conceptSidebar() const { return m_conceptSidebar; }
    TranslationEditor* translationEditor() const { return m_translationEditor; }
    MachineTranslationWidget* machineTranslationWidget() const { return m_machineTranslationWidget; }
    SimilarPhrasesWidget* similarPhrasesWidget() const { return m_similarPhrasesWidget; }
    HelpZone* helpZone() const { return m_helpZone; }
    XrefView* xrefView() const { return m_xrefView; }
    StatusBar* statusBarWidget() const { return m_statusBarWidget; }
    GLinkDispatcher* linkDispatcher() const { return m_linkDispatcher; }
    GToolBar* toolBar() const { return m_toolBar; }
    QAction* undoAction() const { return m_undoAction; }
    QAction* redoAction() const { return m_redoAction; }
    QMenu* editMenu() const { return m_editMenu; }

public slots:
    void save() override;
    void saveAs() override;

    void addConcept(FolderNode* clickedFolder = nullptr);
    void changeApprovedFlags();
    void configureProject(const QString& highlightWidget = QString());
    void filterConcepts();
    void showMachineTranslations(bool show);
    void showSimilarPhrases(bool show);
    void showSourceCodeReferences(bool show);
    void showDictionaryInstaller();
    void cut();
    void copy();
    void paste();
    void wizardFinished(bool emptyProject);
    void itemSelectionChanged(const QList<TreeNode*>& oldSelection, const QList<TreeNode*>& newSelection);
    void detectChangesOnDisk();
    void setNewProject(const QSharedPointer<Project>& prj);
    void importFile();
    void exportFile();
    void updateViewVisibilities();

protected:
    // The window stores nothing beyond its base's state.
    void saveSettings(GSettings& settings) override;
    void restoreSettings(GSettings& settings) override;
    // Keeps the project of a window the process ends with; any other
    // window frees the project's tree here, under the progress dialog.
    void aboutToClose() override;

private:
    void installProject();
    // Null detaches every panel from the tree.
    void givePanelsProject(const QSharedPointer<Project>& project);
    void releaseTree();
    void updateActionStates();
    void createEditorArea(ItemSelectionModel* selectionModel);
    void createActions();
    void createEditActions();
    void createToolsActions();
    void createViewActions();
    void createMenus();
    void createToolBar();
    // The detected framework and extractor for the save event.
    QPair<QString, QString> detectFrameworkForMetrics() const;
    // The figures of the "vx save project" event.
    QVariantHash saveUsageProperties() const;
    bool canAddRemoveRenameConcepts() const;

    QAction* m_addConceptAction = nullptr;
    QAction* m_removeConceptsAction = nullptr;
    QAction* m_fillEmptyTranslationsAction = nullptr;
    QAction* m_removeUnusedConceptsAction = nullptr;
    QAction* m_changeApprovedFlagsAction = nullptr;
    QAction* m_cutAction = nullptr;
    QAction* m_copyAction = nullptr;
    QAction* m_pasteAction = nullptr;
    QAction* m_duplicateAction = nullptr;
    QAction* m_languagesAction = nullptr;
    QAction* m_sourceLanguageAction = nullptr;
    QAction* m_configurationAction = nullptr;
    QAction* m_findAction = nullptr;
    QAction* m_findNextAction = nullptr;
    QAction* m_setFilterAction = nullptr;
    QAction* m_filterByIdAction = nullptr;
    QAction* m_showUntranslatedAction = nullptr;
    QAction* m_showUnapprovedAction = nullptr;
    QAction* m_clearFilterAction = nullptr;
    QAction* m_listViewAction = nullptr;
    QAction* m_treeViewAction = nullptr;
    QAction* m_showMachineTranslationsAction = nullptr;
    QAction* m_showSimilarPhrasesAction = nullptr;
    QAction* m_statisticsAction = nullptr;
    QAction* m_showSourceReferencesAction = nullptr;
    QAction* m_preTranslateAction = nullptr;
    QAction* m_consistencyCheckAction = nullptr;
    QAction* m_addIdsFromSourceAction = nullptr;
    QAction* m_importAction = nullptr;
    QAction* m_exportAction = nullptr;
    QAction* m_editMenuAnchor = nullptr;
    // Owned; made from the project's undo stack with every project.
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_findMenu = nullptr;
    QMenu* m_toolsMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    // Owned; not a QObject.
    GToolBar* m_toolBar = nullptr;
    StatusBar* m_statusBarWidget = nullptr;
    QSplitter* m_mainSplitter = nullptr;
    QSplitter* m_suggestionsSplitter = nullptr;
    ConceptSidebar* m_conceptSidebar = nullptr;
    TranslationEditor* m_translationEditor = nullptr;
    MachineTranslationWidget* m_machineTranslationWidget = nullptr;
    SimilarPhrasesWidget* m_similarPhrasesWidget = nullptr;
    HelpZone* m_helpZone = nullptr;
    QSharedPointer<Project> m_project;
    // Owned, deleted first: it still reports while its project goes.
    ProjectController* m_projectController = nullptr;
    QStackedWidget* m_centralStack = nullptr;
    ProjectWizard* m_projectWizard = nullptr;
    // Owned; one set of Alt+n shortcuts per project.
    CopyConceptIdShortcuts* m_copyIdShortcuts = nullptr;
    GLinkDispatcher* m_linkDispatcher = nullptr;
    XrefView* m_xrefView = nullptr;
    ProjectUiActions* m_projectUiActions = nullptr;
    bool m_saveCancelled = false;
    // What the user asked of the two help panels; the actions show what the
    // project allows. Only these are stored, so a project that holds a panel
    // back does not take it from later windows.
    bool m_machineTranslationsWanted = true;
    bool m_similarPhrasesWanted = true;
    // Set while the window itself checks or unchecks a panel toggle: that
    // toggle is no choice of the user's.
    bool m_settingPanelToggle = false;
    // Owned; its dialog is parented to the window, so it goes before Qt
    // deletes the children.
    ErrorReporter* m_errorReporter = nullptr;
};
