#include "frameworks/FileLoader.h"

#include "core/Error.h"
#include "core/FileTools.h"
#include "core/GLogStream.h"
#include "frameworks/LoaderNativeFunctions.h"
#include "frameworks/PropertiesDocument.h"
#include "frameworks/TextEncodingChoice.h"
#include "frameworks/TranslationImporterObject.h"
#include "frameworks/json/JsonLayoutDocument.h"
#include "frameworks/yaml/YamlFileRecord.h"
#include "model/ConceptNode.h"
#include "model/ConceptParameters.h"
#include "model/EditorConfiguration.h"
#include "model/EncoderError.h"
#include "model/FolderNode.h"
#include "model/IErrorReporter.h"
#include "model/LanguageCatalog.h"
#include "model/TreeNodeList.h"
#include "model/Translation.h"
#include "model/TranslationId.h"
#include "model/TreeNodeList.h"
#include "model/VerbaError.h"
#include "model/VerbaWarning.h"
#include "property/PropertyEnum.h"

#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <list>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The white space before the first indented line of a text; empty when no
// line is indented.
QString indentUnit(const QString& text)
{
    for (qsizetype at = text.indexOf(QLatin1Char('\n')); at >= 0; at = text.indexOf(QLatin1Char('\n'), at + 1)) {
        qsizetype end = at + 1;
        while (end < text.size() && (text.at(end) == QLatin1Char(' ') || text.at(end) == QLatin1Char('\t')))
            ++end;
        if (end > at + 1 && end < text.size() && text.at(end) != QLatin1Char('\n')
            && text.at(end) != QLatin1Char('\r'))
            return text.mid(at + 1, end - at - 1);
    }
    return QString();
}

bool isJsonText(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.startsWith(QLatin1Char('{')) && trimmed.endsWith(QLatin1Char('}'));
}

// JSON text indented by another unit. A JSON string holds no raw line break,
// so white space that opens a line is always indentation.
QString reindented(const QString& text, const QString& from, const QString& to)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        qsizetype levels = 0;
        while (line.mid(levels * from.size(), from.size()) == from)
            ++levels;
        if (levels > 0)
            line = to.repeated(levels) + line.mid(levels * from.size());
    }
    return lines.join(QLatin1Char('\n'));
}

// The file mode of a framework whose files sit in one folder per language.
constexpr int s_languageDirMode = 1;

// Converters are made where they are used and never moved: in Qt 6.4 a moved
// converter of an ICU encoding (windows-1252, Shift_JIS...) stops reporting
// errors, so a lost character would go unnoticed.
bool isUsableEncoding(const QString& encoding)
{
    if (encoding.isEmpty())
        return false;
    const QStringDecoder decoder(encoding.toLatin1().constData());
    return decoder.isValid();
}

// The encoding's own name, or UTF-8 for an empty or unknown one.
QByteArray encodingName(const QString& encoding)
{
    return isUsableEncoding(encoding) ? encoding.toLatin1() : QByteArray("UTF-8");
}

bool isUtf8(const QString& encoding)
{
    const std::optional<QStringConverter::Encoding> known =
        QStringConverter::encodingForName(encodingName(encoding).constData());
    return known && *known == QStringConverter::Utf8;
}

// The first character (a whole surrogate pair) that the encoding cannot hold.
QString firstUnencodable(const QString& text, const QByteArray& name)
{
    for (int i = 0; i < text.size(); ++i) {
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        QStringEncoder encoder(name.constData());
        const QByteArray ignored = encoder(character);
        Q_UNUSED(ignored);
        if (encoder.hasError())
            return character;
        i += length - 1;
    }
    return QString();
}

// The new text of a save as ranges of the file's bytes and encoded new
// pieces, written one after the other. read holds the file's bytes the
// ranges point into, encoded the bytes of the new pieces (a list, so that
// they stay where they are).
struct SplicedBytes
{
    QByteArray read;
    std::list<QByteArray> encoded;
    QList<QByteArrayView> pieces;
};

