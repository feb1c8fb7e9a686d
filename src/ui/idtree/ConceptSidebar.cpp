/*
 * Builds the translation-ID panel and routes filters and project changes between its controls and
 * two views over one selection model. Filters from the menu, the quick filter bar or a refresh end
 * in setFilter, which hands them to the list view. The view stack's current widget is the record
 * of which mode is on, so code that switches it calls updateTitleBar afterwards to bring the
 * controls in line. setProject gives the project to both views and then observes its format
 * property, which decides whether the tree and its toggle are offered.
 */
#include "ui/idtree/ConceptSidebar.h"

#include "model/FileFormat.h"
#include "model/Project.h"
#include "project/GlobalSettings.h"
#include "property/ChangeManager.h"
#include "property/PropertyDescription.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyEnum.h"
#include "property/PropertyStructDynamic.h"
#include "services/xref/XrefDatabase.h"
#include "ui/idtree/ConceptTreeView.h"
#include "ui/idtree/QuickFilterWidget.h"
#include "ui/mainwindow/ProjectUiActions.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/IconTools.h"
#include "widgets/Theme.h"
#include "widgets/UiHelpers.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Used both to find the property in the configuration and to recognise it again in
// observableChanged.
const QString s_formatField = QStringLiteral("format");

QPushButton* makeFlatButton(QWidget* parent, const QString& icon, const QString& toolTip)
{
    auto* button = new QPushButton(parent);
    button->setIcon(svgIcon(icon));
    button->setToolTip(toolTip);
    button->setFocusPolicy(Qt::NoFocus);
    setThemedStyleSheet(button, flatButtonStyleSheet);
    return button;
}

} // namespace

