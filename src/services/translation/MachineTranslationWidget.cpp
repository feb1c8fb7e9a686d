/*
 * Shows machine translation suggestions for the focused translation. Changes of focus, service or
 * visibility lead to refresh(), which either explains in a message why there is nothing to ask or
 * sends one request to the service. Replies come back as signals: setTranslators() stores which
 * services serve which target and refreshes, onTranslationAvailable() shows the suggestions as
 * buttons, and showError() shows a failure. Project settings that matter are observed and make the
 * panel ask for the translators again. Until the user has accepted the agreement, neither request
 * is sent.
 */
#include "services/translation/MachineTranslationWidget.h"

#include "core/ProjectSettingsOpener.h"
#include "model/ConceptNode.h"
#include "model/EditorConfiguration.h"
#include "model/Language.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "project/GlobalSettings.h"
#include "project/ItemSelectionModel.h"
#include "services/translation/MachineTranslationTitleBar.h"
#include "services/translation/SuggestionButton.h"
#include "services/translation/TranslationRequest.h"
#include "services/translation/TranslationResult.h"
#include "services/translation/TranslationService.h"
#include "widgets/GLinkDispatcher.h"

#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString s_sourceLanguageLink = QStringLiteral("verbatrix://show-source-language-dialog");

// A failed translators request is asked again on a later refresh, but no
// more often than this: every focus move refreshes.
constexpr int s_defaultTranslatorsRetryMs = 30000;
// 0 means that the default interval applies. Shared by all panels.
int s_translatorsRetryOverrideMs = 0;

} // namespace

MachineTranslationWidget::MachineTranslationWidget(QWidget* parent, ItemSelectionModel* selectionModel,
                                                   GLinkDispatcher* linkDispatcher)
    : QWidget(parent)
    , m_selectionModel(selectionModel)
    , m_linkDispatcher(linkDispatcher)
    , m_service(new TranslationService)
{
    setObjectName("machineTranslationWidget");
    m_infoAccepted = GlobalSettings().translationSuggestionsAgreementAccepted();

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_titleBar = new MachineTranslationTitleBar(this);
    layout->addWidget(m_titleBar);

    auto* scrollArea = new QScrollArea(this);
    scrollArea->setFocusPolicy(Qt::NoFocus);
    scrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setBackgroundRole(QPalette::Base);
    scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    layout->addWidget(scrollArea);

    m_content = new QWidget(scrollArea);
    m_column = new QVBoxLayout(m_content);
    m_column->setSpacing(0);
    m_column->setContentsMargins(0, 0, 0, 0);
    // This stretch stays the last entry and keeps the content at the top; widgets are inserted in
    // front of it.
    m_column->addStretch(100);
    scrollArea->setWidget(m_content);

    // The title bar loaded the stored choice in its own constructor, before its signal is
    // connected below, so the value is fetched here.
    m_currentService = m_titleBar->currentService();
    refresh();

    connect(m_service, &TranslationService::translationAvailable, this,
            &MachineTranslationWidget::onTranslationAvailable);
    connect(m_service, &TranslationService::translationError, this, &MachineTranslationWidget::showError);
    connect(m_service, &TranslationService::availableTranslators, this, &MachineTranslationWidget::setTranslators);
    if (m_selectionModel) {
        // Kept so that the destructor can cut the connection without touching the selection model.
        m_focusConnection = connect(m_selectionModel, &ItemSelectionModel::focusChanged, this,
                                    &MachineTranslationWidget::setFocusedTranslation);
    }
    connect(m_titleBar, &MachineTranslationTitleBar::translationServiceChanged, this,
            &MachineTranslationWidget::translatorChanged);
    connect(m_titleBar, &MachineTranslationTitleBar::configureButtonClicked, this,
            &MachineTranslationWidget::showConfigurationDialog);
}

