#pragma once

#include <QDialog>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <memory>

class CustomListWidget;
class Project;
class ProjectController;
class QComboBox;
class QLabel;
class QListWidgetItem;
class QPushButton;
class TreeNode;
class XrefView;

// Lists the IDs the source code uses that the project lacks, shows where the
// selected one is used, and adds IDs to a package or puts them on the
// project's ignore list. exec gives 1 for "Close", 0 for Escape and 2 when
// the references view asks for the source-code settings. Its undo macros nest
// in the caller's, so one run is one undo step. The controller must outlive
// the dialog. GUI thread only.
class ExtractIDsFromSourceDialog : public QDialog
{
    Q_OBJECT

public:
    ExtractIDsFromSourceDialog(QWidget* parent, ProjectController* controller);
    // Reports the use when IDs were added.
    ~ExtractIDsFromSourceDialog() override;

    // Every ID the dialog created, in creation order.
    QList<TreeNode*> addedNodes() const { return m_addedNodes; }

    struct Form;
    const Form& form() const { return *m_form; }

private slots:
    void fillIdList();
    void validateIds();
    void updateSelectionState();
    void updateAllButtons();
    void updateResetIgnoresLabel();
    void addSelectedIds();
    void addAllIds();
    void ignoreSelectedIds();
    void ignoreAllIds();
    void resetIgnoreList();

private:
    QStringList treePathForItem(const QListWidgetItem* item) const;
    QString checkMessage(const QListWidgetItem* item) const;
    void addIds(const QList<QListWidgetItem*>& items);
    void ignoreIds(const QList<QListWidgetItem*>& items);
    QListWidgetItem* itemAfterSelection() const;
    QList<QListWidgetItem*> allItems() const;
    QStringList selectedIds() const;
    void selectIds(const QStringList& ids);
    void selectItem(QListWidgetItem* item);

    ProjectController* const m_controller;
    const QSharedPointer<Project> m_project;
    QList<TreeNode*> m_addedNodes;
    std::unique_ptr<Form> m_form;
    CustomListWidget* m_list = nullptr;
    QString m_resetLinkTemplate;
};

// The widgets of the dialog under their form names.
struct ExtractIDsFromSourceDialog::Form
{
    CustomListWidget* conceptsListWidget = nullptr;
    XrefView* xrefView = nullptr;
    QLabel* errorLabel = nullptr;
    QPushButton* addIdsButton = nullptr;
    QPushButton* addAllIdsButton = nullptr;
    QLabel* packageLabel = nullptr;
    QComboBox* packageComboBox = nullptr;
    QPushButton* ignoreIdsButton = nullptr;
    QPushButton* ignoreAllIdsButton = nullptr;
    QLabel* resetIgnoresLabel = nullptr;
    QPushButton* closeButton = nullptr;
};
