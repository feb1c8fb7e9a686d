#pragma once

#include <QCompleter>

#include <memory>

class CompleterSpec;
class Project;
class PropertyTreeViewModel;
class TreeNode;

// Completes ID paths segment by segment below a node of the project's tree,
// offering folders only. Typed text is cut at the framework's own
// delimiters, one model level per segment. The project must outlive the
// completer. GUI thread only.
class TreeModelCompleter : public QCompleter
{
    Q_OBJECT

public:
    TreeModelCompleter(QObject* parent, Project* project);
    ~TreeModelCompleter() override;

    void setRootNode(TreeNode* node);

    QString pathFromIndex(const QModelIndex& index) const override;
    QStringList splitPath(const QString& path) const override;

private:
    // The completion rules outlive the model that reads them.
    std::unique_ptr<CompleterSpec> m_spec;
    std::unique_ptr<PropertyTreeViewModel> m_model;
    Project* const m_project;
};
