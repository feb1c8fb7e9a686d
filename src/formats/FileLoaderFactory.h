#pragma once

#include <QSharedPointer>
#include <QString>

class IFileLoader;

// The loader of a framework, by its name (case-sensitive). "gettext" gives
// the built-in PO loader, "resx" the built-in RESX loader and a name
// containing "xliff" the built-in XLIFF loader (which refuses all but "xliff"
// and "ng-xliff"). An empty name gives a script loader without a module; any
// other name runs "fileio/<name>.mjs" of the resources folder ("laravel" runs
// "laravel-php.mjs"). The name comes from the project file, so only letters,
// digits, "_" and "-" are taken, and only a module that really lies in the
// fileio folder. Throws Error "Unknown framework '%1'" otherwise, and the
// module's VerbaError when it does not load.
QSharedPointer<IFileLoader> createFileLoader(const QString& frameworkName);
