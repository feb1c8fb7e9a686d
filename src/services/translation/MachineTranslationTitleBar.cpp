/*
 * Builds the title bar and keeps three things in step: the chosen service, the checked button and
 * the stored setting. Two parallel lists hold the display names and ids, and one button is made
 * per entry, so one index fits all of them. A click goes through selectService(), which changes
 * the choice, announces it and stores it. setAvailableServices() touches only the buttons and
 * leaves the choice alone.
 */
#include "services/translation/MachineTranslationTitleBar.h"

#include "project/GlobalSettings.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/IconTools.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

MachineTranslationTitleBar::MachineTranslationTitleBar(QWidget* parent)
    : QFrame(parent)
    , m_displayNames{QStringLiteral("Google"), QStringLiteral("DeepL"), QStringLiteral("Microsoft"),
                     QStringLiteral("OpenAI")}
    , m_serviceIds{QStringLiteral("google"), QStringLiteral("deepl"), QStringLiteral("microsoft"),
                   QStringLiteral("openai")}
    , m_serviceStrip(new QWidget(this))
    , m_configureButton(new QPushButton(this))
{
    auto* title = new QLabel(tr("Machine Translation"), this);
    setThemedStyleSheet(title, paddedLabelStyleSheet);

    m_serviceStrip->setMinimumWidth(10);
    setThemedStyleSheet(m_serviceStrip, titleBarUnderlineTabsStyleSheet);
    auto* stripLayout = new QHBoxLayout(m_serviceStrip);
    stripLayout->setSpacing(0);
    stripLayout->setContentsMargins(0, 0, 0, 0);

    m_configureButton->setFocusPolicy(Qt::NoFocus);
    m_configureButton->setIcon(svgIcon(QStringLiteral(":fnw_icons/small/settings-grey.svg")));
    m_configureButton->setToolTip(tr("Machine translation settings"));
    setThemedStyleSheet(m_configureButton, hoverFlatButtonStyleSheet);
    connect(m_configureButton, &QPushButton::clicked, this, &MachineTranslationTitleBar::configureButtonClicked);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(3);
    layout->setContentsMargins(0, 0, 3, 0);
    layout->addWidget(title);
    // Takes up the spare width, so the title stays left and the buttons right.
    layout->addStretch(100);
    layout->addWidget(m_serviceStrip);
    layout->addWidget(m_configureButton);

    setObjectName("title");
    setThemedStyleSheet(this, titleBarStyleSheet);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_currentService = GlobalSettings().lastTranslationSuggestionService();
    for (int i = 0; i < m_serviceIds.size(); ++i) {
        auto* button = new QPushButton(m_displayNames.at(i), m_serviceStrip);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCheckable(true);
        button->setChecked(m_serviceIds.at(i) == m_currentService);
        if (i == 0)
            button->setObjectName("first");
        // Captures the index by value, as i changes with the next round. Only clicked is
        // connected, so setChecked() from code does not count as a choice.
        connect(button, &QPushButton::clicked, this, [this, i] { selectService(i); });
        stripLayout->addWidget(button);
        m_serviceButtons << button;
    }
    emit translationServiceChanged(m_currentService);
}

MachineTranslationTitleBar::~MachineTranslationTitleBar() = default;

void MachineTranslationTitleBar::setAvailableServices(const QStringList& serviceIds)
{
    for (int i = 0; i < m_serviceButtons.size(); ++i) {
        // Everything is unchecked first; with an empty list it stays that way and all buttons are
        // disabled.
        m_serviceButtons.at(i)->setEnabled(serviceIds.contains(m_serviceIds.at(i)));
        m_serviceButtons.at(i)->setChecked(false);
    }
    if (serviceIds.isEmpty())
        return;
    // The button shows the service the panel will ask; a chosen id without
    // a button that is offered is asked, so then no button is checked.
    const QString shown = serviceIds.contains(m_currentService) ? m_currentService : serviceIds.first();
    const int index = int(m_serviceIds.indexOf(shown));
    if (index >= 0)
        m_serviceButtons.at(index)->setChecked(true);
}

void MachineTranslationTitleBar::selectService(int index)
{
    if (index < 0 || index >= m_serviceIds.size())
        return;
    for (int i = 0; i < m_serviceButtons.size(); ++i)
        m_serviceButtons.at(i)->setChecked(i == index);
    // Set before the signal, so that a slot calling currentService() gets the new id.
    m_currentService = m_serviceIds.at(index);
    emit translationServiceChanged(m_currentService);
    GlobalSettings().setLastTranslationSuggestionService(m_currentService);
}
