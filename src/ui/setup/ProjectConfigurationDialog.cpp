/*
 * Shows the settings of one project together with the program-wide source editor, and writes them
 * back when the dialog is accepted. The constructor builds the form, fills it from the project and
 * asks the translation service for the context limit, which arrives later. The callers' entry is
 * exec, which opens a bulk operation on the project's undo stack around the modal loop, calls
 * storeSettings on OK and discards the operation on Cancel. The file format editor is bound to the
 * project's configuration itself, so storeSettings has no part for it; exec compares the key
 * layout before and after and converts the tree if it changed. A null project gives a form that
 * stores nothing.
 */
#include "ui/setup/ProjectConfigurationDialog.h"

#include "core/Error.h"
#include "languages/CustomLanguagesDialog.h"
#include "model/EditorConfiguration.h"
#include "model/FileFormat.h"
#include "model/IFrameworkInfo.h"
#include "model/Language.h"
#include "model/Project.h"
#include "model/VerbaError.h"
#include "project/GlobalSettings.h"
#include "project/TreeManipulator.h"
#include "property/BulkOperation.h"
#include "property/ChangeManager.h"
#include "property/GUndoStack.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyEnum.h"
#include "property/PropertyValues.h"
#include "services/help/ErrorDialog.h"
#include "services/translation/AccountInfo.h"
#include "services/translation/TranslationService.h"
#include "ui/properties/PropertyStructEdit.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/GSimpleFilePathEdit.h"
#include "widgets/Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

QLabel* heading(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setWeight(QFont::Bold);
    label->setFont(font);
    // The fixed height keeps headings from growing when the dialog is made taller; the spare
    // height goes to the spacer and the fields.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return label;
}

QLabel* rowLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// Gives the editor and machine translation forms the same look. The form has no parent until it is
// added to an outer layout, which then owns it.
QFormLayout* editorForm()
{
    auto* form = new QFormLayout;
    // Only fields whose size policy is expanding are widened under this setting, which is why
    // buildForm sets that policy on the path edits.
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(3);
    form->setContentsMargins(12, 12, 12, 12);
    return form;
}

// The folder the editor chooser opens in when nothing is remembered. On
// Linux ApplicationsLocation names the folders of .desktop entries, which
// hold no programs to pick.
QString editorStartFolder()
{
#if defined(Q_OS_LINUX)
    return QStringLiteral("/usr/bin");
#else
    // The platform may name several folders or none; the first is used, and an empty string stands
    // for none.
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    return folders.isEmpty() ? QString() : folders.first();
#endif
}

// A framework without a "format" entry has one fixed, flat layout.
bool hasNestedKeys(const Project& project)
{
    // fileFormat may throw for a framework without that entry, and may return null; both count as
    // flat. exec calls this before and after the dialog, so an exception escaping here would end
    // the whole settings run.
    try {
        const FileFormat* format = project.fileFormat();
        return format && format->nestedKeys();
    } catch (const Error&) {
        return false;
    }
}

} // namespace

ProjectConfigurationDialog::ProjectConfigurationDialog(QWidget* parent, const QSharedPointer<Project>& project)
    : QDialog(parent, Qt::Sheet)
    , m_project(project)
    , m_translationService(std::make_unique<TranslationService>())
{
    // Comes first because everything below fills or hides widgets made there.
    buildForm();

    IFrameworkInfo* framework = m_project ? m_project->frameworkInfo() : nullptr;
    // Without a project or framework the list is empty and takes the same path as a framework that
    // has nothing to configure.
    const QList<PropertyDescription*> descriptions =
        framework ? framework->configurationDescriptions() : QList<PropertyDescription*>();
    if (!descriptions.isEmpty()) {
        // The editor gets a plain pointer to the project; the shared pointer in m_project keeps
        // the project alive meanwhile.
        m_fileFormatEditor = std::make_unique<PropertyStructEdit>(this, descriptions, m_project.data());
        m_fileFormatLayout->addWidget(m_fileFormatEditor->widget());
        m_fileFormatEditor->setStruct(m_project->configuration());
    } else {
        // Without an editor the heading would stand over an empty section. m_fileFormatEditor
        // stays null in this case, and loadSettings tests for that.
        m_configLabel->hide();
    }

    updateCustomLanguagesLabel();
    // The link's target "#" carries no information, so the lambda drops it and just opens the
    // dialog.
    connect(m_customLanguagesLink, &QLabel::linkActivated, this, [this] { configureCustomLanguages(); });

    loadSettings();

    // The length label is redrawn when the limit arrives, because the user may have been typing
    // before that. Passing this as the context ends the connection with the dialog.
    connect(m_translationService.get(), &TranslationService::accountInfo, this, [this](const AccountInfo& info) {
        m_maxContextLength = info.maxContextLength;
        updateContextLength();
    });
    m_translationService->requestAccountInfo();

    fillFormalityChoices();
}

