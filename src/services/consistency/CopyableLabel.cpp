/*
 * Makes a label's text selectable with the mouse and puts just the selected part on the clipboard.
 */
#include "services/consistency/CopyableLabel.h"

#include <QClipboard>
#include <QGuiApplication>

CopyableLabel::CopyableLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextFormat(Qt::PlainText);
}

CopyableLabel::CopyableLabel(QWidget* parent)
    : CopyableLabel(QString(), parent)
{
}

CopyableLabel::~CopyableLabel() = default;

void CopyableLabel::copy()
{
    // Without a selection the clipboard keeps what it holds.
    if (hasSelectedText())
        QGuiApplication::clipboard()->setText(selectedText());
}
