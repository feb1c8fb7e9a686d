/*
 * Asks which of the project's languages supplies the source texts or, where the framework allows
 * it, lets the translation IDs serve as source texts in a language chosen from a combo box. The
 * constructor builds the widgets, then fills them from the project and preselects its present
 * setting. Once the dialog is accepted, the caller reads isEmbeddedSource and sourceLanguage; no
 * code here writes the choice to the project. updateDescription stands apart: it uses no dialog
 * state and gives a label the hint for a project that still lacks a source language.
 */
#include "languages/SourceLanguageDialog.h"

#include "languages/LanguageComboBox.h"
#include "languages/LanguageSelectionWidget.h"
#include "model/IFileLoader.h"
#include "model/IFrameworkInfo.h"
#include "model/LanguageCatalog.h"
#include "model/Project.h"
#include "project/TranslationFileCandidates.h"
#include "property/PropertyValues.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/Theme.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

QString frameworkName(const ProjectPtr& project)
{
    return project->frameworkProperty()->value();
}

} // namespace

// The project must not be null, as the initialisers already read it. m_languageCodes is read once
// here, and the language list, the combo box and the proposal all work from that same set.
// m_embeddedSourcePanel has to be declared before the radio button and the combo box, which take
// it as their parent: members are initialised in the order of declaration.
SourceLanguageDialog::SourceLanguageDialog(QWidget* parent, const ProjectPtr& project)
    : QDialog(parent, Qt::Sheet)
    , m_project(project)
    , m_languageCodes(project->languageCodes(0))
    , m_label(new QLabel(tr("<h2>Change source language</h2>"), this))
    , m_description(new QLabel(tr("Description"), this))
    , m_languagesWidget(new LanguageSelectionWidget(this))
    , m_embeddedSourcePanel(new QFrame(this))
    , m_embeddedSourceRadioButton(new QRadioButton(tr("use Translation ID as source text"), m_embeddedSourcePanel))
    , m_sourceLanguageCombox(new LanguageComboBox(m_embeddedSourcePanel))
    , m_warning(new QLabel(tr("Warning"), this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_okButton(new QPushButton(tr("OK"), this))
{
    setObjectName(QStringLiteral("SourceLanguageDialog"));
    setWindowModality(Qt::WindowModal);
    resize(285, 270);
    setWindowTitle(tr("Source language"));

    m_label->setObjectName(QStringLiteral("mLabel"));
    m_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_description->setObjectName(QStringLiteral("mDescription"));
    m_description->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // The framework texts name XML elements ("<source>") literally.
    m_description->setTextFormat(Qt::PlainText);
    auto* prompt = new QLabel(tr("Please select the source language:"), this);
    prompt->setObjectName(QStringLiteral("label"));
    m_languagesWidget->setObjectName(QStringLiteral("mLanguagesWidget"));
    m_languagesWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    m_languagesWidget->setMinimumSize(20, 0);
    m_languagesWidget->setFrameShape(QFrame::StyledPanel);
    m_languagesWidget->setFrameShadow(QFrame::Raised);
    m_embeddedSourcePanel->setObjectName(QStringLiteral("mEmbeddedSourcePanel"));
    m_embeddedSourcePanel->setFrameShape(QFrame::StyledPanel);
    m_embeddedSourcePanel->setFrameShadow(QFrame::Raised);
    m_embeddedSourceRadioButton->setObjectName(QStringLiteral("mEmbeddedSourceRadioButton"));
    m_sourceLanguageCombox->setObjectName(QStringLiteral("mSourceLanguageCombox"));
    auto* spacerLabel = new QLabel(this);
    spacerLabel->setObjectName(QStringLiteral("label_2"));
    m_warning->setObjectName(QStringLiteral("mWarning"));
    m_warning->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_warning->setTextFormat(Qt::PlainText);
    m_cancelButton->setObjectName(QStringLiteral("mCancelButton"));
    // Buttons in a dialog are auto-default unless told otherwise, and one that gets the focus then
    // becomes the default. With this off for both, OK stays the default wherever the focus is.
    m_cancelButton->setAutoDefault(false);
    m_okButton->setObjectName(QStringLiteral("mOkButton"));
    m_okButton->setAutoDefault(false);
    m_okButton->setDefault(true);

    auto* languages = new QVBoxLayout;
    languages->setObjectName(QStringLiteral("verticalLayout_2"));
    languages->setSpacing(6);
    languages->addWidget(prompt);
    languages->addWidget(m_languagesWidget);
    auto* panel = new QVBoxLayout(m_embeddedSourcePanel);
    panel->setObjectName(QStringLiteral("verticalLayout"));
    panel->setSpacing(6);
    panel->addWidget(m_embeddedSourceRadioButton);
    panel->addWidget(m_sourceLanguageCombox);
    auto* content = new QVBoxLayout;
    content->setObjectName(QStringLiteral("verticalLayout_3"));
    content->setSpacing(12);
    content->addWidget(m_label);
    content->addWidget(m_description);
    content->addLayout(languages);
    content->addWidget(m_embeddedSourcePanel);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(12);
    // Takes the spare width, so the two buttons stay together at the end of the row.
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_4"));
    layout->setSpacing(0);
    layout->addLayout(content);
    layout->addWidget(spacerLabel);
    layout->addItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));
    layout->addWidget(m_warning);
    layout->addItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Fixed));
    layout->addLayout(buttons);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    // The order of these calls matters. setupEmbeddedSourcePanel groups the radio buttons that
    // exist by then, so the languages must be set before it. The selection comes last, when the
    // group is exclusive and the toggled handler is connected; checked earlier, the
    // embedded-source button would leave its combo box disabled.
    m_languagesWidget->setLanguages(m_languageCodes, false, true);
    setupDescription();
    setupEmbeddedSourcePanel();
    selectCurrentSourceLanguage();
    m_okButton->setFocus(Qt::OtherFocusReason);
}

