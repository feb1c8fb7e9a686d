/*
 * Holds the defaults of the optional hooks: every tag is accepted, no item is held back, and
 * neither presets nor blob bytes are supplied. As takesFlatElements() returns false,
 * PropertyFileReadVisitor::readList reaches keepsAsideFlat() only with a factory that overrides
 * it.
 */
#include "serialization/PropertyFactory.h"

PropertyFactory::~PropertyFactory() = default;

bool PropertyFactory::acceptsListElement(const QString& tag)
{
    Q_UNUSED(tag);
    return true;
}

bool PropertyFactory::keepsAside(PropertyList* list, std::unique_ptr<Property>& item)
{
    Q_UNUSED(list);
    Q_UNUSED(item);
    return false;
}

bool PropertyFactory::takesFlatElements(const QString& tag)
{
    Q_UNUSED(tag);
    return false;
}

bool PropertyFactory::keepsAsideFlat(PropertyList* list, const PropertyFileSource::FlatFields& fields)
{
    Q_UNUSED(list);
    Q_UNUSED(fields);
    return false;
}

PropertyPreset* PropertyFactory::createPreset(const QString& presetTypeName)
{
    Q_UNUSED(presetTypeName);
    return nullptr;
}

QByteArray PropertyFactory::loadBinaryLargeObject(const QString& blobName)
{
    Q_UNUSED(blobName);
    return QByteArray();
}
