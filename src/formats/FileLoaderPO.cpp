#include "formats/FileLoaderPO.h"

#include "core/Error.h"
#include "core/FileTools.h"
#include "core/Metrics.h"
#include "core/WorkPulse.h"
#include "formats/IdStyle.h"
#include "formats/PoCatalog.h"
#include "formats/PoParser.h"
#include "formats/PoWriter.h"
#include "frameworks/SaveTranslationFileVisitor.h"
#include "frameworks/TranslationImporterObject.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/EncoderError.h"
#include "model/EncodingChangedWarning.h"
#include "model/FileFormat.h"
#include "model/FolderNode.h"
#include "model/IErrorReporter.h"
#include "model/LanguageCatalog.h"
#include "model/Translation.h"
#include "model/TranslationId.h"
#include "model/VerbaError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJSEngine>
#include <QPair>
#include <QPromise>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>
#include <QVariantHash>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A parse under way runs to its end whatever its cancel says, and a large
// file takes seconds: waited for in slices, the window repainting. Never
// throws, as it also waits in the destructor and while a cancel unwinds.
template <typename T>
void waitBeating(const QFuture<T>& future)
{
    while (!future.isFinished()) {
        WorkPulse::beatWithoutCancel();
        QThread::msleep(2);
    }
}

// The gettext framework in the `info` form of loader modules.
const char* const frameworkDefinition = R"js(
info = {
    "name": "gettext",
    "version": "1.0.0",
    "description": "gettext PO files",
    "file-mode": "language-file",
    "delimiter": ".",
    "modifies-existing-files": true,
    "file-extensions": ["po", "pot"],
    "copy-template-defaults": ["_('%1')"],
    "exclude-dirs": ["node_modules", "vendor", "dist"],
    "configuration": [
        {
            "name": "format",
            "displayName": "Format",
            "type": "enum",
            "default": "plaintext-msgid",
            "values": { "plaintext-msgid": "PO files" }
        }
    ],
    "sources-to-scan": ["*.js", "*.ts", "*.cpp", "*.c", "*.h", "*.hpp", "*.cs", "*.java", "*.hbs", "*.vue",
                        "*.php", "*.py"],
    "sources-to-exclude": [],
    "source-scanner-rx": "%QUOTEDID%",
    "formats": {
        "plaintext-msgid": {
            "flags": {
                "nested-keys": false,
                "split-join-keys": false,
                "add-remove-rename-concepts": false
            }
        }
    }
};
)js";

const QString fuzzyFlag = QStringLiteral("fuzzy");

// The msgstr index of a plural form as the loader names them; -1 for a form
// it never delivers.
int pluralFormIndex(const QString& pluralForm)
{
    if (pluralForm.isEmpty())
        return 0;
    if (pluralForm == QLatin1String("plural"))
        return 1;
    const QLatin1String prefix("plural ");
    if (!pluralForm.startsWith(prefix))
        return -1;
    bool ok = false;
    const int index = pluralForm.mid(prefix.size()).toInt(&ok);
    // No language has near this many forms; a stray huge number must not
    // make the entry pad millions of empty msgstr lines.
    const int maxFormIndex = 99;
    return ok && index > 0 && index <= maxFormIndex ? index : -1;
}

