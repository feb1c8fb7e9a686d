/*
 * Passes the message to Warning and sets the file name afterwards, since a constructor cannot
 * initialise an inherited member directly.
 */
#include "model/VerbaWarning.h"

VerbaWarning::VerbaWarning(const QString& message)
    : Warning(message)
{
}

VerbaWarning::VerbaWarning(const QString& message, const QString& fileName)
    : Warning(message)
{
    m_fileName = fileName;
}

VerbaWarning::~VerbaWarning() = default;
