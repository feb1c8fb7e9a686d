/*
 * Packs translation entries into one compact byte array, reads them back, and decides whether a
 * file on disk still holds the bytes an earlier read saw. pack writes a count and then one record
 * per entry; unpack, unpackIdPaths, idPathBytes and PackedEntryReader each walk that same layout,
 * so a change to the field order or the flags has to reach all of them. Concept parameters travel
 * beside the bytes, in a list ordered like the entries that have them. The store keeps reads by
 * URL path and stamps by file path, and reusableRead hands a read back only when both still fit.
 */
#include "project/TranslationFileStore.h"

#include "core/FileStat.h"
#include "core/WorkPulse.h"

#include <QAnyStringView>
#include <QByteArrayView>
#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <vector>

namespace {

// Coarser than any file system's time stamps that matter here (FAT keeps
// two seconds).
constexpr qint64 s_timeResolutionMs = 2000;

// These bits share the single byte that starts each record, which leaves room for three more.
// HasParameters announces no bytes in the record; it tells the reader to take the next list from
// the separate parameters.
enum EntryFlag : uchar {
    HasDescription = 1,
    HasComment = 2,
    HasParameters = 4,
    SourceChanged = 8,
    // The ID path of the entry before: a plural form follows its message.
    SamePath = 16,
};

// QString::fromUtf8 takes a byte-order mark at the start of its bytes off,
// as a file's mark; a text that starts with U+FEFF keeps it.
QString textOfUtf8(QByteArrayView bytes)
{
    const QByteArrayView mark("\xEF\xBB\xBF");
    qsizetype marks = 0;
    // Slicing stays in range because each mark counted so far lies wholly within the bytes.
    while (bytes.sliced(marks * mark.size()).startsWith(mark))
        ++marks;
    if (marks == 0)
        return QString::fromUtf8(bytes);
    // Every counted mark comes back as one U+FEFF, and the rest no longer starts with a mark, so
    // fromUtf8 drops nothing. The bytes EF BB BF 41 give U+FEFF followed by "A".
    return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(bytes.sliced(marks * mark.size()));
}

// Writes seven bits per byte, lowest group first, with the high bit set while more bytes follow.
// 300 becomes AC 02: its low seven bits are 2C, marked with 80, and 300 >> 7 is 2. Zero takes one
// byte.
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
        // A high surrogate directly before a low one is stepped over as a pair; any other
        // surrogate ends the check. D83D DE00 passes, DE00 D83D fails at its first unit.
        if (chars[i].isHighSurrogate() && i + 1 < length && chars[i + 1].isLowSurrogate())
            ++i;
        else if (chars[i].isSurrogate())
            return false;
    }
    return true;
}

// Writes the length in bytes, not characters, and then the UTF-8. exact is only ever lowered here,
// so one flag can be passed through many calls and ends up false if any text had an unpaired
// surrogate, which would not read back as it was.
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
    // For ASCII the number of UTF-16 units is also the number of bytes. An empty text comes this
    // way too and is written as the single size byte 0.
    putSize(out, length);
    const qsizetype start = out.size();
    out.resize(start + length);
    // Fetched only after the resize, which may move the bytes.
    char* target = out.data() + start;
    for (qsizetype i = 0; i < length; ++i)
        target[i] = char(chars[i].unicode());
}

// At least what putString writes for the text: a UTF-16 unit takes at most
// three bytes of UTF-8, a size at most ten.
qsizetype packedSizeBound(const QString& text)
{
    // A surrogate pair needs four bytes for its two units, so three per unit covers it. "en" is
    // given 16 bytes and takes 3.
    return 10 + 3 * text.size();
}

// Reads what putSize and putString wrote; the input is the store's own.
class Unpacker
{
public:
    // Holds bare pointers into the packed bytes, which must outlive the reader and any view that
    // bytes() returns.
    explicit Unpacker(QByteArrayView packed)
        : m_data(packed.data())
        , m_end(packed.data() + packed.size())
    {
    }

    bool atEnd() const { return m_data >= m_end; }
    const char* position() const { return m_data; }

