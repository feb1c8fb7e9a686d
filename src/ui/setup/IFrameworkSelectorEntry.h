#pragma once

#include <QIcon>
#include <QString>

// One framework as the framework selector lists it. The selector reads the
// three answers while it is built and keeps no pointer to the entry.
class IFrameworkSelectorEntry
{
public:
    virtual ~IFrameworkSelectorEntry() = default;

    // What selectedFramework reports for this entry; never shown.
    virtual QString identifier() const = 0;
    virtual QString displayName() const = 0;
    virtual QIcon icon() const = 0;
};
