/*
 * Runs the export command from the options form to the written file. exportTranslations drives it:
 * it fills the dialog from the stored settings and the project, shows it, asks for a file name,
 * creates the exporter for the chosen format, runs it and stores the options once the export has
 * succeeded. The dialog object outlives its window, so the later steps read the choices straight
 * from its widgets. The order matters: loadSettings finds out which metadata the project has,
 * which runExport uses, and createExporter has to come before runExport, which works on the
 * exporter it made.
 */
#include "importexport/ExportDialog.h"

#include "core/Metrics.h"
#include "importexport/ExporterCSV.h"
#include "importexport/ExporterExcel.h"
#include "importexport/SheetDialogButtons.h"
#include "languages/LanguageSelectionWidget.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/Project.h"
#include "model/VerbaError.h"
#include "project/GlobalSettings.h"
#include "project/ItemSelectionModel.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/FileTypeFilter.h"
#include "widgets/GFileDialog.h"
#include "widgets/GMessageBox.h"
#include "widgets/Theme.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Names the translation context itself: ExportDialog is declared without Q_OBJECT, so an inherited
// tr() would look the texts up under QDialog.
QString trDialog(const char* text)
{
    return QCoreApplication::translate("ExportDialog", text);
}

// A caption over its content, as each group of the form shows it.
QVBoxLayout* addGroup(QVBoxLayout* parent, const char* layoutName, const char* labelName, const QString& caption,
                      QWidget* owner)
{
    auto* group = new QVBoxLayout;
    group->setObjectName(QString::fromLatin1(layoutName));
    group->setSpacing(6);
    auto* label = new QLabel(caption, owner);
    label->setObjectName(QString::fromLatin1(labelName));
    group->addWidget(label);
    // Hands the group to the parent layout, which owns it from here on. The caller adds the
    // content to the returned layout, below the caption.
    parent->addLayout(group);
    return group;
}

QFrame* addPanel(QVBoxLayout* group, const char* name, const char* layoutName, QWidget* owner)
{
    auto* frame = new QFrame(owner);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Created with the frame as its parent, so it is installed as the frame's layout and callers
    // reach it through frame->layout().
    auto* layout = new QVBoxLayout(frame);
    layout->setObjectName(QString::fromLatin1(layoutName));
    layout->setSpacing(6);
    setThemedStyleSheet(frame, groupPanelStyleSheet);
    group->addWidget(frame);
    return frame;
}

} // namespace

// Builds the widgets and stores the project without reading it. Stored options and languages come
// in through loadSettings and initLanguages, which have to run before the dialog is shown.
ExportDialog::ExportDialog(QWidget* parent, const QSharedPointer<Project>& project)
    : QDialog(parent, Qt::Sheet)
    , m_project(project)
{
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(trDialog("Export translations"));
    resize(371, 456);
    auto* top = new QVBoxLayout(this);
    top->setObjectName(QStringLiteral("verticalLayout_2"));
    QMargins margins = top->contentsMargins();
    margins.setBottom(6);
    top->setContentsMargins(margins);
    auto* inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("verticalLayout"));
    inner->setSpacing(15);
    top->addLayout(inner);

    auto* heading = new QLabel(trDialog("<h2>Export translations</h2>"), this);
    heading->setObjectName(QStringLiteral("label"));
    inner->addWidget(heading);

    QVBoxLayout* formatGroup = addGroup(inner, "formatLayout", "label_2", trDialog("Format:"), this);
    QFrame* formatFrame = addPanel(formatGroup, "formatGroupBox", "verticalLayout_3", this);
    // The three format buttons share formatFrame as their parent, which makes them exclusive:
    // checking one unchecks the others. Code that reads the format can therefore test two and take
    // the third for granted.
    m_excelXlsxFormat = new QRadioButton(trDialog("Excel xlsx file"), formatFrame);
    m_excelXlsxFormat->setObjectName(QStringLiteral("excelXlsxFormat"));
    m_excelXlsxFormat->setChecked(true);
    m_excelCsvFormat = new QRadioButton(trDialog("CSV file (Numbers, LibreOffice)"), formatFrame);
    m_excelCsvFormat->setObjectName(QStringLiteral("excelCsvFormat"));
    m_excelCsvFormat->setToolTip(trDialog("<html><head/><body><p>CSV, semicolon-separated, UTF-8</p></body></html>"));
    m_googleCsvFormat = new QRadioButton(trDialog("CSV file (Google Docs)"), formatFrame);
    m_googleCsvFormat->setObjectName(QStringLiteral("googleCsvFormat"));
    m_googleCsvFormat->setToolTip(trDialog("CSV, comma-separated, UTF-8, single-quote fix"));
    formatFrame->layout()->addWidget(m_excelXlsxFormat);
    formatFrame->layout()->addWidget(m_excelCsvFormat);
    formatFrame->layout()->addWidget(m_googleCsvFormat);

    QVBoxLayout* languagesGroup = addGroup(inner, "languagesLayout", "mLanguagesLabel", trDialog("Languages:"), this);
    m_languages = new LanguageSelectionWidget(this);
    m_languages->setObjectName(QStringLiteral("mLanguages"));
    m_languages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    languagesGroup->addWidget(m_languages);

    QVBoxLayout* metadataGroup = addGroup(inner, "metadataLayout", "label_3", trDialog("Include metadata:"), this);
    QFrame* metadataFrame = addPanel(metadataGroup, "metadataGroupBox", "verticalLayout_4", this);
    m_exportApprovedFlags = new QCheckBox(trDialog("\"Approved\" flags"), metadataFrame);
    m_exportApprovedFlags->setObjectName(QStringLiteral("exportApprovedFlags"));
    m_exportComments = new QCheckBox(trDialog("Comments"), metadataFrame);
    m_exportComments->setObjectName(QStringLiteral("exportComments"));
    metadataFrame->layout()->addWidget(m_exportApprovedFlags);
    metadataFrame->layout()->addWidget(m_exportComments);

    m_exportSelected = new QCheckBox(trDialog("export selected translation ids only"), this);
    m_exportSelected->setObjectName(QStringLiteral("exportSelected"));
    top->addWidget(m_exportSelected);
    top->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Gives the stretch to the spacer just added, the last item at this point, so spare height
    // gathers above the buttons. The line has to stay directly behind addItem, or the index means
    // another item.
    top->setStretch(top->count() - 1, 100);

    const SheetDialogButtons buttons = addSheetDialogButtons(this, top, trDialog("Cancel"), trDialog("Next..."), "nextButton");
    m_cancelButton = buttons.cancel;
    m_nextButton = buttons.accept;

    // Every call places its second widget behind its first, so the calls follow the order of the
    // chain: Cancel, Next, the two CSV formats, languages, selected IDs.
    setTabOrder(m_cancelButton, m_nextButton);
    setTabOrder(m_nextButton, m_excelCsvFormat);
    setTabOrder(m_excelCsvFormat, m_googleCsvFormat);
    setTabOrder(m_googleCsvFormat, m_languages);
    setTabOrder(m_languages, m_exportSelected);
    m_cancelButton->setFocus(Qt::OtherFocusReason);
}

