#include "model/VerbaWarning.h"

VerbaWarning::VerbaWarning(const QString& message)
    : Warning(message)
{
}

VerbaWarning::~VerbaWarning() = default;
