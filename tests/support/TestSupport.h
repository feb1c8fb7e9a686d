#pragma once

// Helpers shared by the test executables.

#include "support/QtPrinters.h"

#include <QByteArray>
#include <QString>

namespace TestSupport {

// The checkout and the build folder (absolute).
QString sourceDirectory();
QString buildDirectory();

// Absolute path of a file given relative to the checkout, or to the build folder.
QString sourcePath(const QString& relative);
QString buildPath(const QString& relative);

// Absolute path of a fixture in the data folder of the calling test directory;
// dataDir is relative to the checkout (VX_TEST_DATA_DIR).
QString dataPath(const char* dataDir, const QString& name);

// Writes bytes to a file, creating parent folders; fails the test on error.
void writeBytes(const QString& path, const QByteArray& bytes);

QByteArray readBytes(const QString& path);

// Copies a folder with everything below it; fails the test on error.
void copyDirectory(const QString& source, const QString& target);

// What msgfmt --check says of a gettext catalog; empty when it accepts it.
QString msgfmtErrors(const QString& path);

} // namespace TestSupport

#define VX_DATA(name) ::TestSupport::dataPath(VX_TEST_DATA_DIR, QStringLiteral(name))