// The title bar comes first in the layout, so its buttons are connected to the panel's own slots
// before the views exist. Nothing may call those slots until the stack is filled.
ConceptSidebar::ConceptSidebar(QWidget* parent, ItemSelectionModel* itemSelectionModel, ProjectUiActions* actions,
                               XrefDatabase* xrefDatabase)
    : QWidget(parent)
    , m_actions(actions)
{
    // Minimum makes the width hint the lower bound, and a stretch of 0 leaves spare width to
    // neighbours that ask for it.
    QSizePolicy policy(QSizePolicy::Minimum, sizePolicy().verticalPolicy());
    policy.setHorizontalStretch(0);
    setSizePolicy(policy);
    setObjectName(QStringLiteral("TranslationIDs"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(createTitleBar());

    m_quickFilter = new QuickFilterWidget(this);
    layout->addWidget(m_quickFilter);
    connect(m_quickFilter, &QuickFilterWidget::filterChanged, this, &ConceptSidebar::setQuickFilter);

    m_treeView = new ConceptTreeView(this, itemSelectionModel, xrefDatabase, ConceptTreeView::TreeMode);
    connectView(m_treeView);
    m_listView = new ConceptTreeView(this, itemSelectionModel, xrefDatabase, ConceptTreeView::ListMode);
    connectView(m_listView);

    m_viewStack = new QStackedWidget(this);
    m_viewStack->addWidget(m_treeView);
    m_viewStack->addWidget(m_listView);
    layout->addWidget(m_viewStack);
    m_viewStack->setCurrentWidget(m_treeView);
    updateTitleBar();
    // Has to come after both views and the stack are built, because setFilter uses them without a
    // null check.
    clearFilter();

    if (xrefDatabase)
        connect(xrefDatabase, &XrefDatabase::stateChanged, this, &ConceptSidebar::xrefStateUpdated);
}

ConceptSidebar::~ConceptSidebar()
{
    // setProject registered this object with the format property; the registration must not
    // outlive the panel.
    ChangeManager::instance()->detachObserver(this);
    // Let go while whole: the views may answer the project's end.
    m_project.reset();
}

// Moves pass through the panel, which expands the tree afterwards; the other requests go straight
// to the actions. Without actions the move signal is still connected, but its slot then does
// nothing.
void ConceptSidebar::connectView(ConceptTreeView* view)
{
    connect(view, &ConceptTreeView::moveSelectedConcepts, this, &ConceptSidebar::moveSelectedConcepts);
    if (!m_actions)
        return;
    connect(view, &ConceptTreeView::filesDropped, m_actions, &ProjectUiActions::addDroppedFiles);
    connect(view, &ConceptTreeView::addConcept, m_actions, &ProjectUiActions::addConcept);
    connect(view, &ConceptTreeView::removeSelectedConcepts, m_actions, &ProjectUiActions::removeSelectedConcepts);
    connect(view, &ConceptTreeView::deleteUnusedConcepts, m_actions, &ProjectUiActions::deleteUnusedConcepts);
    connect(view, &ConceptTreeView::renameTreeNode, m_actions, &ProjectUiActions::renameTreeNode);
}

QWidget* ConceptSidebar::createTitleBar()
{
    // Fixed texts: the panel reads the same in every language.
    auto* title = new QLabel(QStringLiteral("Translation IDs"));
    setThemedStyleSheet(title, paddedLabelStyleSheet);
    QWidget* bar = wrapInHBox(this, title, nullptr, nullptr, 2, 1);
    bar->setObjectName(QStringLiteral("title"));
    setThemedStyleSheet(bar, titleBarStyleSheet);
    // wrapInHBox lays the bar out with a QBoxLayout running left to right.
    auto* row = static_cast<QBoxLayout*>(bar->layout());
    row->addSpacing(10);

    m_toggleViewButton = new QPushButton(bar);
    // Only a starting icon: updateTitleBar replaces it according to the view shown.
    m_toggleViewButton->setIcon(svgIcon(QStringLiteral(":fnw_icons/small/tree.svg")));
    m_toggleViewButton->setToolTip(QStringLiteral("Toggle list/tree view"));
    m_toggleViewButton->setFocusPolicy(Qt::NoFocus);
    setThemedStyleSheet(m_toggleViewButton, sidebarButtonsStyleSheet);
    connect(m_toggleViewButton, &QPushButton::clicked, this, &ConceptSidebar::toggleViewMode);
    row->addWidget(m_toggleViewButton);
    // The stretch pushes the filter controls that follow to the right edge.
    row->addStretch(100);

    m_filterActiveLabel = new QLabel(QStringLiteral("Filter active "), bar);
    row->addWidget(m_filterActiveLabel);
    m_refreshFilterButton = makeFlatButton(bar, QStringLiteral(":fnw_icons/small/refresh.svg"),
                                           QStringLiteral("Refresh filter"));
    connect(m_refreshFilterButton, &QPushButton::clicked, this, &ConceptSidebar::refreshFilter);
    row->addWidget(m_refreshFilterButton);
    m_removeFilterButton = makeFlatButton(bar, QStringLiteral(":fnw_icons/small/clear.svg"),
                                          QStringLiteral("Remove filter"));
    connect(m_removeFilterButton, &QPushButton::clicked, this, &ConceptSidebar::clearFilter);
    row->addWidget(m_removeFilterButton);
    m_filterMenuButton = makeFlatButton(bar, QStringLiteral(":fnw_icons/small/filter.svg"),
                                        QStringLiteral("Set filter"));
    connect(m_filterMenuButton, &QPushButton::clicked, this, &ConceptSidebar::filterButtonClicked);
    row->addWidget(m_filterMenuButton);
    row->addSpacing(1);
    return bar;
}

bool ConceptSidebar::isListShown() const
{
    return m_viewStack && m_viewStack->currentWidget() == m_listView;
}

// Derives the controls from the current state, so it can be called at any time after the title bar
// exists. The list keeps its filter while the tree is shown; the filter controls are merely hidden
// and return with the list.
void ConceptSidebar::updateTitleBar()
{
    const bool listShown = isListShown();
    const bool filtered = m_listView && !m_listView->filter().isEmpty();
    m_filterActiveLabel->setVisible(listShown && filtered);
    m_refreshFilterButton->setVisible(listShown && filtered);
    m_removeFilterButton->setVisible(listShown && filtered);
    if (m_quickFilter)
        m_quickFilter->setVisible(listShown && m_quickFilter->isActive());
    // The icon shows the view a click leads to, not the current one: with the list shown it is the
    // tree.
    m_toggleViewButton->setIcon(svgIcon(listShown ? QStringLiteral(":fnw_icons/small/tree.svg")
                                                  : QStringLiteral(":fnw_icons/small/list.svg")));
}

void ConceptSidebar::setFilter(const FilterOptions& filter, bool closeQuickFilter)
{
    // Closed before the new filter is set, so that a filterChanged sent while closing cannot
    // override the filter passed in.
    if (closeQuickFilter && m_quickFilter->isActive())
        m_quickFilter->deactivate();
    m_listView->setFilter(filter);
    // An empty filter leaves the view alone: clearing it in the list does not throw the user back
    // to the tree.
    if (!filter.isEmpty())
        m_viewStack->setCurrentWidget(m_listView);
    updateTitleBar();
}

FilterOptions ConceptSidebar::currentFilter() const
{
    return m_listView->filter();
}

void ConceptSidebar::showQuickFilterWidget()
{
    // A bar that is already open keeps its filter; otherwise the bar starts without an older
    // filter behind it.
    if (!m_quickFilter->isActive())
        clearFilter();
    m_quickFilter->activate();
    // Switched explicitly, as setFilter would not do so for a bar that is still empty.
    m_viewStack->setCurrentWidget(m_listView);
    updateTitleBar();
}

void ConceptSidebar::setUntranslatedFilter()
{
    FilterOptions filter;
    filter.translationState = 1;
    // Scope 11 asks for one matching language, where 10 asks for all. With de empty and fr filled,
    // one language counts and one is required, so the ID is shown.
    filter.translationScope = 11;
    setFilter(filter, true);
}

void ConceptSidebar::setUnapprovedFilter()
{
    FilterOptions filter;
    // State 1 looks for translations that are not approved, judged by the first one of each
    // language; one such language is enough.
    filter.approvalState = 1;
    filter.approvalScope = 11;
    setFilter(filter, true);
}

void ConceptSidebar::clearFilter()
{
    m_quickFilter->deactivate();
    setFilter(FilterOptions(), true);
}

void ConceptSidebar::showTreeView()
{
    m_viewStack->setCurrentWidget(m_treeView);
    updateTitleBar();
}

void ConceptSidebar::showTableView()
{
    m_viewStack->setCurrentWidget(m_listView);
    updateTitleBar();
}

// Goes to the tree view even while the list is shown.
void ConceptSidebar::duplicateSelectedItem()
{
    m_treeView->duplicateSelectedItem();
}

void ConceptSidebar::toggleViewMode()
{
    m_viewStack->setCurrentWidget(isListShown() ? static_cast<QWidget*>(m_treeView) : m_listView);
    updateTitleBar();
}

// Rows keep the verdict they got when the filter was set. An ID translated under the untranslated
// filter therefore stays listed until the same filter is set again here.
void ConceptSidebar::refreshFilter()
{
    setFilter(m_listView->filter(), true);
}

void ConceptSidebar::xrefStateUpdated(XrefState state)
{
    // A filter set during a scan that depends on references rejects every ID, so it is applied
    // again once the scan is over. Other filters are left alone.
    if (m_listView->isWaitingForXrefScan() && state != XrefState::Scanning)
        refreshFilter();
}

QMenu* ConceptSidebar::createFilterMenu()
{
    auto* menu = new QMenu;
    menu->addAction(QStringLiteral("Show only untranslated"), this, &ConceptSidebar::setUntranslatedFilter);
    menu->addAction(QStringLiteral("Show only unapproved"), this, &ConceptSidebar::setUnapprovedFilter);
    QAction* idFilter = menu->addAction(QStringLiteral("Set ID filter..."), this,
                                        &ConceptSidebar::showQuickFilterWidget);
    idFilter->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    // Triggers a signal: the panel does not open the dialog itself.
    QAction* custom = menu->addAction(QStringLiteral("Set custom filter..."), this,
                                      &ConceptSidebar::showFilterDialog);
    custom->setShortcut(QKeySequence(QStringLiteral("Shift+Ctrl+D")));
    const QVariantList stored = GlobalSettings().lastFilterExpressions();
    if (stored.isEmpty())
        return menu;
    menu->addSeparator();
    menu->addAction(tr("~~~ Previous filter expressions ~~~"))->setEnabled(false);
    for (const QVariant& entry : stored) {
        FilterOptions filter;
        // A stored entry that cannot be read back is left out of the menu.
        if (!filter.fromVariant(entry))
            continue;
        // The description holds the user's text: a single "&" would mark a
        // mnemonic.
        QString text = filter.description();
        // "R&D" becomes "R&&D", which the menu shows as "R&D".
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The filter is captured by value, since the loop variable is gone when the action runs.
        menu->addAction(text, this, [this, filter] { setFilter(filter, true); });
    }
    return menu;
}

void ConceptSidebar::filterButtonClicked()
{
    // exec blocks until the menu closes, so the menu outlives the action chosen from it.
    std::unique_ptr<QMenu> menu(createFilterMenu());
    menu->exec(QCursor::pos());
}

void ConceptSidebar::setQuickFilter(const FilterOptions& filter)
{
    // The bar is the sender here and must stay open while the user types.
    setFilter(filter, false);
}

void ConceptSidebar::moveSelectedConcepts(bool copy)
{
    if (m_actions && m_actions->moveSelectedConcepts(copy))
        m_treeView->expandSelectedItems(false);
}

void ConceptSidebar::setProject(const QSharedPointer<Project>& project)
{
    // Set before observableChanged runs below, which reads the file format from it.
    m_project = project;
    m_listView->projectChanged(project);
    m_treeView->projectChanged(project);
    if (!project)
        return;
    PropertyStructDynamic* configuration = project->configuration();
    if (!configuration || !configuration->names().contains(s_formatField))
        return;
    // Drops the previous project's format property, so only the current one reports here.
    ChangeManager::instance()->detachObserver(this);
    Property* format = configuration->property(s_formatField);
    format->addObserver(this);
    // Called directly to match the view to the present format without waiting for a change.
    observableChanged(format);
}

void ConceptSidebar::observableChanged(Observable* observable)
{
    auto* format = dynamic_cast<PropertyEnum*>(observable);
    if (!format || !format->description() || format->description()->name() != s_formatField || !m_project)
        return;
    const FileFormat* fileFormat = m_project->fileFormat();
    // No file format counts as flat.
    const bool nested = fileFormat && fileFormat->nestedKeys();
    // The toggle's own visibility records the last decision. A change from one nested format to
    // another returns here and keeps the view the user chose. isVisibleTo also answers correctly
    // while the panel itself is hidden.
    if (m_toggleViewButton->isVisibleTo(this) == nested)
        return;
    m_viewStack->setCurrentWidget(nested ? static_cast<QWidget*>(m_treeView) : m_listView);
    updateTitleBar();
    m_toggleViewButton->setVisible(nested);
}
