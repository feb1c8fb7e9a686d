#pragma once

#include <QDialog>
#include <QSharedPointer>

class CustomLanguage;
class Project;
class QListWidget;
class QPushButton;
using ProjectPtr = QSharedPointer<Project>;

// Lists the project's custom languages, "code (name)" in text order, with New,
// Edit and Remove. Each change is an undo step of its own on the project's
// stack and is in the project as soon as it is made; a custom language that a
// project language uses (the source language included) cannot be removed.
// Close, the only exit, rejects, so callers ignore the result. Owns no
// custom language: the list does. Modal, GUI thread only.
class CustomLanguagesDialog : public QDialog
{
    Q_OBJECT

public:
    CustomLanguagesDialog(QWidget* parent, const ProjectPtr& project);
    ~CustomLanguagesDialog() override;

private slots:
    void newLanguageClicked();
    void editLanguageClicked();
    void removeLanguageClicked();
    void updateList();
    void updateButtons();

private:
    bool isInUse(const CustomLanguage* language) const;

    ProjectPtr m_project;
    // The language of the selected row, or null; the list owns it.
    CustomLanguage* m_current = nullptr;

    QListWidget* m_listWidget;
    QPushButton* m_newButton;
    QPushButton* m_editButton;
    QPushButton* m_removeButton;
    QPushButton* m_closeButton;
};
