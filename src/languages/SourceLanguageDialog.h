#pragma once

#include <QDialog>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class LanguageComboBox;
class LanguageSelectionWidget;
class Project;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
using ProjectPtr = QSharedPointer<Project>;

// Chooses the project's source language among its languages, or none. For a
// framework whose translation IDs may serve as source texts (gettext) it
// offers "use Translation ID as source text" with a language field of its
// own, proposed from the first translation file or the common source
// languages the project lacks. The dialog changes nothing: the caller hands
// sourceLanguage and isEmbeddedSource to the controller. Modal, GUI thread
// only.
class SourceLanguageDialog : public QDialog
{
    Q_OBJECT

public:
    SourceLanguageDialog(QWidget* parent, const ProjectPtr& project);
    ~SourceLanguageDialog() override;

    bool isEmbeddedSource() const;
    // Empty for no source language.
    QString sourceLanguage() const;

    // The request to pick a source language, shown in label while the project
    // has languages but none of them is the source; hidden otherwise. Styled
    // as an error where the framework requires a source language.
    static void updateDescription(QLabel* label, const ProjectPtr& project);

private slots:
    void updateOkButton();

private:
    void setupDescription();
    void setupEmbeddedSourcePanel();
    void selectCurrentSourceLanguage();
    QString proposedEmbeddedSourceLanguage() const;
    QString languageOfFirstTranslationFile() const;
    bool supportsEmbeddedSourceTexts() const;

    ProjectPtr m_project;
    QStringList m_languageCodes;

    QLabel* m_label;
    QLabel* m_description;
    LanguageSelectionWidget* m_languagesWidget;
    QFrame* m_embeddedSourcePanel;
    QRadioButton* m_embeddedSourceRadioButton;
    LanguageComboBox* m_sourceLanguageCombox;
    QLabel* m_warning;
    QPushButton* m_cancelButton;
    QPushButton* m_okButton;
};
