#pragma once

// The slots take these types in lists and by pointer, which the meta-object needs whole.
#include "model/ConceptNode.h"
#include "model/Translation.h"
#include "model/TreeNode.h"
#include "services/xref/XrefState.h"
#include "services/xref/Xreference.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class ItemSelectionModel;
class Project;
class ListViewWithUsageHint;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPoint;
class QStackedWidget;
class QToolButton;
class SourceCodeWidget;
class UsageHint;
class XrefDatabase;

// The places in the source code where one translation ID is used, one row per
// usage naming the file (relative to the source root) and the line. A hint
// stands in for the usages when there is nothing to show: no ID, no usage, no
// source root, no sources, or a scan that takes a while. The current row's
// file is shown with the usage highlighted; a double click or the context
// menu opens the usage in an external editor. As a panel it has a
// title bar; embedded (panel false) it shows its parts in styled frames.
// Reads everything from the reference index and changes nothing. GUI thread only.
class XrefView : public QWidget
{
    Q_OBJECT

public:
    XrefView(QWidget* parent, bool panel);
    ~XrefView() override;

    // Neither is owned; the database must outlive the view or be replaced.
    void setProject(const QSharedPointer<Project>& project, XrefDatabase* xrefDatabase);

    // Not owned; the panel shows the references of the selected or focused ID.
    void setSelectionModel(ItemSelectionModel* selectionModel);
    // The index state in short, for usage statistics.
    QString databaseStateText() const;
    QToolButton* hideButton() const { return m_hideButton; }

    // The ID last asked for; empty for none.
    QString shownId() const { return m_shownId; }
    // As the rows show them, in the index's order.
    QList<Xreference> currentReferences() const { return m_currentReferences; }
    QListWidget* fileList() const;
    UsageHint* usageHint() const { return m_usageHint; }
    SourceCodeWidget* sourceView() const { return m_sourceView; }
    // Whether the hint stands in for the usages.
    bool isShowingHint() const;

    // Null (or a node without a single ID) shows no references.
    void showReferencesForNode(TreeNode* node);
    // Rebuilds the rows only when the list differs, so the current row stays.
    void setReferences(const QList<Xreference>& references);

    // The index is into currentReferences; an invalid one does nothing. Tells the
    // user when no editor could be started.
    void openReferenceInEditor(int index);
    // The configured editor with its parameters ("%1" the file, "%2" the
    // line), or the desktop's choice when none is configured. True when a
    // program was started.
    static bool launchExternalEditor(const QString& filePath, int line);
    static void reportEditorUsage(const QString& editorPath);
    // The menu of the row under point (viewport coordinates of the list);
    // null beside the rows. The caller owns it.
    QMenu* createContextMenu(const QPoint& point);

signals:
    // The hint pages ask for the source-root settings; the argument names
    // the settings widget to highlight.
    void configureXrefViewClicked(const QString& highlightWidget);
    // The panel's hide button.
    void hideViewClicked();

public slots:
    // Empty: no references.
    void showReferences(const QString& id);
    void setXrefVisible(bool visible);
    void updateHint();
    void onSelectionChanged(const QList<TreeNode*>& oldSelection, const QList<TreeNode*>& newSelection);
    void onFocusChanged(ConceptNode* oldConcept, Translation* oldTranslation, ConceptNode* focusedConcept,
                        Translation* focusedTranslation);
    void onFileSelected(QListWidgetItem* current);
    void onDoubleClick(QListWidgetItem* item);
    void onCustomContextMenu(const QPoint& point);
    void onDatabaseStateChanged(XrefState state);

private:
    // The row's index into currentReferences, or -1 for none or an invalid one.
    int referenceIndex(const QListWidgetItem* item) const;
    void showHint(const QString& text, bool settingsButton);

    const bool m_panel;
    // Delays the scanning hint, so that short scans do not flicker.
    QTimer m_hintTimer;
    QSharedPointer<Project> m_project;
    XrefDatabase* m_xrefDatabase = nullptr;
    ItemSelectionModel* m_selectionModel = nullptr;
    QList<QMetaObject::Connection> m_selectionConnections;
    QToolButton* m_hideButton = nullptr;
    QString m_shownId;
    QList<Xreference> m_currentReferences;
    ListViewWithUsageHint* m_fileList;
    QStackedWidget* m_pages;
    SourceCodeWidget* m_sourceView;
    UsageHint* m_usageHint;
};
