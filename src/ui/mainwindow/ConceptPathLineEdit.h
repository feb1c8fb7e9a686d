#pragma once

#include <QLineEdit>

class Project;
class TreeModelCompleter;
class TreeNode;

// A line edit for an ID path that completes it level by level from the
// project's tree: a chosen completion gets the next separator typed after it.
class ConceptPathLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    ConceptPathLineEdit(QWidget* parent, Project* project);
    ~ConceptPathLineEdit() override;

    void setRootNode(TreeNode* node);
    TreeModelCompleter* treeCompleter() const { return m_completer; }

public slots:
    void onCompleted(const QString& completed);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    TreeModelCompleter* m_completer;
    Project* const m_project;
};
