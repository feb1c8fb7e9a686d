#pragma once

#include "model/Project.h"
#include "model/TranslationIterator.h"
// moc needs the complete node class behind the selection signals.
#include "model/TreeNode.h"
#include "property/Observer.h"
#include "ui/mainwindow/SearchTool.h"
#include "ui/mainwindow/TextEditTools.h"

#include <QList>
#include <QPointer>
#include <QStackedWidget>

class ConceptNode;
class EditConceptTranslationsWidget;
class ItemSelectionModel;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;
class QuickSearchWidget;
class ResizingTextEdit;
class TranslationEditorTitleBar;
class UsageHint;

// The pane that edits the selected IDs: one block per ID under a title bar
// of language toggles and the search bar, 40 blocks at first and 20 more at
// each scroll to the end; a usage hint when there is nothing to edit.
class TranslationEditor : public QStackedWidget, public Observer
{
    Q_OBJECT

public:
    static constexpr int InitialShownConcepts = 40;
    static constexpr int MoreShownConcepts = 20;

    TranslationEditor(QWidget* parent, ItemSelectionModel* selectionModel);
    ~TranslationEditor() override;

    // Null lets the project go: the pane holds nothing of it once this
    // returns (its blocks are deleted at once).
    void setProject(const ProjectPtr& project);
    void observableChanged(Observable* observable) override;

    void setVisibleLanguages(const QStringList& languages);
    // Opens the search bar with the selected part of the focused text.
    void find();
    // While the keyboard is in the search bar a hit is only shown selected,
    // so typing and Return stay in the bar; otherwise the hit's field takes
    // the keyboard. Without a search text both open the bar.
    void findNext();
    void findPrevious();
    TextEditTools* textEditTools() { return &m_textEditTools; }

    QList<EditConceptTranslationsWidget*> conceptWidgets() const { return m_conceptWidgets; }
    TranslationEditorTitleBar* titleBar() const { return m_titleBar; }
    QuickSearchWidget* quickSearch() const { return m_quickSearch; }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    UsageHint* usageHint() const { return m_usageHint; }
    QWidget* editorPage() const { return m_editorPage; }
    QVBoxLayout* contentLayout() const { return m_contentLayout; }
    int maxShownConcepts() const { return m_maxShownConcepts; }
    // A rebuild stops making blocks after this long (5 s by default), so a
    // huge selection never freezes the window; the shown limit falls to the
    // blocks made. Tests on slow machines raise it.
    void setRebuildBudget(qint64 milliseconds) { m_rebuildBudgetMs = milliseconds; }
    // The field that shows the last hit; null before the first hit and once
    // that field is gone.
    ResizingTextEdit* matchField() const;

signals:
    void configureLanguages();
    void addConcept();

public slots:
    void selectionChanged(const QList<TreeNode*>& oldSelection, const QList<TreeNode*>& newSelection);
    void showMore();
    void modelFocusChanged(ConceptNode* oldFocus, Translation* oldTranslation, ConceptNode* newFocus,
                           Translation* newTranslation);
    void widgetFocusChanged(ConceptNode* node, Translation* translation, int cursorPos, int anchorPos);
    void selectSearchMatch(const SearchMatch& match);
    void scrolled(int position);

private:
    // Brings the shown IDs and the search walk up to the selection's IDs as
    // the tree holds them now; true when they changed.
    bool followSelection();
    void search(bool backward);
    void searchMissed();
    // Selects every ID of the project and searches them from the first.
    void searchAll();
    void searchClosing(bool hadKeyboard);
    bool everyIdSelected() const;
    void updateConceptWidgets();
    void dropConceptWidgets();
    void updateUsageHints();

    ItemSelectionModel* const m_selectionModel;
    QList<QMetaObject::Connection> m_selectionConnections;
    ProjectPtr m_project;
    QList<ConceptNode*> m_concepts;
    TranslationEditorTitleBar* m_titleBar = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QWidget* m_editorPage = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_content = nullptr;
    UsageHint* m_usageHint = nullptr;
    QList<EditConceptTranslationsWidget*> m_conceptWidgets;
    QSpacerItem* m_spacer = nullptr;
    int m_maxShownConcepts = InitialShownConcepts;
    qint64 m_rebuildBudgetMs = 5000;
    TextEditTools m_textEditTools;
    QuickSearchWidget* m_quickSearch = nullptr;
    SearchTool m_searchTool;
    TranslationIterator m_iterator;
    QPointer<ResizingTextEdit> m_matchField;
};
