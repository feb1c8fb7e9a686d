#pragma once

#include "services/help/GErrorDialog.h"

// The program's error dialog on the kit's one.
class ErrorDialog : public GErrorDialog
{
public:
    explicit ErrorDialog(QWidget* parent);
};
