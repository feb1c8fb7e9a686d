#pragma once

#include "model/Project.h"

#include <QWidget>

#include <functional>

class ConceptNode;
class ElidedLabel;
class QHBoxLayout;
class QLabel;

// The header line of an ID's block: the ID, its gettext context as a badge,
// its description, and the buttons "Edit parameters" and "Add comment".
// Texts come from files and show as plain text.
class EditConceptHeader : public QWidget
{
    Q_OBJECT

public:
    EditConceptHeader(QWidget* parent, const ProjectPtr& project);
    ~EditConceptHeader() override;

    void setConcept(ConceptNode* concept);
    void editParameters();
    void showContextMenu(const QPoint& position);

    QLabel* idLabel() const { return m_idLabel; }
    ElidedLabel* contextLabel() const { return m_contextLabel; }
    ElidedLabel* descriptionLabel() const { return m_descriptionLabel; }

signals:
    void editCommentClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lets a long ID wrap instead of widening the block.
    void updateIdWrapping(bool reset);
    void addButton(const QString& iconPath, const QString& toolTip, std::function<void()> onClick);

    QHBoxLayout* m_layout;
    QHBoxLayout* m_buttonLayout;
    QLabel* m_idLabel;
    ElidedLabel* m_contextLabel;
    ElidedLabel* m_descriptionLabel;
    ProjectPtr m_project;
    ConceptNode* m_concept = nullptr;
};
