/*
 * Asks which service, languages and IDs to machine-translate, then carries the translation through
 * before returning. run shows the dialog modally, reads the choices off it once accepted, and
 * drives an AutoTranslator from a local event loop behind a progress dialog. While the dialog is
 * open, two service replies fill it in: the translators decide which languages can be chosen, the
 * account info releases the Translate button and the credit estimate. The map of machine
 * translation codes is built first, because both the dialog's requests and the translator use it
 * to turn project codes into the service's codes.
 */
#include "services/translation/PreTranslateDialog.h"

#include "core/Error.h"
#include "core/ProjectSettingsOpener.h"
#include "core/UrlProvider.h"
#include "languages/LanguageSelectionWidget.h"
#include "model/ConceptNode.h"
#include "model/EditorConfiguration.h"
#include "model/FolderNode.h"
#include "model/Language.h"
#include "model/Project.h"
#include "project/GlobalSettings.h"
#include "project/ItemSelectionModel.h"
#include "property/BulkOperation.h"
#include "property/GUndoStack.h"
#include "property/PropertyList.h"
#include "services/help/ErrorDialog.h"
#include "services/translation/AccountNotices.h"
#include "services/translation/AutoTranslator.h"
#include "services/translation/TranslationService.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/GLinkDispatcher.h"
#include "widgets/GSvgPixmap.h"
#include "widgets/IconTools.h"
#include "widgets/Theme.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtNumeric>

#include <algorithm>
#include <limits>

namespace {

// The folded messages are already markup: every message was escaped before.
class FoldedErrors : public Error
{
public:
    explicit FoldedErrors(const QString& html)
        : Error(html)
    {
    }
    // Hands the markup out unchanged, so whoever builds a FoldedErrors must have escaped the
    // messages already; foldErrors does that.
    QString toHtml() const override { return m_message; }
};

// Every ID below the folder in tree order, as CollectNodesVisitor lists them.
// The estimate asks for this on every click, over whole projects: the walk
// touches the folders' child lists only, never the IDs' own properties.
void collectConcepts(const FolderNode* folder, QList<ConceptNode*>& concepts)
{
    // Depth first: a subfolder's IDs are appended where the subfolder stands among its siblings.
    // Children that are neither an ID nor a folder are skipped. The list is appended to, not
    // cleared, which is what lets the recursion share it.
    const PropertyList* children = folder->children();
    for (int i = 0; i < children->count(); ++i) {
        // The qualified name calls PropertyList's own at, without virtual dispatch to an override.
        Property* child = children->PropertyList::at(i);
        if (auto* concept = dynamic_cast<ConceptNode*>(child))
            concepts.append(concept);
        else if (auto* subfolder = dynamic_cast<FolderNode*>(child))
            collectConcepts(subfolder, concepts);
    }
}

} // namespace

