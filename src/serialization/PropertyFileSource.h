#pragma once

#include "serialization/StringPool.h"

#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QVarLengthArray>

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

    // A child of a flat element: its tag name and its text, as UTF-8 bytes
    // of the document.
    struct FlatField {
        QByteArrayView name;
        QByteArrayView text;
    };
    using FlatFields = QVarLengthArray<FlatField, 4>;
    // When the current element holds nothing but at most maxFlatFields
    // child elements, each with no more than one piece of text free of
    // entities, and all of it is at hand, gives those children without
    // reading them and answers true: leaveFlatElement then leaves it. False
    // otherwise, and nothing is read. A large project file holds such an
    // element per translation, which is so read without a property for it.
    // The bytes stay valid while the source reads. None by default.
    static constexpr qsizetype maxFlatFields = 4;
    virtual bool peekFlatElement(FlatFields& fields)
    {
        Q_UNUSED(fields);
        return false;
    }
    virtual void leaveFlatElement() {}
};