ProjectConfigurationDialog::~ProjectConfigurationDialog() = default;

// Creates, names and arranges the widgets without reading the project. Several texts are
// placeholders or patterns that later steps of the constructor replace.
void ProjectConfigurationDialog::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ProjectConfigurationDialog"));
    setWindowTitle(tr("Settings"));
    resize(464, 514);

    m_fileFormatLayout = new QVBoxLayout;
    m_fileFormatLayout->setObjectName(QStringLiteral("fileFormatLayout"));
    m_fileFormatLayout->setSpacing(0);
    m_configLabel = heading(tr("File format"), QStringLiteral("configLabel"), this);
    m_fileFormatLayout->addWidget(m_configLabel);

    auto* languageCodesLayout = new QVBoxLayout;
    languageCodesLayout->setObjectName(QStringLiteral("languageCodesLayout"));
    languageCodesLayout->setSpacing(0);
    languageCodesLayout->addWidget(heading(tr("Language Codes"), QStringLiteral("configLabel_2"), this));
    auto* customLanguagesRow = new QHBoxLayout;
    customLanguagesRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    customLanguagesRow->setSpacing(6);
    customLanguagesRow->setContentsMargins(12, 12, 12, 12);
    // The text is a placeholder; updateCustomLanguagesLabel writes the real count before the
    // dialog is shown.
    m_customLanguagesLabel = rowLabel(tr("CUSTOM LANGUAGES LABEL"), QStringLiteral("customLanguagesLabel"), this);
    m_customLanguagesLabel->setTextFormat(Qt::PlainText);
    m_customLanguagesLink = rowLabel(tr("<a href=\"#\">Configure...</a>"), QStringLiteral("customLanguagesLink"), this);
    m_customLanguagesLink->setTextFormat(Qt::RichText);
    customLanguagesRow->addWidget(m_customLanguagesLabel);
    customLanguagesRow->addWidget(m_customLanguagesLink);
    languageCodesLayout->addLayout(customLanguagesRow);

    auto* editorLayout = new QVBoxLayout;
    editorLayout->setObjectName(QStringLiteral("editorLayout"));
    editorLayout->setSpacing(0);
    editorLayout->addWidget(heading(tr("Editor"), QStringLiteral("label2"), this));
    m_editorFormLayout = editorForm();
    m_editorFormLayout->setObjectName(QStringLiteral("editorFormLayout"));

    m_saveEmptyTranslationsLabel =
        rowLabel(tr("Save empty translations"), QStringLiteral("saveEmptyTranslationsLabel"), this);
    m_saveEmptyTranslations = new QCheckBox(this);
    m_saveEmptyTranslations->setObjectName(QStringLiteral("saveEmptyTranslations"));
    m_saveEmptyTranslations->setToolTip(tr("If checked an empty string is written to file for empty translations. "
                                           "Otherwise empty translations are omitted."));
    m_translationOrderLabel = rowLabel(tr("Translation order"), QStringLiteral("translationOrderLabel"), this);
    m_translationOrder = new QComboBox(this);
    m_translationOrder->setObjectName(QStringLiteral("translationOrder"));
    m_translationOrder->setToolTip(tr("Sort order of translation IDs in saved files."));
    m_copyTemplateLabel = rowLabel(tr("Copy template %1"), QStringLiteral("copyTemplateLabel"), this);
    m_copyTemplate = new QLineEdit(this);
    m_copyTemplate->setObjectName(QStringLiteral("copyTemplate"));
    // This %1 is meant for the reader and must not go through arg; loadSettings copies the tooltip
    // unchanged to every template row.
    m_copyTemplate->setToolTip(tr("Configure text which should be copied to clipboard when using <b>Copy...</b> in "
                                  "context menu of an ID.<br><br>\nUse %1 as placeholder for ID."));
    m_sourceRootLabel = rowLabel(tr("Source root"), QStringLiteral("sourceRootLabel"), this);
    m_sourceRoot = new GSimpleFilePathEdit(this);
    m_sourceRoot->setObjectName(QStringLiteral("sourceRoot"));
    m_sourceRoot->setToolTip(tr("Set source directory to search for language ID references"));
    auto* sourceCodeEditorLabel = rowLabel(tr("Source code editor"), QStringLiteral("sourceCodeEditorLabel"), this);
    m_sourceCodeEditor = new GSimpleFilePathEdit(this);
    m_sourceCodeEditor->setObjectName(QStringLiteral("sourceCodeEditor"));
    m_sourceCodeEditor->setToolTip(tr("Select the editor to open when a source code file is double-clicked."));
    // Lets the path edits widen with the dialog and take focus by click as well as by Tab, like
    // the line edits beside them.
    for (GSimpleFilePathEdit* edit : {m_sourceRoot, m_sourceCodeEditor}) {
        edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        edit->setFocusPolicy(Qt::StrongFocus);
    }
    auto* parametersLabel =
        rowLabel(tr("Editor parameters"), QStringLiteral("sourceCodeEditorParametersLabel"), this);
    m_sourceCodeEditorParameters = new QLineEdit(this);
    m_sourceCodeEditorParameters->setObjectName(QStringLiteral("sourceCodeEditorParameters"));
    m_sourceCodeEditorParameters->setToolTip(
        tr("Set command line parameters which should be passed to the source code editor.<br><br>\nUse %1 as "
           "placeholder for file path and %2 for line number."));
    m_sourceCodeEditorParameters->setPlaceholderText(tr("%1 = file,  %2 = line"));
    m_editorFormLayout->addRow(m_saveEmptyTranslationsLabel, m_saveEmptyTranslations);
    m_editorFormLayout->addRow(m_translationOrderLabel, m_translationOrder);
    m_editorFormLayout->addRow(m_copyTemplateLabel, m_copyTemplate);
    m_editorFormLayout->addRow(m_sourceRootLabel, m_sourceRoot);
    m_editorFormLayout->addRow(sourceCodeEditorLabel, m_sourceCodeEditor);
    m_editorFormLayout->addRow(parametersLabel, m_sourceCodeEditorParameters);
    editorLayout->addLayout(m_editorFormLayout);

    auto* machineTranslationLayout = new QVBoxLayout;
    machineTranslationLayout->setObjectName(QStringLiteral("machineTranslationLayout"));
    machineTranslationLayout->setSpacing(0);
    auto* machineTranslationHeading = new QHBoxLayout;
    machineTranslationHeading->setObjectName(QStringLiteral("horizontalLayout"));
    machineTranslationHeading->setSpacing(0);
    machineTranslationHeading->addWidget(
        heading(tr("Machine Translation"), QStringLiteral("machineTranslationLabel"), this));
    machineTranslationHeading->addSpacerItem(new QSpacerItem(40, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    machineTranslationLayout->addLayout(machineTranslationHeading);
    auto* machineTranslationForm = editorForm();
    machineTranslationForm->setObjectName(QStringLiteral("machineTranslationFormLayout"));
    machineTranslationForm->setFormAlignment(Qt::AlignHCenter | Qt::AlignTop);
    const QString partialSupport = tr("not all translation services support this feature");
    auto* formalityLabel = rowLabel(tr("Formality"), QStringLiteral("formalityLabel"), this);
    m_formalityCombobox = new QComboBox(this);
    m_formalityCombobox->setObjectName(QStringLiteral("formalityCombobox"));
    m_formalityCombobox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* contextLabel = rowLabel(tr("Context"), QStringLiteral("contextLabel"), this);
    m_contextEdit = new QPlainTextEdit(this);
    m_contextEdit->setObjectName(QStringLiteral("contextEdit"));
    m_contextEdit->setMinimumHeight(43);
    m_contextEdit->setMaximumHeight(150);
    // The casts give the list a single element type; without them the compiler could not deduce
    // one from labels, combo box and text edit.
    for (QWidget* widget : {static_cast<QWidget*>(formalityLabel), static_cast<QWidget*>(m_formalityCombobox),
                            static_cast<QWidget*>(contextLabel), static_cast<QWidget*>(m_contextEdit)})
        widget->setToolTip(partialSupport);
    m_contextLengthLabel = rowLabel(tr("len"), QStringLiteral("contextLengthLabel"), this);
    m_contextLengthLabel->setTextFormat(Qt::PlainText);
    m_contextLengthLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_contextLengthLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_contextLengthLabel->setIndent(3);
    machineTranslationForm->addRow(formalityLabel, m_formalityCombobox);
    machineTranslationForm->addRow(contextLabel, m_contextEdit);
    // A row with one widget spans both columns, so the right-aligned counter ends below the right
    // edge of the context field.
    machineTranslationForm->addRow(m_contextLengthLabel);
    machineTranslationLayout->addLayout(machineTranslationForm);

    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("pushButton"));
    // Buttons in a dialog are auto-default unless told otherwise, and one with focus would then
    // take the Enter key. With this off for both, Enter goes to OK as the default button.
    m_cancelButton->setAutoDefault(false);
    m_okButton = new QPushButton(tr("OK"), this);
    m_okButton->setObjectName(QStringLiteral("pushButton_2"));
    m_okButton->setAutoDefault(false);
    m_okButton->setDefault(true);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttonLayout = new QHBoxLayout;
    buttonLayout->setObjectName(QStringLiteral("buttonLayout"));
    buttonLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonLayout->addWidget(m_cancelButton);
    buttonLayout->addWidget(m_okButton);

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    layout->addLayout(m_fileFormatLayout);
    layout->addLayout(languageCodesLayout);
    layout->addLayout(editorLayout);
    layout->addLayout(machineTranslationLayout);
    layout->addSpacerItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addLayout(buttonLayout);

    // Tab order is built pair by pair, each call placing the second widget after the first. The
    // template edit named here is deleted by loadSettings, which then links the fields of the
    // editor form anew.
    setTabOrder(m_saveEmptyTranslations, m_translationOrder);
    setTabOrder(m_translationOrder, m_copyTemplate);
    setTabOrder(m_copyTemplate, m_sourceRoot);
    setTabOrder(m_sourceRoot, m_sourceCodeEditor);
    setTabOrder(m_sourceCodeEditor, m_sourceCodeEditorParameters);
    setTabOrder(m_sourceCodeEditorParameters, m_cancelButton);
    setTabOrder(m_cancelButton, m_okButton);
}

