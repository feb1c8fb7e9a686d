#pragma once

#include "property/Observer.h"
#include "services/xref/XrefState.h"
#include "ui/idtree/FilterOptions.h"

#include <QSharedPointer>
#include <QWidget>

class ConceptTreeView;
class ItemSelectionModel;
class Project;
class ProjectUiActions;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QuickFilterWidget;
class XrefDatabase;

// The translation-ID panel: a title bar with the view toggle and the filter
// controls, the quick filter bar, and the tree and the flat list of IDs.
// Filters reach the list only; a filter that is not empty switches to it.
// Flat file formats show the list without toggle. The selection model, the
// actions and the reference index are not owned and outlive the panel.
// GUI thread only.
class ConceptSidebar : public QWidget, public Observer
{
    Q_OBJECT

public:
    ConceptSidebar(QWidget* parent, ItemSelectionModel* itemSelectionModel, ProjectUiActions* actions,
                   XrefDatabase* xrefDatabase);
    ~ConceptSidebar() override;

    void setProject(const QSharedPointer<Project>& project);
    // With closeQuickFilter an open quick filter bar is closed first.
    void setFilter(const FilterOptions& filter, bool closeQuickFilter);
    // The list view's filter.
    FilterOptions currentFilter() const;

    void observableChanged(Observable* observable) override;

    ConceptTreeView* treeView() const { return m_treeView; }
    ConceptTreeView* listView() const { return m_listView; }
    QuickFilterWidget* quickFilter() const { return m_quickFilter; }
    QLabel* filterActiveLabel() const { return m_filterActiveLabel; }
    QPushButton* toggleViewButton() const { return m_toggleViewButton; }
    QPushButton* refreshFilterButton() const { return m_refreshFilterButton; }
    QPushButton* removeFilterButton() const { return m_removeFilterButton; }
    QPushButton* filterMenuButton() const { return m_filterMenuButton; }
    QStackedWidget* viewStack() const { return m_viewStack; }
    bool isListShown() const;
    // The filter menu as filterButtonClicked runs it; the caller owns it.
    QMenu* createFilterMenu();

signals:
    void showFilterDialog();

public slots:
    void showQuickFilterWidget();
    void setUntranslatedFilter();
    void setUnapprovedFilter();
    void clearFilter();
    void showTreeView();
    void showTableView();
    void duplicateSelectedItem();
    void toggleViewMode();
    void refreshFilter();
    void xrefStateUpdated(XrefState state);
    void filterButtonClicked();
    void setQuickFilter(const FilterOptions& filter);
    void moveSelectedConcepts(bool copy);

private:
    QWidget* createTitleBar();
    void updateTitleBar();
    void connectView(ConceptTreeView* view);

    QStackedWidget* m_viewStack = nullptr;
    ConceptTreeView* m_treeView = nullptr;
    ConceptTreeView* m_listView = nullptr;
    QuickFilterWidget* m_quickFilter = nullptr;
    QSharedPointer<Project> m_project;
    ProjectUiActions* const m_actions;
    QLabel* m_filterActiveLabel = nullptr;
    QPushButton* m_toggleViewButton = nullptr;
    QPushButton* m_refreshFilterButton = nullptr;
    QPushButton* m_removeFilterButton = nullptr;
    QPushButton* m_filterMenuButton = nullptr;
};