SourceLanguageDialog::~SourceLanguageDialog() = default;

// Stays false for a framework without embedded source texts: the panel is hidden then, and
// selectCurrentSourceLanguage leaves the button unchecked.
bool SourceLanguageDialog::isEmbeddedSource() const
{
    return m_embeddedSourceRadioButton->isChecked();
}

// The code alone does not tell which mode was chosen, so callers need isEmbeddedSource as well. In
// embedded mode the code names the language the translation IDs are written in.
QString SourceLanguageDialog::sourceLanguage() const
{
    if (isEmbeddedSource())
        return m_sourceLanguageCombox->languageCode();
    return m_languagesWidget->selectedLanguage();
}

// A project without framework information counts as not supporting them.
bool SourceLanguageDialog::supportsEmbeddedSourceTexts() const
{
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    return framework && framework->supportsEmbeddedSourceTexts();
}

void SourceLanguageDialog::setupDescription()
{
    // Replaces the placeholder texts from the constructor. Only ng-xliff gets a warning, because
    // there the change makes the translation files load again.
    if (frameworkName(m_project) == QLatin1String("ng-xliff")) {
        m_description->setText(tr("For this language Verbatrix will load the <source> elements from file.\n"
                                  "All other languages are loaded from XLIFF's <target> elements."));
        m_warning->setText(tr("Changing the source language will reload all translation files.\n"
                              "Unsaved changes will be dismissed!"));
    } else {
        m_description->setText(tr("The source texts are used as input for\n"
                                  "machine translation, and to find similar phrases."));
        m_warning->setText(QString());
    }
    // With an empty text the label is hidden, so no empty styled box appears above the buttons.
    m_warning->setVisible(!m_warning->text().isEmpty());
    setThemedStyleSheet(m_warning, warningNoteStyleSheet);
}

void SourceLanguageDialog::setupEmbeddedSourcePanel()
{
    // Leaves before the connections are made, so updateOkButton is not called from here and OK
    // stays enabled.
    if (!supportsEmbeddedSourceTexts()) {
        m_embeddedSourcePanel->hide();
        return;
    }
    setThemedStyleSheet(m_embeddedSourcePanel, groupPanelStyleSheet);
    m_sourceLanguageCombox->setProject(m_project, m_languageCodes);
    // A new radio button is unchecked and emits toggled only on a change, so the matching state of
    // the combo box is set by hand.
    m_sourceLanguageCombox->setEnabled(false);

    // One choice across both modes: the language buttons, their "none" entry
    // and the embedded-source button exclude each other.
    auto* group = new QButtonGroup(this);
    // Searches the whole dialog, including the inside of m_languagesWidget. Without a common
    // group, radio buttons exclude only those with the same parent, and a language could stay
    // checked beside the embedded-source button.
    const QList<QRadioButton*> radioButtons = findChildren<QRadioButton*>();
    for (QRadioButton* button : radioButtons)
        group->addButton(button);
    group->setExclusive(true);

    // Runs on checking and on unchecking. Going back to a language button therefore disables the
    // combo box and also lifts a block its error had put on OK.
    connect(m_embeddedSourceRadioButton, &QRadioButton::toggled, this, [this](bool on) {
        m_sourceLanguageCombox->setEnabled(on);
        updateOkButton();
    });
    connect(m_sourceLanguageCombox, &LanguageComboBox::internalErrorStateChanged, this,
            &SourceLanguageDialog::updateOkButton);
}