// The bytes the pieces make, where a piece is either a range of text (whose
// bytes, as read, are bytes with the traits put on: the range's bytes are
// copied) or new text (encoded). Only where that gives the bytes an
// encoding of the whole would: UTF-8 or ISO-8859-1, whose bytes follow
// each character and whose decoding gave every character back, and LF line
// ends or CRLF ones throughout (each line feed of text is a CR and a line
// feed in bytes, and new text gets a CR before each line feed as
// FileTraits::apply puts it); the last piece must copy the end of text,
// where the traits' final line end sits. nullopt anywhere else, where a new
// piece does not encode (the caller's road for the whole text reports it),
// or where the bytes that replaced text had do not hold it.
std::optional<SplicedBytes> splicedBytes(const QString& text, const QByteArray& bytes,
                                         const QList<QStringView>& pieces, const QString& encoding,
                                         const FileTraits& traits)
{
    const std::optional<QStringConverter::Encoding> known =
        QStringConverter::encodingForName(encodingName(encoding).constData());
    if (!known || (*known != QStringConverter::Utf8 && *known != QStringConverter::Latin1) || text.isEmpty()
        || bytes.isEmpty() || traits.hasLoneLineFeeds())
        return std::nullopt;
    const bool crLf = traits.usesCrLf();
    const bool utf8 = *known == QStringConverter::Utf8;
    const qsizetype mark = utf8 && traits.hasByteOrderMark() ? 3 : 0;
    // A second mark is one the decoder took off as well: the text does not
    // start where the count would start it.
    if ((mark > 0 && !bytes.startsWith("\xEF\xBB\xBF"))
        || (utf8 && QByteArrayView(bytes).sliced(mark).startsWith("\xEF\xBB\xBF")))
        return std::nullopt;
    const auto byteLength = [utf8, crLf](QStringView range) {
        qsizetype length = range.size();
        if (crLf)
            length += range.count(QLatin1Char('\n'));
        if (!utf8)
            return length;
        // A pair of surrogates makes four bytes, two for each half.
        for (const QChar c : range) {
            const char16_t u = c.unicode();
            length += qsizetype(u >= 0x80) + qsizetype(u >= 0x800) - qsizetype((u & 0xF800) == 0xD800);
        }
        return length;
    };
    // The bytes of new text, or of text replaced, as the file spells them;
    // before is the byte that comes before them.
    const auto encoded = [&](QStringView range, char before, bool& failed) {
        QStringEncoder encoder(encodingName(encoding).constData());
        QByteArray out = encoder(range);
        failed = encoder.hasError();
        if (crLf && out.contains('\n')) {
            QByteArray spelled;
            spelled.reserve(out.size() + out.count('\n'));
            for (const char c : std::as_const(out)) {
                if (c == '\n' && before != '\r')
                    spelled.append('\r');
                spelled.append(c);
                before = c;
            }
            out = spelled;
        }
        return out;
    };
    const QChar* begin = text.constData();
    const QChar* end = begin + text.size();
    SplicedBytes out;
    out.read = bytes;
    if (mark > 0)
        out.pieces << QByteArrayView(bytes.constData(), mark);
    qsizetype charAt = 0;
    qsizetype byteAt = mark;
    bool endCopied = false;
    for (const QStringView piece : pieces) {
        if (piece.isEmpty())
            continue;
        endCopied = false;
        if (piece.data() >= begin && piece.data() + piece.size() <= end) {
            const qsizetype from = piece.data() - begin;
            const qsizetype to = from + piece.size();
            if (from < charAt)
                return std::nullopt;
            if (from > charAt) {
                // Text the new pieces replace: its bytes must be where
                // the count puts them.
                const QStringView replaced = QStringView(text).mid(charAt, from - charAt);
                const qsizetype length = byteLength(replaced);
                bool failed = false;
                const QByteArray held = encoded(replaced, byteAt > 0 ? bytes.at(byteAt - 1) : '\0', failed);
                if (failed || byteAt + length > bytes.size()
                    || QByteArrayView(bytes.constData() + byteAt, length) != QByteArrayView(held))
                    return std::nullopt;
                byteAt += length;
                charAt = from;
            }
            const qsizetype start = byteAt;
            if (to == text.size()) {
                byteAt = bytes.size();
                endCopied = true;
            } else {
                byteAt += byteLength(piece);
                if (byteAt > bytes.size())
                    return std::nullopt;
            }
            charAt = to;
            out.pieces << QByteArrayView(bytes.constData() + start, byteAt - start);
            continue;
        }
        bool failed = false;
        const char before = out.pieces.isEmpty() || out.pieces.constLast().isEmpty() ? '\0'
                                                                                     : out.pieces.constLast().back();
        out.encoded.push_back(encoded(piece, before, failed));
        if (failed)
            return std::nullopt;
        out.pieces << QByteArrayView(out.encoded.back());
    }
    if (!endCopied)
        return std::nullopt;
    return out;
}

// What a native reader made of a file a module read, and the file's
// traits, which its bytes get back when it is written.
class ScriptReadRecord : public IFileReadRecord
{
public:
    // The file's bytes, which the record's text is read from; null where
    // they are not known.
    const QByteArray& bytes() const
    {
        if (joining.isValid()) {
            readBytes = joining.result();
            joining = {};
        }
        return readBytes;
    }

    FileTraits traits;
    // What the bytes were decoded with.
    QString encoding;
    std::shared_ptr<const YamlFileRecord> yaml;
    mutable QByteArray readBytes;
    mutable QFuture<QByteArray> joining;
};

QString idKey(const QStringList& idPath)
{
    return idPath.join(QChar(0));
}

// The concepts of ids below node, in tree order. Each is looked for from
// its own place up, never by a walk over the file's IDs: the IDs a save
// names are few, the file's many. The tracker that names them keeps only
// live ones: a removed ID counts for its whole file.
QList<ConceptNode*> conceptsBelow(FolderNode* node, const QSet<const ConceptNode*>& ids)
{
    QList<ConceptNode*> found;
    for (const ConceptNode* concept : ids) {
        for (const FolderNode* folder = concept->parentFolder(); folder; folder = folder->parentFolder()) {
            if (folder == node) {
                found << const_cast<ConceptNode*>(concept);
                break;
            }
        }
    }
    // Siblings are kept in the natural order of their names.
    std::sort(found.begin(), found.end(),
              [](const ConceptNode* a, const ConceptNode* b) { return a->treePathLessThan(b); });
    return found;
}

// A file as a native JSON or ARB reader of the module read it: the text the
// module was given, with the traits and the encoding it was read with.
class JsonReadRecord : public IFileReadRecord
{
public:
    JsonReadRecord(std::shared_ptr<const JsonLayoutDocument> document, const FileTraits& traits,
                   const QString& encoding, const QByteArray& bytes)
        : traits(traits)
        , encoding(encoding)
        , m_document(std::move(document))
        , m_bytes(bytes)
    {
    }
    // The record of the text a save of edited values wrote, its document
    // made on the pool: every node and member behind the edits moves, which
    // only the next save of the file needs, after the user's next edit.
    JsonReadRecord(QFuture<std::shared_ptr<const JsonLayoutDocument>> moving, const FileTraits& traits,
                   const QString& encoding, QFuture<QByteArray> bytes)
        : traits(traits)
        , encoding(encoding)
        , m_moving(std::move(moving))
        , m_joining(std::move(bytes))
    {
    }

