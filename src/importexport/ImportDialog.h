#pragma once

#include <QDialog>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <memory>

class ConceptNode;
class Importer;
class LanguageSelectionWidget;
class Project;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpacerItem;
class QWidget;

// The import command: choose a file, map its columns, import. The IDs the
// import found or created; empty when nothing was imported.
QList<ConceptNode*> importTranslations(QWidget* parent, const QSharedPointer<Project>& project);

// The one-time notice before a project is first saved under a name. Shown
// while "showInfoOnSave" holds; its dialog result, or 1 when not shown.
int showSaveInfoDialog(QWidget* parent, const QString& fileExtension);

// Shows what a sheet holds for the project and takes the user's choices of
// languages and metadata; the import itself runs after it was accepted.
// Lives for one run of the import command and owns its importer.
class ImportDialog : public QDialog
{
public:
    ImportDialog(QWidget* parent, const QSharedPointer<Project>& project);
    ~ImportDialog() override;

    // False (the error shown) when the file cannot be read or checked.
    bool readFile(const QString& fileName);
    void fillPreview();
    void updateUnknownIds();
    void setIdListToolTip(const QString& heading, const QStringList& ids, QLabel* number, QLabel* text);
    void fillMetadataChoices();
    void updateImportButton();
    QList<ConceptNode*> runImport(const QString& fileName);

    Importer* importer() const { return m_importer.get(); }

private:
    QSharedPointer<Project> m_project;
    std::unique_ptr<Importer> m_importer;

    QLabel* m_conceptCount = nullptr;
    QLabel* m_conceptCountText = nullptr;
    QLabel* m_unknownCount = nullptr;
    QLabel* m_unknownCountText = nullptr;
    QSpacerItem* m_unknownSpacer = nullptr;
    QCheckBox* m_importUnknownConcepts = nullptr;
    LanguageSelectionWidget* m_languages = nullptr;
    QComboBox* m_approvedComboBox = nullptr;
    QComboBox* m_commentsComboBox = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_importButton = nullptr;
};
