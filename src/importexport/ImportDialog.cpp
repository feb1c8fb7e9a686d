/*
 * Runs the import command from file choice to result, and holds the notice shown before a project
 * file is first saved. importTranslations asks for a path, lets an ImportDialog read the file,
 * shows the dialog and starts the import after it was accepted. The dialog's constructor builds
 * bare widgets; readFile creates the importer and fills them from what it found. From then on the
 * widgets themselves hold the user's choices, which runImport reads back, so the dialog has to
 * outlive that call.
 */
#include "importexport/ImportDialog.h"

#include "core/Metrics.h"
#include "importexport/ImporterCSV.h"
#include "importexport/ImporterExcel.h"
#include "importexport/SheetDialogButtons.h"
#include "languages/LanguageSelectionWidget.h"
#include "model/FileFormat.h"
#include "model/Project.h"
#include "project/GlobalSettings.h"
#include "services/help/GErrorDialog.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/EventFilters.h"
#include "widgets/FileTypeFilter.h"
#include "widgets/GFileDialog.h"
#include "widgets/GMessageBox.h"
#include "widgets/GSvgPixmap.h"
#include "widgets/Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// ImportDialog has no Q_OBJECT macro, so a plain tr() would look the texts up under QDialog. The
// context is given by hand instead.
QString trDialog(const char* text)
{
    return QCoreApplication::translate("ImportDialog", text);
}

// Returns the new layout with the caption already in it, so the caller adds the group's content
// below. The parent layout takes ownership of the group; owner becomes the parent of the label.
QVBoxLayout* addGroup(QVBoxLayout* parent, const char* layoutName, int spacing, const char* labelName,
                      const QString& caption, QWidget* owner)
{
    auto* group = new QVBoxLayout;
    group->setObjectName(QString::fromLatin1(layoutName));
    group->setSpacing(spacing);
    auto* label = new QLabel(caption, owner);
    label->setObjectName(QString::fromLatin1(labelName));
    group->addWidget(label);
    parent->addLayout(group);
    return group;
}

// Right-aligned so that the digits end next to the text in the grid's second column. The
// placeholder shows until fillPreview sets the real number.
QLabel* countLabel(const char* name, const QString& placeholder, QWidget* owner)
{
    auto* label = new QLabel(placeholder, owner);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Both the choice of the importer and the format named in the tracked event use this test, so the
// two agree.
bool isWorkbook(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".xlsx"));
}

} // namespace

