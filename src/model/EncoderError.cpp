/*
 * Passes the message on to Error and adds no data of its own.
 */
#include "model/EncoderError.h"

EncoderError::EncoderError(const QString& message)
    : Error(message)
{
}

EncoderError::~EncoderError() = default;
