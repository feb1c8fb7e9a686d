#pragma once

#include "property/Property.h"

#include <QByteArray>

// A block of arbitrary bytes inside a document. It never compares inside
// structs; valueEquals compares the bytes alone.
class PropertyByteArray : public Property
{
public:
    // Empty bytes.
    explicit PropertyByteArray(GProject* project);

    void accept(PropertyVisitor* visitor) override;
    bool valueEquals(const Property& other) const override;
    bool canCompareValue() const override;

    QByteArray value() const { return m_bytes; }

private:
    QByteArray m_bytes;
};
