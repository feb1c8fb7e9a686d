#pragma once

#include "widgets/CopyPasteInterface.h"

#include <QLabel>

// A plain-text label whose text can be selected with the mouse and copied
// with the Edit menu; IDs with angle brackets show literally.
class CopyableLabel : public QLabel, public CopyPasteInterface
{
public:
    CopyableLabel(const QString& text, QWidget* parent);
    explicit CopyableLabel(QWidget* parent);
    ~CopyableLabel() override;

    void cut() override {}
    // The selected text, when there is one.
    void copy() override;
    void paste() override {}
};
