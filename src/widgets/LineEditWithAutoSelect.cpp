/*
 * Makes the click that brings the focus select the whole text. A mouse focus sets a flag before
 * the press arrives; the press then selects, moves are swallowed, and the release clears the flag.
 */
#include "widgets/LineEditWithAutoSelect.h"

#include <QFocusEvent>

LineEditWithAutoSelect::LineEditWithAutoSelect(QWidget* parent)
    : QLineEdit(parent)
{
}

LineEditWithAutoSelect::~LineEditWithAutoSelect() = default;

void LineEditWithAutoSelect::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    m_selectOnClick = event->reason() == Qt::MouseFocusReason;
}

void LineEditWithAutoSelect::mousePressEvent(QMouseEvent* event)
{
    // The base press moves the cursor and drops any selection, so selectAll has to follow it.
    QLineEdit::mousePressEvent(event);
    if (m_selectOnClick)
        selectAll();
}

void LineEditWithAutoSelect::mouseMoveEvent(QMouseEvent* event)
{
    // A drag during the focusing click would undo the selection.
    if (!m_selectOnClick)
        QLineEdit::mouseMoveEvent(event);
}

void LineEditWithAutoSelect::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    m_selectOnClick = false;
}
