#pragma once

#include "property/PropertyStructSchema.h"
#include "property/PropertyStructStatic.h"

// Sets the parent of the fields that the class of schema adds itself (not
// those of its base schema) inside owner. The struct classes of the data model
// call it with themselves when constructed and with null when destroyed, each
// for its own fields, since a virtual schema() only names the whole class
// once construction is complete.
inline void setOwnFieldsParent(PropertyStructStatic* owner, const PropertyStructSchema* schema, Property* parent)
{
    for (const PropertyStructSchema::Entry& entry : schema->ownEntries())
        entry.accessor(owner)->setParent(parent);
}
