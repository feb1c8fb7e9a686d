/*
 * Sets up a document's root with its undo stack and its preset collections, and finds a collection
 * by the type name of its description. The constructor adds the field that presetCollections()
 * later looks up under the same name, and presetCollection() searches that list.
 */
#include "property/GProject.h"

#include "core/Error.h"
#include "property/GUndoStack.h"
#include "property/PropertyDescriptionPreset.h"
#include "property/PropertyVisitor.h"

namespace {

const QString s_presetCollectionsName = QStringLiteral("preset_collections");

} // namespace

GProject::GProject(const QList<PropertyDescription*>& configuration)
    : PropertyStructDynamic(this, configuration)
    , m_undoStack(std::make_unique<GUndoStack>())
{
    auto collections = std::make_unique<PropertyPresetCollectionList>(this);
    addProperty(s_presetCollectionsName, collections.get());
    // Let go only after addProperty() has returned: if it throws, the unique_ptr still deletes the
    // list.
    collections.release();
}

GProject::~GProject()
{
    // Commands refer to properties by plain pointer.
    m_undoStack.reset();
}

void GProject::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

PropertyPresetCollectionList* GProject::presetCollections() const
{
    return propertyAs<PropertyPresetCollectionList>(s_presetCollectionsName);
}

PropertyPresetCollection* GProject::presetCollection(const QString& typeName) const
{
    const PropertyPresetCollectionList* collections = presetCollections();
    for (int i = 0; i < collections->count(); ++i) {
        PropertyPresetCollection* collection = collections->at(i);
        // A collection without a description is passed over; of several with the same type name
        // the first wins.
        if (collection->description() && collection->description()->typeName() == typeName)
            return collection;
    }
    throw ErrorDoesNotExist(tr("preset collection of type '%1' does not exist").arg(typeName));
}