// Returns false only when the dialog was not accepted. True means that a run was started and is
// over, even if it was canceled or reported errors.
bool PreTranslateDialog::run(QWidget* parent, const QSharedPointer<Project>& project,
                             const QSharedPointer<ItemSelectionModel>& selectionModel)
{
    // Without a selection model the list is empty; the constructor then switches "selected items
    // only" off and the whole project is translated.
    const QList<ConceptNode*> concepts = selectionModel ? selectionModel->selectedConcepts() : QList<ConceptNode*>();
    auto* dialog = new PreTranslateDialog(parent, project, concepts);
    // exec runs a nested event loop in which the parent, and with it the dialog, can be destroyed.
    // The guard is null then, and deleting null does nothing. In that case exec returns Rejected,
    // so the code below sees a living dialog.
    const QPointer<PreTranslateDialog> guard(dialog);
    if (dialog->exec() != QDialog::Accepted) {
        delete guard.data();
        return false;
    }
    // Stored only on acceptance; setAvailableTranslators preselects this service the next time the
    // dialog opens.
    GlobalSettings().setLastPretranslateService(dialog->translationService());

    {
        // Declared before the translator, so it is destroyed after it: the bulk operation spans
        // everything the translator does, including the wait for a canceled run.
        BulkOperation operation(project->undoStack(), QStringLiteral("pre-translate"), true);
        EditorConfiguration* configuration = project->editorConfiguration();
        AutoTranslator translator(project->primaryLanguageProperty()->value(), dialog->translationService(),
                                  configuration->machineTranslationFormality(),
                                  configuration->machineTranslationContext(), dialog->machineTranslationCodeMap());
        // The dialog's choices are read here and in the start call, before events are processed
        // again. The dialog is not read after that, only deleted through the guard.
        translator.setResetApproved(dialog->resetApproved());
        translator.setMaxParallelBatches(dialog->maxParallelRequests());
        translator.setOverwriteExisting(dialog->overwriteExisting());
        translator.start(dialog->conceptsToTranslate(), dialog->languagesToTranslate());

        bool aborted = false;
        // start can come back with the run already finished; then no progress dialog appears and
        // only the error check below remains.
        if (!translator.isFinished()) {
            QProgressDialog progress(QStringLiteral("Translating..."), QStringLiteral("Cancel"), 0, 100, parent);
            // Queued because setValue of a modal QProgressDialog processes events itself. Called
            // directly, it would run a nested event loop in the middle of the translator's emit.
            QObject::connect(&translator, &AutoTranslator::progress, &progress, &QProgressDialog::setValue,
                             Qt::QueuedConnection);
            QObject::connect(&translator, &AutoTranslator::translationFinished, &progress, &QProgressDialog::close);
            // Closing the dialog emits canceled too; a finished run ignores it below.
            QObject::connect(&progress, &QProgressDialog::canceled, &translator, &AutoTranslator::cancel);
            progress.setWindowModality(Qt::WindowModal);
            progress.setModal(true);
            // By default the dialog resets and hides itself once the value reaches its maximum.
            // Here 100 percent must not end it; translationFinished does.
            progress.setAutoReset(false);
            progress.show();
            // Keeps run synchronous while replies, repaints and the Cancel button are still
            // served. Either a finished or a canceled translator ends the loop.
            while (!translator.isFinished() && !translator.isCanceled())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
            // A cancel does not end the run at once. The translator lives on this stack frame, so
            // the block must not be left until it reports that it is finished. If it finished and
            // was canceled in the same round, this is skipped and errors are still shown.
            if (translator.isCanceled() && !translator.isFinished()) {
                aborted = true;
                progress.setLabelText(QStringLiteral("Aborting..."));
                // The cancel is already under way, so the button goes and the second loop waits
                // for the finish alone.
                progress.setCancelButton(nullptr);
                progress.reset();
                // reset hides the dialog, as auto-close is on by default, and closing it hid it
                // too; it has to be shown again for the "Aborting..." text to be seen.
                progress.show();
                while (!translator.isFinished())
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
        }
        // After an abort the user asked for the end, so the errors collected up to then are not
        // reported.
        if (translator.hasErrors() && !aborted)
            ErrorDialog(parent).showError(FoldedErrors(foldErrors(translator.errors())));
    }
    delete guard.data();
    return true;
}

// Joins the messages into one piece of markup, each distinct text once. For "a", "b", "a" the
// result is a list of a and b followed by "(Total number of errors: 3)"; for "a", "a" it is plain
// a with a total of 2. Expects at least one error, as run ensures with hasErrors: an empty list
// would give one empty bullet.
QString PreTranslateDialog::foldErrors(const QStringList& errors)
{
    QStringList distinct;
    for (const QString& error : errors)
        distinct << error.toHtmlEscaped();
    // Keeps the first occurrence of each message, so the order of the errors survives.
    distinct.removeDuplicates();
    QString text = distinct.size() == 1 ? distinct.first()
                                        : QStringLiteral("<ul><li>") + distinct.join(QStringLiteral("</li><li>"))
                                              + QStringLiteral("</li></ul>");
    // The total appears only when duplicates were dropped; otherwise the list already shows how
    // many there were.
    if (distinct.size() < errors.size())
        text += QStringLiteral("<p>(Total number of errors: %1)").arg(errors.size());
    return text;
}

// The order matters: the code map before anything that translates a code, the widgets before the
// connections to them, and the connections before the two requests, so that no reply can arrive
// unheard.
PreTranslateDialog::PreTranslateDialog(QWidget* parent, const QSharedPointer<Project>& project,
                                       const QList<ConceptNode*>& selectedConcepts)
    : QDialog(parent)
    , m_project(project)
    , m_selectedConcepts(selectedConcepts)
    , m_service(new TranslationService)
    , m_linkDispatcher(new GLinkDispatcher(this))
{
    machineTranslationCodes();

    const QString primary = m_project->primaryLanguageProperty()->value();
    QStringList languages = m_project->languageCodes(0);
    // The primary language is the source of every translation and therefore no target.
    languages.removeOne(primary);
    setupForm(languages);

    // setupForm ticks the box; with nothing selected it is cleared and locked, so
    // conceptsToTranslate cannot return an empty selection in place of the project.
    const bool hasSelection = !m_selectedConcepts.isEmpty();
    m_translateSelectedOnly->setChecked(hasSelection);
    m_translateSelectedOnly->setEnabled(hasSelection);

    // clicked, unlike toggled, is not emitted by setChecked. The Google button ticked in setupForm
    // therefore chooses no service yet; the click in setAvailableTranslators does, once the
    // supported languages are known.
    connect(m_google, &QRadioButton::clicked, this, [this] { setTranslationService(QStringLiteral("google")); });
    connect(m_microsoft, &QRadioButton::clicked, this,
            [this] { setTranslationService(QStringLiteral("microsoft")); });
    connect(m_deepL, &QRadioButton::clicked, this, [this] { setTranslationService(QStringLiteral("deepl")); });
    connect(m_openAI, &QRadioButton::clicked, this, [this] { setTranslationService(QStringLiteral("openai")); });
    connect(m_configureButton, &QPushButton::clicked, this, &PreTranslateDialog::showConfigurationDialog);
    // Translate needs both a chosen language and usable credits. m_waiting stands for the second
    // and is cleared by setAccountInfo, which repeats the language check for choices made earlier.
    connect(m_languages, &LanguageSelectionWidget::languagesChanged, this,
            [this](const QStringList& chosen) { m_translateButton->setEnabled(!chosen.isEmpty() && !m_waiting); });
    connect(m_languages, &LanguageSelectionWidget::languagesChanged, this, &PreTranslateDialog::updateCreditEstimate);
    connect(m_overwriteExisting, &QCheckBox::stateChanged, this, &PreTranslateDialog::updateCreditEstimate);
    connect(m_translateSelectedOnly, &QCheckBox::stateChanged, this, &PreTranslateDialog::updateCreditEstimate);
    connect(m_service, &TranslationService::accountInfo, this, &PreTranslateDialog::setAccountInfo);
    connect(m_service, &TranslationService::availableTranslators, this, &PreTranslateDialog::setAvailableTranslators);
    connect(m_service, &TranslationService::translationError, this,
            [this](const QString& message, void*) { showError(message); });

    m_service->requestAccountInfo();
    m_service->requestAvailableTranslators(machineTranslationCode(primary));
}

PreTranslateDialog::~PreTranslateDialog()
{
    // Cut off first, so that nothing the service emits while it is being deleted reaches a dialog
    // already in destruction. The service was created without a parent and has to be deleted here;
    // the link dispatcher is a child and goes with the dialog.
    m_service->disconnect(this);
    delete m_service;
}

// Records only the custom languages that name a machine translation code. A custom language "de-x"
// with the code " de " is stored as "de-x" to "de". If two entries share a code, the later one
// replaces the earlier.
void PreTranslateDialog::machineTranslationCodes()
{
    CustomLanguageList* customLanguages = m_project->editorConfiguration()->customLanguages();
    for (int i = 0; i < customLanguages->count(); ++i) {
        const CustomLanguage* custom = customLanguages->at(i);
        // Blanks typed around the code would only make the service refuse it.
        const QString machineCode = custom->codeForMachineTranslation().trimmed();
        // A field of blanks only is empty after trimming and gets no entry, so the language keeps
        // its own code.
        if (!machineCode.isEmpty())
            m_machineTranslationCodes.insert(custom->code(), machineCode);
    }
}

QString PreTranslateDialog::machineTranslationCode(const QString& code) const
{
    // A code without an entry stands for itself.
    return m_machineTranslationCodes.value(code, code);
}

// Builds the widgets and layouts and leaves the form in its waiting state: Translate disabled and
// no language enabled until the service has answered.
void PreTranslateDialog::setupForm(const QStringList& languages)
{
    setObjectName("PreTranslateDialog");
    setWindowTitle(tr("Machine translation"));
    resize(420, 399);

    auto* title = new QLabel(tr("<h2>Pre-Translate</h2>"), this);
    title->setObjectName("label");
    title->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_googleLabel = new QLabel(this);
    m_googleLabel->setObjectName("googleLabel");
    m_googleLabel->setMargin(2);
    m_googleLabel->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    m_googleLabel->setPixmap(GSvgPixmap(QStringLiteral(":fnw_icons/vx/powered-by-google.svg"), QSize(150, 15)));

    m_descriptionLabel = new QLabel(this);
    m_descriptionLabel->setObjectName("descriptionLabel");
    m_descriptionLabel->setOpenExternalLinks(true);
    m_descriptionLabel->setTextFormat(Qt::RichText);
    QString description = tr("<small>Empty translations of the selected IDs will be filled with texts<br>\n"
                             "provided by online translation services. Your source language<br>\n"
                             "texts will be sent to these services.<br>\n"
                             "Have a look in our <a href=\"POLICY_URL\">privacy policy</a> for details!</small>");
    // Filled in after tr, so the translatable text holds just the placeholder. The address goes
    // into an HTML attribute, hence the escaping of characters such as "&" and quotes.
    description.replace(QStringLiteral("POLICY_URL"),
                        UrlProvider().translationServicePrivacyPolicyUrl().toString().toHtmlEscaped());
    m_descriptionLabel->setText(description);

    auto* serviceLabel = new QLabel(tr("Translation service:"), this);
    serviceLabel->setObjectName("label_4");
    m_translatorsBox = new QFrame(this);
    m_translatorsBox->setObjectName("mTranslatorsBox");
    setThemedStyleSheet(m_translatorsBox, groupPanelStyleSheet);
    m_google = new QRadioButton(tr("Google"), m_translatorsBox);
    m_google->setObjectName("mGoogle");
    m_google->setChecked(true);
    m_deepL = new QRadioButton(tr("DeepL"), m_translatorsBox);
    m_deepL->setObjectName("mDeepL");
    m_microsoft = new QRadioButton(tr("Microsoft"), m_translatorsBox);
    m_microsoft->setObjectName("mMicrosoft");
    m_openAI = new QRadioButton(tr("OpenAI"), m_translatorsBox);
    m_openAI->setObjectName("mOpenAI");
    m_configureButton = new QPushButton(m_translatorsBox);
    m_configureButton->setObjectName("configureButton");
    m_configureButton->setMinimumSize(20, 20);
    m_configureButton->setIcon(svgIcon(QStringLiteral(":/fnw_icons/small/settings-grey.svg")));
    m_configureButton->setFlat(true);
    m_configureButton->setAutoDefault(false);
    m_configureButton->setToolTip(tr("Machine translation settings"));
    setThemedStyleSheet(m_configureButton, hoverFlatButtonStyleSheet);

    auto* languagesLabel = new QLabel(tr("Languages to translate:"), this);
    languagesLabel->setObjectName("label_3");
    m_languages = new LanguageSelectionWidget(this);
    m_languages->setObjectName("mLanguages");
    m_languages->setFrameShape(QFrame::StyledPanel);
    m_languages->setFrameShadow(QFrame::Raised);

    m_resetApproved = new QCheckBox(tr("Reset Approved flag"), this);
    m_resetApproved->setObjectName("resetApproved");
    m_resetApproved->setChecked(true);
    m_translateSelectedOnly = new QCheckBox(tr("Translate selected items only"), this);
    m_translateSelectedOnly->setObjectName("translateSelectedOnly");
    m_translateSelectedOnly->setChecked(true);
    m_overwriteExisting = new QCheckBox(tr("Overwrite existing translations"), this);
    m_overwriteExisting->setObjectName("overwriteExisting");

    m_statusLabel = new QLabel(tr("Trying to connect translation server..."), this);
    m_statusLabel->setObjectName("statusLabel");
    m_statusLabel->setTextFormat(Qt::RichText);
    m_statusLabel->setWordWrap(true);
    // The account's link comes from the server: the content door checks it.
    m_statusLabel->setOpenExternalLinks(false);
    connect(m_statusLabel, &QLabel::linkActivated, m_linkDispatcher, &GLinkDispatcher::contentLinkActivated);

    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName("cancelButton");
    // Push buttons in a dialog are auto-default, and a focused one takes the Enter key. Cancel
    // gets the focus at the end of setupForm, so without this Enter would cancel instead of going
    // to Translate.
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    m_translateButton = new QPushButton(tr("Translate"), this);
    m_translateButton->setObjectName("translateButton");
    m_translateButton->setEnabled(false);
    m_translateButton->setDefault(true);
    connect(m_translateButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* titleLayout = new QHBoxLayout;
    titleLayout->setObjectName("titleLayout");
    titleLayout->addWidget(title);
    titleLayout->addWidget(m_googleLabel);
    auto* formatLayout = new QVBoxLayout;
    formatLayout->setObjectName("formatLayout");
    formatLayout->setSpacing(15);
    formatLayout->addLayout(titleLayout);
    formatLayout->addWidget(m_descriptionLabel);

    auto* serviceRow = new QHBoxLayout(m_translatorsBox);
    serviceRow->setSpacing(15);
    serviceRow->setContentsMargins(15, 10, 10, 11);
    serviceRow->addWidget(m_google);
    serviceRow->addWidget(m_deepL);
    serviceRow->addWidget(m_microsoft);
    serviceRow->addWidget(m_openAI);
    serviceRow->addSpacerItem(new QSpacerItem(79, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    serviceRow->addWidget(m_configureButton);
    auto* translatorsLayout = new QVBoxLayout;
    translatorsLayout->setObjectName("translatorsLayout");
    translatorsLayout->setSpacing(4);
    translatorsLayout->addWidget(serviceLabel);
    translatorsLayout->addWidget(m_translatorsBox);

    auto* languagesLayout = new QVBoxLayout;
    languagesLayout->setObjectName("languagesLayout");
    languagesLayout->setSpacing(4);
    languagesLayout->addWidget(languagesLabel);
    languagesLayout->addWidget(m_languages);

    auto* innerLayout = new QVBoxLayout;
    innerLayout->setObjectName("verticalLayout");
    innerLayout->setSpacing(20);
    innerLayout->addLayout(formatLayout);
    innerLayout->addLayout(translatorsLayout);
    innerLayout->addLayout(languagesLayout);

    auto* buttonLayout = new QHBoxLayout;
    buttonLayout->setObjectName("buttonLayout");
    buttonLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonLayout->addWidget(m_cancelButton);
    buttonLayout->addWidget(m_translateButton);

    auto* outerLayout = new QVBoxLayout(this);
    outerLayout->setObjectName("verticalLayout_2");
    QMargins margins = outerLayout->contentsMargins();
    margins.setBottom(6);
    outerLayout->setContentsMargins(margins);
    outerLayout->addLayout(innerLayout);
    outerLayout->addWidget(m_resetApproved);
    outerLayout->addWidget(m_translateSelectedOnly);
    outerLayout->addWidget(m_overwriteExisting);
    outerLayout->addSpacerItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // count() - 1 is the spacer added on the line before, so this must directly follow it. The
    // spacer takes the spare height and keeps the status and buttons at the bottom.
    outerLayout->setStretch(outerLayout->count() - 1, 100);
    outerLayout->addWidget(m_statusLabel);
    outerLayout->addLayout(buttonLayout);

    m_languages->setLanguages(languages, true, false);
    m_languages->setSelectedLanguages(languages);
    // An empty list enables nothing; setTranslationService later passes the languages the chosen
    // service supports.
    m_languages->setLanguagesEnabled(QStringList());
    m_cancelButton->setFocus();
}

// Turns the reply into project codes per service. If "deepl" lists "de" and the project has "de"
// and a custom "de-x" mapped to "de", both project codes end up under "deepl". A language that no
// service lists appears nowhere.
void PreTranslateDialog::setAvailableTranslators(const Translators& translators)
{
    // The service names its targets per service and in its own codes; the
    // dialog lists project codes per service.
    m_serviceLanguages.clear();
    for (const QString& code : m_project->languageCodes(0)) {
        const QString machineCode = machineTranslationCode(code);
        for (auto it = translators.cbegin(); it != translators.cend(); ++it) {
            if (it.value().contains(machineCode))
                m_serviceLanguages[it.key()] << code;
        }
    }
    // Google is the fallback for an empty or unknown stored id.
    const QString last = GlobalSettings().lastPretranslateService();
    QRadioButton* button = m_google;
    if (last == QLatin1String("deepl"))
        button = m_deepL;
    else if (last == QLatin1String("microsoft"))
        button = m_microsoft;
    else if (last == QLatin1String("openai"))
        button = m_openAI;
    // click rather than setChecked, because only click runs setTranslationService, even for a
    // button that is already ticked. It must come after m_serviceLanguages is filled, which the
    // slot reads.
    button->click();
}

void PreTranslateDialog::setTranslationService(const QString& serviceId)
{
    m_serviceId = serviceId;
    // A service missing from the table yields an empty list, which leaves no language enabled or
    // selected. The new selection replaces whatever the user had picked for the previous service.
    const QStringList supported = m_serviceLanguages.value(serviceId);
    m_languages->setLanguagesEnabled(supported);
    m_languages->setSelectedLanguages(supported);
    m_googleLabel->setVisible(serviceId == QLatin1String("google"));
}

// Opens the dialog for translating when credits are left. Usage equal to or above the quota counts
// as used up: m_waiting is left as it is, and the notice takes the place of the estimate.
void PreTranslateDialog::setAccountInfo(const AccountInfo& info)
{
    m_maxParallelRequests = info.maxParallelConnections;
    if (info.quotaUsed < info.quota) {
        m_waiting = false;
        m_translateButton->setEnabled(!m_languages->selectedLanguages().isEmpty());
        // The account's figures come from the server: any two qint64s.
        qint64 remaining = 0;
        // quotaUsed is below quota here, so the true difference is positive and an overflow can
        // only mean too large: a quota near the maximum with a negative usage is capped at the
        // maximum. Ordinary figures just subtract, 500000 and 120000 leaving 380000.
        if (qSubOverflow(info.quota, info.quotaUsed, &remaining))
            remaining = std::numeric_limits<qint64>::max();
        m_remainingCredits = std::max<qint64>(0, remaining);
        // Last, because updateCreditEstimate returns early until both m_waiting and
        // m_remainingCredits are set.
        updateCreditEstimate();
    } else {
        m_statusLabel->setText(creditLimitNotice(info));
    }
}

// Changes the status text only. m_waiting stays as it was, so an error before the account info
// does not enable Translate, and a later estimate may overwrite the message.
void PreTranslateDialog::showError(const QString& message)
{
    m_statusLabel->setText(serviceErrorNotice(message));
    m_statusLabel->setVisible(true);
}

void PreTranslateDialog::updateCreditEstimate()
{
    // Until usable credits are known the label holds the connection text, an error or the credit
    // limit notice, which a change of the check boxes must not replace.
    if (m_waiting || m_remainingCredits <= 0)
        return;
    const qint64 characters = estimateCharacters();
    if (characters != 0) {
        // The two figures are shown for comparison only; an estimate above the remaining credits
        // does not disable Translate.
        m_statusLabel->setText(tr("<small>Estimated credits required: %1 / %2 characters</small>")
                                   .arg(characters)
                                   .arg(m_remainingCredits));
        m_statusLabel->setToolTip(tr("Verbatrix caches machine translations, the real credits usage might be lower."));
    } else {
        m_statusLabel->setText(tr("<small>Nothing to translate.</small>"));
        // Removes the caching hint that an earlier estimate may have left behind.
        m_statusLabel->setToolTip(QString());
    }
}

void PreTranslateDialog::showConfigurationDialog()
{
    openProjectSettings(parentWidget() ? static_cast<QObject*>(parentWidget()) : this,
                        QStringLiteral("machineTranslation"));
}

bool PreTranslateDialog::resetApproved() const
{
    return m_resetApproved->isChecked();
}

bool PreTranslateDialog::overwriteExisting() const
{
    return m_overwriteExisting->isChecked();
}

// Serves both the estimate and the run, so the figure shown covers the same IDs that are
// translated. The selection is the one taken when run was called; the project is walked afresh on
// each call.
QList<ConceptNode*> PreTranslateDialog::conceptsToTranslate() const
{
    if (m_translateSelectedOnly->isChecked())
        return m_selectedConcepts;
    QList<ConceptNode*> concepts;
    collectConcepts(m_project->folderNode(), concepts);
    return concepts;
}

QStringList PreTranslateDialog::languagesToTranslate() const
{
    return m_languages->selectedLanguages();
}

qint64 PreTranslateDialog::estimateCharacters() const
{
    // Uses the same IDs, languages, primary language and overwrite choice that run gives the
    // translator; a new option that changes what is sent has to be added in both places.
    return preTranslationCharacters(conceptsToTranslate(), languagesToTranslate(),
                                    m_project->primaryLanguageProperty()->value(), m_overwriteExisting->isChecked());
}