// Fills the editor form, then finishes it by replacing the template row and linking the tab order.
// It may run once only, as it deletes the pattern row and appends to the order box. With a null
// project it shows defaults.
void ProjectConfigurationDialog::loadSettings()
{
    EditorConfiguration* configuration = m_project ? m_project->editorConfiguration() : nullptr;
    IFrameworkInfo* framework = m_project ? m_project->frameworkInfo() : nullptr;

    // The project test comes first, so configuration is dereferenced only when there is a project
    // to take it from.
    if (m_project && m_project->hasPrimaryLanguage()) {
        m_saveEmptyTranslations->setChecked(configuration->saveEmptyTranslationsProperty()->value());
    } else {
        m_saveEmptyTranslations->setChecked(true);
        // Besides blocking the click, the disabled state tells storeSettings to leave the stored
        // value alone.
        m_saveEmptyTranslations->setEnabled(false);
        // QDialog::tr looks the text up under the context "QDialog"; plain tr would search under
        // this class's name and miss translations filed there.
        m_saveEmptyTranslations->setToolTip(QDialog::tr("You have to select a source language before using this option"));
        m_saveEmptyTranslations->setText(QDialog::tr("(no source language set)"));
    }

    // With no project the key is empty and matches no ordinary element, so the box stays on its
    // first entry, which Qt selects when it is added.
    const QString currentOrder = configuration ? configuration->translationOrderProperty()->value().key() : QString();
    for (const PropertyEnumElement& element : EditorConfiguration::translationOrderDescription()->elements()) {
        // The key travels as item data, so storeSettings can find the element again whatever
        // language the label is shown in.
        m_translationOrder->addItem(element.label(), element.key());
        if (element.key() == currentOrder)
            m_translationOrder->setCurrentIndex(m_translationOrder->count() - 1);
    }
    if (framework && framework->modifiesExistingFiles()) {
        m_translationOrderLabel->hide();
        // Hidden but filled all the same: storeSettings reads the project's own order back from
        // the box, finds it equal and writes nothing.
        m_translationOrder->hide();
    }

    // The form's one template row is the pattern of as many rows as the
    // project has templates, and never fewer than three.
    const QString labelPattern = m_copyTemplateLabel->text();
    const QString toolTip = m_copyTemplate->toolTip();
    int row = -1;
    QFormLayout::ItemRole role;
    // The row number must be fetched while the pattern row still exists, since the new rows are
    // inserted at the same place.
    m_editorFormLayout->getWidgetPosition(m_copyTemplateLabel, &row, &role);
    // removeRow deletes the label and the edit with the row. Their text and tooltip were copied
    // above for that reason, and the two members are cleared so that nothing uses the deleted
    // widgets.
    m_editorFormLayout->removeRow(row);
    m_copyTemplateLabel = nullptr;
    m_copyTemplate = nullptr;
    QStringList templates;
    if (configuration) {
        for (int i = 0; i < configuration->copyTemplates()->count(); ++i)
            templates << configuration->copyTemplates()->at(i)->value();
    }
    // Two stored templates are padded with one empty string; five stay five.
    while (templates.size() < 3)
        templates << QString();
    for (int i = 0; i < templates.size(); ++i) {
        auto* edit = new QLineEdit(templates.at(i), this);
        edit->setToolTip(toolTip);
        auto* label = new QLabel(labelPattern.arg(i + 1), this);
        label->setTextFormat(Qt::PlainText);
        // The pattern sits in row 2, so three templates take rows 2, 3 and 4 with the labels 1, 2
        // and 3, and the source root moves down to row 5.
        m_editorFormLayout->insertRow(row + i, label, edit);
        // The position in this list equals the template's index in the project; storeSettings
        // pairs them by it.
        m_copyTemplateEdits << edit;
    }

    if (m_project)
        m_sourceRoot->setValue(GFileName(m_project->sourceRootDir()));
    m_sourceRoot->setMode(GSimpleFilePathEdit::ChooseFolder);
    m_sourceRoot->setLastDirectorySettingsKey(QStringLiteral("last_source_root_dir"));
    m_sourceRoot->setCaption(QDialog::tr("Select root directory of sources"));

    // The source code editor belongs to the program and not to the project, so it is read from the
    // global settings and is the same for every project.
    const GlobalSettings settings;
    m_sourceCodeEditor->setValue(GFileName(settings.sourceCodeEditor()));
    m_sourceCodeEditor->setMode(GSimpleFilePathEdit::OpenFile);
    m_sourceCodeEditor->setLastDirectorySettingsKey(QStringLiteral("last_source_code_editor"));
    m_sourceCodeEditor->setCaption(QDialog::tr("Select editor application"));
    m_sourceCodeEditor->setDefaultDirectory(editorStartFolder());
    // The references panel starts the chosen program directly, so a file it
    // could never start is refused at the choice.
    m_sourceCodeEditor->setPathCheck([](const QString& path) {
        const QFileInfo info(path);
        // An empty answer means the path is accepted, any other text is the reason for refusing
        // it. isFile is needed as well, because folders usually carry the execute permission too.
        if (info.isFile() && info.isExecutable())
            return QString();
        return QDialog::tr("The selected file is not an executable program.");
    });
    m_sourceCodeEditorParameters->setText(settings.sourceCodeEditorParameters());

    QWidget* previous = nullptr;
    // Links the fields from top to bottom, now that the template edits exist; being created last,
    // they would otherwise come after the buttons. Rows without a field widget are passed over,
    // and a hidden order box does no harm because Qt skips hidden widgets when tabbing.
    for (int i = 0; i < m_editorFormLayout->rowCount(); ++i) {
        QLayoutItem* item = m_editorFormLayout->itemAt(i, QFormLayout::FieldRole);
        QWidget* field = item ? item->widget() : nullptr;
        if (!field)
            continue;
        if (previous)
            setTabOrder(previous, field);
        previous = field;
    }

    // Puts the cursor at the top of the dialog; without a format section Qt picks the first widget
    // itself.
    if (m_fileFormatEditor && m_fileFormatEditor->widget())
        m_fileFormatEditor->widget()->setFocus(Qt::OtherFocusReason);
}

