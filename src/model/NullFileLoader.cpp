#include "model/NullFileLoader.h"

NullFileLoader::NullFileLoader() = default;

NullFileLoader::~NullFileLoader() = default;

IFrameworkInfo* NullFileLoader::frameworkInfo()
{
    return &m_info;
}