MachineTranslationWidget::~MachineTranslationWidget()
{
    // This panel may hold the project's last reference, and the focused
    // translation leaves the focus as it goes: the panel stops listening
    // (the selection model may be gone already, so the connection itself is
    // cut) and lets go while it is whole.
    disconnect(m_focusConnection);
    // Needs m_project, so it must come before the reset below.
    observeProject(false);
    // Its pending replies end with it; nothing may reach the half-destroyed panel.
    m_service->disconnect(this);
    delete m_service;
    m_service = nullptr;
    m_project.reset();
}

void MachineTranslationWidget::setProject(const QSharedPointer<Project>& project)
{
    // Must run while m_project is still the old project, or this panel would stay registered with
    // that project's observables.
    observeProject(false);
    m_project = project;
    requestTranslators();
    observeProject(true);
}

// Adds or removes the panel at the same four observables, so calls with true and false must come
// in pairs for one project. Without a project it does nothing.
void MachineTranslationWidget::observeProject(bool observe)
{
    if (!m_project)
        return;
    EditorConfiguration* configuration = m_project->editorConfiguration();
    const QList<Observable*> observed{m_project->languages(), m_project->primaryLanguageProperty(),
                                      configuration->machineTranslationFormalityProperty(),
                                      configuration->machineTranslationContextProperty()};
    for (Observable* observable : observed) {
        if (observe)
            observable->addObserver(this);
        else
            observable->removeObserver(this);
    }
}

void MachineTranslationWidget::observableChanged(Observable*)
{
    // The answer arrives in setTranslators(), whose refresh() then reads the formality and context
    // anew for the next translation.
    requestTranslators();
}

void MachineTranslationWidget::updateInfoAcceptedFlag()
{
    const bool accepted = GlobalSettings().translationSuggestionsAgreementAccepted();
    // Only the step from refused to accepted starts anything. When the acceptance is withdrawn,
    // the stored flag alone stops later requests.
    const bool becameAccepted = accepted && !m_infoAccepted;
    m_infoAccepted = accepted;
    if (becameAccepted) {
        requestTranslators();
        refresh();
    }
}

void MachineTranslationWidget::setTranslatorsRetryIntervalOverride(int milliseconds)
{
    // A negative value becomes 0 and so restores the default.
    s_translatorsRetryOverrideMs = std::max(0, milliseconds);
}

// Does nothing without a project, the agreement or a source language. Otherwise it enters the
// waiting state, which ends in setTranslators() or showError().
void MachineTranslationWidget::requestTranslators()
{
    if (!m_project || !m_infoAccepted)
        return;
    const QString source = m_project->primaryLanguageProperty()->value();
    if (source.isEmpty())
        return;
    m_waitingForTranslators = true;
    m_translatorsError.clear();
    // The retry interval counts from here, from the sending of the request and not from its
    // failure.
    m_translatorsRequested.start();
    m_service->requestAvailableTranslators(machineTranslationCode(source));
}

// Translates a project's language code into the one the service knows. A code that is not a custom
// language, or whose machine code is blank, is returned unchanged.
QString MachineTranslationWidget::machineTranslationCode(const QString& code) const
{
    if (!m_project)
        return code;
    if (const CustomLanguage* custom = m_project->editorConfiguration()->customLanguages()->find(code)) {
        // Blanks typed around the code would only make the service refuse it.
        const QString machineCode = custom->codeForMachineTranslation().trimmed();
        if (!machineCode.isEmpty())
            return machineCode;
    }
    return code;
}

void MachineTranslationWidget::setTranslators(const Translators& translators)
{
    // The service lists targets per service; the panel looks services up per target.
    m_translators.clear();
    for (auto it = translators.cbegin(); it != translators.cend(); ++it) {
        for (const QString& target : it.value()) {
            QStringList& services = m_translators[target];
            if (!services.contains(it.key()))
                services << it.key();
        }
    }
    for (QStringList& services : m_translators)
        services.sort(Qt::CaseSensitive);

    if (m_project) {
        CustomLanguageList* customLanguages = m_project->editorConfiguration()->customLanguages();
        for (int i = 0; i < customLanguages->count(); ++i) {
            const CustomLanguage* custom = customLanguages->at(i);
            const QString machineCode = custom->codeForMachineTranslation().trimmed();
            // A custom language is also entered under its own code, with the services of its
            // machine code, replacing an entry the service may have listed under that code.
            if (!machineCode.isEmpty() && m_translators.contains(machineCode))
                m_translators.insert(custom->code(), m_translators.value(machineCode));
        }
    }
    m_waitingForTranslators = false;
    m_translatorsError.clear();
    refresh();
}

