/*
 * Builds the form that sets the scope of a check and keeps its price and run button current. The
 * constructor lays out the widgets, preselects a language, then connects two services and asks
 * both for a first answer. The account reply brings the credits left and the estimate reply the
 * cost; they may arrive in either order, and the status line shows a price once both numbers are
 * positive. A change of language or scope asks for a new estimate, and answers to earlier requests
 * are dropped by number. The getters read the widgets at the moment of the call.
 */
#include "services/consistency/StartConsistencyCheckDialog.h"

#include "core/UrlProvider.h"
#include "languages/LanguageSelectionWidget.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/LanguageCatalog.h"
#include "property/PropertyValues.h"
#include "services/consistency/ConsistencyCheckRequest.h"
#include "services/consistency/ConsistencyCheckService.h"
#include "services/translation/AccountInfo.h"
#include "services/translation/AccountNotices.h"
#include "services/translation/TranslationService.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/GLinkDispatcher.h"
#include "widgets/Theme.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtNumeric>

#include <algorithm>
#include <climits>

namespace {

// Both colours go in with a single arg call, so the text of the first is not searched for place
// markers when the second is filled in.
QString warningBoxStyleSheet()
{
    return QStringLiteral("QLabel { font-size: 10px; background-color: %1; padding: 5px; border: 1px solid %2; }")
        .arg(helpBoxColors().value(1), hintTextColor().name());
}

} // namespace

// The order matters: setupUi creates the widgets that all later steps dereference, and the
// language and the check box must be set before the first estimate reads them.
StartConsistencyCheckDialog::StartConsistencyCheckDialog(QWidget* parent, const ProjectPtr& project,
                                                         const QList<ConceptNode*>& selectedConcepts)
    : QDialog(parent, Qt::Sheet)
    , m_project(project)
    , m_selectedConcepts(selectedConcepts)
    , m_translationService(new TranslationService)
    , m_checkService(new ConsistencyCheckService)
    , m_linkDispatcher(new GLinkDispatcher(this))
{
    const QString source = m_project->primaryLanguageProperty()->value();
    QStringList candidates = m_project->languageCodes(0);
    // The source language is what the others are checked against, so it is not offered as a
    // language to check.
    candidates.removeOne(source);

    setupUi();
    setThemedStyleSheet(this, groupPanelStyleSheet);

    m_languages->setLanguages(candidates, false, false);
    // Only codes of the built-in list can be checked; the others stay visible.
    const QStringList known = LanguageCatalog().languageCodes();
    // The match is exact: if the catalogue lists "de-DE", a project code "de-de" is shown but
    // cannot be chosen. The order of the candidates is kept, so the first supported one becomes
    // the initial choice; with none supported, nothing is preselected here.
    QStringList supported;
    for (const QString& code : std::as_const(candidates)) {
        if (known.contains(code, Qt::CaseSensitive))
            supported << code;
    }
    m_languages->setLanguagesEnabled(supported);
    if (!supported.isEmpty())
        m_languages->setSelectedLanguage(supported.first());

    // The address is filled in after translation, so translators only have to keep the word
    // POLICY_URL. It lands inside a quoted href of rich text, hence the escaping: an "&" in it
    // becomes "&amp;".
    QString description = m_descriptionLabel->text();
    description.replace(QStringLiteral("POLICY_URL"),
                        UrlProvider().translationServicePrivacyPolicyUrl().toString().toHtmlEscaped());
    m_descriptionLabel->setText(description);

    // Hidden before the resize, because a layout leaves hidden widgets out of its minimum size;
    // the dialog therefore opens without a gap for the instructions. This size replaces the one
    // set in setupUi.
    m_instructionsLabel->hide();
    m_instructions->hide();
    resize(minimumSizeHint());
    auto* showInstructions = new QShortcut(QKeySequence(QStringLiteral("Ctrl+I")), this);
    connect(showInstructions, &QShortcut::activated, this, [this] {
        m_instructionsLabel->show();
        m_instructions->show();
    });

    m_warningLabel->hide();
    setThemedStyleSheet(m_warningLabel, warningBoxStyleSheet);
    m_cancelButton->setFocus();
    // Language codes come from the project file: never markup.
    m_sourceLanguage->setTextFormat(Qt::PlainText);
    m_sourceLanguage->setText(source);
    m_checkSelectedOnly->setChecked(!m_selectedConcepts.isEmpty());
    m_checkSelectedOnly->setEnabled(!m_selectedConcepts.isEmpty());

    // Connected after the initial choice, so the first estimate is asked for
    // once, below.
    connect(m_languages, &LanguageSelectionWidget::languageChanged, this, &StartConsistencyCheckDialog::scopeChanged);
    connect(m_checkSelectedOnly, &QCheckBox::stateChanged, this, &StartConsistencyCheckDialog::scopeChanged);
    connect(m_translationService, &TranslationService::accountInfo, this,
            &StartConsistencyCheckDialog::accountInfoReceived);
    // Connected before requestAccountInfo, so that no reply or error can be emitted while nobody
    // listens. The lambda drops the signal's second argument, which the dialog has no use for.
    connect(m_translationService, &TranslationService::translationError, this,
            [this](const QString& message, void*) { showServiceError(message); });
    m_translationService->requestAccountInfo();
    connect(m_checkService, &ConsistencyCheckService::estimatedCost, this, &StartConsistencyCheckDialog::costEstimated);
    requestCostEstimate();
}