// Builds the widgets without any data: m_importer is still null, the combo boxes are empty and the
// counts are placeholders. readFile must succeed before the dialog is shown.
ImportDialog::ImportDialog(QWidget* parent, const QSharedPointer<Project>& project)
    : QDialog(parent, Qt::Sheet)
    , m_project(project)
{
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(trDialog("Import translations"));
    resize(287, 414);
    auto* top = new QVBoxLayout(this);
    top->setObjectName(QStringLiteral("verticalLayout"));
    // The style's other margins are kept; only the bottom one is replaced.
    QMargins margins = top->contentsMargins();
    margins.setBottom(6);
    top->setContentsMargins(margins);
    auto* title = new QLabel(trDialog("<h2>Import translations</h2>"), this);
    title->setObjectName(QStringLiteral("title"));
    top->addWidget(title);
    auto* groups = new QVBoxLayout;
    groups->setObjectName(QStringLiteral("verticalLayout_2"));
    groups->setSpacing(15);
    top->addLayout(groups);

    QVBoxLayout* content = addGroup(groups, "contentLayout", 4, "label_5", trDialog("File content:"), this);
    auto* infoBox = new QFrame(this);
    infoBox->setObjectName(QStringLiteral("infoBox"));
    infoBox->setFrameShape(QFrame::NoFrame);
    auto* grid = new QGridLayout(infoBox);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_conceptCount = countLabel("conceptCount", QStringLiteral("234"), infoBox);
    m_conceptCountText = new QLabel(trDialog("existing IDs found"), infoBox);
    m_conceptCountText->setObjectName(QStringLiteral("conceptCountText"));
    m_unknownCount = countLabel("unknownCount", QStringLiteral("0"), infoBox);
    m_unknownCountText = new QLabel(trDialog("unknown IDs found"), infoBox);
    m_unknownCountText->setObjectName(QStringLiteral("unknownCountText"));
    // The grid owns the spacer once it is added. The pointer is kept because fillPreview changes
    // the height along with the checkbox.
    m_unknownSpacer = new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_importUnknownConcepts = new QCheckBox(trDialog("Import unknown IDs"), infoBox);
    m_importUnknownConcepts->setObjectName(QStringLiteral("importUnknownConcepts"));
    grid->addWidget(m_conceptCount, 0, 0);
    grid->addWidget(m_conceptCountText, 0, 1);
    grid->addWidget(m_unknownCount, 1, 0);
    grid->addWidget(m_unknownCountText, 1, 1);
    grid->addItem(m_unknownSpacer, 2, 0);
    grid->addWidget(m_importUnknownConcepts, 3, 0, 1, 2);
    setThemedStyleSheet(infoBox, groupPanelStyleSheet);
    content->addWidget(infoBox);

    QVBoxLayout* languages =
        addGroup(groups, "languagesLayout", 6, "label_3", trDialog("Select languages to import:"), this);
    m_languages = new LanguageSelectionWidget(this);
    m_languages->setObjectName(QStringLiteral("mLanguages"));
    m_languages->setFrameShape(QFrame::StyledPanel);
    m_languages->setFrameShadow(QFrame::Sunken);
    languages->addWidget(m_languages);

    QVBoxLayout* metadata = addGroup(groups, "metadataLayout", 6, "label_7", trDialog("Metadata:"), this);
    auto* metadataBox = new QFrame(this);
    metadataBox->setObjectName(QStringLiteral("metadataBox"));
    metadataBox->setFrameShape(QFrame::NoFrame);
    auto* grid2 = new QGridLayout(metadataBox);
    grid2->setObjectName(QStringLiteral("gridLayout_2"));
    auto* approvedLabel = new QLabel(trDialog("Approved flags:"), metadataBox);
    approvedLabel->setObjectName(QStringLiteral("label_2"));
    m_approvedComboBox = new QComboBox(metadataBox);
    m_approvedComboBox->setObjectName(QStringLiteral("approvedComboBox"));
    auto* commentsLabel = new QLabel(trDialog("Comments:"), metadataBox);
    commentsLabel->setObjectName(QStringLiteral("label_4"));
    m_commentsComboBox = new QComboBox(metadataBox);
    m_commentsComboBox->setObjectName(QStringLiteral("commentsComboBox"));
    grid2->addWidget(approvedLabel, 0, 0);
    grid2->addWidget(m_approvedComboBox, 0, 1);
    grid2->addWidget(commentsLabel, 1, 0);
    grid2->addWidget(m_commentsComboBox, 1, 1);
    setThemedStyleSheet(metadataBox, groupPanelStyleSheet);
    metadata->addWidget(metadataBox);

    top->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The index is that of the spacer just added. Its stretch lets it take the spare height when
    // the dialog grows, ahead of the groups, which have none.
    top->setStretch(top->count() - 1, 100);
    const SheetDialogButtons buttons = addSheetDialogButtons(this, top, trDialog("Cancel"), trDialog("Import"), "importButton");
    m_cancelButton = buttons.cancel;
    m_importButton = buttons.accept;

    installToolTipOnEnter(infoBox);
    // updateUnknownIds also refreshes the import button, so one connection covers the tooltip and
    // the button.
    connect(m_importUnknownConcepts, &QCheckBox::toggled, this, [this] { updateUnknownIds(); });
    m_cancelButton->setFocus(Qt::OtherFocusReason);
}

ImportDialog::~ImportDialog() = default;

