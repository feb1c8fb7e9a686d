#pragma once

#include <QDir>
#include <QSharedPointer>
#include <QString>

class GUrlProvider;

// The resources folder beside the program: the canonical folder of the
// program file followed by "/../resources". Worked out on the first call and
// kept for the life of the process.
QDir resourcesDirectory();

// The provider registered under the key with a one-argument factory taking
// the text, else a fixed instance registered there, else a plain GUrlProvider
// made from the argument.
QSharedPointer<GUrlProvider> createUrlProvider(const QString& registryKey, const QString& argument);
