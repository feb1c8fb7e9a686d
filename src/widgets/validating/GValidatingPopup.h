#pragma once

#include "widgets/validating/GFancyPopup.h"
#include "widgets/validating/GValidationState.h"

#include <QList>

class QVBoxLayout;

// The popup of a validation icon: one row per state, with its icon, message
// and validate buttons, and a separator between rows. The rows are children
// of the popup; the validate buttons behind them belong to the states.
class GValidatingPopup : public GFancyPopup
{
    Q_OBJECT

public:
    explicit GValidatingPopup(QWidget* parent);

    // Replaces every row.
    void setValidationList(const GValidationStateList& list);
    void addRow(QWidget* widget);
    void clearRows();

    // Row and separator widgets, in order.
    const QList<QWidget*>& rows() const { return m_rows; }

signals:
    // A validate button acted.
    void revalidate();

private:
    QVBoxLayout* m_rowLayout;
    QList<QWidget*> m_rows;
};
