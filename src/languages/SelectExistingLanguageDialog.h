#pragma once

#include <QDialog>
#include <QSharedPointer>
#include <QString>

class LanguageSelectionWidget;
class Project;
class QDialogButtonBox;
class QLabel;
using ProjectPtr = QSharedPointer<Project>;

// Asks for one of the project's languages (the source language left out while
// its texts are embedded) for an operation the caller names through the title
// and the description. The first language starts chosen; a project without
// languages is accepted with an empty code, on which the caller does nothing.
// Keeps no project pointer. Modal, GUI thread only.
class SelectExistingLanguageDialog : public QDialog
{
    Q_OBJECT

public:
    SelectExistingLanguageDialog(QWidget* parent, const ProjectPtr& project);
    ~SelectExistingLanguageDialog() override;

    // Plain text: the window title and the heading.
    void setTitle(const QString& title);
    // Rich text ("<br>", "<b>").
    void setDescription(const QString& description);

    // The chosen code; empty when nothing is chosen.
    QString selectedLanguage() const;

private:
    QLabel* m_titleLabel;
    QLabel* m_descriptionLabel;
    LanguageSelectionWidget* m_languagesWidget;
    QDialogButtonBox* m_buttonBox;
};
