/*
 * Fills a popup with rows by deleting the old ones and building new ones from the states.
 */
#include "widgets/validating/GValidatingPopup.h"

#include "widgets/GSeparatorWidget.h"
#include "widgets/validating/GPopupIconValidationBox.h"

#include <QVBoxLayout>

GValidatingPopup::GValidatingPopup(QWidget* parent)
    : GFancyPopup(parent)
    , m_rowLayout(new QVBoxLayout)
{
    setContentLayout(m_rowLayout);
    hide();
}

void GValidatingPopup::setValidationList(const GValidationStateList& list)
{
    clearRows();
    bool first = true;
    for (const GValidationState& state : list) {
        // A separator goes before each row but the first: three states give five entries in
        // m_rows.
        if (!first)
            addRow(new GSeparatorWidget(this));
        first = false;
        addRow(new GPopupIconValidationBox(state, this));
    }
}

void GValidatingPopup::addRow(QWidget* widget)
{
    m_rowLayout->addWidget(widget);
    m_rows.append(widget);
}

void GValidatingPopup::clearRows()
{
    // Deleted at once, so a row must not be deleted elsewhere while m_rows still holds it.
    qDeleteAll(m_rows);
    m_rows.clear();
}