    // Reverses putSize: for AC 02 it takes 2C, then adds 2 << 7, which makes 300. At the end of
    // the data it stops and returns what it has, so 0 when nothing was left.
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
        const QString text = textOfUtf8(QByteArrayView(m_data, length));
        m_data += length;
        return text;
    }

    void skipString() { m_data += std::min<qsizetype>(size(), m_end - m_data); }

    // A string's bytes, not read into text.
    QByteArrayView bytes()
    {
        const qsizetype length = std::min<qsizetype>(size(), m_end - m_data);
        const QByteArrayView view(m_data, length);
        m_data += length;
        return view;
    }

    // The string last read into recent again, shared, when its bytes are
    // the same.
    struct Recent
    {
        // Tells a slot never filled from one that holds an empty string, whose bytes would compare
        // equal.
        bool known = false;
        // Points into the packed bytes, so a slot must not be used longer than they live.
        QByteArrayView bytes;
        QString text;
    };
    // Compares the raw bytes before decoding, so a repeated string costs no conversion and shares
    // its text with the former one. same reports whether that happened.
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
            recent.text = textOfUtf8(bytes);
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
    // There is one slot for each depth of the path. The slots are never dropped, so a deeper
    // segment can still be reused after a shorter path came between.
    if (size_t(segments) > segmentsRead.size())
        segmentsRead.resize(size_t(segments));
    QStringList read;
    read.reserve(segments);
    // The lengths have to agree first: "a" read after "a", "b" matches in its only slot and yet is
    // another path. With equal lengths, every slot compared was last filled by the path held in
    // path, so path and segmentsRead must stay together between calls.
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

// Takes the count off the front, so m_data stands at the first record. The reader keeps pointers
// into packed, whose bytes must stay alive and unchanged while it is in use.
PackedEntryReader::PackedEntryReader(const QByteArray& packed, const QList<QList<ConceptParameter>>& parameters,
                                     const QString& package, bool withNotes)
    : m_data(packed.constData())
    , m_end(packed.constData() + packed.size())
    , m_parameters(parameters)
    , m_withNotes(withNotes)
{
    Unpacker in(QByteArrayView(m_data, m_end - m_data));
    m_count = in.size();
    m_data = in.position();
    m_entry.package = package;
}

// Decodes the next record into the one reused m_entry, overwriting the entry before, and returns
// false once the bytes are used up. The ID path is only located here; entry() decodes it on
// request.
bool PackedEntryReader::next()
{
    Unpacker in(QByteArrayView(m_data, m_end - m_data));
    if (in.atEnd())
        return false;
    const uchar flags = in.byte();
    const QByteArrayView fileName = in.bytes();
    // With SamePath the record holds no path bytes and m_path stays where it was. Otherwise the
    // view starts at the segment count, because idPathOf expects to read that first.
    if (!(flags & SamePath)) {
        const char* const start = in.position();
        m_segments = in.size();
        for (qsizetype i = 0; i < m_segments; ++i)
            in.skipString();
        m_path = QByteArrayView(start, in.position() - start);
    }
    const QByteArrayView pluralForm = in.bytes();
    // Runs of entries with the same file name or plural form keep the string already decoded.
    // m_namesKnown forces the first record to be decoded whatever its bytes are.
    if (!m_namesKnown || fileName != m_fileName) {
        m_fileName = fileName;
        m_entry.fileName = QString::fromUtf8(fileName);
    }
    if (!m_namesKnown || pluralForm != m_pluralForm) {
        m_pluralForm = pluralForm;
        m_entry.pluralForm = QString::fromUtf8(pluralForm);
    }
    m_namesKnown = true;
    m_entry.text = in.string();
    // Without notes the entry claims to have no description, but the string must still be skipped,
    // or the next field would be read from the wrong place. The reused entry may keep an earlier
    // description, so the text counts only while hasDescription is true. The comment below works
    // the same way.
    m_entry.hasDescription = m_withNotes && (flags & HasDescription);
    if (flags & HasDescription) {
        if (m_withNotes)
            m_entry.description = in.string();
        else
            in.skipString();
    }
    m_entry.hasComment = m_withNotes && (flags & HasComment);
    if (flags & HasComment) {
        if (m_withNotes)
            m_entry.comment = in.string();
        else
            in.skipString();
    }
    m_entry.hasParameters = m_withNotes && (flags & HasParameters);
    if (flags & HasParameters) {
        if (m_withNotes)
            m_entry.parameters = m_parameters.value(m_parameterIndex);
        // Counts flagged entries, not all entries: if the first and the fourth have parameters,
        // theirs are lists 0 and 1.
        ++m_parameterIndex;
    }
    m_entry.sourceChanged = flags & SourceChanged;
    m_data = in.position();
    return true;
}

