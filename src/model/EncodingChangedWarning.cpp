/*
 * Builds the warning text at construction. The three values go in with one multi-argument arg()
 * call, so a file name that itself contains "%2" is not substituted again.
 */
#include "model/EncodingChangedWarning.h"

EncodingChangedWarning::EncodingChangedWarning(const QString& format, const QString& fileName,
                                               const QString& oldEncoding,
                                               const QString& newEncoding)
    : VerbaWarning(format.arg(fileName, oldEncoding, newEncoding))
{
}

EncodingChangedWarning::~EncodingChangedWarning() = default;
