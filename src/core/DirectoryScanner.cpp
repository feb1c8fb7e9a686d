/*
 * Walks directory trees and lists their files or folders. The file walk reads a folder once and
 * splits the listing into files, filtered by expressions on the absolute path, and subfolders,
 * filtered by name. It shares with the folder walk the use of a LinkGuard, made anew for each
 * call: real folders are entered first, links are queued, and the queue is worked off afterwards.
 * The suffix search for a single file uses std::filesystem and none of this.
 */
#include "core/DirectoryScanner.h"

#include "core/FileTools.h"
#include "core/GLogStream.h"
#include "core/IAbortCheck.h"
#include "core/IProgressReporter.h"
#include "core/WorkPulse.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

QList<QRegularExpression> expressionsOf(const QStringList& patterns)
{
    QList<QRegularExpression> result;
    result.reserve(patterns.size());
    for (const QString& pattern : patterns)
        result << DirectoryScanner::patternToExpression(pattern);
    return result;
}

bool matchesAny(const QList<QRegularExpression>& expressions, const QString& path)
{
    // A match anywhere in the path is enough for expressions that are not anchored. An empty list
    // matches nothing.
    return std::any_of(expressions.cbegin(), expressions.cend(),
                       [&](const QRegularExpression& e) { return e.match(path).hasMatch(); });
}

} // namespace

DirectoryScanner::DirectoryScanner() = default;

DirectoryScanner::DirectoryScanner(const QStringList& includePatterns, const QStringList& excludedDirectoryNames)
    : m_includeExpressions(expressionsOf(includePatterns))
    , m_excludedDirectoryNames(excludedDirectoryNames)
{
}

DirectoryScanner::DirectoryScanner(const QString& includePattern)
    : m_includeExpressions{patternToExpression(includePattern)}
{
}

QRegularExpression DirectoryScanner::patternToExpression(const QString& pattern)
{
    return FileTools::wildcardToRegularExpression(pattern, Qt::CaseInsensitive);
}

void DirectoryScanner::setIncludePatterns(const QStringList& patterns)
{
    m_includeExpressions = expressionsOf(patterns);
}

void DirectoryScanner::setExcludePatterns(const QStringList& patterns)
{
    m_excludeExpressions = expressionsOf(patterns);
}

void DirectoryScanner::setIncludeExpressions(const QList<QRegularExpression>& expressions)
{
    m_includeExpressions = expressions;
}

void DirectoryScanner::setExcludeExpressions(const QList<QRegularExpression>& expressions)
{
    m_excludeExpressions = expressions;
}

void DirectoryScanner::setIncludeExtensions(const QStringList& extensions)
{
    // Drops include patterns and expressions set earlier, as they share this list. "ts" gives
    // "*.ts", so extensions come without their dot; an empty list leaves no include filter.
    m_includeExpressions.clear();
    for (const QString& extension : extensions)
        m_includeExpressions << patternToExpression(QStringLiteral("*.") + extension);
}

void DirectoryScanner::setExcludedDirectoryNames(const QStringList& names)
{
    m_excludedDirectoryNames = names;
}

void DirectoryScanner::setIncludeHidden(bool includeHidden)
{
    m_includeHidden = includeHidden;
}

void DirectoryScanner::setAbortCheck(IAbortCheck* abortCheck)
{
    m_abortCheck = abortCheck;
}

void DirectoryScanner::setProgressReporter(IProgressReporter* progressReporter)
{
    m_progressReporter = progressReporter;
}

QList<QFileInfo> DirectoryScanner::entries(const QDir& dir) const
{
    QDir::Filters filters = QDir::Dirs | QDir::Files | QDir::Drives;
    if (m_includeHidden)
        filters |= QDir::Hidden | QDir::System;
    QList<QFileInfo> list = dir.entryInfoList(filters, QDir::NoSort);
    std::sort(list.begin(), list.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return QString::compare(a.fileName(), b.fileName(), Qt::CaseInsensitive) < 0;
    });
    return list;
}

QList<QFileInfo> DirectoryScanner::files(const QDir& dir) const
{
    return files(entries(dir));
}

QList<QFileInfo> DirectoryScanner::files(const QList<QFileInfo>& entries) const
{
    QList<QFileInfo> result;
    for (const QFileInfo& entry : entries) {
        const QString path = entry.absoluteFilePath();
        if (!m_includeExpressions.isEmpty() && !matchesAny(m_includeExpressions, path))
            continue;
        if (matchesAny(m_excludeExpressions, path))
            continue;
        // Links to files pass, as isFile() looks at the target; folders and, with hidden entries
        // listed, sockets or pipes stop here.
        if (entry.isFile())
            result << entry;
    }
    return result;
}

QList<QFileInfo> DirectoryScanner::subdirectories(const QDir& dir) const
{
    return subdirectories(entries(dir));
}

QList<QFileInfo> DirectoryScanner::subdirectories(const QList<QFileInfo>& entries) const
{
    QList<QFileInfo> result;
    for (const QFileInfo& entry : entries) {
        // The listing holds "." and "..", and following ".." would carry the walk into the parent
        // folder. Excluded names are compared whole and case-sensitively.
        const QString name = entry.fileName();
        if (entry.isDir() && name != QLatin1String(".") && name != QLatin1String("..")
            && !m_excludedDirectoryNames.contains(name))
            result << entry;
    }
    return result;
}