const TranslationBuffer::Entry& PackedEntryReader::entry(bool withPath)
{
    // Comparing addresses is enough: SamePath records leave m_path on the same bytes, so the
    // plural forms of a message decode its path once. When withPath is false, idPath may still be
    // that of an earlier entry.
    if (withPath && (!m_pathKnown || m_pathRead.data() != m_path.data())) {
        m_entry.idPath = TranslationFileStore::idPathOf(m_path);
        m_pathRead = m_path;
        m_pathKnown = true;
    }
    return m_entry;
}

TranslationFileStore::TranslationFileStore() = default;

TranslationFileStore::~TranslationFileStore() = default;

TranslationFileStore::FileStamp TranslationFileStore::stampFile(const QString& path)
{
    const FileStat stat = FileStat::of(path);
    // A device or pipe would be read without end.
    if (!stat.isFile())
        return FileStamp();
    QByteArray hash;
    QFile file(path);
    // The path is opened after it was looked at and may lead elsewhere by then, so sequential
    // devices are ruled out again on the open file. If the file can't be opened, the hash stays
    // empty and stampOfRead returns a default stamp.
    if (file.open(QIODevice::ReadOnly) && !file.isSequential())
        hash = FileStat::digest(file, stat.size);
    return stampOfRead(stat, hash);
}

// Serves callers that already have the digest of the bytes they read, so the file isn't read a
// second time.
TranslationFileStore::FileStamp TranslationFileStore::stampOfRead(const FileStat& stat, const QByteArray& digest)
{
    FileStamp stamp;
    if (!stat.isFile() || digest.isEmpty())
        return stamp;
    stamp.size = stat.size;
    stamp.modifiedMs = stat.modifiedMs;
    stamp.hash = digest;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A file modified at 10000 ms and stamped at 11500 counts as recent (1500 < 2000); stamped at
    // 12000 it does not. A time in the future gives a negative difference and also counts as
    // recent.
    stamp.recent = now - stamp.modifiedMs < s_timeResolutionMs;
    stamp.changedMs = stat.changedMs;
    // A negative change time means there is none to rely on, so it is treated like a recent one
    // and the bytes get compared instead.
    stamp.changeRecent = stat.changedMs < 0 || now - stat.changedMs < s_timeResolutionMs;
    return stamp;
}

// Goes from cheap to costly: the size, then the times, and only then a digest of the whole file.
// readError is written only when opening or reading fails, so a plain difference leaves it alone.
bool TranslationFileStore::holdsStampedBytes(const QString& path, const FileStamp& stamp, QString* readError)
{
    if (stamp.size < 0)
        return false;
    const FileStat now = FileStat::of(path);
    // Another size settles the matter without opening the file.
    if (now.size != stamp.size)
        return false;
    // Any write since the stamp moved the status-change time, so equal times
    // vouch for the bytes: only where the file system keeps that time, and
    // when both times were stamped long enough after the file's last change
    // that a second write in the same moment shows in them. A modification
    // time alone vouches for nothing: a checkout, an archive unpacked with
    // its times or a copy that keeps them put it back.
    const bool timesVouch = stamp.changedMs >= 0 && !stamp.changeRecent && !stamp.recent;
    if (timesVouch && now.modifiedMs == stamp.modifiedMs && now.changedMs == stamp.changedMs)
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (readError)
            *readError = file.errorString();
        return false;
    }
    if (file.isSequential())
        return false;
    const QByteArray hash = FileStat::digest(file, now.size);
    // A failed read must not pass for changed content, so its reason is handed on.
    if (hash.isEmpty() && readError && file.error() != QFileDevice::NoError)
        *readError = file.errorString();
    // An empty digest never matches, not even a stamp whose hash is empty too.
    return !hash.isEmpty() && hash == stamp.hash;
}