    const std::shared_ptr<const JsonLayoutDocument>& document() const
    {
        if (!m_document)
            m_document = m_moving.result();
        return m_document;
    }
    // The file's bytes, which the text is read from; null where they are
    // not known.
    const QByteArray& bytes() const
    {
        if (m_joining.isValid()) {
            m_bytes = m_joining.result();
            m_joining = {};
        }
        return m_bytes;
    }

    const FileTraits traits;
    const QString encoding;

private:
    mutable std::shared_ptr<const JsonLayoutDocument> m_document;
    QFuture<std::shared_ptr<const JsonLayoutDocument>> m_moving;
    mutable QByteArray m_bytes;
    mutable QFuture<QByteArray> m_joining;
};

// What a load of a .properties file keeps: the file as the native reader
// read it, in the encoding and with the traits that give its bytes back.
class PropertiesFileRecord : public IFileReadRecord
{
public:
    PropertiesFileRecord(std::shared_ptr<const PropertiesDocument> document, const QString& encoding,
                         const FileTraits& traits, const QByteArray& bytes)
        : m_document(std::move(document))
        , m_encoding(encoding)
        , m_traits(traits)
        , m_bytes(bytes)
    {
    }
    // The record of a text a save wrote (text with the replacements made),
    // put together and read on the pool: the save that wrote it need not
    // wait for a read of the whole file, only the next save of the file
    // does, which comes after the user's next edit.
    PropertiesFileRecord(const QString& text, const QList<PropertiesDocument::Replacement>& replacements,
                         const QString& encoding, const FileTraits& traits, QFuture<QByteArray> bytes)
        : m_reading(QtConcurrent::run([text, replacements]() -> std::shared_ptr<const PropertiesDocument> {
            QString written;
            written.reserve(text.size() + 64);
            for (const QStringView piece : PropertiesDocument::piecesOf(text, replacements))
                written += piece;
            auto document = std::make_shared<PropertiesDocument>();
            document->read(written);
            return document;
        }))
        , m_encoding(encoding)
        , m_traits(traits)
        , m_joining(std::move(bytes))
    {
    }

    const PropertiesDocument& document() const
    {
        if (!m_document)
            m_document = m_reading.result();
        return *m_document;
    }
    const QString& encoding() const { return m_encoding; }
    const FileTraits& traits() const { return m_traits; }
    // As JsonReadRecord::bytes().
    const QByteArray& bytes() const
    {
        if (m_joining.isValid()) {
            m_bytes = m_joining.result();
            m_joining = {};
        }
        return m_bytes;
    }

private:
    mutable std::shared_ptr<const PropertiesDocument> m_document;
    QFuture<std::shared_ptr<const PropertiesDocument>> m_reading;
    QString m_encoding;
    FileTraits m_traits;
    mutable QByteArray m_bytes;
    mutable QFuture<QByteArray> m_joining;
};

// The encoding the .properties module escapes for, as it reads the
// project's "encoding".
QString propertiesEncoding(const QString& encoding)
{
    return encoding == QLatin1String("UTF-8") ? encoding : QStringLiteral("ISO-8859-1");
}

} // namespace

QString readTextFile(const QString& path, const QString& encoding, VerbaWarning* decodingWarning,
                     FileTraits* traits, QByteArray* fileBytes)
{
    // A UTF-8 byte-order mark is layout, not text; in any other encoding
    // those bytes are text.
    const QByteArray read = FileTools::readFile(path, false);
    if (fileBytes)
        *fileBytes = read;
    QByteArray bytes;
    const FileTraits fileTraits = FileTraits::fromBytes(
        read, bytes, isUtf8(encoding) ? FileTraits::ByteOrderMark::TakeOff : FileTraits::ByteOrderMark::Keep);
    if (traits)
        *traits = fileTraits;
    const QByteArray name = encodingName(encoding);
    QStringDecoder decoder(name.constData());
    const QString text = decoder(bytes);
    if (decoder.hasError() && decodingWarning) {
        //: %1 is a file path, %2 the name of a text encoding.
        *decodingWarning = VerbaWarning(
            QCoreApplication::translate("FileLoader", "File '%1' contains bytes that are not valid %2; they were "
                                                      "replaced and will be lost when the file is saved")
                .arg(path, QLatin1String(decoder.name())));
    }
    return text;
}

void writeTextFile(const QString& path, const QString& text, const QString& encoding, const FileTraits& traits,
                   const QByteArray* unchanged, QByteArray* written)
{
    if (written)
        *written = QByteArray();
    if (text.isNull())
        return;
    const QByteArray name = encodingName(encoding);
    QStringEncoder encoder(name.constData());
    const QByteArray bytes = encoder(text);
    if (encoder.hasError()) {
        // Writing anyway would turn the text into replacement bytes for good;
        // writing UTF-8 instead would garble it on the next load.
        //: %1 is a file path, %2 the name of a text encoding, %3 one character.
        throw EncoderError(QCoreApplication::translate("FileLoader", "Cannot save '%1' in the encoding %2: it cannot "
                                                                     "hold the character '%3'")
                               .arg(path, QLatin1String(encoder.name()), firstUnencodable(text, name)));
    }
    // Rewriting a file nobody changed costs a synced write and a rename per
    // file, and tells build tools and version control it changed.
    const QByteArray out = traits.apply(bytes);
    if (unchanged && out == *unchanged)
        return;
    FileTools::writeFileAtomic(path, out, false);
    if (written)
        *written = out;
}

void writeTextPieces(const QString& path, const QList<QStringView>& pieces, const QString& encoding,
                     const FileTraits& traits, QByteArray* written)
{
    QStringEncoder encoder(encodingName(encoding).constData());
    qsizetype length = 0;
    for (const QStringView piece : pieces)
        length += piece.size();
    // Pages of the bound that stay unwritten are never touched.
    QByteArray bytes(encoder.requiredSpace(length), Qt::Uninitialized);
    char* end = bytes.data();
    for (const QStringView piece : pieces)
        end = encoder.appendToBuffer(end, piece);
    if (encoder.hasError()) {
        QString text;
        text.reserve(length);
        for (const QStringView piece : pieces)
            text += piece;
        writeTextFile(path, text, encoding, traits, nullptr, written);
        return;
    }
    bytes.truncate(end - bytes.constData());
    const QByteArray out = traits.apply(bytes);
    FileTools::writeFileAtomic(path, out, false);
    if (written)
        *written = out;
}

