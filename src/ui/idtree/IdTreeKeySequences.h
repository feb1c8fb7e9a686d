#pragma once

#include <QKeySequence>

// The keys of the ID tree, shared by the views' shortcuts and the context
// menu's entries so that both always show the same.
inline const QKeySequence& addItemKeySequence()
{
    static const QKeySequence keys(Qt::CTRL | Qt::Key_N);
    return keys;
}

inline const QKeySequence& collapseAllKeySequence()
{
    static const QKeySequence keys(Qt::ALT | Qt::Key_Left);
    return keys;
}

inline const QKeySequence& expandAllKeySequence()
{
    static const QKeySequence keys(Qt::ALT | Qt::Key_Right);
    return keys;
}

inline const QKeySequence& renameKeySequence()
{
    static const QKeySequence keys(Qt::Key_F2);
    return keys;
}
