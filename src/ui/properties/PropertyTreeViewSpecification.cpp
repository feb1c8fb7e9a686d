/*
 * Keeps names read-only in place unless a specification overrides isEditable.
 */
#include "ui/properties/PropertyTreeViewSpecification.h"

bool PropertyTreeViewSpecification::isEditable(Property*)
{
    return false;
}
