#pragma once

#include "property/Property.h"

#include <QString>
#include <QStringList>

#include <functional>

// A property with named fields, each itself a property. Everything that walks,
// compares, reads, writes, copies or shows a struct uses only names(),
// findProperty() and forEachElement(); the fields come in one fixed order
// (schema order for static structs, insertion order for dynamic ones).
class PropertyStruct : public Property
{
public:
    using ElementCallback = std::function<void(const QString& name, Property* field)>;

    explicit PropertyStruct(GProject* project);
    ~PropertyStruct() override;

    void accept(PropertyVisitor* visitor) override;
    // True for a struct of the very same run-time class with the same field
    // names, in any order, and equal field values. A field that cannot compare
    // (computed, byte array, reference) makes it false, even against itself.
    bool valueEquals(const Property& other) const override;

    virtual QStringList names() const = 0;
    // Null when there is no such field; never throws.
    virtual Property* findProperty(const QString& name) const = 0;
    virtual void forEachElement(const ElementCallback& callback) const = 0;

    // findProperty, but a missing field throws ErrorDoesNotExist "requested
    // undefined property '%1'".
    Property* property(const QString& name) const;

    // The field as a P: a missing field throws ErrorDoesNotExist as property()
    // does, a field of another class ErrorTypeConflict "requested property
    // '%1' has wrong type".
    template <typename P>
    P* propertyAs(const QString& name) const
    {
        P* field = dynamic_cast<P*>(property(name));
        if (!field)
            throwWrongType(name);
        return field;
    }

    [[noreturn]] static void throwUndefined(const QString& name);
    [[noreturn]] static void throwWrongType(const QString& name);
};