FileLoader::FileLoader() = default;

FileLoader::~FileLoader() = default;

IFrameworkInfo* FileLoader::frameworkInfo()
{
    return &m_framework;
}

void FileLoader::initScript(const QString& scriptPath)
{
    m_script.loadModule(scriptPath);
    m_framework.parseInfo(m_script.info(), scriptPath);
}

bool FileLoader::inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                        QString& targetLanguage, QString& format, bool& idsArePlainText)
{
    VerbaWarning decodingWarning(QString{});
    const QString text = readTextFile(path, encoding, &decodingWarning);
    if (!decodingWarning.message().isEmpty()) {
        G_LOG_CAT(GLogLevels::Warning, "FileLoader::inspectTranslationFile") << decodingWarning.message();
    }

    try {
        const QVariantMap result = m_script.inspectFile(path, text);
        sourceLanguage = result.value(QStringLiteral("sourceLanguage")).toString();
        targetLanguage = result.value(QStringLiteral("targetLanguage")).toString();
        format = result.value(QStringLiteral("format")).toString();
        idsArePlainText = result.value(QStringLiteral("idType")).toString() == QLatin1String("text");
        sourceLanguage = LanguageCatalog().normalizedLanguageCode(sourceLanguage);
        targetLanguage = LanguageCatalog().normalizedLanguageCode(targetLanguage);
    } catch (const VerbaError&) {
        return false;
    }
    return true;
}

void FileLoader::loadTranslationFile(const QString& path, const QString& formatName, QObject* importer,
                                     const QString& encoding)
{
    TranslationImporterObject* translationImporter = requireTranslationImporter(importer, path);
    dropRecord();
    VerbaWarning decodingWarning(QString{});
    FileTraits traits;
    QByteArray fileBytes;
    const QString text = readTextFile(path, encoding, &decodingWarning, &traits, &fileBytes);
    // Where the framework offers encodings, the warning names the one to choose.
    const TextEncodingChoice choice(&m_framework);
    const QString mismatch =
        choice.hasChoice() ? choice.mismatchWarning(path, FileTools::readFile(path, true), encoding) : QString();
    if (!mismatch.isEmpty())
        translationImporter->addWarning(VerbaWarning(mismatch));
    else if (!decodingWarning.message().isEmpty())
        translationImporter->addWarning(decodingWarning);
    m_script.setGlobalObject(translationImporter);
    LoaderNativeFunctions* native = m_script.nativeFunctions();
    native->takeYamlRecord(QString());
    native->takeDeliveredJson();
    native->takeReadProperties();
    native->takeYamlDecline();
    // Which files take a YAML module's script road, and why, is what tells
    // a slow open of a large project from a fast one.
    auto noteDecline = [native, &path]() {
        const QString reason = native->takeYamlDecline();
        if (reason.isEmpty())
            return;
        LoaderNativeFunctions::countYamlDecline(reason);
        G_LOG_CAT(GLogLevels::Debug, "FileLoader::loadTranslationFile")
            << QStringLiteral("%1: read by the module's script; the native reader declines it: %2").arg(path, reason);
    };
    try {
        m_script.importData(path, text, formatName);
    } catch (...) {
        noteDecline();
        throw;
    }
    noteDecline();
    // Replaced bytes are no record of the file.
    std::shared_ptr<YamlFileRecord> yaml = native->takeYamlRecord(text);
    std::shared_ptr<const JsonLayoutDocument> document = native->takeDeliveredJson();
    std::shared_ptr<const PropertiesDocument> properties = native->takeReadProperties();
    if (yaml && decodingWarning.message().isEmpty() && mismatch.isEmpty()) {
        auto record = std::make_shared<ScriptReadRecord>();
        record->traits = traits;
        record->yaml = std::move(yaml);
        record->readBytes = fileBytes;
        record->encoding = encoding;
        m_recordPath = path;
        m_record = std::move(record);
    } else if (document) {
        m_readsJsonNatively = true;
        // Bytes that did not decode are not in the text: copying it would
        // not copy them.
        if (decodingWarning.message().isEmpty())
            keepRecord(path, std::move(document), traits, encoding, fileBytes);
    } else if (properties) {
        // A record stands for the file's bytes: only where the text read
        // writes them back, nothing was replaced in decoding and the read
        // found no error.
        if (!m_framework.modifiesExistingFiles() || !mismatch.isEmpty() || !decodingWarning.message().isEmpty()
            || !properties->errors().isEmpty() || properties->text() != text)
            return;
        QStringEncoder encoder(encodingName(encoding).constData());
        const QByteArray encoded = encoder(text);
        if (encoder.hasError() || traits.apply(encoded) != fileBytes)
            return;
        m_recordPath = path;
        m_record = std::make_shared<PropertiesFileRecord>(std::move(properties), encoding, traits, fileBytes);
    }
}

std::shared_ptr<const IFileReadRecord> FileLoader::takeFileReadRecord(const QString& path)
{
    if (!m_record || path != m_recordPath)
        return nullptr;
    m_recordPath.clear();
    return std::exchange(m_record, nullptr);
}

bool FileLoader::takeWriteStat(const QString& path, FileStat& stat, QByteArray& digest)
{
    if (m_writtenPath.isEmpty() || path != m_writtenPath)
        return false;
    stat = m_writtenStat;
    digest = m_writtenDigest;
    forgetWrite();
    return stat.isFile() && !digest.isEmpty();
}

