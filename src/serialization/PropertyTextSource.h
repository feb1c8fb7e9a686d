#pragma once

#include <QByteArrayView>
#include <QString>

// The pull interface over one document of the "!ptf-" text form. One entry is
// current at a time; a stack of open containers records where the walk
// stands. The views it hands out point into the source's own bytes and stay
// valid while the source lives.
//
// Protocol: next() makes the next entry of the innermost open container
// current (false at its end); for an Object or List, typeName() may be asked
// before enter(), then next() walks its entries and leave() closes it (also
// early: the rest is skipped). skipValue() passes over a container instead of
// entering it. Every failure goes through error(), which throws Error.
class PropertyTextSource
{
public:
    enum class Kind {
        Scalar = 0,
        Object = 1,
        List = 2,
        // An object entry without "=": the key alone, meaning true.
        KeyOnly = 3,
    };

    virtual ~PropertyTextSource() = default;

    virtual bool next() = 0;
    virtual QByteArrayView key() const = 0;
    virtual Kind kind() const = 0;
    // The unescaped text of a Scalar; empty for the other kinds.
    virtual QByteArrayView value() const = 0;
    // The type name of the current Object, looked for on the first call made
    // between next() and enter(); empty when there is none.
    virtual QByteArrayView typeName() = 0;
    // Throws through error() unless the current value is an Object or List
    // not yet entered or skipped.
    virtual void enter() = 0;
    virtual void leave() = 0;
    virtual void skipValue() = 0;
    // Throws Error with the message and the position of the current entry.
    [[noreturn]] virtual void error(const QString& message) = 0;
};
