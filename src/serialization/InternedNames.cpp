/*
 * Gives each name a small id and remembers, per id, which field of a struct schema has that name.
 * A look-up by bytes falls back to the one by string, which tries the recent strings, then the
 * text hash, then add(). An id indexes both m_names and m_fields, so the two must grow together.
 */
#include "serialization/InternedNames.h"

#include "property/PropertyStruct.h"
#include "property/PropertyStructSchema.h"
#include "property/PropertyStructStatic.h"

int InternedNames::idOf(QByteArrayView utf8)
{
    // A key over the caller's bytes for the look-up: no copy unless new.
    const auto found = m_byBytes.constFind(QByteArray::fromRawData(utf8.data(), utf8.size()));
    if (found != m_byBytes.constEnd())
        return *found;
    const int id = idOf(QString::fromUtf8(utf8));
    // The stored key needs its own copy, since the look-up key above only borrows the caller's
    // bytes.
    m_byBytes.insert(utf8.toByteArray(), id);
    return id;
}

int InternedNames::idOf(const QString& name)
{
    for (const Recent& recent : std::as_const(m_recent)) {
        if (recent.name.constData() == name.constData() && recent.name.size() == name.size())
            return recent.id;
    }
    const auto found = m_byName.constFind(name);
    const int id = found != m_byName.constEnd() ? *found : add(name);
    // Once 64 entries are held the oldest is overwritten: slot 0, then 1, up to 63, then 0 again.
    if (m_recent.size() < recentSize) {
        m_recent.append({name, id});
    } else {
        m_recent[m_nextRecent] = {name, id};
        m_nextRecent = (m_nextRecent + 1) % recentSize;
    }
    return id;
}

int InternedNames::add(const QString& name)
{
    const int id = int(m_names.size());
    m_names.append(name);
    m_byName.insert(name, id);
    m_fields.emplace_back();
    return id;
}

Property* InternedNames::findField(PropertyStruct* property, int id)
{
    auto* fixed = dynamic_cast<PropertyStructStatic*>(property);
    if (!fixed)
        return property->findProperty(m_names.at(id));
    const PropertyStructSchema* schema = fixed->schema();
    QVarLengthArray<FieldIndex, 2>& known = m_fields[size_t(id)];
    // -2 means not cached yet; a negative result of indexOf() is cached too, so a missing field is
    // searched once per schema.
    int index = -2;
    for (const FieldIndex& field : std::as_const(known)) {
        if (field.schema == schema) {
            index = field.index;
            break;
        }
    }
    if (index == -2) {
        index = schema->indexOf(m_names.at(id));
        known.append({schema, index});
    }
    // The accessors hand out fields for reading and writing alike.
    return index < 0 ? nullptr : schema->entries().at(index).accessor(fixed);
}
