#include "core/FileTools.h"

#include "core/DirectoryScanner.h"
#include "core/Error.h"
#include "core/FileStat.h"
#include "core/WorkPulse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace FileTools {

namespace {

thread_local ReplaceCheck* t_replaceCheck = nullptr;
WriteFault s_writeFault;

QString tr(const char* text)
{
    return QCoreApplication::translate("FileTools", text);
}

[[noreturn]] void throwWriteError(const QString& path, const QString& reason)
{
    throw Error(tr("Failed to write %1: %2").arg(path, reason));
}

[[noreturn]] void throwLoadError(const QString& path, const QString& reason)
{
    throw Error(tr("Failed to load %1: %2").arg(path, reason));
}

// Small enough that a slice reads in a few milliseconds.
constexpr qint64 beatingSliceSize = qint64(4) << 20;

// A buffer this large has pages of its own: the C library maps it apart from
// the heap (its threshold for that grows to 32 MiB at most) and unmaps it
// when it is freed.
constexpr qint64 ownPagesFrom = qint64(32) << 20;

// Filling a large buffer faults in one small page after another, which in a
// virtual machine costs more than the copy; large pages take a fault per two
// megabytes. Only a hint: where the system has none, nothing changes.
void adviseLargePages(QByteArray& bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    if (bytes.size() < ownPagesFrom)
        return;
    constexpr uintptr_t large = uintptr_t(2) << 20;
    const auto start = reinterpret_cast<uintptr_t>(bytes.data());
    const uintptr_t begin = (start + large - 1) & ~(large - 1);
    const uintptr_t end = (start + uintptr_t(bytes.size())) & ~(large - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(bytes);
#endif
}

QByteArray readOpened(QFile& file, const QString& path, bool textMode, bool beating = false)
{
    // Tested before opening: opening a pipe for reading waits for a writer.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throwLoadError(path, tr("not a regular file"));
    QIODevice::OpenMode mode = QIODevice::ReadOnly;
    if (textMode)
        mode |= QIODevice::Text;
    if (!file.open(mode))
        throwLoadError(path, file.errorString());
    // Again on the open file, which may have been replaced in between.
    if (file.isSequential())
        throwLoadError(path, tr("not a regular file"));
    //: %1 is a number of bytes.
    const QString tooLarge = tr("larger than %1 bytes").arg(maxReadSize);
    const qint64 size = file.size();
    if (size > maxReadSize)
        throwLoadError(path, tooLarge);
    QByteArray bytes;
    if (size > 0) {
        // Read into a buffer of the file's size: readAll leaves room to grow,
        // half as much again as a huge file holds.
        bytes = QByteArray(qsizetype(size), Qt::Uninitialized);
        adviseLargePages(bytes);
        qint64 read = 0;
        if (beating) {
            while (read < size) {
                WorkPulse::beat();
                const qint64 slice = file.read(bytes.data() + read, std::min(beatingSliceSize, size - read));
                if (slice <= 0)
                    break;
                read += slice;
            }
        } else {
            read = file.read(bytes.data(), size);
        }
        if (read > 0)
            bytes.resize(qsizetype(read));
        else
            bytes = QByteArray();
        // A file that grew meanwhile: the rest, up to the bound.
        if (read == size && !file.atEnd())
            bytes += file.readAll();
    } else {
        bytes = file.readAll();
    }
    if (file.error() != QFileDevice::NoError)
        throw Error(tr("Failed to read %1: %2").arg(path, file.errorString()));
    // The file may have grown while it was read.
    if (bytes.size() > maxReadSize)
        throwLoadError(path, tooLarge);
    return bytes;
}

// Why a write stopped short. A device that took part of a write sets no
// error (its errorString is "Unknown error"), so the reason is the errno of
// the write that took nothing more, with how much was written.
QString shortWriteReason(const QFileDevice& file, int error, qint64 written, qint64 total)
{
    QString reason;
    if (error != 0)
        reason = QString::fromLocal8Bit(std::strerror(error));
    else if (file.error() != QFileDevice::NoError)
        reason = file.errorString();
    //: %1 and %2 are numbers of bytes
    const QString count = tr("%1 of %2 bytes written").arg(qMax<qint64>(written, 0)).arg(total);
    //: %1 is the system's reason, %2 how many bytes were written
    return reason.isEmpty() ? count : tr("%1 (%2)").arg(reason, count);
}

// Writes size bytes at data, after writtenBefore of total; throws the
// write error of path when the device takes less.
void writeAll(QFileDevice& file, const QString& path, const char* data, qint64 size, qint64 writtenBefore,
              qint64 total)
{
    qint64 allowed = size;
    int faultError = 0;
    bool faulted = false;
    if (s_writeFault) {
        qint64 limit = 0;
        if (s_writeFault(path, limit, faultError)) {
            faulted = limit < writtenBefore + size;
            allowed = qBound<qint64>(0, limit - writtenBefore, size);
        }
    }
    errno = 0;
    const qint64 written = allowed > 0 ? file.write(data, allowed) : 0;
    const int error = faulted ? faultError : errno;
    if (faulted || written != size || file.error() != QFileDevice::NoError)
        throwWriteError(path, shortWriteReason(file, error, writtenBefore + qMax<qint64>(written, 0), total));
}

// Unbuffered, so write() reports what reached the file: through a buffer a
// short write at flush time (disk full, file-size limit) can go unnoticed and a
// save file would commit a truncated copy.
void writeOpened(QFileDevice& file, const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode)
{
    if (!file.open(mode | QIODevice::Unbuffered))
        throwWriteError(path, file.errorString());
    writeAll(file, path, bytes.constData(), bytes.size(), 0, bytes.size());
}

} // namespace

void setWriteFaultForTesting(WriteFault fault)
{
    s_writeFault = std::move(fault);
}

ReplaceCheck::ReplaceCheck(Check check, Replaced replaced)
    : m_check(std::move(check))
    , m_replaced(std::move(replaced))
    , m_outer(t_replaceCheck)
{
    t_replaceCheck = this;
}

ReplaceCheck::~ReplaceCheck()
{
    t_replaceCheck = m_outer;
}

void runReplaceCheck(const QString& path)
{
    if (t_replaceCheck && t_replaceCheck->m_check)
        t_replaceCheck->m_check(path);
}

void runReplaced(const QString& path, const QList<QByteArrayView>& pieces)
{
    if (t_replaceCheck && t_replaceCheck->m_replaced)
        t_replaceCheck->m_replaced(path, FileStat::digest(pieces));
}

void runReplaced(const QString& path, const FileStat::Digester& digest)
{
    if (t_replaceCheck && t_replaceCheck->m_replaced)
        t_replaceCheck->m_replaced(path, digest.result());
}

QByteArray readFile(const QString& path, bool textMode)
{
    QFile file(path);
    return readOpened(file, path, textMode);
}

QByteArray readFileBeating(const QString& path)
{
    QFile file(path);
    return readOpened(file, path, false, true);
}

void writeFile(const QString& path, const QByteArray& bytes, bool textMode)
{
    createParentDirectory(path);
    QFile file(path);
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    if (textMode)
        mode |= QIODevice::Text;
    writeOpened(file, path, bytes, mode);
    file.close();
    if (file.error() != QFileDevice::NoError)
        throwWriteError(path, file.errorString());
}

void writeFileAtomic(const QString& path, const QByteArray& bytes, bool textMode)
{
    createParentDirectory(path);
    QSaveFile file(path);
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    if (textMode)
        mode |= QIODevice::Text;
    writeOpened(file, path, bytes, mode);
    runReplaceCheck(path);
    if (!file.commit())
        throwWriteError(path, file.errorString());
    runReplaced(path, {QByteArrayView(bytes)});
}

void writeFileAtomic(const QString& path, const QList<QByteArrayView>& pieces)
{
    createParentDirectory(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throwWriteError(path, file.errorString());
    qint64 total = 0;
    for (const QByteArrayView piece : pieces)
        total += piece.size();
    // In slices, so that a window waiting for a large file keeps its pulse.
    constexpr qsizetype sliceSize = qsizetype(1) << 20;
    qint64 written = 0;
    for (const QByteArrayView piece : pieces) {
        for (qsizetype at = 0; at < piece.size(); at += sliceSize) {
            WorkPulse::beat();
            const qsizetype size = std::min(sliceSize, piece.size() - at);
            writeAll(file, path, piece.data() + at, size, written, total);
            written += size;
        }
    }
    runReplaceCheck(path);
    if (!file.commit())
        throwWriteError(path, file.errorString());
    runReplaced(path, pieces);
}

namespace {

// The pieces a streamed write compares and writes: writeFileAtomic's slices.
constexpr qsizetype s_streamBlock = qsizetype(1) << 20;

} // namespace

StreamedAtomicWrite::StreamedAtomicWrite(const QString& path)
    : m_path(path)
    , m_existing(path)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // Only a regular file can hold the same bytes; anything else is
    // replaced, or refused by the save file, as writeFileAtomic does.
    if (!QFileInfo(path).isFile() || !m_existing.open(QIODevice::ReadOnly) || m_existing.isSequential())
        m_existing.close();
    m_pending.reserve(s_streamBlock);
}

StreamedAtomicWrite::~StreamedAtomicWrite() = default;

qint64 StreamedAtomicWrite::readData(char*, qint64)
{
    return -1;
}

qint64 StreamedAtomicWrite::writeData(const char* data, qint64 size)
{
    if (m_failure)
        return -1;
    try {
        QByteArrayView rest(data, size);
        if (!m_pending.isEmpty()) {
            const qsizetype fill = std::min(s_streamBlock - m_pending.size(), rest.size());
            m_pending.append(rest.first(fill));
            rest = rest.sliced(fill);
            if (m_pending.size() < s_streamBlock)
                return size;
            take(m_pending);
            m_pending.clear();
        }
        for (; rest.size() >= s_streamBlock; rest = rest.sliced(s_streamBlock))
            take(rest.first(s_streamBlock));
        m_pending.append(rest);
    } catch (...) {
        m_failure = std::current_exception();
        return -1;
    }
    return size;
}

void StreamedAtomicWrite::take(QByteArrayView piece)
{
    WorkPulse::beat();
    if (m_comparing && matchesExisting(piece)) {
        m_digest.add(piece);
        m_taken += piece.size();
        return;
    }
    if (m_comparing)
        startWriting();
    m_digest.add(piece);
    writeAll(*m_out, m_path, piece.data(), piece.size(), m_taken, m_taken + piece.size());
    m_taken += piece.size();
}

bool StreamedAtomicWrite::matchesExisting(QByteArrayView piece)
{
    if (!m_existing.isOpen())
        return false;
    m_existingBlock.resize(piece.size());
    qsizetype filled = 0;
    while (filled < piece.size()) {
        const qint64 read = m_existing.read(m_existingBlock.data() + filled, piece.size() - filled);
        if (read <= 0)
            return false;
        filled += qsizetype(read);
    }
    return std::memcmp(m_existingBlock.constData(), piece.data(), size_t(piece.size())) == 0;
}

void StreamedAtomicWrite::startWriting()
{
    m_comparing = false;
    createParentDirectory(m_path);
    m_out = std::make_unique<QSaveFile>(m_path);
    if (!m_out->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throwWriteError(m_path, m_out->errorString());
    // The bytes that matched come from the file again. Another program may
    // have rewritten it in place since they were compared: then they are
    // not the ones made, and nothing is written.
    FileStat::Digester copied;
    bool same = m_taken == 0 || m_existing.seek(0);
    for (qint64 at = 0; same && at < m_taken;) {
        WorkPulse::beat();
        const qsizetype size = qsizetype(std::min<qint64>(s_streamBlock, m_taken - at));
        m_existingBlock.resize(size);
        same = m_existing.read(m_existingBlock.data(), size) == size;
        if (!same)
            break;
        copied.add(m_existingBlock);
        writeAll(*m_out, m_path, m_existingBlock.constData(), size, at, m_taken);
        at += size;
    }
    if (!same || copied.result() != m_digest.result())
        throwWriteError(m_path, FileTools::tr("another program changed the file while it was being written"));
    m_existing.close();
    m_existingBlock = QByteArray();
}

bool StreamedAtomicWrite::finish()
{
    if (m_failure)
        std::rethrow_exception(m_failure);
    if (!m_pending.isEmpty())
        take(m_pending);
    m_pending = QByteArray();
    if (m_comparing) {
        char more = 0;
        if (m_existing.isOpen() && m_existing.read(&more, 1) == 0)
            return false;
        startWriting();
    }
    runReplaceCheck(m_path);
    if (!m_out->commit())
        throwWriteError(m_path, m_out->errorString());
    runReplaced(m_path, m_digest);
    return true;
}

void copyFile(const QString& sourcePath, const QString& destinationPath)
{
    QByteArray bytes;
    {
        QFile source(sourcePath);
        bytes = readOpened(source, sourcePath, false);
    }
    writeFile(destinationPath, bytes, false);
}

void copyDirectory(const QString& sourceFolder, const QString& destinationFolder)
{
    const QDir source(sourceFolder);
    const QDir destination(destinationFolder);
    const QStringList files = DirectoryScanner().findFilesRecursive(sourceFolder);
    for (const QString& file : files)
        copyFile(file, destination.absoluteFilePath(source.relativeFilePath(file)));
}

void deleteFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (path.isEmpty())
            throw Error(QStringLiteral("Delete file: No name given"));
        QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            continue;
        if (!QFile::remove(path))
            throw Error(QStringLiteral("%1: Failed to delete file").arg(path));
    }
}

