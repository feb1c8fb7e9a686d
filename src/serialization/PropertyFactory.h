#pragma once

#include "property/PropertyEnumElement.h"
#include "serialization/PropertyFileSource.h"

#include <QByteArray>
#include <QString>

#include <memory>

class Property;
class PropertyDescriptionEnum;
class PropertyList;
class PropertyPreset;

// What a property reader needs from the layer that owns the document: it
// creates the items a document adds to lists, resolves stored enumeration
// keys, creates anonymous presets and fetches stored blobs. Used on the
// reader's thread only.
class PropertyFactory
{
public:
    virtual ~PropertyFactory();

    // A new, empty property for a list item element named tag, owned by the
    // caller until it is added. list is the list being filled, or null for an
    // item read on its own (clipboard). Throws Error for a tag it does not know.
    virtual Property* createListElement(const QString& tag, PropertyList* list) = 0;
    // False makes the reader skip the element and everything inside it. All
    // elements by default.
    virtual bool acceptsListElement(const QString& tag);
    // Called for each list item of the XML form once it is read, before it
    // is added: true when the factory has taken note of what the item holds
    // and puts it into list itself later, so the reader does not add it; the
    // factory may then take the item (to reuse it), else the reader drops it.
    // A reader that fills a large tree can so hold items back until another
    // step needs them. False (add every item) by default.
    virtual bool keepsAside(PropertyList* list, std::unique_ptr<Property>& item);
    // Whether keepsAsideFlat may take list items named tag: the reader then
    // offers it those it finds flat (PropertyFileSource::peekFlatElement).
    // False by default.
    virtual bool takesFlatElements(const QString& tag);
    // keepsAside for a flat item, given its fields without a property read:
    // true only where the property read from them would have been kept
    // aside the same way. False by default.
    virtual bool keepsAsideFlat(PropertyList* list, const PropertyFileSource::FlatFields& fields);
    // The element of the enumeration that a stored key names; may throw.
    virtual PropertyEnumElement enumElement(PropertyDescriptionEnum* description, const QString& key) = 0;
    // A new anonymous preset of that type for a reference stored inline, owned
    // by the caller; null (none) by default.
    virtual PropertyPreset* createPreset(const QString& presetTypeName);
    // The stored, compressed bytes of a blob; empty by default.
    virtual QByteArray loadBinaryLargeObject(const QString& blobName);
};
