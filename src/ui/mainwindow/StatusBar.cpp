/*
 * Shows the state its owner passes in and gives two panel actions a button each. Texts, icon and
 * busy state go from the setters straight to child widgets; the icon is also stored, because the
 * label keeps only a rendered pixmap. Between buttons and actions control runs both ways: a click
 * toggles the action, and the action's enabled state comes back to the button.
 */
#include "ui/mainwindow/StatusBar.h"

#include "core/IconResourcePaths.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/GSpinner.h"
#include "widgets/IconTools.h"
#include "widgets/Theme.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int s_iconSize = 16;

QPushButton* panelButton(QWidget* bar, const QString& iconPath, const QString& toolTip)
{
    auto* button = new QPushButton(bar);
    button->setIcon(svgIcon(iconPath));
    setThemedStyleSheet(button, statusBarButtonStyleSheet);
    button->setToolTip(toolTip);
    // A click must not take the focus from the text being edited.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// toggle flips the checked state without emitting triggered, so the action must be checkable and
// its handler must listen to toggled. Bind a button only once: connections add up, and two to the
// same action would cancel out on a click.
void bindButton(QPushButton* button, QAction* action)
{
    QObject::connect(button, &QPushButton::clicked, action, &QAction::toggle);
    // The changed signal reports later changes only, so the present state is copied first.
    button->setEnabled(action->isEnabled());
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
}

} // namespace

StatusBar::StatusBar(QWidget* parent)
    : QStatusBar(parent)
    , m_frameworkLabel(new QLabel(this))
    , m_statusIconLabel(new QLabel(this))
{
    m_frameworkLabel->setObjectName(QStringLiteral("frameworkLabel"));
    m_statusTextLabel = new QLabel(this);
    m_spinner = new GSpinner(this);
    m_machineTranslationButton =
        panelButton(this, iconResourcePaths::smallMachineTranslation, tr("Show machine translations"));
    m_similarPhrasesButton = panelButton(this, iconResourcePaths::smallSimilarPhrase, tr("Show similar phrases"));
    setThemedStyleSheet(this, statusBarStyleSheet);

    // The stretch of 1 gives this label the free width; the permanent widgets line up at the right
    // in the order they are added.
    addWidget(m_frameworkLabel, 1);
    addPermanentWidget(m_statusIconLabel, 0);
    addPermanentWidget(m_statusTextLabel, 0);
    addPermanentWidget(m_spinner, 0);
    addPermanentWidget(m_similarPhrasesButton, 0);
    addPermanentWidget(m_machineTranslationButton, 0);

    m_spinner->stop();
    m_spinner->hide();
}

StatusBar::~StatusBar() = default;

void StatusBar::setActions(QAction* machineTranslationAction, QAction* similarPhrasesAction)
{
    bindButton(m_machineTranslationButton, machineTranslationAction);
    bindButton(m_similarPhrasesButton, similarPhrasesAction);
}

void StatusBar::setStatus(const QString& text, const QIcon& icon, const QString& toolTip)
{
    m_statusTextLabel->setText(text);
    m_statusTextLabel->setToolTip(toolTip);
    m_statusIcon = icon;
    refreshStatusIcon();
}

void StatusBar::setFrameworkText(const QString& text)
{
    m_frameworkLabel->setText(text);
}

QString StatusBar::frameworkText() const
{
    return m_frameworkLabel->text();
}

void StatusBar::refreshStatusIcon()
{
    m_statusIconLabel->setPixmap(m_statusIcon.pixmap(s_iconSize, s_iconSize));
}

// Calls are not counted: one false ends the busy state however many true calls came before.
void StatusBar::setBusy(bool busy)
{
    if (busy)
        m_spinner->start();
    else
        m_spinner->stop();
    m_spinner->setVisible(busy);
}