bool removeDirectory(const QString& folder)
{
    const QFileInfo folderInfo(folder);
    // The link itself goes: entering it would delete what lies outside.
    if (folderInfo.isSymLink() || folderInfo.isJunction())
        return QFile::remove(folderInfo.absoluteFilePath());
    if (!folderInfo.exists())
        return true;

    DirectoryScanner scanner;
    scanner.setIncludeHidden(true);
    const QList<QFileInfo> entries = scanner.entries(QDir(folder));
    for (const QFileInfo& sub : scanner.subdirectories(entries)) {
        // Remove a linked directory as a link: entering it would delete what
        // lies outside the tree.
        if (sub.isSymLink()) {
            if (!QFile::remove(sub.filePath()))
                return false;
        } else if (!removeDirectory(sub.absoluteFilePath())) {
            return false;
        }
    }
    for (const QFileInfo& file : scanner.files(entries)) {
        if (!QFile::remove(file.filePath()))
            return false;
    }
    // Dangling links are neither files nor directories.
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() && !entry.exists() && !QFile::remove(entry.filePath()))
            return false;
    }
    return QDir().rmdir(folderInfo.absoluteFilePath());
}

void createParentDirectory(const QString& filePath)
{
    const QString parent = QFileInfo(filePath).absolutePath();
    if (!QDir(parent).exists())
        QDir().mkpath(parent);
}

