/*
 * Shows the most severe of a list of validation states as an icon and opens a popup with the
 * details when the mouse enters it. setValidationList is the central step: setError, setInfo,
 * setWarning and the refilter after a popup button go through it, and it closes an open popup,
 * since that shows the old list. One single-shot timer closes the popup; leaving the icon or the
 * popup starts it, entering either stops it.
 */
#include "widgets/validating/GPopupIcon.h"

#include "widgets/validating/GPopupIconValidationBox.h"
#include "widgets/validating/GValidatingPopup.h"

#include <QEvent>

namespace {

constexpr int s_hideDelayWithButtons = 400;

} // namespace

GPopupIcon::GPopupIcon(QWidget* parent)
    : GIconWidget(parent)
{
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    hide();
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &GPopupIcon::hideNow);
}

GPopupIcon::~GPopupIcon()
{
    // Deleted here, while the icon's members still exist; left to the QWidget destructor, the
    // child would go after them.
    delete m_popup.data();
}

void GPopupIcon::setValidationList(const GValidationStateList& list)
{
    // The argument may be m_validationList itself, from refilterValidationList; filterIgnored
    // builds a new list before the member is replaced.
    m_validationList = filterIgnored(list);
    setSeverityIcon(maxSeverity());
    closePopup();
    setVisible(!m_validationList.isEmpty());
    raise();
}

void GPopupIcon::setError(const QString& message)
{
    setValidationList(message.isEmpty() ? GValidationStateList() : GValidationState::errorList(message));
}

void GPopupIcon::setInfo(const QString& id, const QString& message)
{
    setValidationList(GValidationState::infoList(id, message));
}

void GPopupIcon::setWarning(const QString& id, const QString& message)
{
    setValidationList(GValidationState::warningList(id, message));
}

void GPopupIcon::setSeverityIcon(int severity)
{
    if (severity < GValidationState::Info || severity > GValidationState::Error)
        return;
    const QIcon icon = iconForState(GValidationState(severity, QString(), nullptr, QString()));
    setIcon(icon);
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    // An engine that names no size gets the size of the popup's row icons.
    setFixedSize(sizes.isEmpty() ? QSize(16, 16) : sizes.first());
}

GValidationStateList GPopupIcon::filterIgnored(const GValidationStateList& list)
{
    GValidationStateList kept;
    for (const GValidationState& state : list) {
        if (!state.isIgnored())
            kept.append(state);
    }
    return kept;
}

int GPopupIcon::maxSeverity() const
{
    int highest = 0;
    for (const GValidationState& state : m_validationList)
        highest = qMax(highest, state.type());
    return highest;
}

void GPopupIcon::disableTimeout()
{
    m_hideTimer.stop();
}

void GPopupIcon::hideNow()
{
    closePopup();
}

bool GPopupIcon::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // Accepting the event keeps Qt from offering it to the parent widget, whose tool tip could
        // then show.
        event->accept();
        return true;
    }
    return GIconWidget::event(event);
}

void GPopupIcon::hideWithTimeout()
{
    m_hideTimer.start(hasUnignoredButtons(m_validationList) ? s_hideDelayWithButtons : 0);
}

void GPopupIcon::refilterValidationList()
{
    setValidationList(m_validationList);
}

void GPopupIcon::enterEvent(QEnterEvent* event)
{
    GIconWidget::enterEvent(event);
    if (isVisible() && !m_validationList.isEmpty())
        showPopup();
    m_hideTimer.stop();
}

void GPopupIcon::leaveEvent(QEvent* event)
{
    GIconWidget::leaveEvent(event);
    hideWithTimeout();
}

void GPopupIcon::showPopup()
{
    if (m_popup)
        return;
    m_popup = new GValidatingPopup(this);
    connect(m_popup, &GFancyPopup::enterWidget, this, &GPopupIcon::disableTimeout);
    connect(m_popup, &GFancyPopup::leaveWidget, this, &GPopupIcon::hideWithTimeout);
    // Qt calls slots in the order of connection, so the ignored states are dropped before the
    // owner hears the icon's revalidate.
    connect(m_popup, &GValidatingPopup::revalidate, this, &GPopupIcon::refilterValidationList);
    connect(m_popup, &GValidatingPopup::revalidate, this, &GPopupIcon::revalidate);
    m_popup->setValidationList(m_validationList);
    m_popup->showBelow(mapToGlobal(QPoint(0, 0)), size());
}

void GPopupIcon::closePopup()
{
    if (!m_popup)
        return;
    GValidatingPopup* closing = m_popup;
    m_popup = nullptr;
    // Its enter and leave signals no longer concern this icon.
    disconnect(closing, &GFancyPopup::enterWidget, this, nullptr);
    disconnect(closing, &GFancyPopup::leaveWidget, this, nullptr);
    // The revalidate connections stay: refilterValidationList can lead here while that signal is
    // being delivered, and the icon's own revalidate must still follow.
    closing->hide();
    closing->deleteLater();
}
