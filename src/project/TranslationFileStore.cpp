#include "project/TranslationFileStore.h"

#include "core/WorkPulse.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

// Coarser than any file system's time stamps that matter here (FAT keeps
// two seconds).
constexpr qint64 s_timeResolutionMs = 2000;

enum EntryFlag : uchar {
    HasDescription = 1,
    HasComment = 2,
    HasParameters = 4,
    SourceChanged = 8,
    // The ID path of the entry before: a plural form follows its message.
    SamePath = 16,
};

// 128 bits of two seeded hashes over the bytes: the stamps live only as long
// as the process and guard against accidents (a second write of the same
// size in the same moment), not against a forger, and a cryptographic hash
// costs a quarter of a second for the files of a large project at each save.
QByteArray contentDigest(QFile& file)
{
    // Read a block at a time into one buffer: mapping a large file costs a
    // page fault per page, several times the hashing.
    constexpr qint64 blockSize = 1 << 20;
    const qint64 size = file.size();
    QByteArray block(int(std::min(std::max<qint64>(size, 1), blockSize)), Qt::Uninitialized);
    quint64 parts[2] = {0x9e3779b97f4a7c15ULL, 0xc2b2ae3d27d4eb4fULL};
    qint64 total = 0;
    for (;;) {
        WorkPulse::beat();
        const qint64 read = file.read(block.data(), block.size());
        if (read < 0)
            return QByteArray();
        if (read == 0)
            break;
        total += read;
        parts[0] = quint64(qHashBits(block.constData(), size_t(read), size_t(parts[0])));
        parts[1] = quint64(qHashBits(block.constData(), size_t(read), size_t(parts[1])));
    }
    if (total != size)
        return QByteArray();
    // Never empty: an empty hash means the file could not be read.
    return QByteArray(reinterpret_cast<const char*>(parts), sizeof(parts));
}

void putSize(QByteArray& out, qsizetype size)
{
    auto value = quint64(size);
    while (value >= 0x80) {
        out += char(uchar(value) | 0x80);
        value >>= 7;
    }
    out += char(uchar(value));
}

// Whether every UTF-16 surrogate of the text is one of a pair: UTF-8 holds
// no other.
bool hasPairedSurrogates(const QChar* chars, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i) {
        if (chars[i].isHighSurrogate() && i + 1 < length && chars[i + 1].isLowSurrogate())
            ++i;
        else if (chars[i].isSurrogate())
            return false;
    }
    return true;
}

void putString(QByteArray& out, const QString& text, bool& exact)
{
    // Most IDs and many texts are plain ASCII: written without a temporary.
    const QChar* const chars = text.constData();
    const qsizetype length = text.size();
    bool ascii = true;
    for (qsizetype i = 0; i < length && ascii; ++i)
        ascii = chars[i].unicode() < 0x80;
    if (!ascii) {
        exact = exact && hasPairedSurrogates(chars, length);
        const QByteArray utf8 = text.toUtf8();
        putSize(out, utf8.size());
        out += utf8;
        return;
    }
    putSize(out, length);
    const qsizetype start = out.size();
    out.resize(start + length);
    char* target = out.data() + start;
    for (qsizetype i = 0; i < length; ++i)
        target[i] = char(chars[i].unicode());
}

// At least what putString writes for the text: a UTF-16 unit takes at most
// three bytes of UTF-8, a size at most ten.
qsizetype packedSizeBound(const QString& text)
{
    return 10 + 3 * text.size();
}

// Reads what putSize and putString wrote; the input is the store's own.
class Unpacker
{
public:
    explicit Unpacker(const QByteArray& packed)
        : m_data(packed.constData())
        , m_end(packed.constData() + packed.size())
    {
    }

    bool atEnd() const { return m_data >= m_end; }

    qsizetype size()
    {
        quint64 value = 0;
        int shift = 0;
        while (m_data < m_end) {
            const auto byte = uchar(*m_data++);
            value |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                break;
            shift += 7;
        }
        return qsizetype(value);
    }

    uchar byte() { return m_data < m_end ? uchar(*m_data++) : 0; }

    QString string()
    {
        const qsizetype length = std::min<qsizetype>(size(), m_end - m_data);
        const QString text = QString::fromUtf8(m_data, length);
        m_data += length;
        return text;
    }

    void skipString() { m_data += std::min<qsizetype>(size(), m_end - m_data); }

    // The string last read into recent again, shared, when its bytes are
    // the same.
    struct Recent
    {
        bool known = false;
        QByteArrayView bytes;
        QString text;
    };
    QString string(Recent& recent, bool* same = nullptr)
    {
        const qsizetype length = std::min<qsizetype>(size(), m_end - m_data);
        const QByteArrayView bytes(m_data, length);
        m_data += length;
        const bool again = recent.known && bytes == recent.bytes;
        if (same)
            *same = again;
        if (!again) {
            recent.known = true;
            recent.bytes = bytes;
            recent.text = QString::fromUtf8(bytes);
        }
        return recent.text;
    }

private:
    const char* m_data;
    const char* const m_end;
};

