/*
 * Implements the refusing base store: saveBinaryLargeObject ignores the bytes it is given and
 * always throws an Error that carries the blob name.
 */
#include "serialization/PropertySerializer.h"

#include "core/Error.h"

PropertySerializer::~PropertySerializer() = default;

void PropertySerializer::saveBinaryLargeObject(const QString& name, const QByteArray& data)
{
    Q_UNUSED(data);
    throw Error(tr("PropertySerializer::saveBinaryLargeObject called on the base (no-op) serializer for blob '%1' "
                   "\u2014 a PropertyByteArray was serialized without a real serializer.")
                    .arg(name));
}