void MachineTranslationWidget::setFocusedTranslation(ConceptNode*, Translation*, ConceptNode* focusedConcept,
                                                     Translation* focusedTranslation)
{
    m_focusedConcept = focusedConcept;
    m_focusedTranslation = focusedTranslation;
    refresh();
}

// The service is only remembered here; refresh() decides whether the target offers it.
void MachineTranslationWidget::translatorChanged(const QString& translator)
{
    m_currentService = translator;
    refresh();
}

void MachineTranslationWidget::showEvent(QShowEvent* event)
{
    if (layout())
        layout()->invalidate();
    // refresh() does nothing while the panel is hidden, so whatever changed in the meantime is
    // caught up with here.
    refresh();
    QWidget::showEvent(event);
}

// Brings the panel in line with the current state and may be called at any time. Each visible call
// replaces what is shown, and it sends a translation request only if no reason against it is
// found.
void MachineTranslationWidget::refresh()
{
    if (!m_infoAccepted || !isVisible())
        return;
    const int retryMs = s_translatorsRetryOverrideMs > 0 ? s_translatorsRetryOverrideMs : s_defaultTranslatorsRetryMs;
    // After a failure, a focus move 10 seconds after the request shows the stored error again; one
    // after 31 seconds asks anew, which clears the error and shows the waiting message instead.
    if (!m_translatorsError.isEmpty() && m_translatorsRequested.isValid()
        && m_translatorsRequested.hasExpired(retryMs)) {
        requestTranslators();
    }
    // Comes before the exit below, so that losing the focus cancels too.
    m_service->cancel();
    if (!m_project || !m_focusedConcept || !m_focusedTranslation) {
        showMessage(QString());
        return;
    }

    const QString sourceCode = m_project->primaryLanguageProperty()->value();
    const QString sourceMachineCode = machineTranslationCode(sourceCode);
    const QString targetMachineCode = machineTranslationCode(m_focusedTranslation->language());
    QStringList offered = m_translators.value(targetMachineCode);
    const QString sourceText = m_focusedConcept->translationText(m_focusedTranslation->pluralForm(), QString());
    // Two different languages can share a machine code: with source "en" and a custom target whose
    // machine code is "en" there is nothing to ask, and the panel ends with the "not supported"
    // message.
    if (sourceMachineCode == targetMachineCode)
        offered.clear();
    // Done before the cases below, so the buttons match the target even when only a message is
    // shown.
    m_titleBar->setAvailableServices(offered);

    // The order matters: reasons that lie in the project come first, then the state of the
    // translators request. An empty offer says something about the target only once that request
    // has been answered, so it is tested last.
    if (sourceCode.isEmpty()) {
        showMessage(tr("<i>Please set a <a href='%1'>source language</a> to get suggestions.</i>")
                        .arg(s_sourceLanguageLink));
    } else if (m_focusedTranslation->language() == sourceCode) {
        showMessage(tr("<i>Nothing to translate: This is your source language.</i>"));
    } else if (sourceText.isEmpty()) {
        //: %1 is the source language code.
        showMessage(tr("<i>The text in your <a href='%1'>source language</a> (%2) is empty.</i>")
                        .arg(s_sourceLanguageLink, sourceCode.toHtmlEscaped()));
    } else if (m_waitingForTranslators) {
        showMessage(tr("<i>Waiting for server...</i>"));
    } else if (!m_translatorsError.isEmpty()) {
        // The label shows rich text, so markup in a server message has to be escaped.
        showMessage(m_translatorsError.toHtmlEscaped());
    } else if (offered.isEmpty()) {
        //: %1 and %2 are the language codes sent to the service.
        showMessage(tr("<i>Translations from %1 to %2 are not supported by the translation service.</i>")
                        .arg(sourceMachineCode.toHtmlEscaped(), targetMachineCode.toHtmlEscaped()));
    } else {
        // The same choice as in MachineTranslationTitleBar::setAvailableServices(); if the two
        // differed, the checked button would name a service that was not asked.
        const QString service = offered.contains(m_currentService) ? m_currentService : offered.first();
        EditorConfiguration* configuration = m_project->editorConfiguration();
        // Shown before the request goes out, so it cannot overwrite the reply.
        showMessage(tr("<i>Waiting for server...</i>"));
        m_service->translate(TranslationRequest(m_focusedConcept->translationId(0), sourceText, sourceMachineCode,
                                                targetMachineCode, service, 1,
                                                configuration->machineTranslationFormality(),
                                                configuration->machineTranslationContext(), m_focusedTranslation));
    }
}

