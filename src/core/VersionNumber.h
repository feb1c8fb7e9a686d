#pragma once

#include "core/Version.h"

#include <QString>
#include <QVersionNumber>

// The program version as the usage statistics group it: 5.7.0 is 50700.
inline int versionNumber()
{
    const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(VERBATRIX_VERSION));
    return version.majorVersion() * 10000 + version.minorVersion() * 100 + version.microVersion();
}
