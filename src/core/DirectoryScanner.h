#pragma once

#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

class IAbortCheck;
class IProgressReporter;
class QDir;

// Finds files below a directory. A file is taken when its absolute path matches
// one of the include expressions (or there are none) and none of the exclude
// expressions; the recursive search enters every subdirectory whose name is not
// excluded. Wildcard patterns are anchored and case-insensitive and must match
// the whole absolute path. A plain value class: one instance serves one thread
// at a time; the abort check and progress reporter are not owned.
class DirectoryScanner
{
public:
    DirectoryScanner();
    DirectoryScanner(const QStringList& includePatterns, const QStringList& excludedDirectoryNames);
    explicit DirectoryScanner(const QString& includePattern);

    void setIncludePatterns(const QStringList& patterns);
    void setExcludePatterns(const QStringList& patterns);
    void setIncludeExpressions(const QList<QRegularExpression>& expressions);
    void setExcludeExpressions(const QList<QRegularExpression>& expressions);
    void setIncludeExtensions(const QStringList& extensions);
    void setExcludedDirectoryNames(const QStringList& names);
    void setIncludeHidden(bool includeHidden);
    void setAbortCheck(IAbortCheck* abortCheck);
    void setProgressReporter(IProgressReporter* progressReporter);

    const QList<QRegularExpression>& includeExpressions() const { return m_includeExpressions; }
    const QList<QRegularExpression>& excludeExpressions() const { return m_excludeExpressions; }
    const QStringList& excludedDirectoryNames() const { return m_excludedDirectoryNames; }
    bool includeHidden() const { return m_includeHidden; }

    // Every entry of the directory, "." and ".." included, sorted by file name
    // ignoring case.
    QList<QFileInfo> entries(const QDir& dir) const;
    QList<QFileInfo> files(const QDir& dir) const;
    QList<QFileInfo> files(const QList<QFileInfo>& entries) const;
    QList<QFileInfo> subdirectories(const QDir& dir) const;
    QList<QFileInfo> subdirectories(const QList<QFileInfo>& entries) const;

    // Depth first, a directory's own files before those of its subdirectories.
    // A linked directory that leads back to one on the current descent is skipped.
    // Beats WorkPulse at every directory, so a pulse handler may throw
    // WorkPulse::Cancelled from here.
    QList<QFileInfo> findFileInfosRecursive(const QString& directory) const;
    QStringList findFilesRecursive(const QString& directory) const;

    // The first regular file below the directory whose path ends with the name
    // (a plain suffix test), or an empty text. Ignores expressions, names and
    // flags; does not follow directory links. Throws std::filesystem::filesystem_error
    // when the start directory cannot be checked.
    static QString findFileRecursive(const QString& directory, const QString& fileName);

    // Absolute paths of all directories below the directory, parents first.
    static QStringList allSubdirectories(const QString& directory);

    static QRegularExpression patternToExpression(const QString& pattern);

private:
    // The real folders a walk has entered, below its root's real path. Links
    // are put aside and followed once the direct walk is done, so a folder
    // reached directly and through a link is listed once, under its own path.
    struct LinkGuard {
        QString root;
        QSet<QString> entered;
        QList<QFileInfo> links;
        // True for a folder to enter now (recorded); false for one entered
        // before and for a link, which is kept for nextLink.
        bool enter(const QFileInfo& directory);
        // The next kept link into the root's tree whose real folder was not
        // entered yet (recorded); false when none is left.
        bool nextLink(QFileInfo* link);
    };
    void findRecursive(const QString& directory, LinkGuard& guard, QList<QFileInfo>& result) const;
    static void collectSubdirectories(const QString& directory, LinkGuard& guard, QStringList& result);

    QList<QRegularExpression> m_includeExpressions;
    QStringList m_excludedDirectoryNames;
    QList<QRegularExpression> m_excludeExpressions;
    bool m_includeHidden = false;
    IAbortCheck* m_abortCheck = nullptr;
    IProgressReporter* m_progressReporter = nullptr;
};
