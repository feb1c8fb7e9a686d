/*
 * Constructs the dialog by handing its parent widget to GErrorDialog.
 */
#include "ui/mainwindow/ErrorDialog.h"

ErrorDialog::ErrorDialog(QWidget* parent)
    : GErrorDialog(parent)
{
}