void MachineTranslationWidget::clearShownWidgets()
{
    // Deleting a widget also takes it out of the layout, leaving the stretch alone. The list is
    // then emptied, so no pointer to a deleted widget remains.
    for (QWidget* widget : std::as_const(m_shownWidgets))
        delete widget;
    m_shownWidgets.clear();
}

// Replaces everything shown with one label; an empty text leaves the panel blank. The text is read
// as HTML, so callers escape what they insert.
void MachineTranslationWidget::showMessage(const QString& text)
{
    clearShownWidgets();
    auto* label = new QLabel(text, m_content);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setContextMenuPolicy(Qt::NoContextMenu);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setContentsMargins(8, 2, 8, 2);
    // Only our own templates carry links; everything from outside is escaped.
    connect(label, &QLabel::linkActivated, m_linkDispatcher, &GLinkDispatcher::linkActivated);
    // In front of the stretch: with the stretch alone count() is 1 and the label goes to index 0.
    m_column->insertWidget(m_column->count() - 1, label);
    m_shownWidgets << label;
}

void MachineTranslationWidget::showError(const QString& message, void* userData)
{
    // A translators request is the only one of ours without a translation:
    // its failure ends the wait, or the panel would wait for ever.
    if (!userData && m_waitingForTranslators) {
        m_waitingForTranslators = false;
        // Kept so that later refreshes show it until the retry. The error of a translation is only
        // displayed, and the next refresh asks again.
        m_translatorsError = message;
    }
    showMessage(message.toHtmlEscaped());
}

void MachineTranslationWidget::onTranslationAvailable(const TranslationResult& result)
{
    // The focus may have moved since the request, and a late reply must not be offered for another
    // translation. The null test is needed because with no focus both sides could be null and
    // compare equal.
    if (!result.translation() || result.translation() != m_focusedTranslation)
        return;
    clearShownWidgets();
    if (result.translationCount() == 0) {
        showMessage(tr("<i>No machine translation result available.</i>"));
        return;
    }
    Translation* target = m_focusedTranslation;
    // One button each, built here on the GUI thread: a service that answers
    // with hundreds would stall the window for a list nobody reads.
    const int shown = std::min(result.translationCount(), maxSuggestions);
    for (int i = 0; i < shown; ++i) {
        const QString text = result.translation(i);
        auto* button = new SuggestionButton(m_content, i, text, result.origin(), SuggestionButton::MachineTranslationForm());
        // The index grows with each button, so the suggestions keep the order of the result.
        m_column->insertWidget(m_column->count() - 1, button);
        m_shownWidgets << button;
        // Text and target are captured by value, as the result is gone by the time of the click.
        // The text is written only while the translation it was made for still has the focus.
        connect(button, &QPushButton::clicked, this, [this, text, target] {
            if (target && m_focusedTranslation == target)
                target->setText(text, QString());
        });
    }
}

void MachineTranslationWidget::showConfigurationDialog()
{
    openProjectSettings(this, QStringLiteral("machineTranslation"));
}
