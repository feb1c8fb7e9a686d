#pragma once

#include <QKeySequence>

// The shortcut of the n-th copy-ID entry: Alt+1 copies the ID itself, Alt+2
// to Alt+9 the ID in copy templates 1 to 8; none from n = 9 on.
inline QKeySequence copyIdKeySequence(int n)
{
    if (n < 0 || n > 8)
        return QKeySequence();
    return QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + n));
}
