#pragma once

#include "widgets/validating/GValidationState.h"

#include <QIcon>
#include <QWidget>

class GIconWidget;
class QHBoxLayout;

// One row of a validation popup: the severity icon, the message (rich text
// with links allowed) and, for a state with validate buttons, a push button
// per validate button at the row's right end.
class GPopupIconValidationBox : public QWidget
{
    Q_OBJECT

public:
    GPopupIconValidationBox(const GValidationState& state, QWidget* popup);

    // Each push button triggers its validate button, whose revalidate goes
    // on as the popup's revalidate.
    static QHBoxLayout* buttonRow(QWidget* row, const GValidationState& state, QWidget* popup);

public slots:
    // Hides the popup, then follows the link under the rules of
    // GLinkDispatcher::linkActivated: the nearest dispatcher of a window
    // above the popup takes it, else one with no registered links; links of
    // other schemes are refused with a warning.
    void linkActivated(const QString& url);

private:
    QWidget* m_popup;
};

// The icon of the state's severity; empty for a severity outside 1-3.
QIcon iconForState(const GValidationState& state);
// A 16 x 16 child of the parent showing iconForState.
GIconWidget* iconWidgetForState(QWidget* parent, const GValidationState& state);