QString keyPart(const QString& text)
{
    // An absent part and an empty one are the same key.
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// 128 bits over a sequence of texts: two hash chains over the UTF-16 units,
// each text's length mixed in first, so "ab" + "c" and "a" + "bc" differ.
// Each step is a bijection of a chain's state, so two texts of one length
// that differ in a single place (a one-letter edit) never give one digest.
struct Digest
{
    quint64 first = 0xcbf29ce484222325ULL;
    quint64 second = 0x9e3779b97f4a7c15ULL;

    void add(QStringView text)
    {
        // A null text and an empty one are the same text, as QString has it.
        const char16_t* const units = text.utf16();
        const qsizetype length = text.size();
        quint64 a = (first ^ quint64(length)) * 0x100000001b3ULL;
        quint64 b = rotate(second + quint64(length), 29) * 0xc4ceb9fe1a85ec53ULL;
        for (qsizetype i = 0; i < length; ++i) {
            const quint64 unit = units[i];
            a = (a ^ unit) * 0x100000001b3ULL;
            b = rotate(b ^ unit, 23) * 0x9e3779b97f4a7c15ULL;
        }
        first = a;
        second = b;
    }
    void add(const QStringList& texts)
    {
        first = (first ^ quint64(texts.size())) * 0xff51afd7ed558ccdULL;
        for (const QString& text : texts)
            add(text);
    }
    bool operator==(const Digest& other) const { return first == other.first && second == other.second; }
    bool operator!=(const Digest& other) const { return !(*this == other); }

    static quint64 rotate(quint64 value, int bits) { return (value << bits) | (value >> (64 - bits)); }
};

size_t qHash(const Digest& digest, size_t seed = 0)
{
    // The chains' low bits spread poorly: mixed before they pick a bucket.
    quint64 value = digest.first ^ digest.second ^ seed;
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    return size_t(value);
}

// The key merging matches messages by: msgid and msgctxt.
Digest messageKey(const PoEntry& entry)
{
    Digest key;
    key.add(entry.msgid());
    key.add(entry.msgctxt());
    return key;
}

// The texts and fuzzy flag of a built message set on the file's entry of the
// same message, as the merge of a save sets them.
void mergeTexts(PoEntry& existing, const QStringList& msgstrs, bool fuzzy)
{
    if (existing.msgstrs() != msgstrs)
        existing.setMsgstrs(msgstrs);
    if (fuzzy && !existing.hasFlag(fuzzyFlag))
        existing.addFlag(fuzzyFlag);
    else if (!fuzzy && existing.hasFlag(fuzzyFlag))
        existing.removeFlag(fuzzyFlag);
}

// The key of a message of the project: as messageKey of its entry.
Digest messageKey(const FileLoaderPO::BuiltMessage& message)
{
    Digest key;
    key.add(message.msgid);
    key.add(message.msgctxt);
    return key;
}

bool hasAnyText(const QStringList& msgstrs)
{
    return std::any_of(msgstrs.cbegin(), msgstrs.cend(), [](const QString& text) { return !text.isEmpty(); });
}

// What a save needs of a catalog read from a file whose bytes the writer
// gives back unchanged: per message, what merging compares and the lines it
// was read from, and how the file's strings measured for wrapping. A catalog
// of a large file weighs several times the file; this is a few dozen bytes
// per message.
class PoReadRecord : public IFileReadRecord
{
public:
    struct Message
    {
        Digest msgstrs;
        bool plural = false;
        bool fuzzy = false;
        // Where the lines the entry was read from stand in the file's text,
        // the blank lines before it and the line feed after its last line
        // not counted; -1 when not found.
        qsizetype firstByte = -1;
        qsizetype byteCount = 0;
        int lineCount = 0;
    };

    // A message a merge changes, with the built entries of it in merge order.
    struct Change
    {
        Digest key;
        Message message;
        QList<const FileLoaderPO::BuiltMessage*> built;
    };

    // content is the text the catalog was parsed from, traits the file's
    // layout around it.
    PoReadRecord(const PoCatalog& catalog, const PoLineReader::LineMeasure& measure, const QByteArray& content,
                 const FileTraits& traits)
        : m_measure(measure)
        , m_traits(traits)
        , m_contentSize(content.size())
        // Only there is a piece of the file the bytes of its text: other
        // charsets go through the converter, some with a shift state.
        , m_utf8(catalog.charset().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
    {
        m_messages.reserve(catalog.entryCount());
        // The entries stand in file order: one pass over the text finds
        // where each one's lines are.
        const char* const data = content.constData();
        const qsizetype size = content.size();
        qsizetype lineStart = 0;
        int line = 1;
        auto seekLine = [&](int wanted) {
            while (line < wanted && lineStart >= 0) {
                const void* newline =
                    lineStart < size ? std::memchr(data + lineStart, '\n', size_t(size - lineStart)) : nullptr;
                lineStart = newline ? static_cast<const char*>(newline) - data + 1 : -1;
                ++line;
            }
            return lineStart;
        };
        // A later entry of the same key replaces an earlier one, as the
        // merge's index does.
        for (const PoEntry& entry : catalog.entries()) {
            Digest msgstrs;
            msgstrs.add(entry.msgstrs());
            Message message{msgstrs, entry.isPlural(), entry.hasFlag(fuzzyFlag), -1, 0,
                            int(entry.sourceLines().size())};
            const qsizetype start = line <= entry.lineNumber() ? seekLine(entry.lineNumber()) : -1;
            if (start >= 0) {
                const qsizetype next = seekLine(entry.lineNumber() + message.lineCount);
                message.firstByte = start;
                message.byteCount = (next < 0 ? size : next - 1) - start;
            }
            m_messages.insert(messageKey(entry), message);
        }
    }

    // The messages merging built into the recorded catalog would change, in
    // file order. False where the merge would do anything else (revive an
    // obsolete message, append one, refuse a plural shape): the full save
    // decides those.
    bool findChanges(const QList<FileLoaderPO::BuiltMessage>& built, QList<Change>& changes) const
    {
        changes.clear();
        QHash<Digest, qsizetype> changed;
        QList<Digest> keys;
        keys.reserve(built.size());
        for (const FileLoaderPO::BuiltMessage& entry : built) {
            const Digest key = messageKey(entry);
            keys.append(key);
            const auto found = m_messages.constFind(key);
            if (found == m_messages.constEnd())
                return false;
            const QStringList& msgstrs = entry.msgstrs;
            if (found->plural != entry.isPlural()) {
                if (hasAnyText(msgstrs))
                    return false;
                continue;
            }
            Digest texts;
            texts.add(msgstrs);
            if ((texts != found->msgstrs || found->fuzzy != entry.fuzzy) && !changed.contains(key)) {
                changed.insert(key, changes.size());
                changes.append(Change{key, found.value(), {}});
            }
        }
        if (changes.isEmpty())
            return true;
        // Every built entry of a changed message, the unchanged ones too: the
        // merge sets them one after the other.
        for (qsizetype i = 0; i < built.size(); ++i) {
            const auto position = changed.constFind(keys.at(i));
            if (position != changed.constEnd())
                changes[position.value()].built.append(&built.at(i));
        }
        std::sort(changes.begin(), changes.end(),
                  [](const Change& a, const Change& b) { return a.message.firstByte < b.message.firstByte; });
        return true;
    }

    bool isUtf8() const { return m_utf8; }
    const FileTraits& traits() const { return m_traits; }
    qsizetype contentSize() const { return m_contentSize; }
    int wrapWidth() const { return m_measure.wrappedLines > 0 ? m_measure.widest : -1; }

    // The record of the file after the changed messages were written again:
    // each replacement's message, line count and measure. Null when the
    // file's measure cannot be told from the parts (every line of the widest
    // width was replaced by narrower ones), so the next save reads the file.
    struct Replacement
    {
        const Change* change;
        Message message;
        PoLineReader::LineMeasure before;
        PoLineReader::LineMeasure after;
    };
    std::shared_ptr<const PoReadRecord> withReplacements(const QList<Replacement>& replacements) const
    {
        PoLineReader::LineMeasure measure = m_measure;
        int keptAtWidest = measure.atWidest;
        int widestAfter = 0;
        for (const Replacement& replacement : replacements) {
            measure.wrappedLines += replacement.after.wrappedLines - replacement.before.wrappedLines;
            if (replacement.before.widest == measure.widest)
                keptAtWidest -= replacement.before.atWidest;
            widestAfter = std::max(widestAfter, replacement.after.widest);
        }
        // What the lines that stayed measure: the widest width, if any of
        // them still has it.
        if (keptAtWidest <= 0 && measure.atWidest > 0 && widestAfter < measure.widest)
            return nullptr;
        const int keptWidest = keptAtWidest > 0 ? measure.widest : 0;
        measure.widest = std::max(keptWidest, widestAfter);
        measure.atWidest = keptWidest == measure.widest ? keptAtWidest : 0;
        for (const Replacement& replacement : replacements) {
            if (replacement.after.widest == measure.widest)
                measure.atWidest += replacement.after.atWidest;
        }

        auto record = std::make_shared<PoReadRecord>(*this);
        record->m_measure = measure;
        // Bytes after a replacement move by what it added or took away.
        QList<qsizetype> starts;
        QList<qsizetype> shifts;
        qsizetype shift = 0;
        for (const Replacement& replacement : replacements) {
            shift += replacement.message.byteCount - replacement.change->message.byteCount;
            starts.append(replacement.change->message.firstByte);
            shifts.append(shift);
        }
        record->m_contentSize += shift;
        for (Message& message : record->m_messages) {
            const auto after = std::upper_bound(starts.cbegin(), starts.cend(), message.firstByte);
            if (after != starts.cbegin() && message.firstByte >= 0)
                message.firstByte += shifts.at(after - starts.cbegin() - 1);
        }
        // The replacements, where those before them moved them.
        for (qsizetype i = 0; i < replacements.size(); ++i) {
            Message& message = record->m_messages[replacements.at(i).change->key];
            message = replacements.at(i).message;
            message.firstByte = replacements.at(i).change->message.firstByte + (i > 0 ? shifts.at(i - 1) : 0);
        }
        return record;
    }

private:
    QHash<Digest, Message> m_messages;
    PoLineReader::LineMeasure m_measure;
    FileTraits m_traits;
    qsizetype m_contentSize = 0;
    bool m_utf8 = false;
};

// The entry a piece of a UTF-8 file holds, parsed alone; false when the piece
// is not exactly one entry read without a warning.
bool parseEntry(const QByteArray& piece, PoEntry& entry, PoLineReader::LineMeasure& measure)
{
    PoParser parser;
    try {
        parser.parse(piece, QStringLiteral("UTF-8"));
    } catch (const Error&) {
        return false;
    }
    if (!parser.warnings().isEmpty() || parser.catalog().entryCount() != 1 || !parser.catalog().header().isEmpty())
        return false;
    // The start of an entry that goes on past the piece, on the line this
    // one ends on, is no part of it.
    const QStringList& trailing = parser.catalog().trailingLines();
    if (std::any_of(trailing.cbegin(), trailing.cend(), [](const QString& line) { return !line.trimmed().isEmpty(); }))
        return false;
    entry = parser.catalog().entry(0);
    measure = parser.lineMeasure();
    return true;
}

// Writes the file with the changed messages' entries written again and every
// other byte as it was; false, with nothing written, when the file does not
// hold those entries where the record says. next becomes the record of the
// file written, when one can be told.
bool writeChangedEntries(const QString& path, const PoReadRecord& record, const QList<PoReadRecord::Change>& changes,
                         std::shared_ptr<const PoReadRecord>& next)
{
    if (!record.isUtf8())
        return false;
    // The file's bytes are its text unless its line ends are CRLF; those are
    // read and turned into the text. Otherwise the file is mapped, not read:
    // only the changed entries' lines are looked at, and the rest is written
    // from the mapping.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const bool asText = record.traits().usesCrLf() || record.traits().hasByteOrderMark();
    QByteArray content;
    const char* data = nullptr;
    qsizetype size = 0;
    if (asText) {
        const QByteArray fileBytes = FileTools::readFile(path, false);
        FileTraits::fromBytes(fileBytes, content, FileTraits::ByteOrderMark::Keep);
    } else {
#ifndef Q_OS_WIN
        // Windows refuses to replace a file that is mapped.
        if (file.size() > 0)
            data = reinterpret_cast<const char*>(file.map(0, file.size()));
        size = data ? file.size() : 0;
#endif
        if (!data)
            content = FileTools::readFile(path, false);
    }
    if (!data) {
        data = content.constData();
        size = content.size();
    }
    if (size != record.contentSize())
        return false;

    // The file as pieces: stretches of the old bytes and entries written anew.
    QList<QByteArrayView> pieces;
    QList<QByteArray> writtenEntries;
    writtenEntries.reserve(changes.size());
    bool changed = false;
    qsizetype copied = 0;
    PoWriter writer;
    QList<PoReadRecord::Replacement> replacements;
    replacements.reserve(changes.size());
    bool keepsRecord = true;
    for (const PoReadRecord::Change& change : changes) {
        WorkPulse::beat();
        const qsizetype start = change.message.firstByte;
        const qsizetype end = start + change.message.byteCount;
        if (start < copied || end > size)
            return false;
        const QByteArray piece(data + start, end - start);
        PoEntry entry;
        PoLineReader::LineMeasure before;
        // The record vouches for the file; a piece that is not the entry it
        // names leaves the save to the full merge.
        if (!parseEntry(piece, entry, before) || entry.sourceLines().size() != change.message.lineCount
            || messageKey(entry) != change.key)
            return false;
        for (const FileLoaderPO::BuiltMessage* built : change.built) {
            if (built->isPlural() == entry.isPlural())
                mergeTexts(entry, built->msgstrs, built->fuzzy);
        }
        if (!entry.sourceLines().isEmpty())
            continue;
        const QByteArray written = writer.encodeUtf8Entry(entry, record.wrapWidth());
        if (written == piece)
            continue;
        changed = true;
        pieces.append(QByteArrayView(data + copied, start - copied));
        writtenEntries.append(written);
        pieces.append(QByteArrayView(writtenEntries.last()));
        copied = end;
        // What the next save finds in these lines, read as a load reads them.
        PoEntry again;
        PoReadRecord::Replacement replacement{&change, {}, before, {}};
        if (keepsRecord && parseEntry(written, again, replacement.after)) {
            replacement.message.msgstrs.add(again.msgstrs());
            replacement.message.plural = again.isPlural();
            replacement.message.fuzzy = again.hasFlag(fuzzyFlag);
            replacement.message.lineCount = int(again.sourceLines().size());
            replacement.message.byteCount = written.size();
            keepsRecord = messageKey(again) == change.key;
            replacements.append(replacement);
        } else {
            keepsRecord = false;
        }
    }
    // A file nobody changed is not rewritten.
    if (!changed)
        return true;
    pieces.append(QByteArrayView(data + copied, size - copied));
    if (asText) {
        // Line ends put back on the whole text, as a full save does.
        QByteArray out;
        out.reserve(size + 4096);
        for (const QByteArrayView piece : std::as_const(pieces))
            out.append(piece);
        FileTools::writeFileAtomic(path, record.traits().apply(out), false);
    } else {
        // Without a change of line ends the pieces are the file's bytes.
        FileTools::writeFileAtomic(path, pieces);
    }
    if (keepsRecord)
        next = record.withReplacements(replacements);
    return true;
}

} // namespace

FileLoaderPO::FileLoaderPO(const QString& frameworkName)
{
    if (frameworkName != QLatin1String("gettext")) {
        //: %1 is the framework name of a project.
        throw Error(tr("Unknown framework '%1'").arg(frameworkName), QString(), -1);
    }
    QJSEngine engine;
    engine.evaluate(QString::fromUtf8(frameworkDefinition), QString(), 1);
    m_framework.parseInfo(engine.globalObject().property(QStringLiteral("info")), QStringLiteral("internal"));
}

FileLoaderPO::~FileLoaderPO()
{
    endPrefetch();
    // The tasks release the semaphore. Waited for without a beat: a cancelled
    // open destroys the loader while the cancel unwinds, where the pulse
    // still throws at every beat, and a throw from here ends the program.
    if (m_freeing > 0)
        m_freed.acquire(m_freeing);
    m_freeing = 0;
}

IFrameworkInfo* FileLoaderPO::frameworkInfo()
{
    return &m_framework;
}

bool FileLoaderPO::inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                          QString& targetLanguage, QString& format, bool& idsArePlainText)
{
    Q_UNUSED(encoding)
    m_inspectRefusal.clear();
    auto parser = std::make_unique<PoParser>();
    const PoCatalog* parsed = nullptr;
    try {
        parsed = &parser->parseFile(path);
    } catch (const Error& error) {
        // A byte-order mark among them: gettext refuses such files too.
        m_inspectRefusal = error.toString();
        return false;
    }
    const PoCatalog& catalog = *parsed;

    const LanguageCatalog languages;
    QStringList msgids;
    QString guessed;
    // A whole file's IDs take a while to judge and their texts longer to
    // guess a language from, neither of which can beat: aside, while the
    // window beats. The work reads only the catalog, which waits meanwhile.
    WorkPulse::runAside([&] {
        msgids.reserve(catalog.entryCount());
        for (const PoEntry& entry : catalog.entries())
            msgids << entry.msgid();
        idsArePlainText = looksLikeKeyBasedIds(msgids, m_framework.delimiter()) == IdStyle::PlainText;
        if (idsArePlainText)
            guessed = languages.guessLanguageFromText(msgids.join(QLatin1Char(' ')));
    });
    format = QStringLiteral("plaintext-msgid");
    if (idsArePlainText)
        sourceLanguage = languages.normalizedLanguageCode(guessed);
    // The header's code is read as a file name's is ("sr@latin", "bn_BD").
    // A bare language there says less than the file's name: an sr@latin.po
    // made from sr.po keeps "Language: sr", and pt_BR.po often says "pt".
    const QString written = catalog.header().language().trimmed();
    targetLanguage = languages.languageCodeFromCode(written);
    const bool bare = !written.contains(QLatin1Char('-')) && !written.contains(QLatin1Char('_'))
                      && !written.contains(QLatin1Char('@'));
    if (bare && !targetLanguage.isEmpty()) {
        // The file's name, else the folders gettext puts a code in
        // (locale/<code>/LC_MESSAGES/app.po), not what lies above them.
        QString fromName = languages.languageCodeFromPath(QFileInfo(path).fileName(), QString());
        if (fromName.isEmpty())
            fromName = languages.languageCodeFromPath(QDir::fromNativeSeparators(path).section(QLatin1Char('/'), -3),
                                                      QString());
        if (fromName.section(QLatin1Char('-'), 0, 0) == targetLanguage.section(QLatin1Char('-'), 0, 0))
            targetLanguage = fromName;
    }
    // A dropped file is inspected and then loaded: freed here, a large
    // catalog would stall the window once more between the two.
    freeAside([parser = parser.release(), texts = std::move(msgids)]() mutable {
        delete parser;
        texts = QStringList();
    });
    return true;
}