// Despite its name this also loads the context text and starts the length counter. The item data
// are the values that get stored, the labels only their translations.
void ProjectConfigurationDialog::fillFormalityChoices()
{
    m_formalityCombobox->addItem(QDialog::tr("Default"), QStringLiteral("default"));
    m_formalityCombobox->addItem(QDialog::tr("Prefer formal language"), QStringLiteral("prefer_formal"));
    m_formalityCombobox->addItem(QDialog::tr("Prefer informal language"), QStringLiteral("prefer_informal"));
    EditorConfiguration* configuration = m_project ? m_project->editorConfiguration() : nullptr;
    const int index =
        configuration ? m_formalityCombobox->findData(configuration->machineTranslationFormality()) : -1;
    // A stored value that is not among the three, or no project, gives -1 and falls back to
    // "Default"; leaving -1 would show an empty box, and OK would then store an empty string.
    m_formalityCombobox->setCurrentIndex(index < 0 ? 0 : index);
    if (configuration)
        m_contextEdit->setPlainText(configuration->machineTranslationContext());
    // The sheet has to be in place before the first updateContextLength, which reads it back and
    // applies it again.
    setThemedStyleSheet(m_contextLengthLabel, smallNoteStyleSheet);
    // Connected after setPlainText, so loading does not trigger the counter; the call below runs
    // it once for the loaded text.
    connect(m_contextEdit, &QPlainTextEdit::textChanged, this, &ProjectConfigurationDialog::updateContextLength);
    updateContextLength();
}

