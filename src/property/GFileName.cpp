#include "property/GFileName.h"

namespace {

// Registered at start-up so that queued signals and variants find the type by
// its name before any code has used it.
const int s_metaTypeId = qRegisterMetaType<GFileName>("GFileName");

} // namespace

GFileName::GFileName() = default;

GFileName::GFileName(const QString& path)
    : m_path(path)
{
}

int GFileName::metaTypeId()
{
    return s_metaTypeId;
}
