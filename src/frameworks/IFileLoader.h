#pragma once

class IFrameworkInfo;

// The interface of translation-file loaders: one per project, shared by the
// project and whoever created it. The loader owns its framework description.
class IFileLoader
{
public:
    virtual ~IFileLoader() = default;

    // Owned by the loader and valid while it lives; never null.
    virtual IFrameworkInfo* frameworkInfo() = 0;
};
