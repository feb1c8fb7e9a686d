#pragma once

#include <QDialog>
#include <QList>
#include <QSharedPointer>

#include <memory>

class GSimpleFilePathEdit;
class Project;
class PropertyStructEdit;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QString;
class QVBoxLayout;
class TranslationService;

// The settings of the open project: the framework's file-format options, the
// custom language codes, the editor options and the machine-translation
// preferences. exec runs the dialog inside one undo step "change settings":
// OK stores what changed (no step when nothing did), Cancel or a failed tree
// build takes everything back, the custom languages dialog's edits included.
// The source code editor and its parameters are application settings, written
// at every OK outside the undo history.
//
// Holds the project (shared) and owns its translation service, which only
// asks for the account's context limit; an answer arriving after the dialog
// is gone is dropped with the service. GUI thread only.
class ProjectConfigurationDialog : public QDialog
{
    Q_OBJECT

public:
    ProjectConfigurationDialog(QWidget* parent, const QSharedPointer<Project>& project);
    ~ProjectConfigurationDialog() override;

    // 1 when the settings were stored and no tree conversion failed, else 0.
    int exec() override;

    GSimpleFilePathEdit* sourceRoot() const { return m_sourceRoot; }
    GSimpleFilePathEdit* sourceCodeEditor() const { return m_sourceCodeEditor; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    // The copy-template rows, in row order.
    const QList<QLineEdit*>& copyTemplateEdits() const { return m_copyTemplateEdits; }
    // Null when the framework declares no configuration entries.
    PropertyStructEdit* fileFormatEditor() const { return m_fileFormatEditor.get(); }

private:
    void buildForm();
    void loadSettings();
    void storeSettings();
    void fillFormalityChoices();
    void updateCustomLanguagesLabel();
    void updateContextLength();
    void configureCustomLanguages();

    std::unique_ptr<PropertyStructEdit> m_fileFormatEditor;
    QList<QLineEdit*> m_copyTemplateEdits;
    const QSharedPointer<Project> m_project;
    std::unique_ptr<TranslationService> m_translationService;
    int m_maxContextLength = -1;

    QVBoxLayout* m_fileFormatLayout = nullptr;
    QLabel* m_configLabel = nullptr;
    QLabel* m_customLanguagesLabel = nullptr;
    QLabel* m_customLanguagesLink = nullptr;
    QFormLayout* m_editorFormLayout = nullptr;
    QLabel* m_saveEmptyTranslationsLabel = nullptr;
    QCheckBox* m_saveEmptyTranslations = nullptr;
    QLabel* m_translationOrderLabel = nullptr;
    QComboBox* m_translationOrder = nullptr;
    QLabel* m_copyTemplateLabel = nullptr;
    QLineEdit* m_copyTemplate = nullptr;
    QLabel* m_sourceRootLabel = nullptr;
    GSimpleFilePathEdit* m_sourceRoot = nullptr;
    GSimpleFilePathEdit* m_sourceCodeEditor = nullptr;
    QLineEdit* m_sourceCodeEditorParameters = nullptr;
    QComboBox* m_formalityCombobox = nullptr;
    QPlainTextEdit* m_contextEdit = nullptr;
    QLabel* m_contextLengthLabel = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_okButton = nullptr;
};