namespace {

bool isWithin(const QString& root, const QString& path)
{
    // The slash keeps "/a/bc" from counting as inside "/a/b"; a root of "/" already has it and
    // must not become "//".
    return path == root || path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

} // namespace

bool DirectoryScanner::LinkGuard::enter(const QFileInfo& directory)
{
    // A link is put aside before its target is resolved or recorded, so the real folder can still
    // be entered under its own path.
    if (directory.isSymLink()) {
        links << directory;
        return false;
    }
    const QString real = directory.canonicalFilePath();
    if (real.isEmpty())
        return true;
    // Possible once links are followed: one link may have led into a folder that a later walk
    // reaches again from above.
    if (entered.contains(real))
        return false;
    entered.insert(real);
    return true;
}

bool DirectoryScanner::LinkGuard::nextLink(QFileInfo* link)
{
    // A link is followed once per real folder, and only into the root's own
    // subtree: folders that link to each other would otherwise multiply the
    // listing without end, and a link must not carry a scan out of the tree.
    while (!links.isEmpty()) {
        // Walking a followed link can queue more links, so the queue may grow between calls. Each
        // success records a new real folder, which bounds the caller's loop.
        const QFileInfo candidate = links.takeFirst();
        const QString real = candidate.canonicalFilePath();
        if (real.isEmpty() || !isWithin(root, real) || entered.contains(real))
            continue;
        // The caller walks this folder without calling enter(), so it must be recorded here, or a
        // second link to it would list it again.
        entered.insert(real);
        *link = candidate;
        return true;
    }
    return false;
}

QList<QFileInfo> DirectoryScanner::findFileInfosRecursive(const QString& directory) const
{
    QList<QFileInfo> result;
    LinkGuard guard;
    guard.root = QFileInfo(directory).canonicalFilePath();
    // With the root recorded, a link back to it is dropped instead of starting the scan over.
    guard.entered.insert(guard.root);
    findRecursive(directory, guard, result);
    QFileInfo link;
    while (guard.nextLink(&link))
        findRecursive(link.filePath(), guard, result);
    return result;
}

void DirectoryScanner::findRecursive(const QString& directory, LinkGuard& guard, QList<QFileInfo>& result) const
{
    // Files found before the abort stay in the result, so a returned list may be incomplete
    // without any sign of it.
    if (m_abortCheck && m_abortCheck->abortRequested() != 0)
        return;
    // A dropped source tree has thousands of folders: the window repaints
    // between them, and a cancel stops the walk here.
    WorkPulse::beat();
    if (m_progressReporter) {
        const QString shown = directory.size() <= 40 ? directory : QStringLiteral("...") + directory.right(40);
        m_progressReporter->reportStatus(
            QCoreApplication::translate("DirectoryScanner", "Scanning directory '%1'").arg(shown));
    }

    const QList<QFileInfo> list = entries(QDir(directory));
    result << files(list);

    for (const QFileInfo& sub : subdirectories(list)) {
        if (guard.enter(sub))
            findRecursive(sub.filePath(), guard, result);
    }
}

QStringList DirectoryScanner::findFilesRecursive(const QString& directory) const
{
    QStringList result;
    const QList<QFileInfo> infos = findFileInfosRecursive(directory);
    result.reserve(infos.size());
    // filePath() keeps the form of the start directory: a relative start gives relative paths,
    // though the filters saw absolute ones.
    for (const QFileInfo& info : infos)
        result << info.filePath();
    return result;
}

QString DirectoryScanner::findFileRecursive(const QString& directory, const QString& fileName)
{
    const fs::path start(QFile::encodeName(QDir::toNativeSeparators(directory)).toStdString());
    const std::string name = QFile::encodeName(QDir::toNativeSeparators(fileName)).toStdString();
    if (!fs::exists(start) || !fs::is_directory(start))
        return QString();
    try {
        for (fs::recursive_directory_iterator it(start, fs::directory_options::skip_permission_denied), end;
             it != end; ++it) {
            if (!it->is_regular_file())
                continue;
            const std::string& path = it->path().native();
            // Compares the end of the whole path, case-sensitively: "en.ts" also finds
            // "/p/open.ts", and "lang/en.ts" can name a folder too. The length check keeps the
            // start position from wrapping below zero. Among several matches the unspecified
            // iteration order decides.
            if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0)
                return QDir::fromNativeSeparators(QFile::decodeName(QByteArray::fromStdString(path)));
        }
    } catch (const fs::filesystem_error& e) {
        // An error during the walk ends the search; it is logged, and the caller gets the same
        // empty text as for a file not found.
        G_LOG_CAT(GLogLevels::Warning, "DirectoryScanner")
            << "DirectoryScanner::findFileRecursive: unexpected error:" << e.what();
    }
    return QString();
}

void DirectoryScanner::collectSubdirectories(const QString& directory, LinkGuard& guard, QStringList& result)
{
    // Hidden folders are left out in every case here, and no excluded names apply.
    const QFileInfoList subs = QDir(directory).entryInfoList(QDir::AllDirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& sub : subs) {
        if (!guard.enter(sub))
            continue;
        result << sub.absoluteFilePath();
        collectSubdirectories(sub.absoluteFilePath(), guard, result);
    }
}

QStringList DirectoryScanner::allSubdirectories(const QString& directory)
{
    QStringList result;
    LinkGuard guard;
    guard.root = QFileInfo(directory).canonicalFilePath();
    guard.entered.insert(guard.root);
    collectSubdirectories(directory, guard, result);
    QFileInfo link;
    while (guard.nextLink(&link)) {
        // The walk adds only what lies below its start, so the link itself is added here, under
        // its own path and not its target's.
        result << link.absoluteFilePath();
        collectSubdirectories(link.absoluteFilePath(), guard, result);
    }
    return result;
}
