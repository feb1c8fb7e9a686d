#include "frameworks/TranslationFileFinder.h"

#include "core/DirectoryScanner.h"
#include "core/FileTools.h"
#include "model/IFrameworkInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <utility>

QStringList defaultSkippedDirectories()
{
    return {QStringLiteral("node_modules"), QStringLiteral("vendor")};
}

QStringList skippedConfigFileMarkers()
{
    return {
        QStringLiteral("/composer.json"),
        QStringLiteral("/package.json"),
        QStringLiteral("/package-lock.json"),
        QStringLiteral("/tsconfig."),
        QStringLiteral("/tslint.json"),
        QStringLiteral(".metadata.json"),
        QStringLiteral("/schema.json"),
        QStringLiteral("/proxy.conf.json"),
        QStringLiteral("/angular.json"),
    };
}

QStringList scanForTranslationFiles(const QStringList& paths, const IFrameworkInfo& framework)
{
    const QStringList skipped = framework.excludeDirs() + defaultSkippedDirectories();
    QStringList found;
    for (const QString& extension : framework.fileExtensions())
        found += findFilesRecursively(paths, QStringLiteral("*.") + extension, skipped);

    const QStringList markers = skippedConfigFileMarkers();
    QStringList result;
    for (const QString& path : std::as_const(found)) {
        const bool isConfigFile = std::any_of(markers.cbegin(), markers.cend(), [&](const QString& marker) {
            return path.contains(marker, Qt::CaseSensitive);
        });
        if (!isConfigFile)
            result << path;
    }
    return result;
}

QStringList findFilesRecursively(const QStringList& paths, const QString& nameFilter,
                                 const QStringList& skippedDirectoryNames)
{
    // The scanner's own wildcard patterns ignore case; translation files must not.
    const QRegularExpression filter = FileTools::wildcardToRegularExpression(nameFilter, Qt::CaseSensitive);
    DirectoryScanner scanner;
    scanner.setIncludeExpressions({filter});
    scanner.setExcludedDirectoryNames(skippedDirectoryNames);

    QStringList result;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir())
            result += scanner.findFilesRecursive(path);
        else if (info.isFile() && filter.match(path).hasMatch())
            result << path;
    }
    return result;
}

QStringList topLevelDirectories(const QStringList& paths)
{
    // Made unique by hashing and sorted once, rather than searched per path:
    // thousands of found files would make that quadratic, and most share
    // their folder with others.
    QSet<QString> seen;
    seen.reserve(paths.size());
    QStringList folders;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QString folder = (info.isDir() ? info.absoluteFilePath() : info.absolutePath()) + QLatin1Char('/');
        const qsizetype before = seen.size();
        seen.insert(folder);
        if (seen.size() != before)
            folders << folder;
    }
    folders.sort(Qt::CaseSensitive);

    // A folder sorts right before its sub-folders, so comparing neighbours is
    // enough. Prefixes, not substrings: "/x/r/a/" lies inside "/r/a/" as text
    // but not as a folder. One pass from the end keeps the deepest of each
    // chain, as removing the shallower neighbour in place would.
    if (folders.size() < 2)
        return folders;
    QStringList kept;
    kept.reserve(folders.size());
    QString current = folders.constLast();
    for (qsizetype n = folders.size() - 2; n >= 0; --n) {
        const QString& folder = folders.at(n);
        if (current.startsWith(folder))
            continue;
        if (!folder.startsWith(current))
            kept << current;
        current = folder;
    }
    kept << current;
    std::reverse(kept.begin(), kept.end());
    return kept;
}

QString findPackageRootDir(const QString& path, const QString& stopDir)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo start(path);
    QDir dir = start.isDir() ? QDir(start.absoluteFilePath()) : start.absoluteDir();
    QString previous;
    while (dir.isReadable() && !dir.isRoot() && dir.absolutePath() != previous && !isSameDirectory(dir, stopDir)) {
        for (const char* marker : {"composer.json", "package.json"}) {
            if (QFileInfo(dir, QLatin1String(marker)).isFile())
                return dir.absolutePath();
        }
        previous = dir.absolutePath();
        dir.cdUp();
    }
    return QString();
}

bool isSameDirectory(const QDir& dir, const QString& path)
{
    const QString canonical = QDir(path).canonicalPath();
    return !canonical.isEmpty() && canonical == dir.canonicalPath();
}
