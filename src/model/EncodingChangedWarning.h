#pragma once

#include "model/VerbaWarning.h"

#include <QString>

// A file was saved in another encoding than it had, so that no text was lost.
// The message is the format with %1 the file name, %2 the old and %3 the new
// encoding.
class EncodingChangedWarning : public VerbaWarning
{
public:
    EncodingChangedWarning(const QString& format, const QString& fileName,
                           const QString& oldEncoding, const QString& newEncoding);
    ~EncodingChangedWarning() override;
};
