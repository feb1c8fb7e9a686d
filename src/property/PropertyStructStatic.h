#pragma once

#include "property/PropertyStruct.h"

class PropertyStructSchema;

// A struct whose fields are data members of its class, described once per
// class by a PropertyStructSchema. Each concrete class returns its schema from
// a function-local static, so the first call from any thread builds it once.
class PropertyStructStatic : public PropertyStruct
{
public:
    explicit PropertyStructStatic(GProject* project);
    ~PropertyStructStatic() override;

    // Builds the schema before the visitor sees the struct.
    void accept(PropertyVisitor* visitor) override;

    QStringList names() const override;
    Property* findProperty(const QString& name) const override;
    void forEachElement(const ElementCallback& callback) const override;

    virtual const PropertyStructSchema* schema() const = 0;
    // The class's registered default instance; null here and until set-up.
    virtual PropertyStructStatic* prototype() const;
};