StartConsistencyCheckDialog::~StartConsistencyCheckDialog()
{
    // The services are created without a parent, so they are deleted here by hand. Cutting their
    // connections first keeps a signal emitted during their destruction from reaching slots of a
    // dialog that is being torn down.
    m_translationService->disconnect(this);
    m_checkService->disconnect(this);
    delete m_translationService;
    delete m_checkService;
}

// Creates the widgets and layouts and connects only what needs no service. Several values are
// placeholders that the constructor replaces afterwards: the source language "xx-XX", the
// POLICY_URL link, the ticked check box and the warning text.
void StartConsistencyCheckDialog::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("StartConsistencyCheckDialog"));
    setWindowTitle(tr("Accordix"));
    resize(356, 457);

    auto* title = new QLabel(QStringLiteral("<h2>Accordix</h2>"), this);
    title->setObjectName(QStringLiteral("label"));
    m_descriptionLabel = new QLabel(this);
    m_descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
    m_descriptionLabel->setTextFormat(Qt::RichText);
    // The program's own text and address: its link may go straight out.
    m_descriptionLabel->setOpenExternalLinks(true);
    m_descriptionLabel->setText(
        tr("<small>The consistency checks will be performed by AI online services.<br/> Translation texts of the "
           "selected languages will be sent to<br/>\nthese services. Have a look in our <a href=\"POLICY_URL\">privacy "
           "policy</a> for details!</small>"));

    auto* sourceLabel = new QLabel(tr("Source language:"), this);
    sourceLabel->setObjectName(QStringLiteral("label_5"));
    auto* sourceFrame = new QFrame(this);
    sourceFrame->setObjectName(QStringLiteral("mSourceLanguageFrame"));
    m_sourceLanguage = new QLabel(QStringLiteral("xx-XX"), sourceFrame);
    m_sourceLanguage->setObjectName(QStringLiteral("mSourceLanguage"));

    auto* languagesLabel = new QLabel(tr("Language to check:"), this);
    languagesLabel->setObjectName(QStringLiteral("label_3"));
    m_languages = new LanguageSelectionWidget(this);
    m_languages->setObjectName(QStringLiteral("mLanguages"));
    m_languages->setFrameShape(QFrame::StyledPanel);
    m_languages->setFrameShadow(QFrame::Raised);

    m_instructionsLabel = new QLabel(tr("Instructions:"), this);
    m_instructionsLabel->setObjectName(QStringLiteral("mInstructionsLabel"));
    m_instructions = new QTextEdit(this);
    m_instructions->setObjectName(QStringLiteral("mInstructions"));
    m_instructions->setAcceptDrops(false);
    m_instructions->setAcceptRichText(false);
    m_instructions->setPlaceholderText(tr("use server defaults"));

    m_checkSelectedOnly = new QCheckBox(tr("Check selected items only"), this);
    m_checkSelectedOnly->setObjectName(QStringLiteral("checkSelectedOnly"));
    m_checkSelectedOnly->setChecked(true);

    m_statusLabel = new QLabel(tr("Trying to connect server..."), this);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setTextFormat(Qt::RichText);
    // The account's link comes from the server: the content door checks it.
    m_statusLabel->setOpenExternalLinks(false);
    connect(m_statusLabel, &QLabel::linkActivated, m_linkDispatcher, &GLinkDispatcher::contentLinkActivated);
    m_warningLabel = new QLabel(tr("Warning label"), this);
    m_warningLabel->setObjectName(QStringLiteral("mWarningLabel"));
    m_warningLabel->setWordWrap(true);
    // The service's words: plain text, so markup in them shows literally.
    m_warningLabel->setTextFormat(Qt::PlainText);
    m_warningLabel->setOpenExternalLinks(false);
    connect(m_warningLabel, &QLabel::linkActivated, m_linkDispatcher, &GLinkDispatcher::contentLinkActivated);

    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Without auto-default, Cancel does not become the default button when it gets the focus.
    // Return therefore still goes to "Run checks", and does nothing while that is disabled,
    // although the constructor focuses Cancel; Space presses Cancel.
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    m_checkButton = new QPushButton(tr("Run checks"), this);
    m_checkButton->setObjectName(QStringLiteral("checkButton"));
    m_checkButton->setEnabled(false);
    m_checkButton->setDefault(true);
    connect(m_checkButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* formatLayout = new QVBoxLayout;
    formatLayout->setObjectName(QStringLiteral("formatLayout"));
    formatLayout->setSpacing(15);
    formatLayout->addWidget(title);
    formatLayout->addWidget(m_descriptionLabel);

    auto* sourceFrameLayout = new QVBoxLayout(sourceFrame);
    sourceFrameLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    sourceFrameLayout->setContentsMargins(12, 6, 6, 6);
    sourceFrameLayout->addWidget(m_sourceLanguage);
    auto* sourceLangLayout = new QVBoxLayout;
    sourceLangLayout->setObjectName(QStringLiteral("sourceLangLayout"));
    sourceLangLayout->setSpacing(4);
    sourceLangLayout->addWidget(sourceLabel);
    sourceLangLayout->addWidget(sourceFrame);

    auto* languagesLayout = new QVBoxLayout;
    languagesLayout->setObjectName(QStringLiteral("languagesLayout"));
    languagesLayout->setSpacing(4);
    languagesLayout->addWidget(languagesLabel);
    languagesLayout->addWidget(m_languages);

    auto* instructionsLayout = new QVBoxLayout;
    instructionsLayout->setObjectName(QStringLiteral("instructionsLayout"));
    instructionsLayout->setSpacing(4);
    instructionsLayout->addWidget(m_instructionsLabel);
    instructionsLayout->addWidget(m_instructions);

    auto* innerLayout = new QVBoxLayout;
    innerLayout->setObjectName(QStringLiteral("verticalLayout"));
    innerLayout->setSpacing(20);
    innerLayout->addLayout(formatLayout);
    innerLayout->addLayout(sourceLangLayout);
    innerLayout->addLayout(languagesLayout);
    innerLayout->addLayout(instructionsLayout);

    auto* buttonLayout = new QHBoxLayout;
    buttonLayout->setObjectName(QStringLiteral("buttonLayout"));
    buttonLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonLayout->addWidget(m_cancelButton);
    buttonLayout->addWidget(m_checkButton);

    auto* outerLayout = new QVBoxLayout(this);
    outerLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    QMargins margins = outerLayout->contentsMargins();
    margins.setBottom(6);
    outerLayout->setContentsMargins(margins);
    outerLayout->addLayout(innerLayout);
    outerLayout->addWidget(m_checkSelectedOnly);
    outerLayout->addSpacerItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));
    // Index 2 is the spacer: 0 is the inner layout and 1 the check box. It takes the spare height,
    // which keeps the status line and the buttons at the bottom. An item inserted above it shifts
    // the index.
    outerLayout->setStretch(2, 100);
    outerLayout->addWidget(m_statusLabel);
    outerLayout->addWidget(m_warningLabel);
    outerLayout->addLayout(buttonLayout);

    QMetaObject::connectSlotsByName(this);
}