void FileLoaderPO::loadTranslationFile(const QString& path, const QString& formatName, QObject* importer,
                                       const QString& encoding)
{
    Q_UNUSED(encoding)
    TranslationImporterObject* translationImporter = requireTranslationImporter(importer, path);

    bool split = false;
    if (!formatName.isEmpty()) {
        const FileFormat* fileFormat = m_framework.fileFormat(formatName);
        split = fileFormat && fileFormat->splitJoinKeys();
    }

    // Parse completely before delivering anything, so a refused file leaves
    // the project as it was.
    Parsed parsed;
    if (QFuture<Parsed> ahead = m_prefetched.take(path); ahead.isValid()) {
        // Waited for in slices: the thread that places entries may be the
        // window's, which must not freeze while a large file is parsed.
        while (!ahead.isFinished()) {
            WorkPulse::beat();
            QThread::msleep(2);
        }
        // Taken, not copied: a copy would leave the catalog in the future's
        // store until the parse's thread lets go of its end.
        parsed = ahead.takeResult();
        m_prefetchWindow = 1;
        startPrefetches();
    } else {
        parsed = parse(path);
    }
    m_recordPath.clear();
    m_record.reset();
    m_readStatPath = path;
    m_readStat = parsed.stat;
    m_readDigest = std::move(parsed.digest);
    if (parsed.error)
        std::rethrow_exception(parsed.error);
    PoCatalog catalog = std::move(parsed.catalog);
    if (catalog.header().isEmpty())
        m_readHeaders.remove(path);
    else
        m_readHeaders.insert(path, catalog.header());
    m_recordPath = path;
    m_record = std::move(parsed.record);
    for (const VerbaWarning& warning : std::as_const(parsed.warnings))
        translationImporter->addWarning(warning);

    const QString delimiter = m_framework.delimiter();
    qsizetype expected = 0;
    for (const PoEntry& entry : catalog.entries())
        expected += std::max<qsizetype>(1, entry.msgstrs().size());
    translationImporter->expectTranslations(expected);
    for (const PoEntry& entry : catalog.entries()) {
        WorkPulse::beat();
        QStringList idPath;
        QString pluralId = entry.msgidPlural();
        if (split) {
            idPath = entry.msgid().split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
            pluralId.clear();
        } else {
            idPath << entry.msgid();
        }
        const QStringList msgstrs = entry.msgstrs();
        idPath = translationImporter->addTranslationWithContextAndPluralization(
            idPath, entry.msgctxt(), pluralId, msgstrs.value(0), QString());
        translationImporter->setEntryLine(entry.lineNumber());

        if (msgstrs.size() == 2) {
            translationImporter->addTranslation(idPath, msgstrs.at(1), QStringLiteral("plural"));
        } else if (msgstrs.size() > 2) {
            for (int i = 1; i < msgstrs.size(); ++i)
                translationImporter->addTranslation(idPath, msgstrs.at(i),
                                                    QStringLiteral("plural ") + QString::number(i));
        }
        translationImporter->setSourceText(idPath, QString(), entry.msgid(), QString());
        if (!entry.msgidPlural().isEmpty())
            translationImporter->setSourceText(idPath, QString(), entry.msgidPlural(), QStringLiteral("plural"));
        translationImporter->setComment(idPath, entry.extractedComments().join(QLatin1Char('\n')));
        if (entry.hasFlag(fuzzyFlag))
            translationImporter->setSourceChanged(idPath);
    }
    // Freeing a large file's catalog takes long enough to stall the window
    // that places the entries; the texts it shares with them are counted
    // atomically.
    freeAside([freed = std::move(catalog)]() mutable { freed = PoCatalog(); });
}

