#pragma once

#include "core/Error.h"

#include <QString>

// "Done, but differently": reported to the user, never a failure. Line -1,
// warning flag set; a file name when the warning concerns one file, so the
// dialog links it as it links a file's errors.
class VerbaWarning : public Warning
{
public:
    explicit VerbaWarning(const QString& message);
    VerbaWarning(const QString& message, const QString& fileName);
    ~VerbaWarning() override;
};
