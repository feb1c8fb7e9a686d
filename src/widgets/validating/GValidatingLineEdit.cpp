/*
 * Keeps a popup icon inside a line edit in step with its validation states. Text changes,
 * validChanged and resizes all lead to the same two steps, margin then position; the first two
 * also hand the current states to the icon.
 */
#include "widgets/validating/GValidatingLineEdit.h"

#include "core/GGlobalIgnoreList.h"
#include "widgets/validating/GPopupIcon.h"

GValidatingLineEdit::GValidatingLineEdit(QWidget* parent)
    : GBaseValidatingLineEdit(parent)
    , m_popupIcon(new GPopupIcon(this))
{
    connect(m_popupIcon, &GPopupIcon::revalidate, this, &GBaseValidatingLineEdit::reValidate);
    connect(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged, this,
            &GBaseValidatingLineEdit::reValidate);
    updateTextMargins();
    placePopupIcon();
    connect(this, SIGNAL(validChanged()), this, SLOT(toggleIcon()));
}

void GValidatingLineEdit::updateTextMargins()
{
    QMargins margins = textMargins();
    margins.setRight(showsIcon() ? 30 : 0);
    setTextMargins(margins);
}

void GValidatingLineEdit::placePopupIcon()
{
    const QSize icon = m_popupIcon->size();
    // With a width of 200, a height of 24 and a 16 x 16 icon this gives x 174 and y 4.
    m_popupIcon->setGeometry(width() - icon.width() - 10, height() / 2 - icon.height() / 2, icon.width(),
                             icon.height());
}

void GValidatingLineEdit::toggleIcon()
{
    m_popupIcon->setValidationList(states());
    updateTextMargins();
    placePopupIcon();
}

void GValidatingLineEdit::slotChanged(const QString& text)
{
    GBaseValidatingLineEdit::slotChanged(text);
    // states() is read after the base class has handled the new text.
    m_popupIcon->setValidationList(states());
    updateTextMargins();
    placePopupIcon();
}

void GValidatingLineEdit::resizeEvent(QResizeEvent* event)
{
    GBaseValidatingLineEdit::resizeEvent(event);
    updateTextMargins();
    placePopupIcon();
}