void FileLoaderPO::freeAside(std::function<void()> release)
{
    // Ahead of the parses still queued, so that the memory goes as soon as a
    // thread is free.
    ++m_freeing;
    QThreadPool::globalInstance()->start(
        [release = std::move(release), done = &m_freed]() mutable {
            release();
            release = nullptr;
            done->release();
        },
        1);
}

FileLoaderPO::Parsed FileLoaderPO::parse(const QString& path)
{
    Parsed parsed;
    try {
        // Stated before the read, so that a write while the bytes are read
        // shows as a change of the stat.
        parsed.stat = FileStat::of(path);
        // Read as a save reads, so the record speaks for what a save would
        // parse.
        const QByteArray fileBytes = FileTools::readFile(path, false);
        parsed.digest = FileStat::digest(fileBytes);
        QByteArray content;
        const FileTraits traits = FileTraits::fromBytes(fileBytes, content, FileTraits::ByteOrderMark::Keep);
        PoParser parser;
        parsed.catalog = parser.parseData(content, path);
        parsed.warnings = parser.warnings();
        // A file the writer would not give back byte for byte, or one with
        // warnings a save reports again, is always read again to be saved.
        // The record is made beside the check and dropped when the check
        // fails. The check's large text stays on this thread, whose heap
        // takes it back.
        if (parsed.warnings.isEmpty()) {
            const PoCatalog& catalog = parsed.catalog;
            const PoLineReader::LineMeasure measure = parser.lineMeasure();
            QFuture<std::shared_ptr<const IFileReadRecord>> record =
                QtConcurrent::run([&catalog, measure, &content, &traits]() -> std::shared_ptr<const IFileReadRecord> {
                    try {
                        return std::make_shared<PoReadRecord>(catalog, measure, content, traits);
                    } catch (...) {
                        return nullptr;
                    }
                });
            // Nothing of it outlives the parse: the record is waited for
            // whatever the check does.
            struct Wait {
                QFuture<std::shared_ptr<const IFileReadRecord>>& future;
                ~Wait() { future.waitForFinished(); }
            } wait{record};
            bool writtenBack = false;
            try {
                // A header after other entries stays there on that road.
                PoWriter writer;
                writer.setKeepsHeaderPlace(true);
                writtenBack = traits.apply(writer.encodeCatalog(path, catalog)) == fileBytes;
            } catch (...) {
                // A charset the writer cannot use (the save switches it), or
                // anything else: the record is only a shortcut, the load
                // stands without it.
            }
            if (writtenBack)
                parsed.record = record.result();
        }
    } catch (...) {
        parsed.error = std::current_exception();
    }
    return parsed;
}

