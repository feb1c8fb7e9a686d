/*
 * Hands the parent to QWidget; the path handling is left to subclasses.
 */
#include "widgets/GAbstractFilePathEdit.h"

GAbstractFilePathEdit::GAbstractFilePathEdit(QWidget* parent)
    : QWidget(parent)
{
}
