#pragma once

#include <QDateTime>
#include <QFutureWatcher>
#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

class IAbortCheck;
class QFileInfo;

// Tells its owner which files below a set of directories were added, changed
// or removed since it last looked. It never subscribes to file-system
// notifications and runs no timer: it looks only when asked, comparing each
// file's modification time and size with the previous listing. Lives on one
// thread (the GUI thread); listings run on Qt's global thread pool on a copy
// of the settings, so settings changed meanwhile count from the next listing.
class FileWatcher : public QObject
{
    Q_OBJECT

public:
    // What one file looked like at a listing.
    struct FileState
    {
        FileState() = default;
        explicit FileState(const QFileInfo& info);

        // Same instant and same size; never reads the content.
        bool matches(const QFileInfo& info) const;

        QDateTime lastModified;
        qint64 size = -1;
        QString filePath;
    };

    using FileStates = QHash<QString, FileState>;

    // The outcome of one listing. The lists are disjoint, except that a file
    // reached through two listed directories appears twice.
    class FileChanges
    {
    public:
        FileChanges() = default;
        FileChanges(const QStringList& addedFiles, const QStringList& changedFiles, const QStringList& removedFiles,
                    const QStringList& allFiles);
        // A listing stopped by the abort check: every list empty.
        static FileChanges abortedChanges();

        // In listing order.
        const QStringList& addedFiles() const { return m_addedFiles; }
        const QStringList& changedFiles() const { return m_changedFiles; }
        // In no particular order; the paths recorded at the previous listing.
        const QStringList& removedFiles() const { return m_removedFiles; }
        const QStringList& allFiles() const { return m_allFiles; }
        bool isAborted() const { return m_aborted; }

    private:
        QStringList m_addedFiles;
        QStringList m_changedFiles;
        QStringList m_removedFiles;
        QStringList m_allFiles;
        bool m_aborted = false;
    };

    struct RefreshResult
    {
        FileChanges changes;
        FileStates fileStates;
    };

    // Everything one listing needs, copied into it.
    struct ScannerData
    {
        QStringList directories;
        QStringList includePatterns;
        QStringList excludePatterns;
        QStringList excludedDirectoryNames;
        // Not owned; asked from the worker thread.
        IAbortCheck* abortCheck = nullptr;
        // As recorded by the last applied listing.
        FileStates fileStates;
    };

    FileWatcher();
    // Waits for a running listing; owners make their abort check answer
    // non-zero first, so that the wait is short.
    ~FileWatcher() override;

    void setDirectories(const QStringList& directories);
    void addDirectory(const QString& directory);
    // Removes every occurrence; returns how many there were.
    int removeDirectory(const QString& directory);
    void setPatterns(const QStringList& includePatterns, const QStringList& excludePatterns,
                     const QStringList& excludedDirectoryNames);
    void setAbortCheck(IAbortCheck* abortCheck);

    const QStringList& directories() const { return m_data.directories; }
    // Whether a background listing runs or its result waits to be applied.
    bool isRefreshing() const { return m_scanInFlight; }
    // Also while a further listing is pending.
    bool isBusy() const { return m_scanInFlight || m_refreshPending; }

    // Lists the files on any thread; touches nothing but its argument and the
    // file system. An aborted listing returns the previous state table.
    static RefreshResult scan(const ScannerData& data);

signals:
    // After every applied listing, also when nothing changed and when it was aborted.
    void filesChanged(const FileWatcher::FileChanges& changes);

public slots:
    // Lists on the calling thread and applies the result before returning.
    void refresh();
    // Starts a background listing; requests while one runs become a single
    // further listing after it.
    void refreshAsync();
    void asyncRefreshFinished();

private:
    void apply(const RefreshResult& result);
    void startScan();

    bool m_refreshPending = false;
    // From the start of a background listing until its result is applied: the
    // future may have finished before its finished() signal arrives, and a new
    // future given to the watcher then would drop that result.
    bool m_scanInFlight = false;
    QFutureWatcher<RefreshResult> m_futureWatcher;
    ScannerData m_data;
};

Q_DECLARE_METATYPE(FileWatcher::FileChanges)