QString commonPathPrefix(const QStringList& paths)
{
    if (paths.isEmpty())
        return QString();
    const QString& first = paths.first();
    QString remembered;
    for (qsizetype length = 1; length <= first.size(); ++length) {
        const QString candidate = first.left(length);
        for (const QString& path : paths) {
            if (!path.startsWith(candidate, Qt::CaseSensitive))
                return remembered;
        }
        if (candidate.endsWith(QLatin1Char('/')))
            remembered = candidate;
    }
    return remembered;
}

QStringList distinguishingSuffixes(const QStringList& paths)
{
    QList<QStringList> components;
    QList<QStringList> suffixes;
    for (const QString& path : paths) {
        components << path.split(QLatin1Char('/'));
        suffixes << QStringList();
    }
    for (;;) {
        bool moved = false;
        for (qsizetype i = 0; i < components.size(); ++i) {
            if (!components[i].isEmpty()) {
                suffixes[i].prepend(components[i].takeLast());
                moved = true;
            }
        }
        if (!moved)
            break;
        bool collision = false;
        for (qsizetype i = 0; i < suffixes.size() && !collision; ++i) {
            for (qsizetype k = i + 1; k < suffixes.size() && !collision; ++k)
                collision = suffixes[i] == suffixes[k];
        }
        if (!collision)
            break;
    }
    QStringList result;
    for (const QStringList& suffix : suffixes)
        result << suffix.join(QLatin1Char('/'));
    return result;
}

