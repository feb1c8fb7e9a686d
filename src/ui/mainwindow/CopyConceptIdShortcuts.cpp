#include "ui/mainwindow/CopyConceptIdShortcuts.h"

QKeySequence copyIdKeySequence(int n)
{
    if (n < 0 || n > 8)
        return QKeySequence();
    return QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + n));
}
