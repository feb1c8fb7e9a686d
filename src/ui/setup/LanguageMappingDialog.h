#pragma once

#include "project/TranslationFileCandidates.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class LanguageComboBox;
class Project;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

// Asks which language each offered translation file holds and which package
// receives them. One row per candidate (at most 19), preset to its guessed
// language; a language taken by an earlier row starts at "- ignore -". The
// dialog changes nothing in the project: the caller reads the result after
// run. GUI thread only.
class LanguageMappingDialog : public QDialog
{
    Q_OBJECT

public:
    LanguageMappingDialog(QWidget* parent, const QSharedPointer<Project>& project);
    ~LanguageMappingDialog() override;

    // Fills and runs the dialog once; packageName is the proposed package,
    // empty to let the dialog propose one.
    void run(const TranslationFileCandidates& candidates, const QString& packageName);

    // After acceptance the candidates that got a language and, in parallel,
    // their codes; both empty after a cancel.
    QList<TranslationFileCandidate> selectedFiles() const { return m_selectedFiles; }
    QStringList selectedLanguages() const { return m_selectedLanguages; }
    // The package field as typed; after a cancel the name given to run.
    QString packageName() const { return m_packageName; }

    QComboBox* packageCombobox() const { return m_packageCombobox; }
    QList<LanguageComboBox*> languageBoxes() const { return m_languageBoxes; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QLabel* importLabel() const { return m_importLabel; }
    QLabel* customLanguagesLabel() const { return m_customLanguagesLabel; }
    QLabel* errorLabel() const { return m_errorLabel; }
    QLabel* skippedFilesLabel() const { return m_skippedFilesLabel; }
    QLabel* filesAlreadyInProjectLabel() const { return m_filesAlreadyInProjectLabel; }

public slots:
    bool validate();
    void okClicked();
    // The rows follow the project's custom languages by themselves.
    void showCustomLanguagesDialog();

private:
    void populate();
    void addFileRow(const TranslationFileCandidate& candidate);
    void selectDefaultPackage(const QStringList& languages);
    void updateMessages(const QString& message);
    void collectResult();

    const QSharedPointer<Project> m_project;
    QString m_itemWord;
    QHash<QString, LanguageComboBox*> m_comboByPath;
    QList<LanguageComboBox*> m_languageBoxes;
    QString m_packageName;
    QList<TranslationFileCandidate> m_candidates;
    QStringList m_filesInProjectDisplay;
    QList<TranslationFileCandidate> m_selectedFiles;
    QStringList m_selectedLanguages;

    QWidget* m_packageWidgets;
    QComboBox* m_packageCombobox;
    QLabel* m_importLabel;
    QWidget* m_languageSelector;
    QLabel* m_customLanguagesLabel;
    QLabel* m_skippedFilesLabel;
    QLabel* m_filesAlreadyInProjectLabel;
    QLabel* m_errorLabel;
    QPushButton* m_cancelButton;
    QPushButton* m_okButton;
};