// With an empty selection the box is unticked and disabled by the constructor, so the whole
// project is returned. The list holds borrowed pointers; the caller must not delete them.
QList<ConceptNode*> StartConsistencyCheckDialog::conceptsToCheck() const
{
    if (m_checkSelectedOnly->isChecked())
        return m_selectedConcepts;
    return CollectNodesVisitor::collectConceptNodes(m_project->folderNode());
}

QString StartConsistencyCheckDialog::languageToCheck() const
{
    return m_languages->selectedLanguage();
}

QString StartConsistencyCheckDialog::instructions() const
{
    return m_instructions->toPlainText();
}

void StartConsistencyCheckDialog::requestCostEstimate()
{
    // The number is stored only when requestEstimate returns, so costEstimated accepts only an
    // answer that arrives after that; one emitted during the call would be compared with the
    // previous number. Instructions are sent as they stand now; typing in their field asks for no
    // new estimate.
    m_latestEstimate = m_checkService->requestEstimate(
        {m_project->primaryLanguageProperty()->value(), languageToCheck(), conceptsToCheck(), instructions()});
}

void StartConsistencyCheckDialog::scopeChanged()
{
    // Not before the account's reply, nor at its credit limit: a check that
    // the account cannot pay for would only fail on the server.
    m_checkButton->setEnabled(m_creditsLeft && !languageToCheck().isEmpty());
    requestCostEstimate();
}