std::shared_ptr<const IFileReadRecord> FileLoaderPO::takeFileReadRecord(const QString& path)
{
    if (path != m_recordPath)
        return nullptr;
    m_recordPath.clear();
    return std::move(m_record);
}

bool FileLoaderPO::takeReadStat(const QString& path, FileStat& stat, QByteArray& digest)
{
    if (path != m_readStatPath)
        return false;
    m_readStatPath.clear();
    stat = m_readStat;
    digest = std::move(m_readDigest);
    return true;
}

void FileLoaderPO::prefetchTranslationFiles(const QStringList& paths, int atOnce)
{
    // A parse already under way for a file the new list names is kept: an
    // open names the files early, while the project file is still read, and
    // names them again once the tree stands.
    m_pendingPrefetches.clear();
    for (auto it = m_prefetched.begin(); it != m_prefetched.end();) {
        if (paths.contains(it.key())) {
            ++it;
            continue;
        }
        it->cancel();
        waitBeating(*it);
        it = m_prefetched.erase(it);
    }
    for (const QString& path : paths) {
        if (!m_prefetched.contains(path))
            m_pendingPrefetches << path;
    }
    m_prefetchWindow = std::max(1, atOnce);
    startPrefetches();
}

void FileLoaderPO::startPrefetches()
{
    // One file read ahead while one is placed, not all at once: a parsed
    // catalog of a large file costs several times its size, and placing is
    // slower than parsing, so more would only hold more catalogs. Before
    // anything is placed the caller may allow a few more to wait, parsed one
    // after the other on one thread: that way they wait only while nothing
    // takes them, as the next is parsed when the one before is done.
    auto chain = std::make_shared<std::vector<std::pair<QString, QPromise<Parsed>>>>();
    while (!m_pendingPrefetches.isEmpty() && m_prefetched.size() < m_prefetchWindow) {
        const QString path = m_pendingPrefetches.takeFirst();
        if (m_prefetched.contains(path))
            continue;
        QPromise<Parsed> promise;
        m_prefetched.insert(path, promise.future());
        chain->emplace_back(path, std::move(promise));
    }
    if (chain->empty())
        return;
    QThreadPool::globalInstance()->start([chain] {
        for (auto& [path, promise] : *chain) {
            promise.start();
            // Dropped before its turn: not parsed at all.
            if (!promise.isCanceled())
                promise.addResult(parse(path));
            promise.finish();
        }
    });
}

void FileLoaderPO::endPrefetch()
{
    m_pendingPrefetches.clear();
    for (QFuture<Parsed>& future : m_prefetched)
        future.cancel();
    for (QFuture<Parsed>& future : m_prefetched)
        waitBeating(future);
    m_prefetched.clear();
    m_prefetchWindow = 1;
}

