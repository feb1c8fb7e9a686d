/*
 * Builds a framed notice from an item and turns clicks into actions. The constructor lays out the
 * text and buttons, then handles display tracking through the settings. Clicks split three ways:
 * linkActivated opens or forwards the link, solutionButtonClicked runs the chosen callable, and
 * closeClicked dismisses the notice directly or through a menu. m_runningSolution and m_discarded
 * tie solutionButtonClicked to discard, so that deletion waits for a running callable.
 */
#include "services/help/GHelpBox.h"

#include "core/GGlobalIgnoreList.h"
#include "core/GSettings.h"
#include "core/Metrics.h"
#include "services/help/IProjectIgnoreList.h"
#include "widgets/GLinkDispatcher.h"
#include "widgets/IconTools.h"
#include "widgets/Theme.h"

#include <QCursor>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

GHelpBox::GHelpBox(const GHelpItem& item, IProjectIgnoreList* projectIgnoreList, QWidget* parent,
                   GLinkDispatcher* linkDispatcher)
    : QFrame(parent)
    , m_item(item)
    , m_projectIgnoreList(projectIgnoreList)
    , m_linkDispatcher(linkDispatcher)
{
    const int type = qBound(0, int(item.type()), 2);
    setThemedStyleSheet(this, [type] { return helpBoxStyleSheet(type); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    QString text = item.text();
    // The colour goes in right after the tag name, ahead of the anchor's own attributes. The match
    // is exact: an anchor in capitals, or with a line break after the tag name, is left as it is.
    text.replace(QStringLiteral("<a "), QStringLiteral("<a style='color: %1' ").arg(linkColor()));
    m_textLabel = new QLabel(text, this);
    m_textLabel->setObjectName(QStringLiteral("GHelpBox.text"));
    m_textLabel->setTextFormat(Qt::RichText);
    m_textLabel->setWordWrap(true);
    m_textLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    m_textLabel->setMinimumWidth(200);
    m_textLabel->setContentsMargins(12, 12, 12, 12);
    // The label must not open links itself: every click goes through linkActivated.
    m_textLabel->setOpenExternalLinks(false);
    m_textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                         | Qt::LinksAccessibleByKeyboard);
    layout->addWidget(m_textLabel, 0);
    connect(m_textLabel, &QLabel::linkActivated, this, &GHelpBox::linkActivated);

    if (!item.solutions().isEmpty()) {
        auto* column = new QVBoxLayout;
        column->setContentsMargins(14, 14, 14, 14);
        column->setSpacing(6);
        layout->addLayout(column, 0);
        for (int i = 0; i < item.solutions().size(); ++i) {
            auto* button = new QPushButton(item.solutions().at(i).label(), this);
            button->setFocusPolicy(Qt::NoFocus);
            column->addWidget(button);
            // The button's id is the solution's index, which solutionButtonClicked uses to look
            // the solution up again.
            m_buttons.addButton(button, i);
        }
        column->addStretch(100);
        // The hide is direct and the action queued, so the box vanishes first and the action
        // starts only after the click has been handled. With the box as receiver, a queued call is
        // dropped if the box is deleted before it arrives.
        connect(&m_buttons, &QButtonGroup::idClicked, this, &QWidget::hide);
        connect(&m_buttons, &QButtonGroup::idClicked, this, &GHelpBox::solutionButtonClicked, Qt::QueuedConnection);
    }

    if (item.type() != GHelpItem::Error) {
        m_closeButton = new QPushButton(this);
        m_closeButton->setObjectName(QStringLiteral("GHelpBox.close"));
        m_closeButton->setIcon(svgIcon(QStringLiteral(":fnw_icons/small/clear.svg")));
        m_closeButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; } "
                                                    "QPushButton:hover { border: none; background: rgba(0,0,0,0.1); }"));
        m_closeButton->setFixedSize(22, 22);
        m_closeButton->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(m_closeButton, 0, Qt::AlignTop);
        connect(m_closeButton, &QPushButton::clicked, this, &GHelpBox::closeClicked);
    }

    GSettings settings;
    // This runs at construction, so each rebuild of the zone asks again for every new box; the
    // settings' answer decides whether the event is sent and the display marked.
    if (settings.shouldDisplayHelpItem(item.id())) {
        Metrics::trackEvent(QStringLiteral("help item displayed"), {{QStringLiteral("id"), item.id()}});
        settings.markHelpItemDisplayed(item.id());
    }
}

