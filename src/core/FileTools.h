#pragma once

#include "core/FileStat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

class QSaveFile;

// Stateless file functions. Paths use "/" separators; failures of reading,
// writing and deleting throw Error (no file name, line -1) with a translated
// message in the context "FileTools".
namespace FileTools {

// The largest file readFile reads: far above any translation or project file,
// low enough that a huge file fails clearly instead of exhausting memory.
inline constexpr qint64 maxReadSize = qint64(1) << 30;

// The whole content; text mode translates line ends. Only a regular file (after
// following links) is read, so a device or pipe named as a translation file
// cannot make the read endless. Throws "Failed to load %1: %2" when the file
// cannot be opened, is no regular file or is larger than maxReadSize, and
// "Failed to read %1: %2" on a read error.
QByteArray readFile(const QString& path, bool textMode = false);
// readFile in binary, but a large file is read in slices with a
// WorkPulse::beat() between them, so a window that reads it keeps repainting.
QByteArray readFileBeating(const QString& path);

// Truncates and writes in place: a failure can leave a partial file. Translation
// and project files go through writeFileAtomic instead.
void writeFile(const QString& path, const QByteArray& bytes, bool textMode = false);

// Writes through QSaveFile: the target is replaced only when every byte was
// written, so a failure leaves the old file as it was. A write the device
// takes only part of throws "Failed to write %1: %2" with the system's
// reason and how many bytes of how many were written. Text mode writes the
// platform's line ends (translation files); project files stay binary.
void writeFileAtomic(const QString& path, const QByteArray& bytes, bool textMode = false);
// The same for bytes in pieces, written one after the other in binary: a
// large file of which little changed is written without joining it first.
void writeFileAtomic(const QString& path, const QList<QByteArrayView>& pieces);

// A file written as its bytes are made, through QSaveFile as
// writeFileAtomic writes it, without holding them all: the bytes of a large
// project file would weigh as much again as the project. While the bytes
// made are the ones the file holds, nothing is written; bytes the same to
// the file's end leave it alone, time and all. Give it the bytes with
// QIODevice::write, then call finish. The stream writers that write here
// cannot carry an exception, so a failed write throws from finish (with
// writeFileAtomic's messages), and the old file stays as it was; so it does
// when the device goes without finish. The replace check and the digest
// heard after the replace are writeFileAtomic's too.
class StreamedAtomicWrite : public QIODevice
{
public:
    explicit StreamedAtomicWrite(const QString& path);
    ~StreamedAtomicWrite() override;

    // Returns false when the file already held the bytes and was left alone.
    bool finish();

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    // Compares or writes one piece, a block at most.
    void take(QByteArrayView piece);
    bool matchesExisting(QByteArrayView piece);
    // The first byte that differs: from here on every byte is written,
    // after the ones that matched, copied from the file they matched.
    void startWriting();

    QString m_path;
    QFile m_existing;
    bool m_comparing = true;
    std::unique_ptr<QSaveFile> m_out;
    // Bytes made that are not yet compared or written: less than a block.
    QByteArray m_pending;
    QByteArray m_existingBlock;
    FileStat::Digester m_digest;
    qint64 m_taken = 0;
    std::exception_ptr m_failure;
};

// For tests: makes writeFile and writeFileAtomic fail as a full disk or a
// file-size limit would. fault(path, bytes, error) returns true for a write
// to path that must stop after bytes bytes, then fail with errno error (0:
// none, as a short write that sets none). An empty fault writes normally.
using WriteFault = std::function<bool(const QString& path, qint64& bytes, int& error)>;
void setWriteFaultForTesting(WriteFault fault);

// While one lives, writeFileAtomic calls check(path) after every byte is in
// the new file and right before that file replaces the one at path; a check
// that throws keeps the old file as it was and the exception passes on. A
// save uses it to refuse a file another program changed while it ran: only
// the rename of the commit is left after the check. After the replace,
// replaced (when given) hears the path and the FileStat::digest of the bytes
// written, so the caller can stamp them without reading the file back (by
// then another program may have written it). Scopes nest; the innermost one
// is heard, only on the thread that made it.
class ReplaceCheck
{
public:
    using Check = std::function<void(const QString& path)>;
    using Replaced = std::function<void(const QString& path, const QByteArray& digest)>;
    explicit ReplaceCheck(Check check, Replaced replaced = {});
    ~ReplaceCheck();

private:
    ReplaceCheck(const ReplaceCheck&) = delete;
    ReplaceCheck& operator=(const ReplaceCheck&) = delete;

    friend void runReplaceCheck(const QString& path);
    friend void runReplaced(const QString& path, const QList<QByteArrayView>& pieces);
    friend void runReplaced(const QString& path, const FileStat::Digester& digest);
    Check m_check;
    Replaced m_replaced;
    ReplaceCheck* m_outer;
};

void copyFile(const QString& sourcePath, const QString& destinationPath);
void copyDirectory(const QString& sourceFolder, const QString& destinationFolder);

// Deletes in order; missing names are skipped; the first failure throws and the
// entries before it stay deleted.
void deleteFiles(const QStringList& paths);

// Removes the folder with everything in it. A link, the folder itself or one
// inside it, is removed as a link, never entered. Returns false on the first
// failure, possibly half done.
bool removeDirectory(const QString& folder);

void createParentDirectory(const QString& filePath);

// The longest common leading text of all paths that ends with "/".
QString commonPathPrefix(const QStringList& paths);

// One display name per path: the file name, extended by trailing folders where
// file names collide.
QStringList distinguishingNames(const QStringList& paths);
QStringList distinguishingSuffixes(const QStringList& paths);

// Expands folders breadth first and keeps the files whose name matches a filter.
QStringList collectFiles(const QStringList& paths, const QStringList& nameFilters);

// Rewrites the first byte of an existing non-empty file in place, so it
// counts as modified; a missing or empty file is left as it is.
void touchFile(const QString& path);
void touchFiles(const QStringList& paths);

// "*" -> ".*", "?" -> ".", $(){}\+.^| escaped, brackets kept, anchored.
QRegularExpression wildcardToRegularExpression(const QString& pattern,
                                               Qt::CaseSensitivity cs = Qt::CaseInsensitive);

} // namespace FileTools
