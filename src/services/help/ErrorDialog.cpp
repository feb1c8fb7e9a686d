/*
 * Hands the parent to GErrorDialog and adds no behaviour of its own.
 */
#include "services/help/ErrorDialog.h"

ErrorDialog::ErrorDialog(QWidget* parent)
    : GErrorDialog(parent)
{
}
