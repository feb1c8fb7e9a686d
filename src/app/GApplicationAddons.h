#pragma once

#include <QDir>
#include <QSharedPointer>
#include <QString>

class GUrlProvider;

// The resources folder beside the program: the canonical folder of the
// program file followed by "/../resources". Worked out on the first call and
// kept for the life of the process.
QDir resourcesDirectory();

// Tests point resourcesDirectory at a folder of their own for the rest of the
// process, or back to the program's folder with an empty path. GUI thread only.
void setResourcesDirectoryOverride(const QString& path);

// The provider registered under the key with a one-argument factory taking
// the text, else a fixed instance registered there, else a plain GUrlProvider
// made from the argument.
QSharedPointer<GUrlProvider> createUrlProvider(const QString& registryKey, const QString& argument);
