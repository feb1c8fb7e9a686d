#pragma once

#include "core/Error.h"

#include <QString>

// A text that the chosen encoding cannot hold, or an encoding that cannot be
// used. Raised before any byte is written. No file name, line -1.
class EncoderError : public Error
{
public:
    explicit EncoderError(const QString& message);
    ~EncoderError() override;
};
