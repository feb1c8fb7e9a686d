#include "services/translation/MachineTranslationWidget.h"

#include "app/GlobalSettings.h"
#include "model/Project.h"
#include "widgets/GLinkDispatcher.h"

#include <QLabel>
#include <QVBoxLayout>

MachineTranslationWidget::MachineTranslationWidget(QWidget* parent, ItemSelectionModel* selectionModel,
                                                   GLinkDispatcher* linkDispatcher)
    : QWidget(parent)
    , m_selectionModel(selectionModel)
    , m_linkDispatcher(linkDispatcher)
    , m_message(new QLabel(this))
{
    setObjectName("machineTranslationWidget");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("<b>Machine translations</b>"), this));
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::RichText);
    // Our own link texts only: the language dialogs through the dispatcher.
    connect(m_message, &QLabel::linkActivated, m_linkDispatcher, &GLinkDispatcher::linkActivated);
    layout->addWidget(m_message, 1);
    m_infoAccepted = GlobalSettings().translationSuggestionsAgreementAccepted();
    updateMessage();
}

MachineTranslationWidget::~MachineTranslationWidget() = default;

void MachineTranslationWidget::setProject(const QSharedPointer<Project>& project)
{
    m_project = project;
    updateMessage();
}

void MachineTranslationWidget::updateInfoAcceptedFlag()
{
    const bool accepted = GlobalSettings().translationSuggestionsAgreementAccepted();
    if (accepted == m_infoAccepted)
        return;
    m_infoAccepted = accepted;
    updateMessage();
}

void MachineTranslationWidget::updateMessage()
{
    if (m_project && !m_project->hasPrimaryLanguage())
        m_message->setText(tr("Suggestions need a <a href='verbatrix://show-source-language-dialog'>source "
                              "language</a>."));
    else if (!m_infoAccepted)
        m_message->setText(tr("Suggestions are off until you enable them."));
    else
        m_message->setText(tr("No suggestions: the online translation service is not available."));
}