bool TranslationFileStore::checkStampedBytes(const QString& path, const FileStamp& stamp, QString& readError)
{
    // Cleared first, so that after a false result a non-empty readError means the file could not
    // be read.
    readError.clear();
    return holdsStampedBytes(path, stamp, &readError);
}

// Gives the same answer as hasStampedBytes and keepsStampedBytes. An unreadable file counts as
// changed, which makes reusableRead turn the stored read down.
bool TranslationFileStore::isUnchanged(const QString& path, const FileStamp& stamp)
{
    return holdsStampedBytes(path, stamp);
}

bool TranslationFileStore::hasStampedBytes(const QString& path, const FileStamp& stamp)
{
    return holdsStampedBytes(path, stamp);
}

bool TranslationFileStore::keepsStampedBytes(const QString& path, const FileStamp& stamp)
{
    return holdsStampedBytes(path, stamp);
}

// Each record is the flags byte, file name, ID path unless SamePath, plural form, text, then
// description and comment where flagged. The package is not written; readers are given it.
// Parameter lists are appended to what parameters already holds, while readers count from index 0,
// so pass an empty list. exact, when set, receives false if some text would not read back
// identically.
QByteArray TranslationFileStore::pack(const QList<TranslationBuffer::Entry>& entries,
                                      QList<QList<ConceptParameter>>& parameters, bool* exact)
{
    // Room for the whole once: growing the bytes of a large file copies them
    // again and again, with a page fault for every page of each copy. Pages
    // of the bound that stay unwritten are never touched, and squeeze gives
    // them back.
    qsizetype bound = 10;
    for (const TranslationBuffer::Entry& entry : entries) {
        // The 1 is for the flags byte and the lone 10 for the number of path segments.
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
    // Null for the first entry, which therefore never gets SamePath, even with an empty path:
    // there is no earlier path a reader could repeat.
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
        // One list is added per flagged entry, even an empty one, because readers find theirs by
        // counting flags.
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
    // Reading the count also moves past it to the first record. It only sizes the list; the loop
    // runs until the bytes end.
    entries.reserve(in.size());
    int parameterIndex = 0;
    // File names repeat for every entry of a file, the leading segments of
    // IDs and the plural forms for many, and the plural forms of a message
    // follow it with its path: one copy serves them all.
    Unpacker::Recent fileName;
    // The plural form needs a slot of its own: sharing one with the file name, the two would keep
    // displacing each other.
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
            // previousPath is left untouched when the segments are the same, so entries of one ID
            // share a list even without the SamePath flag.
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
        // The index advances only for flagged entries, in the order pack appended them. value()
        // yields an empty list if the index is past the end.
        if (entry.hasParameters)
            entry.parameters = parameters.value(parameterIndex++);
        entry.sourceChanged = flags & SourceChanged;
        entries.append(std::move(entry));
    }
    return entries;
}

// Returns one path per entry, in entry order and with repeats, so indexes match those of unpack.
// The other fields are stepped over without decoding.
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
        // These two skips pass the plural form and the text, which every record has.
        in.skipString();
        in.skipString();
        if (flags & HasDescription)
            in.skipString();
        if (flags & HasComment)
            in.skipString();
    }
    return paths;
}

