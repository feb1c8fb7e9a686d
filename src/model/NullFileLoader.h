#pragma once

#include "frameworks/FrameworkInfo.h"
#include "frameworks/IFileLoader.h"

// The loader of the default project that holds the prototypes: it loads and
// saves nothing. Its framework description keeps the defaults of an unparsed
// FrameworkInfo (empty name, file mode 0, delimiter ".", the one format
// "default").
class NullFileLoader : public IFileLoader
{
public:
    NullFileLoader();
    ~NullFileLoader() override;

    IFrameworkInfo* frameworkInfo() override;

private:
    FrameworkInfo m_info;
};
