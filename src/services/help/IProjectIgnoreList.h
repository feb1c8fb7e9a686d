#pragma once

#include <QString>

// A per-project list of dismissed notice ids, implemented by whoever keeps
// one. The help zone and its boxes only point to it and never own it.
class IProjectIgnoreList
{
public:
    virtual ~IProjectIgnoreList() = default;

    virtual bool isIgnored(const QString& id) const = 0;
    virtual void ignore(const QString& id) = 0;
};
