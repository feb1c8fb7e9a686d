/*
 * Pins down what the factory and serializer base classes do when a subclass overrides no more than
 * it must. The factory defaults are permissive or empty and never throw, while the serializer's
 * default refuses to save a blob, so a missing serializer shows up as an error instead of lost
 * bytes.
 */
#include "serialization/PropertyFactory.h"

#include "core/Error.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyValues.h"
#include "serialization/PropertySerializer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Overrides only what a factory must provide.
class MinimalFactory : public PropertyFactory
{
public:
    Property* createListElement(const QString& tag, PropertyList*) override
    {
        throw Error(QStringLiteral("Unknown list element '%1'").arg(tag));
    }
    PropertyEnumElement enumElement(PropertyDescriptionEnum* description, const QString& key) override
    {
        return description->elementByKey(key);
    }
};

} // namespace

TEST(PropertyFactory, BaseAcceptsEveryElementAndHasNoPresetsOrBlobs)
{
    MinimalFactory factory;
    // The null string stands for a missing tag. Even that is accepted, so rejecting a tag is left
    // to createListElement, which throws here.
    for (const QString& tag : {QStringLiteral("item"), QStringLiteral("bogus"), QString()}) {
        SCOPED_TRACE(tag.toStdString());
        EXPECT_TRUE(factory.acceptsListElement(tag));
    }
    EXPECT_EQ(factory.createPreset(QStringLiteral("font")), nullptr);
    EXPECT_TRUE(factory.loadBinaryLargeObject(QStringLiteral("b1")).isEmpty());
}

TEST(PropertySerializer, BaseRefusesEveryBlob)
{
    PropertySerializer serializer;
    try {
        serializer.saveBinaryLargeObject(QStringLiteral("1234"), qCompress(QByteArrayLiteral("x")));
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), QStringLiteral("PropertySerializer::saveBinaryLargeObject called on the base "
                                                  "(no-op) serializer for blob '1234' \u2014 a PropertyByteArray was "
                                                  "serialized without a real serializer."));
        // The error comes from a call and not from a place in a document, so it carries a null
        // file name and -1 as its line.
        EXPECT_TRUE(error.fileName().isNull());
        EXPECT_EQ(error.line(), -1);
    }
}
