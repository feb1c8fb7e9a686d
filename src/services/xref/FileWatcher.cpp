/*
 * Compares the files now on disk with a stored table of path, time and size, and reports what was
 * added, changed or removed. Both refresh paths run the same scan, which works on the settings and
 * table it is handed and returns a change set with a new table; apply() then stores the table and
 * emits the signal. An asynchronous scan runs on a copy of the data in a worker thread, with at
 * most one started by refreshAsync() at a time.
 */
#include "services/xref/FileWatcher.h"

#include "core/DirectoryScanner.h"
#include "core/IAbortCheck.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

FileWatcher::FileState::FileState(const QFileInfo& info)
    : lastModified(info.lastModified())
    , size(info.size())
    , filePath(info.absoluteFilePath())
{
}

bool FileWatcher::FileState::matches(const QFileInfo& info) const
{
    // Any difference in time counts, not just a newer one, so a file replaced by an older copy is
    // reported as changed.
    return info.lastModified() == lastModified && info.size() == size;
}

FileWatcher::FileChanges::FileChanges(const QStringList& addedFiles, const QStringList& changedFiles,
                                      const QStringList& removedFiles, const QStringList& allFiles)
    : m_addedFiles(addedFiles)
    , m_changedFiles(changedFiles)
    , m_removedFiles(removedFiles)
    , m_allFiles(allFiles)
{
}

FileWatcher::FileChanges FileWatcher::FileChanges::abortedChanges()
{
    FileChanges changes;
    changes.m_aborted = true;
    return changes;
}

FileWatcher::FileWatcher()
{
    // Queued connections carry the change set by this name.
    qRegisterMetaType<FileWatcher::FileChanges>("FileWatcher::FileChanges");
    connect(&m_futureWatcher, &QFutureWatcher<RefreshResult>::finished, this, &FileWatcher::asyncRefreshFinished);
}

FileWatcher::~FileWatcher()
{
    // The worker may still be using the abort check through its copied pointer, so that object
    // must live until this wait ends.
    m_futureWatcher.waitForFinished();
}

void FileWatcher::setDirectories(const QStringList& directories)
{
    // The state table stays, so the next completed scan reports files found only under a dropped
    // directory as removed.
    m_data.directories = directories;
}

void FileWatcher::addDirectory(const QString& directory)
{
    m_data.directories.append(directory);
}

int FileWatcher::removeDirectory(const QString& directory)
{
    return int(m_data.directories.removeAll(directory));
}

void FileWatcher::setPatterns(const QStringList& includePatterns, const QStringList& excludePatterns,
                              const QStringList& excludedDirectoryNames)
{
    m_data.includePatterns = includePatterns;
    m_data.excludePatterns = excludePatterns;
    m_data.excludedDirectoryNames = excludedDirectoryNames;
}

void FileWatcher::setAbortCheck(IAbortCheck* abortCheck)
{
    // Null means scans can't be aborted. In an asynchronous scan the check is called from the
    // worker thread.
    m_data.abortCheck = abortCheck;
}

FileWatcher::RefreshResult FileWatcher::scan(const ScannerData& data)
{
    const auto aborted = [&data] { return data.abortCheck && data.abortCheck->abortRequested() != 0; };

    DirectoryScanner scanner(data.includePatterns, QStringList());
    scanner.setExcludePatterns(data.excludePatterns);
    scanner.setExcludedDirectoryNames(data.excludedDirectoryNames);
    scanner.setAbortCheck(data.abortCheck);

    QList<QFileInfo> found;
    for (const QString& directory : data.directories)
        found.append(scanner.findFileInfosRecursive(directory));
    // A cut-short listing would make unvisited files look removed, so the old table is handed back
    // unchanged.
    if (aborted())
        return {FileChanges::abortedChanges(), data.fileStates};

    FileStates newStates;
    newStates.reserve(found.size());
    QStringList allFiles;
    allFiles.reserve(found.size());
    QStringList addedFiles;
    if (found.size() > data.fileStates.size())
        addedFiles.reserve(found.size() - data.fileStates.size());
    QStringList changedFiles;
    // Shared with the caller's table until the first removal.
    FileStates unseen = data.fileStates;

    // With a and b in the table and a modified b and a new c on disk, b is changed, c is added,
    // and a stays in unseen and is thus removed.
    for (const QFileInfo& info : found) {
        const QString path = info.absoluteFilePath();
        newStates.insert(path, FileState(info));
        allFiles.append(path);
        const auto previous = data.fileStates.constFind(path);
        if (previous == data.fileStates.constEnd()) {
            addedFiles.append(path);
        } else {
            if (!previous->matches(info))
                changedFiles.append(path);
            unseen.remove(path);
        }
        if (aborted())
            return {FileChanges::abortedChanges(), data.fileStates};
    }

    QStringList removedFiles;
    removedFiles.reserve(unseen.size());
    for (const FileState& state : std::as_const(unseen))
        removedFiles.append(state.filePath);
    return {FileChanges(addedFiles, changedFiles, removedFiles, allFiles), newStates};
}

void FileWatcher::refresh()
{
    apply(scan(m_data));
}

void FileWatcher::refreshAsync()
{
    if (m_scanInFlight) {
        // Further requests during a scan collapse into one follow-up, which uses the settings in
        // force when it starts.
        m_refreshPending = true;
        return;
    }
    startScan();
}

void FileWatcher::asyncRefreshFinished()
{
    // Cleared before apply(), so a directly connected slot that calls refreshAsync() can start a
    // scan at once.
    m_scanInFlight = false;
    apply(m_futureWatcher.result());
    if (!m_refreshPending)
        return;
    m_refreshPending = false;
    refreshAsync();
}

void FileWatcher::apply(const RefreshResult& result)
{
    // Stored before the signal, so a refresh from a slot compares with the new table. Aborted
    // scans are signalled too.
    m_data.fileStates = result.fileStates;
    emit filesChanged(result.changes);
}

void FileWatcher::startScan()
{
    m_scanInFlight = true;
    m_futureWatcher.setFuture(QtConcurrent::run(&FileWatcher::scan, m_data));
}