// Reads an ID path into path, which keeps its list when the segments are
// those of the path read before: entries of one ID then share it.
void readPath(Unpacker& in, std::vector<Unpacker::Recent>& segmentsRead, QStringList& path)
{
    const qsizetype segments = in.size();
    if (size_t(segments) > segmentsRead.size())
        segmentsRead.resize(size_t(segments));
    QStringList read;
    read.reserve(segments);
    bool samePath = segments == path.size();
    for (qsizetype i = 0; i < segments; ++i) {
        bool same = false;
        read.append(in.string(segmentsRead[size_t(i)], &same));
        samePath = samePath && same;
    }
    if (!samePath)
        path = read;
}

} // namespace

TranslationFileStore::TranslationFileStore() = default;

TranslationFileStore::~TranslationFileStore() = default;

TranslationFileStore::FileStamp TranslationFileStore::stampFile(const QString& path)
{
    FileStamp stamp;
    const QFileInfo info(path);
    // A device or pipe would be read without end.
    if (!info.isFile())
        return stamp;
    stamp.size = info.size();
    stamp.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    stamp.recent = now - stamp.modifiedMs < s_timeResolutionMs;
#ifdef Q_OS_UNIX
    // Elsewhere the "metadata change time" may be the creation time.
    const QDateTime changed = info.fileTime(QFileDevice::FileMetadataChangeTime);
    if (changed.isValid()) {
        stamp.changedMs = changed.toMSecsSinceEpoch();
        stamp.changeRecent = now - stamp.changedMs < s_timeResolutionMs;
    }
#endif
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && !file.isSequential())
        stamp.hash = contentDigest(file);
    if (stamp.hash.isEmpty())
        stamp.size = -1;
    return stamp;
}

bool TranslationFileStore::isUnchanged(const QString& path, const FileStamp& stamp)
{
    if (stamp.size < 0)
        return false;
    const QFileInfo info(path);
    if (!info.isFile() || info.size() != stamp.size)
        return false;
    if (!stamp.recent && info.lastModified().toMSecsSinceEpoch() == stamp.modifiedMs)
        return true;
    // Touched, or stamped too soon after a write to trust the time: the
    // content decides.
    return stampFile(path).hash == stamp.hash;
}

bool TranslationFileStore::hasStampedBytes(const QString& path, const FileStamp& stamp)
{
    if (stamp.size < 0)
        return false;
    const QFileInfo info(path);
    if (!info.isFile() || info.size() != stamp.size || info.lastModified().toMSecsSinceEpoch() != stamp.modifiedMs)
        return false;
    // A copy that kept the time, or a second write within the same moment,
    // leaves size and time alone.
    return stampFile(path).hash == stamp.hash;
}

bool TranslationFileStore::keepsStampedBytes(const QString& path, const FileStamp& stamp)
{
    if (stamp.size < 0 || stamp.recent || stamp.changeRecent || stamp.changedMs < 0)
        return hasStampedBytes(path, stamp);
    const QFileInfo info(path);
    return info.isFile() && info.size() == stamp.size && info.lastModified().toMSecsSinceEpoch() == stamp.modifiedMs
           && info.fileTime(QFileDevice::FileMetadataChangeTime).toMSecsSinceEpoch() == stamp.changedMs;
}

QByteArray TranslationFileStore::pack(const QList<TranslationBuffer::Entry>& entries,
                                      QList<QList<ConceptParameter>>& parameters, bool* exact)
{
    // Room for the whole once: growing the bytes of a large file copies them
    // again and again, with a page fault for every page of each copy. Pages
    // of the bound that stay unwritten are never touched, and squeeze gives
    // them back.
    qsizetype bound = 10;
    for (const TranslationBuffer::Entry& entry : entries) {
        bound += 1 + packedSizeBound(entry.fileName) + 10 + packedSizeBound(entry.pluralForm)
                 + packedSizeBound(entry.text);
        for (const QString& segment : entry.idPath)
            bound += packedSizeBound(segment);
        if (entry.hasDescription)
            bound += packedSizeBound(entry.description);
        if (entry.hasComment)
            bound += packedSizeBound(entry.comment);
    }
    QByteArray out;
    out.reserve(bound);
    bool allExact = true;
    const QStringList* previousPath = nullptr;
    putSize(out, entries.size());
    for (const TranslationBuffer::Entry& entry : entries) {
        WorkPulse::beat();
        uchar flags = 0;
        if (entry.hasDescription)
            flags |= HasDescription;
        if (entry.hasComment)
            flags |= HasComment;
        if (entry.hasParameters)
            flags |= HasParameters;
        if (entry.sourceChanged)
            flags |= SourceChanged;
        const bool samePath = previousPath && *previousPath == entry.idPath;
        previousPath = &entry.idPath;
        if (samePath)
            flags |= SamePath;
        out += char(flags);
        putString(out, entry.fileName, allExact);
        if (!samePath) {
            putSize(out, entry.idPath.size());
            for (const QString& segment : entry.idPath)
                putString(out, segment, allExact);
        }
        putString(out, entry.pluralForm, allExact);
        putString(out, entry.text, allExact);
        if (entry.hasDescription)
            putString(out, entry.description, allExact);
        if (entry.hasComment)
            putString(out, entry.comment, allExact);
        if (entry.hasParameters)
            parameters.append(entry.parameters);
    }
    out.squeeze();
    if (exact)
        *exact = allExact;
    return out;
}