GHelpBox::~GHelpBox() = default;

void GHelpBox::closeClicked()
{
    switch (m_item.ignoreAction()) {
    case GHelpItem::IgnoreGloballyOrInProject:
        // Without a project list there is nothing to choose between, so the case falls through and
        // the notice is ignored globally at once.
        if (m_projectIgnoreList) {
            popUpMenu(tr("Ignore in project"), &GHelpBox::ignoreInProject, tr("Ignore always"));
            return;
        }
        [[fallthrough]];
    case GHelpItem::IgnoreGlobally:
        hide();
        ignoreGlobally();
        return;
    case GHelpItem::IgnoreGloballyOrRemindMeLater:
        popUpMenu(tr("Remind me later"), &GHelpBox::remindMeLater, tr("Don't show again"));
        return;
    }
}

// Offers two ways to dismiss the notice and returns before the user picks one. Closing the menu
// without a choice leaves the box visible and records nothing. The slots are queued on the box,
// not on the menu, which deletes itself on closing.
void GHelpBox::popUpMenu(const QString& first, void (GHelpBox::*firstSlot)(), const QString& second)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* firstAction = menu->addAction(first);
    QAction* secondAction = menu->addAction(second);
    connect(firstAction, &QAction::triggered, this, &QWidget::hide);
    connect(firstAction, &QAction::triggered, this, firstSlot, Qt::QueuedConnection);
    connect(secondAction, &QAction::triggered, this, &QWidget::hide);
    connect(secondAction, &QAction::triggered, this, &GHelpBox::ignoreGlobally, Qt::QueuedConnection);
    menu->popup(QCursor::pos());
}

void GHelpBox::ignoreGlobally()
{
    emit dismissed(m_item.id(), QStringLiteral("global"));
    GGlobalIgnoreList::instance()->ignoreGlobally(m_item.id());
}

void GHelpBox::ignoreInProject()
{
    emit dismissed(m_item.id(), QStringLiteral("project"));
    if (m_projectIgnoreList)
        m_projectIgnoreList->ignore(m_item.id());
}

void GHelpBox::remindMeLater()
{
    emit dismissed(m_item.id(), QStringLiteral("later"));
    GGlobalIgnoreList::instance()->remindLater(m_item.id());
}

void GHelpBox::solutionButtonClicked(int id)
{
    emit solutionTriggered(m_item.id(), id);
    if (id < 0 || id >= m_item.solutions().size())
        return;
    // A solution may rebuild the zone and so discard this box: run a copy,
    // and delete the box only once the solution has returned. The guard
    // covers a box that goes with its zone meanwhile.
    const GHelpItem::Solution solution = m_item.solutions().at(id);
    const QPointer<GHelpBox> self(this);
    m_runningSolution = true;
    solution.trigger();
    if (!self)
        return;
    m_runningSolution = false;
    // Later, not here: this slot is being delivered to the box.
    if (m_discarded)
        deleteLater();
}

// Unless a solution is running, the box is gone on return, so the caller must not touch it
// afterwards.
void GHelpBox::discard()
{
    if (!m_runningSolution) {
        delete this;
        return;
    }
    // solutionButtonClicked reads this flag after the callable returns and then deletes the box.
    m_discarded = true;
    hide();
}

void GHelpBox::linkActivated(const QString& url)
{
    // The click is reported and tracked even when the link then leads nowhere, as for a remote
    // item without a dispatcher.
    emit urlClicked(m_item.id(), url);
    Metrics::trackEvent(QStringLiteral("help item url clicked"),
                        {{QStringLiteral("id"), m_item.id()}, {QStringLiteral("url"), url}});
    if (m_item.isRemote()) {
        // A feed's text is outside content: its links may open web pages and
        // mail, never run the program's own commands.
        if (m_linkDispatcher)
            m_linkDispatcher->contentLinkActivated(url);
        return;
    }
    QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
}