void StartConsistencyCheckDialog::accountInfoReceived(const AccountInfo& info)
{
    // Usage equal to the quota already counts as the limit: 400 of 1000 leaves 600 credits, 1000
    // of 1000 takes the other branch.
    if (info.quotaUsed < info.quota) {
        m_creditsLeft = true;
        m_checkButton->setEnabled(!m_languages->selectedLanguages().isEmpty());
        qint64 remaining = 0;
        // Usage is below the quota here, so the true difference is positive and an overflow can
        // only mean "too large", as with a huge quota and a negative usage. Both that and the
        // clamp end at INT_MAX: 5,000,000,000 credits left become 2,147,483,647.
        if (qSubOverflow(info.quota, info.quotaUsed, &remaining))
            remaining = INT_MAX;
        m_remainingCredits = int(std::clamp<qint64>(remaining, 0, INT_MAX));
        showCostEstimate();
    } else {
        // m_remainingCredits is left alone. As long as it is still -1, showCostEstimate returns
        // early, so a later estimate does not replace this notice.
        m_creditsLeft = false;
        m_statusLabel->setText(creditLimitNotice(info));
    }
}

void StartConsistencyCheckDialog::costEstimated(int credits, const QString& warning, int estimate)
{
    // If estimates 4 and 5 were requested, the answer to 4 is ignored even when it comes last, and
    // its warning with it.
    if (estimate != m_latestEstimate)
        return;
    m_estimatedCredits = credits;
    m_warningLabel->setText(warning);
    m_warningLabel->setVisible(!warning.isEmpty());
    showCostEstimate();
}

// Called after either reply; the first call finds the other number still at -1 and returns, the
// second writes the line. A cost of 120 with 600 credits left reads "120 / 600". An estimate of 0
// leaves the previous text standing.
void StartConsistencyCheckDialog::showCostEstimate()
{
    if (m_remainingCredits <= 0 || m_estimatedCredits <= 0)
        return;
    m_statusLabel->setText(QCoreApplication::translate("QDialog", "<small>Estimated credits required: %1 / %2</small>")
                               .arg(m_estimatedCredits)
                               .arg(m_remainingCredits));
    m_statusLabel->setToolTip(tr("AI based consistency checks are much more expensive than machine translations."));
}

// Only the status line changes. If the account request fails, m_creditsLeft stays false and the
// run button stays disabled; if the credits are already known, the next positive estimate
// overwrites the message.
void StartConsistencyCheckDialog::showServiceError(const QString& message)
{
    m_statusLabel->setText(serviceErrorNotice(message));
    m_statusLabel->setVisible(true);
}