void FileLoaderPO::waitForFreedReads()
{
    // In slices, as for a parse.
    while (m_freeing > 0 && !m_freed.tryAcquire(m_freeing, 2))
        WorkPulse::beat();
    m_freeing = 0;
}

void FileLoaderPO::saveTranslationFile(const QSharedPointer<Project>& project, const QString& language,
                                       FolderNode* node, IErrorReporter* errorReporter)
{
    dropRecord();
    const QString path = project->translationFilePath(language, node);
    const QList<BuiltMessage> built = buildMessages(collectTranslationFileEntries(node, project, language));
    // A file written whole carries the comments the editor shows as the
    // entries' extracted comments; a file that is there keeps its own.
    const bool whole = !QFileInfo::exists(path);
    QList<PoEntry> entries;
    entries.reserve(built.size());
    for (const BuiltMessage& message : built) {
        PoEntry entry = message.toEntry();
        if (whole && message.concept) {
            const QString comment = message.concept->comment();
            if (!comment.isEmpty()) {
                for (const QString& line : comment.split(QLatin1Char('\n')))
                    entry.addExtractedComment(line);
            }
        }
        entries.append(std::move(entry));
    }
    mergeAndWrite(path, entries, errorReporter, language);
}

void FileLoaderPO::saveTranslationFileAsRead(const QSharedPointer<Project>& project, const QString& language,
                                             FolderNode* node, IErrorReporter* errorReporter,
                                             const IFileReadRecord& record)
{
    dropRecord();
    const QString path = project->translationFilePath(language, node);
    const QList<BuiltMessage> built = buildMessages(collectTranslationFileEntries(node, project, language));
    const auto* poRecord = dynamic_cast<const PoReadRecord*>(&record);
    if (poRecord && writeChangesAsRead(path, *poRecord, built))
        return;
    QList<PoEntry> entries;
    entries.reserve(built.size());
    for (const BuiltMessage& message : built)
        entries.append(message.toEntry());
    mergeAndWrite(path, entries, errorReporter, language);
}

void FileLoaderPO::saveEditedIdsAsRead(const QSharedPointer<Project>& project, const QString& language,
                                       FolderNode* node, IErrorReporter* errorReporter, const IFileReadRecord& record,
                                       const QSet<const ConceptNode*>& editedIds)
{
    // Every other ID's messages are as the record has them, so the merge
    // changes only messages of the edited IDs.
    const auto* poRecord = dynamic_cast<const PoReadRecord*>(&record);
    QList<ConceptNode*> concepts;
    if (poRecord && poRecord->isUtf8() && idsOfEditedMessages(node, editedIds, concepts)) {
        dropRecord();
        const QString path = project->translationFilePath(language, node);
        if (writeChangesAsRead(path, *poRecord,
                               buildMessages(collectTranslationFileEntries(node, project, language, concepts))))
            return;
    }
    saveTranslationFileAsRead(project, language, node, errorReporter, record);
}

bool FileLoaderPO::writeChangesAsRead(const QString& path, const IFileReadRecord& record,
                                      const QList<BuiltMessage>& built)
{
    // The file's bytes are what the writer makes of the recorded catalog, so
    // a merge that changes no message would write them again, and one that
    // changes some texts changes only the lines of their entries.
    const auto& poRecord = static_cast<const PoReadRecord&>(record);
    QList<PoReadRecord::Change> changes;
    std::shared_ptr<const PoReadRecord> next;
    if (!poRecord.findChanges(built, changes)
        || !(changes.isEmpty() || writeChangedEntries(path, poRecord, changes, next)))
        return false;
    if (next) {
        m_recordPath = path;
        m_record = std::move(next);
    }
    return true;
}

bool FileLoaderPO::idsOfEditedMessages(FolderNode* node, const QSet<const ConceptNode*>& editedIds,
                                       QList<ConceptNode*>& concepts)
{
    // A msgid is the path below the package joined with the delimiter: with
    // folders below node, another path could join to an edited ID's msgid.
    using Key = QPair<QString, QString>;
    const TreeNodeList* children = node->children();
    const int count = children->count();
    QSet<Key> keys;
    QSet<char16_t> firsts;
    bool anyFirst = false;
    qsizetype found = 0;
    auto keyOf = [](const QString& segment) {
        QString name;
        QString pluralId;
        QString context;
        splitIdSegment(segment, name, pluralId, context);
        return Key(name, keyPart(context));
    };
    // Each child checked and cast once.
    QList<ConceptNode*> ids;
    ids.reserve(count);
    for (int i = 0; i < count; ++i) {
        WorkPulse::beat();
        TreeNode* child = children->at(i);
        if (!child->isConcept())
            return false;
        ids.append(static_cast<ConceptNode*>(child));
        if (!editedIds.contains(ids.last()))
            continue;
        const QStringList& treePath = child->treePathProperty()->valueRef();
        if (treePath.size() != 2)
            return false;
        ++found;
        const Key key = keyOf(treePath.last());
        keys.insert(key);
        // Up to its first '\\', '|' or '@' a name is its segment's start, so
        // a segment whose name is an edited one begins with that name's
        // first character, unless that is one of them.
        const QChar first = key.first.isEmpty() ? QLatin1Char('\\') : key.first.front();
        if (first == QLatin1Char('\\') || first == QLatin1Char('|') || first == QLatin1Char('@'))
            anyFirst = true;
        firsts.insert(first.unicode());
    }
    // Every edited ID must be one of them.
    if (found != editedIds.size())
        return false;
    // With them, every ID of the same message (a singular and a plural one
    // of one msgid), as the full save merges them, in tree order.
    concepts.clear();
    for (ConceptNode* child : std::as_const(ids)) {
        WorkPulse::beat();
        if (!editedIds.contains(child)) {
            const QStringList& treePath = child->treePathProperty()->valueRef();
            if (treePath.size() != 2)
                return false;
            const QString& segment = treePath.last();
            if (!anyFirst && (segment.isEmpty() || !firsts.contains(segment.front().unicode())))
                continue;
            // Most segments hold no plural ID, context or escape: the
            // segment is the msgid.
            const bool plain = std::none_of(segment.cbegin(), segment.cend(), [](QChar c) {
                return c == QLatin1Char('\\') || c == QLatin1Char('|') || c == QLatin1Char('@');
            });
            if (!keys.contains(plain ? Key(segment, QString(QLatin1String(""))) : keyOf(segment)))
                continue;
        }
        concepts.append(child);
    }
    return true;
}