// Shows the limit without enforcing it: with a limit of 1000, a text of 1000 is "ok" and one of
// 1200 reads "1200 / 1000" in the "error" mode, yet can still be typed and stored. A limit of 0 or
// less shows no counter. The length is in UTF-16 units, so an emoji counts at least two, and
// blanks at the ends count although exec trims them before storing.
void ProjectConfigurationDialog::updateContextLength()
{
    const int length = int(m_contextEdit->toPlainText().size());
    const int limit = m_maxContextLength;
    m_contextLengthLabel->setText(limit > 0 ? QStringLiteral("%1 / %2").arg(length).arg(limit) : QString());
    m_contextLengthLabel->setProperty("mode", length > limit ? QStringLiteral("error") : QStringLiteral("ok"));
    // A dynamic property takes effect in the selector only when the sheet is
    // applied again.
    m_contextLengthLabel->setStyleSheet(m_contextLengthLabel->styleSheet());
}

void ProjectConfigurationDialog::updateCustomLanguagesLabel()
{
    const int count = m_project ? m_project->editorConfiguration()->customLanguages()->count() : 0;
    if (count == 0)
        m_customLanguagesLabel->setText(QStringLiteral("No custom language codes defined."));
    else if (count == 1)
        m_customLanguagesLabel->setText(QStringLiteral("One custom language code defined."));
    else
        m_customLanguagesLabel->setText(QStringLiteral("%1 custom language codes defined.").arg(count));
}