// Defaulted here because the header only forward-declares Exporter, and deleting it through the
// unique_ptr needs the complete type.
ExportDialog::~ExportDialog() = default;

void ExportDialog::loadSettings(bool hasSelection)
{
    GlobalSettings settings;
    m_exportSelected->setVisible(hasSelection);
    // Without a selection the box is both hidden and unchecked, whatever was stored. A hidden box
    // left checked would still steer runExport.
    m_exportSelected->setChecked(hasSelection && settings.lastExportSelectedOnly());
    // Fills the two members before they are used: m_hasComments in the next line,
    // m_hasDescriptions later in runExport.
    findMetadata(m_hasComments, m_hasDescriptions);
    // Stays unchecked when no concept has a comment, even if the setting is on, but the user can
    // still check it.
    m_exportComments->setChecked(m_hasComments && settings.exportComments());
    m_exportApprovedFlags->setChecked(settings.exportApprovedFlags());
    // Case-sensitive: any other stored text leaves the workbook checked.
    const QString format = settings.lastExportFormat();
    // These are the names createExporter stores, and "excel" stands for the semicolon-separated
    // CSV file, not for the workbook, which is stored as "xlsx" and handled by the last branch.
    if (format == QLatin1String("excel"))
        m_excelCsvFormat->setChecked(true);
    else if (format == QLatin1String("google"))
        m_googleCsvFormat->setChecked(true);
    else
        m_excelXlsxFormat->setChecked(true);
}

void ExportDialog::findMetadata(bool& hasComments, bool& hasDescriptions) const
{
    hasComments = false;
    hasDescriptions = false;
    for (const ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(m_project->folderNode())) {
        // A flag stays true once set, and the walk ends as soon as both are. A project that lacks
        // either kind of text is walked to the end.
        hasComments = hasComments || !concept->comment().isEmpty();
        hasDescriptions = hasDescriptions || !concept->description().isEmpty();
        if (hasComments && hasDescriptions)
            return;
    }
}

void ExportDialog::initLanguages()
{
    const QStringList codes = m_project->languageCodes(1);
    // Kept per project, unlike the other options, which are read without naming one.
    const QStringList stored = GlobalSettings().lastExportLanguages(m_project.data());
    // Connected before the picker is filled, so the first state follows the
    // initial selection.
    QPushButton* next = m_nextButton;
    // Next is enabled only while at least one language is selected, so an accepted dialog has
    // something to export.
    connect(m_languages, &LanguageSelectionWidget::languagesChanged,
            [next](const QStringList& languages) { next->setEnabled(!languages.isEmpty()); });
    // The project's languages are put on offer first, then the ones used last time are selected
    // among them.
    m_languages->setLanguages(codes, true, true);
    m_languages->setSelectedLanguages(stored);
}