QList<TranslationBuffer::Entry> TranslationFileStore::unpack(const QByteArray& packed,
                                                             const QList<QList<ConceptParameter>>& parameters,
                                                             const QString& package)
{
    Unpacker in(packed);
    QList<TranslationBuffer::Entry> entries;
    entries.reserve(in.size());
    int parameterIndex = 0;
    // File names repeat for every entry of a file, the leading segments of
    // IDs and the plural forms for many, and the plural forms of a message
    // follow it with its path: one copy serves them all.
    Unpacker::Recent fileName;
    Unpacker::Recent pluralForm;
    std::vector<Unpacker::Recent> segmentsRead;
    QStringList previousPath;
    while (!in.atEnd()) {
        WorkPulse::beat();
        TranslationBuffer::Entry entry;
        const uchar flags = in.byte();
        entry.package = package;
        entry.fileName = in.string(fileName);
        if (flags & SamePath) {
            entry.idPath = previousPath;
        } else {
            readPath(in, segmentsRead, previousPath);
            entry.idPath = previousPath;
        }
        entry.pluralForm = in.string(pluralForm);
        entry.text = in.string();
        entry.hasDescription = flags & HasDescription;
        if (entry.hasDescription)
            entry.description = in.string();
        entry.hasComment = flags & HasComment;
        if (entry.hasComment)
            entry.comment = in.string();
        entry.hasParameters = flags & HasParameters;
        if (entry.hasParameters)
            entry.parameters = parameters.value(parameterIndex++);
        entry.sourceChanged = flags & SourceChanged;
        entries.append(std::move(entry));
    }
    return entries;
}

QList<QStringList> TranslationFileStore::unpackIdPaths(const QByteArray& packed)
{
    Unpacker in(packed);
    QList<QStringList> paths;
    paths.reserve(in.size());
    std::vector<Unpacker::Recent> segmentsRead;
    QStringList previousPath;
    while (!in.atEnd()) {
        WorkPulse::beat();
        const uchar flags = in.byte();
        in.skipString();
        if (!(flags & SamePath))
            readPath(in, segmentsRead, previousPath);
        paths.append(previousPath);
        in.skipString();
        in.skipString();
        if (flags & HasDescription)
            in.skipString();
        if (flags & HasComment)
            in.skipString();
    }
    return paths;
}

const TranslationFileStore::UrlRead* TranslationFileStore::reusableRead(const QString& urlPath,
                                                                        const QString& inputs,
                                                                        const QStringList& files) const
{
    const auto it = m_reads.constFind(urlPath);
    if (it == m_reads.constEnd() || it->inputs != inputs || it->files != files)
        return nullptr;
    for (const QString& file : files) {
        const auto stamp = m_files.constFind(file);
        if (stamp == m_files.constEnd() || !isUnchanged(file, *stamp))
            return nullptr;
    }
    return &*it;
}

void TranslationFileStore::store(const QString& urlPath, UrlRead read, const QList<FileStamp>& stamps)
{
    for (int i = 0; i < read.files.size(); ++i)
        m_files.insert(read.files.at(i), stamps.value(i));
    m_reads.insert(urlPath, std::move(read));
}

void TranslationFileStore::forget(const QString& urlPath)
{
    const auto it = m_reads.find(urlPath);
    if (it == m_reads.end())
        return;
    for (const QString& file : std::as_const(it->files))
        m_files.remove(file);
    m_reads.erase(it);
}

void TranslationFileStore::clear()
{
    m_reads.clear();
    m_files.clear();
}

const TranslationFileStore::FileStamp* TranslationFileStore::fileStamp(const QString& path) const
{
    const auto it = m_files.constFind(path);
    return it == m_files.constEnd() ? nullptr : &*it;
}

const TranslationFileStore::UrlRead* TranslationFileStore::storedRead(const QString& urlPath) const
{
    const auto it = m_reads.constFind(urlPath);
    return it == m_reads.constEnd() ? nullptr : &*it;
}