void ProjectConfigurationDialog::configureCustomLanguages()
{
    if (!m_project)
        return;
    CustomLanguagesDialog dialog(this, m_project);
    // The result is not looked at, because the count is read from the project again in either
    // case. When this is reached from the link while exec is running, the nested dialog works
    // inside the bulk operation opened there.
    dialog.exec();
    updateCustomLanguagesLabel();
}

// Needs a project, which exec has checked before calling. The project's properties are written
// only where the value differs, so an untouched dialog adds no changes and exec can drop the empty
// undo step.
void ProjectConfigurationDialog::storeSettings()
{
    EditorConfiguration* configuration = m_project->editorConfiguration();
    // The pattern for the undo texts; "Source root" gives "'Source root' change".
    const QString change = QStringLiteral("'%1' change");

    // A disabled box shows the forced "on" of a project without a source
    // language; storing it would overwrite the project's own choice.
    if (m_saveEmptyTranslations->isEnabled()
        && m_saveEmptyTranslations->isChecked() != configuration->saveEmptyTranslationsProperty()->value())
        configuration->saveEmptyTranslationsProperty()->setValue(
            m_saveEmptyTranslations->isChecked(), change.arg(QStringLiteral("Save empty translation")));

    // The box holds just the key, while the property wants the whole element, so it is looked up
    // in the same description the box was filled from.
    const PropertyEnumElement order = EditorConfiguration::translationOrderDescription()->elementByKey(
        m_translationOrder->currentData().toString());
    if (!(order == configuration->translationOrderProperty()->value()))
        configuration->translationOrderProperty()->setValue(order, change.arg(QStringLiteral("TranslationOrder")));

    PropertyListT<PropertyString>* templates = configuration->copyTemplates();
    for (int i = 0; i < m_copyTemplateEdits.size(); ++i) {
        const QString text = m_copyTemplateEdits.at(i)->text();
        const QString name = QStringLiteral("'Copy template %1'").arg(i + 1);
        // A row with a stored template overwrites it, even with an empty text, so clearing one
        // does not renumber those after it. Rows beyond the stored ones are appended if filled:
        // with one template stored, row 2 empty and row 3 holding "x", "x" becomes the second
        // template and appears in row 2 next time.
        if (i < templates->count()) {
            PropertyString* item = templates->at(i);
            if (item->value() != text)
                item->setValue(text, change.arg(name));
        } else if (!text.isEmpty()) {
            templates->add(QSharedPointer<PropertyString>::create(m_project.data(), text), name);
        }
    }

    const QString sourceRoot = m_sourceRoot->value();
    if (sourceRoot != m_project->sourceRootDir())
        m_project->sourceRootDirProperty()->setValue(GFileName(sourceRoot), change.arg(QStringLiteral("Source root")));

    // These two values go straight to the global settings, outside the project's undo stack, so
    // undoing the settings change does not bring the former editor back.
    GlobalSettings settings;
    settings.setSourceCodeEditor(m_sourceCodeEditor->value());
    settings.setSourceCodeEditorParameters(m_sourceCodeEditorParameters->text());
}

