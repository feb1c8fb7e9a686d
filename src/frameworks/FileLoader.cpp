#include "frameworks/FileLoader.h"

#include "core/Error.h"
#include "core/FileTools.h"
#include "core/GLogStream.h"
#include "frameworks/LoaderNativeFunctions.h"
#include "frameworks/PropertiesDocument.h"
#include "frameworks/TextEncodingChoice.h"
#include "frameworks/TranslationImporterObject.h"
#include "model/ConceptNode.h"
#include "model/ConceptParameters.h"
#include "model/EncoderError.h"
#include "model/FolderNode.h"
#include "model/IErrorReporter.h"
#include "model/LanguageCatalog.h"
#include "model/TreeNodeList.h"
#include "model/Translation.h"
#include "model/TranslationId.h"
#include "model/VerbaError.h"
#include "model/VerbaWarning.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <optional>

namespace {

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

// What a load of a .properties file keeps: the file as the native reader
// read it, in the encoding and with the traits that give its bytes back.
class PropertiesFileRecord : public IFileReadRecord
{
public:
    PropertiesFileRecord(std::shared_ptr<const PropertiesDocument> document, const QString& encoding,
                         const FileTraits& traits)
        : m_document(std::move(document))
        , m_encoding(encoding)
        , m_traits(traits)
    {
    }

    const PropertiesDocument& document() const { return *m_document; }
    const QString& encoding() const { return m_encoding; }
    const FileTraits& traits() const { return m_traits; }

private:
    std::shared_ptr<const PropertiesDocument> m_document;
    QString m_encoding;
    FileTraits m_traits;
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
                   const QByteArray* unchanged)
{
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
    m_recordPath.clear();
    m_record.reset();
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
    native->takeReadProperties();
    m_script.importData(path, text, formatName);

    // A record stands for the file's bytes: only where the text read writes
    // them back, nothing was replaced in decoding and the read found no error.
    std::shared_ptr<const PropertiesDocument> properties = native->takeReadProperties();
    if (!properties || !m_framework.modifiesExistingFiles() || !mismatch.isEmpty()
        || !decodingWarning.message().isEmpty() || !properties->errors().isEmpty() || properties->text() != text)
        return;
    QStringEncoder encoder(encodingName(encoding).constData());
    const QByteArray encoded = encoder(text);
    if (encoder.hasError() || traits.apply(encoded) != fileBytes)
        return;
    m_recordPath = path;
    m_record = std::make_shared<PropertiesFileRecord>(std::move(properties), encoding, traits);
}

std::shared_ptr<const IFileReadRecord> FileLoader::takeFileReadRecord(const QString& path)
{
    if (path != m_recordPath)
        return nullptr;
    m_recordPath.clear();
    return std::move(m_record);
}

void FileLoader::saveEditedIdsAsRead(const QSharedPointer<Project>& project, const QString& language,
                                     FolderNode* node, IErrorReporter* errorReporter, const IFileReadRecord& record,
                                     const QSet<const ConceptNode*>& editedIds)
{
    if (saveEditedProperties(project, language, node, record, editedIds))
        return;
    saveTranslationFileAsRead(project, language, node, errorReporter, record);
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

    // The edited IDs below node, found by address and never taken for nodes
    // before: their order does not matter, each edits its own lines.
    QList<ConceptNode*> concepts;
    QList<FolderNode*> pending{node};
    while (!pending.isEmpty() && concepts.size() < editedIds.size()) {
        const TreeNodeList* children = pending.takeLast()->children();
        for (int i = 0; i < children->count(); ++i) {
            TreeNode* child = children->at(i);
            if (child->isConcept()) {
                if (editedIds.contains(static_cast<ConceptNode*>(child)))
                    concepts << static_cast<ConceptNode*>(child);
            } else if (child->isFolder()) {
                pending << static_cast<FolderNode*>(child);
            }
        }
    }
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
    const std::optional<QString> saved =
        properties->document().saveEdited(edits, propertiesEncoding(project->encoding()));
    if (!saved)
        return false;
    if (*saved == properties->document().text())
        return true;
    writeTextFile(path, *saved, project->encoding(), properties->traits());
    // The next edit starts from the bytes written.
    auto document = std::make_shared<PropertiesDocument>();
    document->read(*saved);
    m_recordPath = path;
    m_record = std::make_shared<PropertiesFileRecord>(std::move(document), properties->encoding(), properties->traits());
    return true;
}

void FileLoader::saveTranslationFile(const QSharedPointer<Project>& project, const QString& language,
                                     FolderNode* node, IErrorReporter* errorReporter)
{
    m_recordPath.clear();
    m_record.reset();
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
    const QString content = buildFileContent(project, path, existing, declared, entries);
    if (content.isNull())
        return;
    if (!decodingWarning.message().isEmpty() && errorReporter)
        errorReporter->reportWarning(decodingWarning);
    writeTextFile(path, content, encoding, traits, exists ? &fileBytes : nullptr);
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

QString FileLoader::buildFileContent(const ProjectPtr& project, const QString& path, const QString& existing,
                                     const QString& language, const QList<TranslationFileEntry>& entries)
{
    m_script.prepareExport(project->configuration(), path, language);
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