void FileLoaderPO::dropRecord()
{
    m_recordPath.clear();
    m_record.reset();
}


void FileLoaderPO::mergeAndWrite(const QString& path, const QList<PoEntry>& built, IErrorReporter* errorReporter,
                                 const QString& language) const
{
    PoCatalog catalog;
    QList<VerbaWarning> warnings;
    FileTraits traits;
    QByteArray fileBytes;
    const bool exists = QFileInfo::exists(path);
    if (exists) {
        PoParser parser;
        fileBytes = FileTools::readFile(path, false);
        QByteArray content;
        traits = FileTraits::fromBytes(fileBytes, content, FileTraits::ByteOrderMark::Keep);
        catalog = parser.parseData(content, path);
        warnings = parser.warnings();
    }

    if (!exists && built.isEmpty())
        return;
    if (!exists) {
        const auto read = m_readHeaders.constFind(path);
        catalog.header() = read != m_readHeaders.constEnd() ? read.value() : PoHeader::forNewFile(language, QString());
    }
    mergeEntries(catalog, built, path);
    if (!exists)
        fillPluralForms(catalog);

    if (errorReporter) {
        for (const VerbaWarning& warning : warnings)
            errorReporter->reportWarning(warning);
    }

    PoWriter writer;
    QByteArray bytes;
    try {
        bytes = writer.encodeCatalog(path, catalog);
    } catch (const EncoderError&) {
        const QString oldCharset = catalog.charset();
        const QString newCharset = QStringLiteral("UTF-8");
        catalog.setCharset(newCharset);
        bytes = PoWriter().encodeCatalog(path, catalog);
        const EncodingChangedWarning warning(
            tr("Translations contain characters which are not part of the currently used %2 charset.\n"
               "Changed encoding of file '%1' to %3 to avoid data loss."),
            QFileInfo(path).fileName(), oldCharset, newCharset);
        if (errorReporter)
            errorReporter->reportWarning(warning);
    }
    // A file nobody changed is not rewritten.
    const QByteArray out = traits.apply(bytes);
    if (exists && out == fileBytes)
        return;
    FileTools::writeFileAtomic(path, out, false);
}

void FileLoaderPO::fillPluralForms(PoCatalog& catalog)
{
    static const QRegularExpression count(QStringLiteral("nplurals\\s*=\\s*(\\d+)"));
    const QRegularExpressionMatch match = count.match(catalog.header().field(QStringLiteral("Plural-Forms")));
    const qsizetype forms = match.hasMatch() ? match.captured(1).toLongLong() : 0;
    for (qsizetype i = 0; i < catalog.entryCount(); ++i) {
        PoEntry& entry = catalog.entry(i);
        if (!entry.isPlural() || entry.msgstrs().size() >= forms)
            continue;
        QStringList msgstrs = entry.msgstrs();
        while (msgstrs.size() < forms)
            msgstrs << QString(QLatin1String(""));
        entry.setMsgstrs(msgstrs);
    }
}

void FileLoaderPO::mergeEntries(PoCatalog& catalog, const QList<PoEntry>& built, const QString& path) const
{
    using Key = QPair<QString, QString>;
    QHash<Key, qsizetype> index;
    for (qsizetype i = 0; i < catalog.entryCount(); ++i) {
        WorkPulse::beat();
        const PoEntry& entry = catalog.entry(i);
        index.insert(Key(keyPart(entry.msgid()), keyPart(entry.msgctxt())), i);
    }
    // The obsolete entries by key, read only once an ID is missing from the
    // active ones.
    QHash<Key, qsizetype> obsolete;
    QList<PoEntry> obsoleteEntries;
    bool obsoleteRead = false;
    auto readObsolete = [&]() {
        obsoleteRead = true;
        for (qsizetype i = 0; i < catalog.obsoleteBlockCount(); ++i) {
            const PoEntry entry = obsoleteEntry(catalog.obsoleteBlock(i));
            obsoleteEntries.append(entry);
            if (!entry.msgid().isNull())
                obsolete.insert(Key(keyPart(entry.msgid()), keyPart(entry.msgctxt())), i);
        }
    };
    QList<qsizetype> revived;

    for (const PoEntry& entry : built) {
        WorkPulse::beat();
        const Key key(keyPart(entry.msgid()), keyPart(entry.msgctxt()));
        const bool hasText = hasAnyText(entry.msgstrs());
        const auto found = index.constFind(key);
        if (found == index.constEnd()) {
            if (!obsoleteRead)
                readObsolete();
            const auto old = obsolete.constFind(key);
            if (old != obsolete.constEnd()) {
                // msgfmt refuses an active entry beside an obsolete one of
                // the same message: a text revives it, an empty one is left out.
                if (!hasText || revived.contains(old.value()))
                    continue;
                const PoEntry& was = obsoleteEntries.at(old.value());
                PoEntry entryBack(was.msgid(), entry.msgidPlural(), was.msgctxt(), entry.msgstrs(), was.flags(),
                                  was.references(), was.translatorComments(), was.extractedComments(),
                                  was.previous());
                if (entry.hasFlag(fuzzyFlag))
                    entryBack.addFlag(fuzzyFlag);
                else
                    entryBack.removeFlag(fuzzyFlag);
                revived.append(old.value());
                index.insert(key, catalog.entryCount());
                catalog.addEntry(entryBack);
                continue;
            }
            index.insert(key, catalog.entryCount());
            catalog.addEntry(entry);
            continue;
        }
        PoEntry& existing = catalog.entry(found.value());
        if (existing.isPlural() != entry.isPlural()) {
            // Another file holds the message in the other shape. An empty
            // text of that shape is nothing to write; a text would make a
            // second definition of the message, which msgfmt refuses.
            if (!hasText)
                continue;
            //: %1 is the file, %2 a line number, %3 the message.
            throw VerbaError(9,
                             tr("%1:%2: the message '%3' is %4 in this file; its text in the other form cannot be "
                                "saved beside it")
                                 .arg(QDir::toNativeSeparators(path))
                                 .arg(existing.lineNumber())
                                 .arg(existing.msgid(), existing.isPlural() ? tr("plural") : tr("singular")),
                             path, existing.lineNumber());
        }
        mergeTexts(existing, entry.msgstrs(), entry.hasFlag(fuzzyFlag));
    }
    std::sort(revived.begin(), revived.end());
    for (qsizetype i = revived.size() - 1; i >= 0; --i)
        catalog.removeObsoleteBlock(revived.at(i));
}

