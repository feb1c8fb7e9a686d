#pragma once

#include "widgets/GIconWidget.h"
#include "widgets/validating/GValidatingPopup.h"
#include "widgets/validating/GValidationState.h"

#include <QPointer>
#include <QTimer>

// The severity icon of a validating widget: shows the symbol of the most
// severe state it was given and is hidden while none is left unignored. The
// mouse entering it opens a GValidatingPopup below it; the popup closes when
// the mouse has left both, at once for a list without buttons and after
// 400 ms otherwise, so the mouse can reach a button. The popup is a child
// of the icon. GUI thread only.
class GPopupIcon : public GIconWidget
{
    Q_OBJECT

public:
    explicit GPopupIcon(QWidget* parent);
    ~GPopupIcon() override;

    // Drops the ignored states, shows the symbol of the highest severity
    // (a severity outside 1-3 keeps the symbol shown) and closes an open
    // popup.
    void setValidationList(const GValidationStateList& list);
    // An empty message clears the list.
    void setError(const QString& message);
    void setInfo(const QString& id, const QString& message);
    void setWarning(const QString& id, const QString& message);
    void setSeverityIcon(int severity);

    static GValidationStateList filterIgnored(const GValidationStateList& list);
    int maxSeverity() const;
    bool hasValidationStates() const { return !m_validationList.isEmpty(); }
    GValidationStateList validationList() const { return m_validationList; }

    // The open popup, or null; one that is closing already reads as null.
    GValidatingPopup* popup() const { return m_popup; }
    bool isHidePending() const { return m_hideTimer.isActive(); }
    int hideDelay() const { return m_hideTimer.interval(); }

signals:
    // A validate button in the popup acted: the owner validates again.
    void revalidate();

public slots:
    void disableTimeout();
    void hideNow();
    bool event(QEvent* event) override;
    void hideWithTimeout();
    void refilterValidationList();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void showPopup();
    // The popup may be closed while one of its own signals is being
    // delivered (a validate button's revalidate reaches
    // refilterValidationList before the icon's revalidate): hide it now,
    // delete it from the event loop.
    void closePopup();

    QPointer<GValidatingPopup> m_popup;
    QTimer m_hideTimer;
    GValidationStateList m_validationList;
};