void FileLoader::noteWrite(const QString& path, const QList<QByteArrayView>& pieces)
{
    // The stat after the write, as a read would take it before reading;
    // the bytes are those just written, so nothing is read back.
    m_writtenPath = path;
    m_writtenStat = FileStat::of(path);
    m_writtenDigest = FileStat::digest(pieces);
}

void FileLoader::forgetWrite()
{
    m_writtenPath.clear();
    m_writtenStat = FileStat();
    m_writtenDigest.clear();
}

QFuture<QByteArray> FileLoader::writeSpliced(const QString& path, const QString& text, const QByteArray& bytes,
                                             const QList<QStringView>& pieces, const QString& encoding,
                                             const FileTraits& traits)
{
    std::optional<SplicedBytes> spliced =
        bytes.isNull() ? std::nullopt : splicedBytes(text, bytes, pieces, encoding, traits);
    if (!spliced) {
        QByteArray written;
        writeTextPieces(path, pieces, encoding, traits, &written);
        noteWrite(path, {QByteArrayView(written)});
        return QtFuture::makeReadyFuture(written);
    }
    FileTools::writeFileAtomic(path, spliced->pieces);
    noteWrite(path, spliced->pieces);
    auto joined = std::make_shared<SplicedBytes>(std::move(*spliced));
    return QtConcurrent::run([joined]() {
        qsizetype size = 0;
        for (const QByteArrayView piece : std::as_const(joined->pieces))
            size += piece.size();
        QByteArray out;
        out.reserve(size);
        for (const QByteArrayView piece : std::as_const(joined->pieces))
            out.append(piece);
        return out;
    });
}

void FileLoader::saveTranslationFileAsRead(const QSharedPointer<Project>& project, const QString& language,
                                           FolderNode* node, IErrorReporter* errorReporter,
                                           const IFileReadRecord& record)
{
    m_recordPath.clear();
    m_record.reset();
    forgetWrite();
    if (!saveChangesAsRead(project, language, node, record, nullptr))
        rewriteAsRead(project, language, node, errorReporter, record);
}

void FileLoader::keepRecord(const QString& path, std::shared_ptr<const JsonLayoutDocument> document,
                            const FileTraits& traits, const QString& encoding, const QByteArray& bytes)
{
    m_recordPath = path;
    m_record = std::make_shared<JsonReadRecord>(std::move(document), traits, encoding, bytes);
}

void FileLoader::dropRecord()
{
    m_recordPath.clear();
    m_record.reset();
}

void FileLoader::saveEditedIdsAsRead(const QSharedPointer<Project>& project, const QString& language,
                                     FolderNode* node, IErrorReporter* errorReporter, const IFileReadRecord& record,
                                     const QSet<const ConceptNode*>& editedIds)
{
    forgetWrite();
    if (dynamic_cast<const PropertiesFileRecord*>(&record)) {
        if (!saveEditedProperties(project, language, node, record, editedIds))
            saveTranslationFileAsRead(project, language, node, errorReporter, record);
        return;
    }
    if (dynamic_cast<const JsonReadRecord*>(&record)) {
        if (!writeEditedEntries(project, language, node, record, editedIds))
            saveTranslationFileAsRead(project, language, node, errorReporter, record);
        return;
    }
    m_recordPath.clear();
    m_record.reset();
    if (!saveChangesAsRead(project, language, node, record, &editedIds))
        rewriteAsRead(project, language, node, errorReporter, record);
}

bool FileLoader::saveChangesAsRead(const ProjectPtr& project, const QString& language, FolderNode* node,
                                   const IFileReadRecord& record, const QSet<const ConceptNode*>* editedIds)
{
    const auto* read = dynamic_cast<const ScriptReadRecord*>(&record);
    if (!read || !read->yaml || !m_framework.modifiesExistingFiles())
        return false;
    const YamlFileRecord& yaml = *read->yaml;
    // The record's IDs are those of the format the file was read in.
    const PropertyEnum* format = project->fileFormatProperty();
    if (!format || format->value().key() != yaml.format())
        return false;
    const QString path = project->translationFilePath(language, node);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;

    QList<YamlFileRecord::Change> changes;
    auto changeOf = [this](const TranslationFileEntry& entry) -> std::optional<YamlFileRecord::Change> {
        if (!entry.translation->pluralForm().isEmpty())
            return std::nullopt;
        QString pluralId;
        QString context;
        QStringList idPath = entryIdPath(entry, pluralId, context);
        if (!pluralId.isEmpty() || !context.isEmpty())
            return std::nullopt;
        return YamlFileRecord::Change{std::move(idPath), entry.translation->text(), false};
    };
    if (editedIds) {
        // Beyond the edited IDs the file holds what the project holds.
        const QList<ConceptNode*> concepts = conceptsBelow(node, *editedIds);
        QSet<const ConceptNode*> written;
        for (const TranslationFileEntry& entry : collectTranslationFileEntries(node, project, language, concepts)) {
            std::optional<YamlFileRecord::Change> change = changeOf(entry);
            if (!change)
                return false;
            written.insert(entry.conceptNode);
            changes.append(std::move(*change));
        }
        // An edited ID with no text to write leaves the file, as the
        // module's writer leaves it out.
        for (const ConceptNode* concept : std::as_const(concepts)) {
            if (!written.contains(concept))
                changes.append({conceptIdPath(concept), QString(), true});
        }
    } else {
        QList<YamlFileRecord::Change> wanted;
        QHash<QString, qsizetype> byId;
        for (const TranslationFileEntry& entry : collectTranslationFileEntries(node, project, language)) {
            std::optional<YamlFileRecord::Change> change = changeOf(entry);
            if (!change)
                return false;
            byId.insert(idKey(change->idPath), wanted.size());
            wanted.append(std::move(*change));
        }
        QSet<QString> held;
        for (const YamlFileRecord::Change& text : yaml.texts()) {
            const QString key = idKey(text.idPath);
            held.insert(key);
            const auto found = byId.constFind(key);
            if (found == byId.constEnd())
                changes.append({text.idPath, QString(), true});
            else if (wanted.at(*found).text != text.text)
                changes.append(wanted.at(*found));
        }
        for (const YamlFileRecord::Change& change : std::as_const(wanted)) {
            if (!held.contains(idKey(change.idPath)))
                changes.append(change);
        }
    }
    std::shared_ptr<YamlFileRecord> next = yaml.edited(changes);
    if (!next) {
        G_LOG_CAT(GLogLevels::Debug, "FileLoader::saveChangesAsRead")
            << "the changes of" << path << "need the whole file rewritten";
        return false;
    }
    auto written = std::make_shared<ScriptReadRecord>();
    written->encoding = project->encoding();
    if (next->text() != yaml.text()) {
        const QList<QStringView> pieces = next->piecesOver(yaml);
        if (!pieces.isEmpty()) {
            // Bytes of another encoding than the one written are no copy.
            written->joining = writeSpliced(path, yaml.text(),
                                            read->encoding == written->encoding ? read->bytes() : QByteArray(),
                                            pieces, written->encoding, read->traits);
        } else {
            writeTextFile(path, next->text(), project->encoding(), read->traits, nullptr, &written->readBytes);
            if (!written->readBytes.isNull())
                noteWrite(path, {QByteArrayView(written->readBytes)});
        }
    } else {
        written->readBytes = read->bytes();
        written->encoding = read->encoding;
    }
    written->traits = read->traits;
    written->yaml = std::move(next);
    m_recordPath = path;
    m_record = std::move(written);
    return true;
}