void ExportDialog::fileTypeFilter(FileTypeFilter& filter, QString& proposedPath) const
{
    if (m_excelXlsxFormat->isChecked())
        filter = FileTypeFilter(QStringLiteral(".xlsx"), QStringLiteral("Excel Workbook"));
    else
        filter = FileTypeFilter(QStringLiteral(".csv"), QStringLiteral("Comma separated values"));
    // A filter is set in both branches above and has one extension, so first() has an element to
    // return.
    const QString extension = filter.extensions().first();
    proposedPath = GlobalSettings().lastImportExportPath();
    if (!proposedPath.endsWith(extension)) {
        // Only the file name's last suffix goes: a dot in a folder name
        // ("/home/a.b/translations") is not one.
        const qsizetype nameStart = proposedPath.lastIndexOf(QLatin1Char('/')) + 1;
        const qsizetype dot = proposedPath.lastIndexOf(QLatin1Char('.'));
        // "/tmp/out.csv" has its name at 5 and the dot at 8, so it is cut and becomes
        // "/tmp/out.xlsx". In "/home/a.b/translations" the dot at 7 lies before the name at 10 and
        // stays. A name that starts with its only dot is kept whole, and without any dot the -1
        // fails the test too.
        if (dot > nameStart)
            proposedPath.truncate(dot);
        proposedPath += extension;
    }
}

void ExportDialog::createExporter()
{
    QString format;
    if (m_excelXlsxFormat->isChecked()) {
        m_exporter = std::make_unique<ExporterExcel>();
        format = QStringLiteral("xlsx");
    } else {
        // Held by its own type first, because the two setters below are called on ExporterCSV; the
        // move then hands it to the general pointer. The semicolon variant leaves the exporter as
        // constructed.
        auto exporter = std::make_unique<ExporterCSV>();
        format = QStringLiteral("excel");
        if (m_googleCsvFormat->isChecked()) {
            exporter->setSemicolonSeparator(false);
            exporter->setSingleQuoteFix(true);
            format = QStringLiteral("google");
        }
        m_exporter = std::move(exporter);
    }
    Metrics::trackEvent(QStringLiteral("vx export"), {{QStringLiteral("format"), format}});
    // Stored before the export runs, so the format is remembered even if writing fails, unlike the
    // options in saveSettings. A new format name needs its own branch in loadSettings, or the
    // workbook is checked next time.
    GlobalSettings().setLastExportFormat(format);
}

VerbaError ExportDialog::runExport(const QString& path, const QStringList& languages,
                                   ItemSelectionModel* selectionModel)
{
    m_exporter->setProject(m_project);
    // Descriptions are not offered as a choice: they are switched on as soon as one concept in the
    // project has one, even if only other concepts are exported.
    m_exporter->setWithDescription(m_hasDescriptions);
    m_exporter->setWithComments(m_exportComments->isChecked());
    m_exporter->setWithApprovedFlags(m_exportApprovedFlags->isChecked());
    // Without a selection model the whole project is exported, even if the box is checked.
    if (m_exportSelected->isChecked() && selectionModel)
        m_exporter->setConcepts(selectionModel->selectedConcepts());
    else
        m_exporter->setConcepts(CollectNodesVisitor::collectConceptNodes(m_project->folderNode()));
    return m_exporter->exportFile(languages, path);
}

// The format is not among these values, as createExporter has already stored it.
void ExportDialog::saveSettings(const QString& path, const QStringList& languages)
{
    GlobalSettings settings;
    settings.setLastImportExportPath(path);
    settings.setLastExportLanguages(languages);
    settings.setLastExportSelectedOnly(m_exportSelected->isChecked());
    settings.setExportApprovedFlags(m_exportApprovedFlags->isChecked());
    settings.setExportComments(m_exportComments->isChecked());
}

void exportTranslations(QWidget* parent, const QSharedPointer<Project>& project, ItemSelectionModel* selectionModel)
{
    ExportDialog dialog(parent, project);
    // A null selection model counts as no selection.
    dialog.loadSettings(selectionModel && !selectionModel->selection().isEmpty());
    dialog.initLanguages();
    if (dialog.exec() != QDialog::Accepted)
        return;

    FileTypeFilter filter;
    QString proposedPath;
    // Waits until the dialog is accepted, because the extension depends on the format checked by
    // then.
    dialog.fileTypeFilter(filter, proposedPath);
    const QString path = GFileDialog::getSaveFileName(parent, QStringLiteral("Export file name"), proposedPath, filter,
                                                      true, false);
    // An empty path means the file dialog was cancelled. Returning before createExporter leaves
    // the stored format unchanged and sends no metrics event.
    if (path.isEmpty())
        return;
    dialog.createExporter();
    // Read once, so the languages written to the file and those stored afterwards are the same
    // list.
    const QStringList languages = dialog.languages()->selectedLanguages();
    const VerbaError result = dialog.runExport(path, languages, selectionModel);
    // After an error the stored path, languages and options stay as they were, so the next run
    // does not propose a path that failed.
    if (result.isError())
        GMessageBox::critical(QStringLiteral("Error"), result.toString());
    else
        dialog.saveSettings(path, languages);
}