// Picks the importer by extension, so ".txt" goes the CSV way too. On failure the error is shown
// and the preview stays unfilled, and the caller must not go on to show the dialog or run the
// import.
bool ImportDialog::readFile(const QString& fileName)
{
    // Case-sensitive: "book.XLSX" is read as CSV and fails its checks.
    if (isWorkbook(fileName))
        m_importer = std::make_unique<ImporterExcel>();
    else
        m_importer = std::make_unique<ImporterCSV>();
    const VerbaError result = m_importer->readFile(m_project, fileName);
    if (result.isError()) {
        GErrorDialog(this).showError(result);
        return false;
    }
    fillPreview();
    return true;
}

// Carries the importer's findings into the widgets. The checkbox has to be settled before
// updateUnknownIds runs, since the tooltip heading and the import button depend on it.
void ImportDialog::fillPreview()
{
    const FileFormat* format = m_project->fileFormat();
    // A project without a file format counts as able to take new IDs, as in importTranslations.
    const bool canCreate = !m_importer->unknownIds().isEmpty() && (!format || format->addRemoveRenameConcepts());
    m_importUnknownConcepts->setVisible(canCreate);
    {
        // Without the blocker setChecked could fire toggled and run updateUnknownIds in the middle
        // of the filling; it is called once below instead.
        const QSignalBlocker blocker(m_importUnknownConcepts);
        // Ticked in advance only when creating IDs is all the file can do: 0 existing and 12
        // unknown gives ticked, 5 existing and 12 unknown gives unticked. When IDs cannot be
        // created the hidden box is unticked, which updateImportButton and runImport rely on.
        m_importUnknownConcepts->setChecked(canCreate && m_importer->existingIds().isEmpty());
    }
    m_unknownSpacer->changeSize(0, canCreate ? 10 : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_conceptCount->setText(QString::number(m_importer->existingIds().size()));
    setIdListToolTip(QStringLiteral("The following translation IDs will be imported:"), m_importer->existingIds(),
                     m_conceptCount, m_conceptCountText);
    updateUnknownIds();
    // Connected before the list is filled, so that language changes made by the next two calls can
    // already reach the button.
    connect(m_languages, &LanguageSelectionWidget::languagesChanged, this, [this] { updateImportButton(); });
    m_languages->setLanguages(m_importer->fileLanguages(), true, true);
    m_languages->setSelectedLanguages(GlobalSettings().lastImportLanguages(m_project.data()));
    fillMetadataChoices();
}

// Copes with a missing importer by treating the list as empty. The count stays visible even when
// the project cannot take new IDs, so the user still learns that these rows will be skipped.
void ImportDialog::updateUnknownIds()
{
    const QStringList unknown = m_importer ? m_importer->unknownIds() : QStringList();
    m_unknownCount->setVisible(!unknown.isEmpty());
    m_unknownCountText->setVisible(!unknown.isEmpty());
    m_unknownCount->setText(QString::number(unknown.size()));
    // The same IDs are either created or skipped, depending on the checkbox, so the heading must
    // be rebuilt on each toggle.
    setIdListToolTip(m_importUnknownConcepts->isChecked()
                         ? QStringLiteral("These IDs will be newly created:")
                         : QStringLiteral("These IDs are not part of your project and will be skipped:"),
                     unknown, m_unknownCount, m_unknownCountText);
    updateImportButton();
}

void ImportDialog::setIdListToolTip(const QString& heading, const QStringList& ids, QLabel* number, QLabel* text)
{
    // IDs are the file's text, not markup: "<b>x</b>" must show as typed.
    QStringList entries;
    // At most 20 IDs are listed: 25 give 20 entries and "...", exactly 20 give no dots. mid
    // accepts shorter lists.
    for (const QString& id : ids.mid(0, 20))
        entries << id.toHtmlEscaped();
    if (ids.size() > 20)
        entries << QStringLiteral("...");
    // The two-argument arg fills both places in one pass, so an ID that contains "%1" or "%2" is
    // not mistaken for a placeholder. Chained calls would replace it.
    const QString tip = QStringLiteral("<table cellpadding='3'><tr><td>  <b>%1</b> <ul><li>%2</li></ul>  </td></tr></table>")
                            .arg(heading, entries.join(QStringLiteral("</li><li>")));
    number->setToolTip(tip);
    text->setToolTip(tip);
}

// Each entry carries its value as item data, which runImport reads back, so the visible texts can
// change freely. The entry added first becomes the default.
void ImportDialog::fillMetadataChoices()
{
    m_approvedComboBox->clear();
    m_commentsComboBox->clear();
    const auto flag = [](Importer::ApprovedFlag value) { return QVariant::fromValue(value); };
    // The default follows the file: with approved columns it is "import", without them "don't
    // change". "set" and "clear" work in both cases because they need nothing from the file.
    if (m_importer->hasApprovedColumns()) {
        m_approvedComboBox->addItem(QStringLiteral("import"), flag(Importer::ImportApproved));
        m_approvedComboBox->addItem(QStringLiteral("don't import"), flag(Importer::Unchanged));
    } else {
        m_approvedComboBox->addItem(QStringLiteral("don't change"), flag(Importer::Unchanged));
    }
    m_approvedComboBox->addItem(QStringLiteral("set"), flag(Importer::MarkApproved));
    m_approvedComboBox->addItem(QStringLiteral("clear"), flag(Importer::ClearApproved));
    if (m_importer->hasCommentColumn()) {
        m_commentsComboBox->addItem(QStringLiteral("import"), true);
        m_commentsComboBox->addItem(QStringLiteral("don't import"), false);
        m_commentsComboBox->setEnabled(true);
    } else {
        // The single entry carries false, so the disabled box still gives runImport a valid
        // answer.
        m_commentsComboBox->addItem(QStringLiteral("not found"), false);
        m_commentsComboBox->setEnabled(false);
    }
    m_approvedComboBox->setCurrentIndex(0);
    m_commentsComboBox->setCurrentIndex(0);
}

// Importing needs a selected language and a row that will be used. With 0 existing and 7 unknown
// IDs the button stays disabled until the checkbox is ticked.
void ImportDialog::updateImportButton()
{
    const bool somethingToDo =
        m_importer && (!m_importer->existingIds().isEmpty() || m_importUnknownConcepts->isChecked());
    m_importButton->setEnabled(!m_languages->selectedLanguages().isEmpty() && somethingToDo);
}

// Needs a successful readFile, since m_importer is used without a check. After an error, which is
// shown here, the list is empty.
QList<ConceptNode*> ImportDialog::runImport(const QString& fileName)
{
    const auto result = m_importer->importFile(m_languages->selectedLanguages(), m_importUnknownConcepts->isChecked(),
                                               m_commentsComboBox->currentData().toBool(),
                                               m_approvedComboBox->currentData().value<Importer::ApprovedFlag>());
    if (result.isError()) {
        GErrorDialog(this).showError(result.error());
        return {};
    }
    // Reached only after a successful import. The event gets the format, not the path.
    Metrics::trackEvent(QStringLiteral("vx import"),
                        {{QStringLiteral("format"), isWorkbook(fileName) ? QStringLiteral("xlsx") : QStringLiteral("csv")}});
    return result.value();
}

// Leaves early with an empty list when the import cannot do anything, the file choice is
// cancelled, the file cannot be read or the dialog is not accepted.
QList<ConceptNode*> importTranslations(QWidget* parent, const QSharedPointer<Project>& project)
{
    const FileFormat* format = project->fileFormat();
    // An empty project has no IDs to update, and this format allows no new ones, so no file could
    // have an effect.
    if (!project->hasTreeNodes() && format && !format->addRemoveRenameConcepts()) {
        GMessageBox::information(QStringLiteral("Can't import into an empty project!"),
                                 QStringLiteral("Your project does not contain any translations. The import function "
                                                "can only update existing translations."));
        return {};
    }
    FileTypeFilter types(QStringLiteral(".xlsx"), QStringLiteral("Excel Workbook"));
    types.add(QStringLiteral(".csv"), QStringLiteral("Comma separated values"));
    types.add(QStringLiteral(".txt"), QStringLiteral("Text file"));
    GlobalSettings settings;
    const QString path = GFileDialog::getOpenFileName(parent, QStringLiteral("Import file name"),
                                                      settings.lastImportExportPath(), types, false, true);
    if (path.isEmpty())
        return {};
    // Remembered before the file is read, so the next file dialog gets this path even if reading
    // fails or the import is cancelled.
    settings.setLastImportExportPath(path);

    ImportDialog dialog(parent, project);
    QList<ConceptNode*> result;
    // The order matters: a file that failed its checks never opens the dialog, and the project is
    // changed only after acceptance.
    if (dialog.readFile(path) && dialog.exec() == QDialog::Accepted)
        result = dialog.runImport(path);
    return result;
}

// A result of 1 means that saving may go on, either because the user pressed the button or because
// the notice is switched off; 0 means the dialog was dismissed.
int showSaveInfoDialog(QWidget* parent, const QString& fileExtension)
{
    if (!GlobalSettings().showInfoOnSave())
        return 1;

    // Lives on the stack; the widgets and layouts below end up as its children and go with it.
    QDialog dialog(parent, Qt::Sheet);
    dialog.setObjectName(QStringLiteral("InfoOnSaveDialog"));
    dialog.setWindowTitle(QCoreApplication::translate("InfoOnSaveDialog", "What will be saved?"));
    dialog.resize(459, 243);
    dialog.setSizeIncrement(0, 16);
    auto* verticalLayout = new QVBoxLayout(&dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    auto* horizontalLayout2 = new QHBoxLayout;
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout2->setSpacing(30);
    auto* iconLabel = new QLabel(&dialog);
    iconLabel->setObjectName(QStringLiteral("iconLabel"));
    iconLabel->setMargin(5);
    iconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    iconLabel->setPixmap(GSvgPixmap(QStringLiteral(":fnw_icons/messagebox/info.svg")));
    auto* infoText = new QLabel(&dialog);
    infoText->setObjectName(QStringLiteral("infoText"));
    // The text is markup, which is why the extension has to be escaped. The single arg call fills
    // both %1 places.
    infoText->setTextFormat(Qt::RichText);
    infoText->setWordWrap(true);
    // The extension comes from the framework definition, not from the user.
    infoText->setText(QCoreApplication::translate(
                          "InfoOnSaveDialog",
                          "<b>Save will...</b>"
                          "<p>1) save your translations in the %1 files you've added</p>"
                          "<p>2) save a .verba project file containing:</p>"
                          "<ul><li>the path of the %1 files</li>"
                          "<li>the comment and the 'approved' flag of each ID</li>"
                          "<li>editor + exporter configuration</li></ul>"
                          "<p>Please select a file name for this project file!</p>")
                          .arg(fileExtension.toHtmlEscaped()));
    horizontalLayout2->addWidget(iconLabel);
    // The stretch gives the text the extra width, while the icon keeps its own.
    horizontalLayout2->addWidget(infoText, 1);
    verticalLayout->addLayout(horizontalLayout2);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // The expanding spacer takes the free width and pushes the button to the end of the row.
    horizontalLayout->addItem(new QSpacerItem(188, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* button = new QPushButton(QCoreApplication::translate("InfoOnSaveDialog", "Select..."), &dialog);
    button->setObjectName(QStringLiteral("pushButton"));
    // The only way to get 1 from the shown dialog; closing it or pressing Escape rejects it.
    QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
    horizontalLayout->addWidget(button);
    verticalLayout->addLayout(horizontalLayout);

    const int result = dialog.exec() == QDialog::Accepted ? 1 : 0;
    // Switched off only after a confirmation, so a dismissed notice comes up again at the next
    // attempt.
    if (result == 1)
        GlobalSettings().setShowInfoOnSave(false);
    return result;
}