void FileLoader::rewriteAsRead(const ProjectPtr& project, const QString& language, FolderNode* node,
                               IErrorReporter* errorReporter, const IFileReadRecord& record)
{
    saveTranslationFile(project, language, node, errorReporter);
    // What the module wrote is read when the next save needs it.
    const auto* read = dynamic_cast<const ScriptReadRecord*>(&record);
    const QString path = project->translationFilePath(language, node);
    if (!read || !read->yaml || path.isEmpty() || !QFileInfo::exists(path))
        return;
    VerbaWarning decodingWarning(QString{});
    FileTraits traits;
    QByteArray bytes;
    const QString text = readTextFile(path, project->encoding(), &decodingWarning, &traits, &bytes);
    if (!decodingWarning.message().isEmpty())
        return;
    auto written = std::make_shared<ScriptReadRecord>();
    written->traits = traits;
    written->readBytes = bytes;
    written->encoding = project->encoding();
    written->yaml = std::make_shared<YamlFileRecord>(text, read->yaml->rails(), read->yaml->format());
    m_recordPath = path;
    m_record = std::move(written);
}

bool FileLoader::writeEditedEntries(const ProjectPtr& project, const QString& language, FolderNode* node,
                                    const IFileReadRecord& record, const QSet<const ConceptNode*>& editedIds)
{
    const auto* json = dynamic_cast<const JsonReadRecord*>(&record);
    if (!json || json->encoding != project->encoding() || editedIds.isEmpty())
        return false;
    const bool arb = m_framework.name() == QLatin1String("arb");
    QString format;
    if (!arb) {
        // The format the module's save would take (prepareExport).
        const auto* field =
            dynamic_cast<const PropertyEnum*>(project->configuration()->findProperty(QStringLiteral("format")));
        format = field ? field->value().key() : QString();
        if (format != QLatin1String("nested") && format != QLatin1String("flat") && format != QLatin1String("plain"))
            return false;
    }
    const QString path = project->translationFilePath(language, node);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    dropRecord();

    // Only the edited IDs are looked at, never the whole file's entries:
    // every other one is as the record has it.
    const QList<ConceptNode*> concepts = conceptsBelow(node, editedIds);
    if (concepts.size() != editedIds.size())
        return false;
    // A null text: the ID has no text of the language (an edit of the
    // source language marks every file), so the file must not hold it.
    QList<QStringList> ids;
    QStringList texts;
    ids.reserve(concepts.size());
    texts.reserve(concepts.size());
    for (ConceptNode* concept : std::as_const(concepts)) {
        const QList<Translation*> ofLanguage = concept->translations(language);
        // An emptied text is the whole save's to keep or leave out, and
        // these files hold no plural forms of their own.
        if (ofLanguage.size() > 1
            || (!ofLanguage.isEmpty() && (!ofLanguage.constFirst()->pluralForm().isEmpty()
                                          || ofLanguage.constFirst()->text().isEmpty())))
            return false;
        QString pluralId;
        QString context;
        ids << entryIdPath(TranslationFileEntry{concept, ofLanguage.value(0), 0}, pluralId, context);
        if (!pluralId.isEmpty() || !context.isEmpty())
            return false;
        texts << (ofLanguage.isEmpty() ? QString() : ofLanguage.constFirst()->text());
    }
    const std::shared_ptr<const JsonLayoutDocument> read = json->document();
    const JsonLayoutDocument& document = *read;
    const QList<int> values =
        arb ? document.arbMessagesOf(ids) : document.scalarsOf(ids, format, m_framework.delimiter());
    std::vector<JsonLayoutDocument::ScalarChange> changes;
    for (int i = 0; i < values.size(); ++i) {
        if (texts.at(i).isNull() && values.at(i) == -1)
            continue;
        if (texts.at(i).isNull() || values.at(i) < 0)
            return false;
        QString raw = document.savedScalar(values.at(i), texts.at(i));
        if (!raw.isNull())
            changes.push_back({values.at(i), std::move(raw)});
    }
    if (changes.empty()) {
        // The file holds every text as it is: its record still stands.
        keepRecord(path, read, json->traits, json->encoding, json->bytes());
        return true;
    }
    QFuture<QByteArray> bytes = writeSpliced(path, document.text(), json->bytes(),
                                             document.piecesWithScalars(changes), json->encoding, json->traits);
    // The next edit starts from the bytes written.
    m_recordPath = path;
    m_record = std::make_shared<JsonReadRecord>(
        QtConcurrent::run([read, changes = std::move(changes)]() -> std::shared_ptr<const JsonLayoutDocument> {
            return std::make_shared<const JsonLayoutDocument>(read->withScalars(changes));
        }),
        json->traits, json->encoding, std::move(bytes));
    return true;
}

