#pragma once

#include "serialization/StringPool.h"

#include <QList>
#include <QPair>
#include <QString>

// The input of a property reader: a cursor over nested elements. One element
// is current; a stack of open elements records where the walk stands. Every
// element the walk enters is left exactly once: a value through readText or
// leaveElement, a struct or list when enterNextChild answers false.
class PropertyFileSource
{
public:
    using Attributes = QList<QPair<QString, QString>>;

    virtual ~PropertyFileSource() = default;

    virtual QString tagName() const = 0;
    virtual bool hasAttribute(const QString& name) const = 0;
    // Empty when absent.
    virtual QString attribute(const QString& name) const = 0;
    virtual Attributes attributes() const = 0;
    // The text of the current element and its descendants; leaves the element.
    virtual QString readText() = 0;
    // readText, the string shared through pool with every equal one.
    virtual QString readPooledText(StringPool& pool) { return pool.pooled(readText()); }
    // Makes the next unvisited child element of the innermost open element
    // current and opens it. When none is left, leaves the innermost open
    // element and answers false.
    virtual bool enterNextChild() = 0;
    // Closes the innermost open element; its parent, if open, becomes current.
    virtual void leaveElement() = 0;
};