// Like unpackIdPaths, but returns views into packed, which must outlive them. Each view includes
// the segment count, so equal paths have equal bytes, and idPathOf and idPathIs can read it
// directly.
std::vector<QByteArrayView> TranslationFileStore::idPathBytes(const QByteArray& packed)
{
    Unpacker in(packed);
    std::vector<QByteArrayView> paths;
    paths.reserve(size_t(in.size()));
    QByteArrayView previous;
    while (!in.atEnd()) {
        WorkPulse::beat();
        const uchar flags = in.byte();
        in.skipString();
        if (!(flags & SamePath)) {
            const char* const start = in.position();
            const qsizetype segments = in.size();
            for (qsizetype i = 0; i < segments; ++i)
                in.skipString();
            previous = QByteArrayView(start, in.position() - start);
        }
        // Entries with SamePath repeat the view of the entry before, down to its address.
        paths.push_back(previous);
        in.skipString();
        in.skipString();
        if (flags & HasDescription)
            in.skipString();
        if (flags & HasComment)
            in.skipString();
    }
    return paths;
}

QStringList TranslationFileStore::idPathOf(QByteArrayView bytes)
{
    Unpacker in(bytes);
    const qsizetype segments = in.size();
    QStringList path;
    path.reserve(segments);
    // An empty segment still occupies its size byte, so reaching the end early means the bytes
    // hold fewer segments than the count says.
    for (qsizetype i = 0; i < segments && !in.atEnd(); ++i)
        path.append(in.string());
    return path;
}

// Compares without building a list. The segment count is checked first, so a path that merely
// begins like the other does not match.
bool TranslationFileStore::idPathIs(QByteArrayView bytes, const QStringList& path)
{
    Unpacker in(bytes);
    if (in.size() != path.size())
        return false;
    for (const QString& segment : path) {
        if (in.atEnd())
            return false;
        // Byte order marks compare as the text they are, as idPathOf reads them.
        if (!QAnyStringView::equal(QUtf8StringView(in.bytes()), segment))
            return false;
    }
    return true;
}

// The comparisons in memory come first, since isUnchanged may have to read a whole file. The order
// of files matters as well. The returned pointer refers into m_reads and must not be kept across
// store, forget or clear.
const TranslationFileStore::UrlRead* TranslationFileStore::reusableRead(const QString& urlPath,
                                                                        const QString& inputs,
                                                                        const QStringList& files) const
{
    const auto it = m_reads.constFind(urlPath);
    if (it == m_reads.constEnd() || it->inputs != inputs || it->files != files)
        return nullptr;
    for (const QString& file : files) {
        // A file whose stamp is gone, for instance through forget on another URL that shares it,
        // makes the read unusable.
        const auto stamp = m_files.constFind(file);
        if (stamp == m_files.constEnd() || !isUnchanged(file, *stamp))
            return nullptr;
    }
    return &*it;
}

void TranslationFileStore::store(const QString& urlPath, UrlRead read, const QList<FileStamp>& stamps)
{
    // Stamps belong to files by position; a file without one gets a default stamp. This has to
    // happen before read is moved away below.
    for (int i = 0; i < read.files.size(); ++i)
        m_files.insert(read.files.at(i), stamps.value(i));
    m_reads.insert(urlPath, std::move(read));
}

void TranslationFileStore::forget(const QString& urlPath)
{
    const auto it = m_reads.find(urlPath);
    if (it == m_reads.end())
        return;
    // Stamps are kept per file, not per URL, so another read that names one of these files loses
    // its stamp too and fails reusableRead. The loop needs the file list, so the read is erased
    // last.
    for (const QString& file : std::as_const(it->files))
        m_files.remove(file);
    m_reads.erase(it);
}

void TranslationFileStore::markIdsChecked(const QString& urlPath, const QByteArray& entries)
{
    const auto it = m_reads.find(urlPath);
    // Compares addresses, not contents: the mark is set only if the stored read still shares the
    // very array that was checked, not one stored since under the same URL. A null array is
    // refused because its address identifies no read.
    if (it != m_reads.end() && !entries.isNull() && it->entries.constData() == entries.constData())
        it->idsChecked = true;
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

// Returns the read as stored, without looking at its files; reusableRead is the one that checks
// them.
const TranslationFileStore::UrlRead* TranslationFileStore::storedRead(const QString& urlPath) const
{
    const auto it = m_reads.constFind(urlPath);
    return it == m_reads.constEnd() ? nullptr : &*it;
}
