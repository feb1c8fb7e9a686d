#pragma once

#include "property/Error.h"

#include <QString>

// "Done, but differently": reported to the user, never a failure. No file name,
// line -1, warning flag set.
class VerbaWarning : public Warning
{
public:
    explicit VerbaWarning(const QString& message);
    ~VerbaWarning() override;
};
