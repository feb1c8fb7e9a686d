#pragma once

#include "services/help/GErrorDialog.h"

// The program's error dialog.
class ErrorDialog : public GErrorDialog
{
    Q_OBJECT

public:
    explicit ErrorDialog(QWidget* parent);
    ~ErrorDialog() override;
};