// Returns 1 when the settings were taken over, and 0 on Cancel or when the tree could not be
// built. Callers must use this and not QDialog::exec, as accepting alone stores nothing.
int ProjectConfigurationDialog::exec()
{
    if (!m_project)
        return QDialog::exec() == QDialog::Accepted ? 1 : 0;
    // Views hear of the settings once the dialog has closed, not per field.
    const ChangeManager::BulkScope held;
    // Declared outside the inner block, whose end closes the bulk operation while held still
    // exists; views therefore hear of the changes after the undo step is complete.
    int result = 0;
    {
        BulkOperation operation(m_project->undoStack(), QStringLiteral("change settings"), true);
        // Has to be read before the dialog opens, because the format editor works on the project's
        // configuration while it is open.
        const bool hadNestedKeys = hasNestedKeys(*m_project);
        result = QDialog::exec() == QDialog::Accepted ? 1 : 0;
        if (result == 1) {
            storeSettings();
            EditorConfiguration* configuration = m_project->editorConfiguration();
            // Formality and context are written here and not in storeSettings, but still before
            // discardIfEmpty judges the operation.
            configuration->setMachineTranslationFormality(m_formalityCombobox->currentData().toString());
            // Blanks and line breaks at both ends are cut off, so a context made of blanks alone
            // is stored as empty.
            configuration->setMachineTranslationContext(m_contextEdit->toPlainText().trimmed());
            const bool nestedKeys = hasNestedKeys(*m_project);
            // The tree is touched only when the layout really changed: from flat to nested it is
            // built, from nested to flat it is flattened. Other format changes leave it as it is.
            if (nestedKeys != hadNestedKeys) {
                TreeManipulator manipulator(m_project);
                if (nestedKeys) {
                    const VerbaError error = manipulator.buildTree();
                    if (error.isError()) {
                        ErrorDialog(this).showError(error);
                        // A failed build is treated like Cancel: after the error has been shown,
                        // the operation is discarded below and the caller gets 0.
                        result = 0;
                    }
                } else {
                    manipulator.flattenTree();
                }
            }
            // Both decisions come after the settings are stored and the tree converted, so they
            // see the project in its new state.
            m_project->decideFileFormat();
            m_project->decideEncoding();
            // Pressing OK without having changed a thing should not leave a "change settings"
            // entry that undoes nothing.
            operation.discardIfEmpty();
        }
        if (result == 0)
            operation.discard();
    }
    return result;
}
