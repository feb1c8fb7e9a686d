#pragma once

#include <QDialog>
#include <QSharedPointer>
#include <QStringList>

#include <memory>

class Exporter;
class FileTypeFilter;
class ItemSelectionModel;
class LanguageSelectionWidget;
class Project;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QWidget;
class VerbaError;

// The export command: choose what to export and where, then write the file.
// Everything it reports is shown to the user.
void exportTranslations(QWidget* parent, const QSharedPointer<Project>& project,
                        ItemSelectionModel* selectionModel);

// The options of one export: sheet format, languages, metadata columns and
// whether only the selected IDs are written. Lives for one run of the export
// command and owns the exporter it creates. GUI thread only.
class ExportDialog : public QDialog
{
public:
    ExportDialog(QWidget* parent, const QSharedPointer<Project>& project);
    ~ExportDialog() override;

    void loadSettings(bool hasSelection);
    void findMetadata(bool& hasComments, bool& hasDescriptions) const;
    void initLanguages();
    void fileTypeFilter(FileTypeFilter& filter, QString& proposedPath) const;
    void createExporter();
    VerbaError runExport(const QString& path, const QStringList& languages, ItemSelectionModel* selectionModel);
    void saveSettings(const QString& path, const QStringList& languages);

    LanguageSelectionWidget* languages() const { return m_languages; }
    QPushButton* nextButton() const { return m_nextButton; }
    Exporter* exporter() const { return m_exporter.get(); }

private:
    QSharedPointer<Project> m_project;
    std::unique_ptr<Exporter> m_exporter;
    bool m_hasComments = false;
    bool m_hasDescriptions = false;

    QRadioButton* m_excelXlsxFormat = nullptr;
    QRadioButton* m_excelCsvFormat = nullptr;
    QRadioButton* m_googleCsvFormat = nullptr;
    LanguageSelectionWidget* m_languages = nullptr;
    QCheckBox* m_exportApprovedFlags = nullptr;
    QCheckBox* m_exportComments = nullptr;
    QCheckBox* m_exportSelected = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_nextButton = nullptr;
};