QStringList distinguishingNames(const QStringList& paths)
{
    QHash<QString, QStringList> groups;
    QStringList names;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        names << name;
        groups[name] << path;
    }
    QHash<QString, QStringList> groupSuffixes;
    QHash<QString, qsizetype> given;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (it.value().size() > 1)
            groupSuffixes.insert(it.key(), distinguishingSuffixes(it.value()));
    }
    QStringList result;
    for (const QString& name : names) {
        const auto suffixes = groupSuffixes.constFind(name);
        if (suffixes == groupSuffixes.constEnd())
            result << name;
        else
            result << suffixes->at(given[name]++);
    }
    return result;
}

QStringList collectFiles(const QStringList& paths, const QStringList& nameFilters)
{
    // The filters are compiled once: QDir::match compiles every pattern again
    // for each file name. Same wildcards, matched whole and ignoring case.
    QList<QRegularExpression> filters;
    filters.reserve(nameFilters.size());
    for (const QString& filter : nameFilters)
        filters << QRegularExpression::fromWildcard(filter, Qt::CaseInsensitive);
    auto matches = [&filters](const QString& name) {
        return std::any_of(filters.cbegin(), filters.cend(),
                           [&name](const QRegularExpression& filter) { return filter.match(name).hasMatch(); });
    };

    // Each queued entry carries the canonical folders above it, so a link back
    // to one of them is not expanded again. Entries listed from a folder keep
    // the file type the listing read, so most need no second look at the disk.
    struct Entry {
        QString path;
        QFileInfo info;
        QStringList descent;
    };
    QList<Entry> queue;
    for (const QString& path : paths)
        queue << Entry{path, QFileInfo(path), {}};

    QStringList result;
    for (qsizetype i = 0; i < queue.size(); ++i) {
        const Entry entry = queue.at(i);
        const QFileInfo& info = entry.info;
        if (info.isDir()) {
            const QString canonical = info.canonicalFilePath();
            if (info.isSymLink() && entry.descent.contains(canonical))
                continue;
            const QStringList descent = entry.descent + QStringList{canonical};
            const QFileInfoList children = QDir(entry.path).entryInfoList(
                QDir::Files | QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot, QDir::NoSort);
            for (const QFileInfo& child : children)
                queue << Entry{entry.path + QLatin1Char('/') + child.fileName(), child, descent};
        } else if (matches(info.fileName())) {
            result << QDir::cleanPath(entry.path);
        }
    }
    return result;
}

void touchFile(const QString& path)
{
    QFile file(path);
    // Touching marks a file changed; a missing one is not to be made.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return;
    char byte = 0;
    if (file.read(&byte, 1) != 1)
        return;
    file.seek(0);
    file.write(&byte, 1);
}

void touchFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        touchFile(path);
}

QRegularExpression wildcardToRegularExpression(const QString& pattern, Qt::CaseSensitivity cs)
{
    static const QString special = QStringLiteral("$(){}\\+.^|");
    QString expression = QStringLiteral("^");
    expression.reserve(pattern.size() * 2 + 2);
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            expression += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else if (special.contains(c))
            expression += QLatin1Char('\\') + QString(c);
        else
            expression += c;
    }
    expression += QLatin1Char('$');
    return QRegularExpression(expression, cs == Qt::CaseSensitive ? QRegularExpression::NoPatternOption
                                                                  : QRegularExpression::CaseInsensitiveOption);
}

} // namespace FileTools
