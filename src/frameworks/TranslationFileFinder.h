#pragma once

#include <QString>
#include <QStringList>

class IFrameworkInfo;
class QDir;

// Finding the translation files of a framework below dropped or picked paths.
// Stateless; nothing here throws: missing or unreadable paths give no files.
// Paths use "/" separators.

// Folder names that are never entered: "node_modules", "vendor".
QStringList defaultSkippedDirectories();

// Path parts of well-known configuration files that share an extension with
// translation files. Most start with "/" so that they match a whole file name;
// ".metadata.json" also matches names ending in it, "/tsconfig." every variant.
QStringList skippedConfigFileMarkers();

// The files with one of the framework's extensions (in extension order, so a
// file matching two extensions comes twice), skipping the framework's
// excludeDirs and the default skipped folders, and dropping every path that
// contains a skipped config-file marker anywhere.
QStringList scanForTranslationFiles(const QStringList& paths, const IFrameworkInfo& framework);

// For each path in order: a folder gives every file below it whose absolute path
// matches nameFilter, without entering folders named exactly like an entry of
// skippedDirectoryNames; a file is taken when its whole path matches; anything
// else gives nothing. nameFilter is a wildcard pattern ("*" also matches "/"),
// anchored and case-sensitive. Duplicates stay.
QStringList findFilesRecursively(const QStringList& paths, const QString& nameFilter,
                                 const QStringList& skippedDirectoryNames);

// The folders that hold the paths, each absolute and ending in "/", sorted
// case-sensitively, keeping of nested folders only the deepest. A path that
// is not an existing folder counts as a file, so the paths need not exist.
QStringList topLevelDirectories(const QStringList& paths);

// The nearest folder at or above path (a folder, or the folder of a file) that
// holds a file "composer.json" or "package.json", as an absolute path; empty
// when none is found before stopDir (never examined; an empty stopDir is the
// working folder), the root, or an unreadable folder.
QString findPackageRootDir(const QString& path, const QString& stopDir);

// Whether path (an empty one is the working folder) is an existing folder with
// the same canonical path as dir.
bool isSameDirectory(const QDir& dir, const QString& path);
