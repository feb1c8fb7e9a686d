#include "property/PropertyListWithoutParentHandling.h"

PropertyListWithoutParentHandling::PropertyListWithoutParentHandling(GProject* project)
    : PropertyList(project, false, QStringLiteral("item"))
{
}

PropertyListWithoutParentHandling::~PropertyListWithoutParentHandling()
{
    // Empty first, so the base destructor finds no parent to clear.
    releaseItemsKeepingParents();
}

void PropertyListWithoutParentHandling::assignItems(const Items& items)
{
    assignItemsKeepingParents(items);
}
