#pragma once

#include "widgets/validating/GBaseValidatingLineEdit.h"

class GPopupIcon;

// A validating line edit with the popup icon inside its right end. It
// validates again when the global ignore list changes or a validate button
// in the popup acted.
class GValidatingLineEdit : public GBaseValidatingLineEdit
{
    Q_OBJECT

public:
    explicit GValidatingLineEdit(QWidget* parent);

    GPopupIcon* popupIcon() const { return m_popupIcon; }

    // 30 px on the right while the icon shows, else 0; the other margins stay.
    void updateTextMargins();
    // 10 px in from the right edge, centred vertically.
    void placePopupIcon();

public slots:
    void toggleIcon();
    void slotChanged(const QString& text) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    GPopupIcon* m_popupIcon;
};