PoEntry FileLoaderPO::obsoleteEntry(const QStringList& block)
{
    // The block without its "#~" markers is an entry of its own; "#~|" lines
    // are the previous message.
    QString text;
    for (const QString& line : block) {
        if (line.startsWith(QLatin1String("#~|")))
            text += QLatin1String("#|") + line.mid(3);
        else if (line.startsWith(QLatin1String("#~ ")))
            text += line.mid(3);
        else if (line.startsWith(QLatin1String("#~")))
            text += line.mid(2);
        else
            text += line;
        text += QLatin1Char('\n');
    }
    try {
        PoParser parser;
        const PoCatalog parsed = parser.parseData(text.toUtf8(), QString());
        if (parsed.entryCount() == 1)
            return parsed.entry(0);
    } catch (const Error&) {
        // A block that reads as no entry revives nothing.
    }
    return PoEntry();
}

PoEntry FileLoaderPO::BuiltMessage::toEntry() const
{
    PoEntry entry;
    entry.setMsgid(msgid);
    if (isPlural())
        entry.setMsgidPlural(msgidPlural);
    if (!msgctxt.isNull())
        entry.setMsgctxt(msgctxt);
    if (fuzzy)
        entry.addFlag(fuzzyFlag);
    entry.setMsgstrs(msgstrs);
    return entry;
}

QList<PoEntry> FileLoaderPO::buildEntries(const QList<TranslationFileEntry>& entries) const
{
    QList<PoEntry> built;
    for (const BuiltMessage& message : buildMessages(entries))
        built.append(message.toEntry());
    return built;
}

QList<FileLoaderPO::BuiltMessage> FileLoaderPO::buildMessages(const QList<TranslationFileEntry>& entries) const
{
    const QString delimiter = m_framework.delimiter();
    QList<BuiltMessage> built;
    // Each message's texts by msgstr index, null in forms no text filled yet
    // (a later text of a form replaces an earlier one, and forms no text
    // fills are empty); texts of unknown forms, by message, follow the known
    // ones.
    QHash<qsizetype, QStringList> extra;
    QHash<QString, qsizetype> positions;
    positions.reserve(entries.size());
    built.reserve(entries.size());

    // The texts of one ID come one after the other: its message is looked up
    // once.
    const ConceptNode* previousConcept = nullptr;
    qsizetype previousPosition = -1;
    for (const TranslationFileEntry& fileEntry : entries) {
        WorkPulse::beat();
        const Translation* translation = fileEntry.translation;
        qsizetype position = previousPosition;
        if (fileEntry.conceptNode != previousConcept || position < 0) {
            previousConcept = fileEntry.conceptNode;
            previousPosition = -1;
            // The package's name comes first and is no part of the msgid.
            const QStringList treePath = fileEntry.conceptNode->treePath();
            if (treePath.size() < 2)
                continue;
            QString name;
            QString pluralId;
            QString context;
            splitIdSegment(treePath.last(), name, pluralId, context);
            QString msgid;
            if (treePath.size() == 2) {
                msgid = name;
            } else {
                QStringList names = treePath.mid(1);
                names.last() = name;
                msgid = names.join(delimiter);
            }

            // The segment form escapes '|' and '@' inside the parts, so it is an
            // unambiguous key, and it leaves out empty parts just like absent ones.
            const QString key = joinIdSegment(msgid, pluralId, context);
            auto found = positions.constFind(key);
            if (found == positions.constEnd()) {
                BuiltMessage message;
                message.msgid = msgid;
                message.msgidPlural = pluralId;
                message.msgctxt = context;
                message.fuzzy = translation->isSourceChanged();
                message.concept = fileEntry.conceptNode;
                found = positions.insert(key, built.size());
                built.append(std::move(message));
            }
            position = found.value();
            previousPosition = position;
        }
        const int formIndex = pluralFormIndex(translation->pluralForm());
        if (formIndex < 0) {
            extra[position].append(translation->text());
        } else {
            QStringList& texts = built[position].msgstrs;
            if (texts.size() <= formIndex)
                texts.resize(formIndex + 1);
            // A null text fills its form as an empty one does.
            const QString text = translation->text();
            texts[formIndex] = text.isNull() ? QString(QLatin1String("")) : text;
        }
    }

    for (qsizetype i = 0; i < built.size(); ++i) {
        QStringList& msgstrs = built[i].msgstrs;
        for (QString& text : msgstrs) {
            if (text.isNull())
                text = QString(QLatin1String(""));
        }
        const auto more = extra.constFind(i);
        if (more != extra.constEnd())
            msgstrs << more.value();
    }
    return built;
}

void reportGettextUsage(const ProjectPtr& project)
{
    // The guess reads every ID: only while statistics are on.
    Metrics::trackEvent(QStringLiteral("vx gettext info"), [&project] {
        QStringList names;
        const QList<QStringList> paths = CollectNodesVisitor(project->folderNode()).conceptTreePaths();
        for (const QStringList& path : paths) {
            if (path.isEmpty())
                continue;
            QString name;
            QString pluralId;
            QString context;
            splitIdSegment(path.last(), name, pluralId, context);
            names << name;
        }

        QString formatGuess;
        switch (looksLikeKeyBasedIds(names, project->frameworkInfo()->delimiter())) {
        case IdStyle::PlainText:
            formatGuess = QStringLiteral("plaintext");
            break;
        case IdStyle::KeyBased:
            formatGuess = QStringLiteral("keybased");
            break;
        case IdStyle::Undecided:
            formatGuess = QStringLiteral("unknown");
            break;
        }
        QString sourceLanguage;
        if (!project->hasPrimaryLanguage())
            sourceLanguage = QStringLiteral("none");
        else if (project->embeddedSourceTexts())
            sourceLanguage = QStringLiteral("embedded");
        else
            sourceLanguage = QStringLiteral("source");

        QVariantHash properties;
        properties.insert(QStringLiteral("format guess"), formatGuess);
        properties.insert(QStringLiteral("source language"), sourceLanguage);
        return properties;
    });
}
