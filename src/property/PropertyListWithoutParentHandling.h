#pragma once

#include "property/PropertyList.h"

// An unsorted list with item tag "item" that only mirrors items owned
// elsewhere: its holder fills it with assignItems, which leaves every item's
// parent as its real owner set it, and destruction leaves them too.
class PropertyListWithoutParentHandling : public PropertyList
{
public:
    explicit PropertyListWithoutParentHandling(GProject* project);
    ~PropertyListWithoutParentHandling() override;

    // Replaces the items without touching a parent, then notifies once.
    void assignItems(const Items& items);
};