void SourceLanguageDialog::updateOkButton()
{
    // An error in the combo box counts only while its mode is chosen: with the embedded button
    // checked and an error, OK is disabled; with a language button checked, the same error leaves
    // it enabled.
    m_okButton->setEnabled(!(m_embeddedSourceRadioButton->isChecked() && m_sourceLanguageCombox->hasError()));
}

// Looks at the first translation file only. Empty when the project has no files or no loader.
QString SourceLanguageDialog::languageOfFirstTranslationFile() const
{
    const QStringList paths = m_project->translationFilePaths();
    const QSharedPointer<IFileLoader> loader = m_project->fileLoader();
    if (paths.isEmpty() || !loader)
        return QString();
    QString sourceLanguage;
    QString language;
    QString format;
    bool idsArePlainText = false;
    // The last four arguments receive the results; of these only the language is used.
    loader->inspectTranslationFile(paths.first(), m_project->encoding(), sourceLanguage, language, format,
                                   idsArePlainText);
    return language;
}

// Proposes a language the project does not have yet. With project codes en and de, a first file in
// fr gives fr. If that file is in en, the catalogue is searched without en and de: a preferred
// source language wins, then the first code left. When nothing is left, the result is en after
// all.
QString SourceLanguageDialog::proposedEmbeddedSourceLanguage() const
{
    const QString guess = languageOfFirstTranslationFile();
    if (!m_languageCodes.contains(guess))
        return guess;
    // The common source languages first, then the whole catalogue.
    QStringList available;
    for (const QString& code : LanguageCatalog(m_project).languageCodes()) {
        if (!m_languageCodes.contains(code))
            available << code;
    }
    const QString preferred = preferredSourceLanguage(available);
    if (!preferred.isEmpty())
        return preferred;
    return available.isEmpty() ? guess : available.first();
}

void SourceLanguageDialog::selectCurrentSourceLanguage()
{
    const QString current = m_project->primaryLanguageProperty()->value();
    // Without embedded mode the combo box was never given a project, and no translation file needs
    // to be inspected for a proposal.
    if (!supportsEmbeddedSourceTexts()) {
        m_languagesWidget->setSelectedLanguage(current);
        return;
    }
    // Worked out in both modes. When a language button is the current choice, the combo box is
    // still filled, so switching to embedded mode starts with a language in place.
    const QString proposed = proposedEmbeddedSourceLanguage();
    if (m_project->embeddedSourceTexts()) {
        // Emits toggled, and the handler from setupEmbeddedSourcePanel enables the combo box.
        m_embeddedSourceRadioButton->setChecked(true);
        // An embedded project may have no primary language set; the proposal fills the gap.
        m_sourceLanguageCombox->setLanguageCode(current.isEmpty() ? proposed : current);
    } else {
        m_languagesWidget->setSelectedLanguage(current);
        m_sourceLanguageCombox->setLanguageCode(proposed);
    }
}

// Shows the hint only for a project that has languages but no primary one. In the other cases, a
// null project among them, it hides the label, so it can be called again whenever the project
// changes.
void SourceLanguageDialog::updateDescription(QLabel* label, const ProjectPtr& project)
{
    if (!project || !project->hasLanguages() || project->hasPrimaryLanguage()) {
        label->hide();
        return;
    }
    const QString framework = frameworkName(project);
    QString text;
    if (framework == QLatin1String("ng-xliff")) {
        text = tr("Translation IDs and source texts will be loaded from the source language file.\n"
                  "The source texts are also used as input for machine translation, and to find similar phrases.");
    } else if (framework == QLatin1String("arb")) {
        text = tr("Descriptions and placeholder definitions are loaded from / saved to the source language file.\n"
                  "The source texts are used as input for machine translation, and to find similar phrases.");
    } else {
        text = tr("The source texts are used as input for machine translation, and to find similar phrases.");
    }
    label->setText(tr("Please select a source language!\n") + text);
    const IFrameworkInfo* info = project->frameworkInfo();
    // The error style is for frameworks that cannot do without a source language; with no
    // framework information the milder warning style is used.
    setThemedStyleSheet(label, info && info->sourceLanguageIsMandatory() ? errorNoteStyleSheet : warningNoteStyleSheet);
    label->show();
}