bool FileLoader::saveEditedProperties(const ProjectPtr& project, const QString& language, FolderNode* node,
                                      const IFileReadRecord& record, const QSet<const ConceptNode*>& editedIds)
{
    m_recordPath.clear();
    m_record.reset();
    const auto* properties = dynamic_cast<const PropertiesFileRecord*>(&record);
    const QString path = project->translationFilePath(language, node);
    if (!properties || properties->encoding() != project->encoding() || path.isEmpty())
        return false;

    // Their order does not matter: each edits its own lines.
    const QList<ConceptNode*> concepts = conceptsBelow(node, editedIds);
    if (concepts.size() != editedIds.size())
        return false;

    QHash<const ConceptNode*, QString> texts;
    for (const TranslationFileEntry& entry : collectTranslationFileEntries(node, project, language, concepts)) {
        if (!entry.translation->pluralForm().isEmpty())
            return false;
        texts.insert(entry.conceptNode, entry.translation->text());
    }
    QList<PropertiesDocument::Edit> edits;
    for (const ConceptNode* concept : std::as_const(concepts)) {
        QString pluralId;
        QString context;
        const QStringList idPath = entryIdPath(concept, pluralId, context);
        // A name holding the delimiter joins to a key another ID may have.
        if (idPath.isEmpty() || !pluralId.isEmpty() || !context.isEmpty()
            || (idPath.size() > 1
                && std::any_of(idPath.cbegin(), idPath.cend(),
                               [](const QString& name) { return name.contains(QLatin1Char('.')); })))
            return false;
        const auto text = texts.constFind(concept);
        edits.append({idPath.join(QLatin1Char('.')),
                      text == texts.constEnd() ? std::nullopt : std::optional<QString>(*text)});
    }
    const PropertiesDocument& document = properties->document();
    std::optional<QList<PropertiesDocument::Replacement>> replacements =
        document.editedRanges(edits, propertiesEncoding(project->encoding()));
    if (!replacements)
        return false;
    replacements->removeIf([&document](const PropertiesDocument::Replacement& replacement) {
        return QStringView(document.text()).mid(replacement.from, replacement.to - replacement.from)
               == replacement.text;
    });
    if (replacements->isEmpty())
        return true;
    QFuture<QByteArray> bytes =
        writeSpliced(path, document.text(), properties->bytes(),
                     PropertiesDocument::piecesOf(document.text(), *replacements), project->encoding(),
                     properties->traits());
    // The next edit starts from the bytes written.
    m_recordPath = path;
    m_record = std::make_shared<PropertiesFileRecord>(document.text(), *replacements, properties->encoding(),
                                                      properties->traits(), std::move(bytes));
    return true;
}

void FileLoader::saveTranslationFile(const QSharedPointer<Project>& project, const QString& language,
                                     FolderNode* node, IErrorReporter* errorReporter)
{
    dropRecord();
    forgetWrite();
    const QString path = project->translationFilePath(language, node);
    if (path.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Empty path, won't save language %1, tree node %2")
                                    .arg(language, node->translationId(0));
        return;
    }

    const QString encoding = project->encoding();
    QString existing;
    VerbaWarning decodingWarning(QString{});
    FileTraits traits;
    QByteArray fileBytes;
    const bool exists = QFileInfo::exists(path);
    // Only a file that is not there yet reads as empty: any other failure
    // would make the module rebuild the file from nothing and drop its content.
    if (m_framework.modifiesExistingFiles() && exists)
        existing = readTextFile(path, encoding, &decodingWarning, &traits, &fileBytes);
    else if (exists)
        readTextFile(path, encoding, nullptr, &traits, &fileBytes);

    const QList<TranslationFileEntry> entries = collectTranslationFileEntries(node, project, language);
    // A namespace or language with no text gets no file: a stub would be a
    // file the project never read, and the runtime would find it empty.
    if (!exists && entries.isEmpty())
        return;
    // A module writes the code it is given where a new file declares its
    // language (ARB "@@locale", the Rails root key); existing files keep
    // their own, which the modules read back. Asked only for a file that is
    // written: it reads every other language's file.
    const QString declared = exists ? language : spellingOfNewFile(project, language, node);
    QString content = buildFileContent(project, path, existing, declared, entries);
    if (content.isNull())
        return;
    // A new file is laid out like its siblings, which the team's formatter
    // keeps in one style; the writer knows only its own.
    if (!exists && isJsonText(content)) {
        const QString own = indentUnit(content);
        const QString siblings = own.isEmpty() ? QString() : jsonIndentOfSiblings(project, language, node);
        if (!siblings.isEmpty() && siblings != own)
            content = reindented(content, own, siblings);
    }
    if (!decodingWarning.message().isEmpty() && errorReporter)
        errorReporter->reportWarning(decodingWarning);
    QByteArray writtenBytes;
    writeTextFile(path, content, encoding, traits, exists ? &fileBytes : nullptr, &writtenBytes);
    if (!writtenBytes.isNull())
        noteWrite(path, {QByteArrayView(writtenBytes)});
    // The next save of an edit writes over what this one wrote. A file of
    // nothing but white space stays new to the modules.
    if (m_readsJsonNatively && m_framework.modifiesExistingFiles() && !content.trimmed().isEmpty()) {
        auto written = std::make_shared<JsonLayoutDocument>();
        const bool arb = m_framework.name() == QLatin1String("arb");
        if (arb ? written->readArb(content) : written->read(content))
            keepRecord(path, std::move(written), exists ? traits : FileTraits(), encoding,
                       writtenBytes.isNull() ? fileBytes : writtenBytes);
    }
}

