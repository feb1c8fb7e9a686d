#include "serialization/PropertyFactory.h"

PropertyFactory::~PropertyFactory() = default;

bool PropertyFactory::acceptsListElement(const QString& tag)
{
    Q_UNUSED(tag);
    return true;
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