QString FileLoader::spellingOfNewFile(const ProjectPtr& project, const QString& language, FolderNode* node)
{
    const LanguageCatalog catalog(project);
    QStringList examples;
    for (const QString& other : project->languageCodes(1)) {
        const QString path = project->translationFilePath(other, node);
        if (other == language || path.isEmpty() || !QFileInfo::exists(path))
            continue;
        try {
            const QString written = m_script.inspectFile(path, readTextFile(path, project->encoding(), nullptr))
                                        .value(QStringLiteral("targetLanguage"))
                                        .toString();
            if (catalog.namesLanguage(written, other))
                examples << written;
        } catch (const Error&) {
            // A file that cannot be read or inspected shows no spelling.
        }
    }
    return catalog.spellingLike(language, examples);
}

QString FileLoader::jsonIndentOfSiblings(const ProjectPtr& project, const QString& language, FolderNode* node)
{
    for (const QString& other : project->languageCodes(1)) {
        const QString path = project->translationFilePath(other, node);
        if (other == language || path.isEmpty() || !QFileInfo::exists(path))
            continue;
        try {
            const QString text = readTextFile(path, project->encoding(), nullptr);
            const QString unit = isJsonText(text) ? indentUnit(text) : QString();
            if (!unit.isEmpty())
                return unit;
        } catch (const Error&) {
            // A file that cannot be read shows no layout.
        }
    }
    return QString();
}

QString FileLoader::buildFileContent(const ProjectPtr& project, const QString& path, const QString& existing,
                                     const QString& language, const QList<TranslationFileEntry>& entries)
{
    m_script.prepareExport(project->configuration(), path, language,
                           project->editorConfiguration()->saveEmptyTranslationsProperty()->value());
    const bool isPrimaryLanguage = project->isPrimaryLanguage(language);
    const bool isArb = m_framework.name() == QLatin1String("arb");
    const bool isGettext = m_framework.name() == QLatin1String("gettext");

    // The entries cross into the engine in one call: a call per entry costs
    // more than most modules spend on it. An ARB module that takes batches
    // finds the primary language's comments and parameters beside them.
    const bool arbMetadata = isArb && isPrimaryLanguage;
    if (!isGettext && (!arbMetadata || m_script.takesBatches())) {
        QList<QStringList> idPaths;
        QStringList texts;
        QStringList pluralIds;
        QStringList contexts;
        QStringList comments;
        QList<QList<ConceptParameter>> parameters;
        idPaths.reserve(entries.size());
        texts.reserve(entries.size());
        pluralIds.reserve(entries.size());
        contexts.reserve(entries.size());
        for (const TranslationFileEntry& entry : entries) {
            QString pluralId;
            QString context;
            idPaths << entryIdPath(entry.conceptNode, pluralId, context);
            texts << entry.translation->text();
            pluralIds << pluralId;
            contexts << context;
            if (arbMetadata) {
                comments << entry.conceptNode->comment();
                parameters << entry.conceptNode->parametersPropertyConst()->parameters();
            }
        }
        if (arbMetadata)
            m_script.setBatchMetadata(comments, parameters);
        m_script.saveTranslations(idPaths, texts, pluralIds, contexts);
        return m_script.getSaveFile(path, existing);
    }

    for (const TranslationFileEntry& entry : entries) {
        QString pluralId;
        QString context;
        const QStringList idPath = entryIdPath(entry.conceptNode, pluralId, context);
        m_script.saveTranslation(idPath, entry.translation->text(), pluralId, context);
        if (arbMetadata) {
            m_script.setMetadata(idPath, QStringLiteral("comment"), QJSValue(entry.conceptNode->comment()));
            m_script.setParametersMetadata(idPath, QStringLiteral("parameters"),
                                           entry.conceptNode->parametersPropertyConst());
        }
        if (isGettext && entry.translation->pluralForm().isEmpty()) {
            m_script.setMetadata(idPath, QStringLiteral("sourceChanged"),
                                 QJSValue(entry.translation->isSourceChanged()));
        }
    }
    return m_script.getSaveFile(path, existing);
}

QStringList FileLoader::conceptIdPath(const ConceptNode* concept) const
{
    QStringList idPath = concept->treePath();
    if (!idPath.isEmpty())
        idPath.removeFirst();
    if (m_framework.fileMode() == s_languageDirMode && !idPath.isEmpty())
        idPath.removeFirst();
    return idPath;
}

QStringList FileLoader::entryIdPath(const TranslationFileEntry& entry, QString& pluralId, QString& context) const
{
    return entryIdPath(entry.conceptNode, pluralId, context);
}

QStringList FileLoader::entryIdPath(const ConceptNode* concept, QString& pluralId, QString& context) const
{
    QStringList idPath = concept->treePath();
    if (!idPath.isEmpty())
        idPath.removeFirst();
    if (m_framework.fileMode() == s_languageDirMode && !idPath.isEmpty())
        idPath.removeFirst();
    pluralId.clear();
    context.clear();
    if (m_framework.idsCarryPluralAndContext() && !idPath.isEmpty()) {
        QString name;
        splitIdSegment(idPath.last(), name, pluralId, context);
        idPath.last() = name;
    }
    return idPath;
}
