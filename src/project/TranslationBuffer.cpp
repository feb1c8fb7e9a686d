/*
 * Gathers the texts, notes and source texts that loaders deliver while translation files are read,
 * one record per URL path, and hands them on as entries, as sorted source texts and as a numbered
 * list of distinct ID paths. loadTranslationUrl makes a record current, and the callbacks that the
 * loaders drive write to that record until the load ends. With a file store attached, a URL whose
 * read can be reused is filled from packed bytes, and what the read did besides is replayed. A
 * record's entries are therefore live, packed or stowed, and code that walks them has to unpack
 * first or read the packed bytes. The path index in an entry counts only while
 * m_distinctPathsKnown is set, so whatever adds, removes or renames entries clears that flag.
 */
#include "project/TranslationBuffer.h"

#include "core/FileStat.h"
#include "core/GLogServer.h"
#include "core/GLogStream.h"
#include "core/Metrics.h"
#include "core/VersionNumber.h"
#include "core/WorkPulse.h"
#include "frameworks/TranslationImporterObject.h"
#include "model/FileFormat.h"
#include "model/IErrorReporter.h"
#include "model/IFileLoader.h"
#include "model/IFrameworkInfo.h"
#include "model/Project.h"
#include "model/StringOrders.h"
#include "model/TranslationPackage.h"
#include "model/VerbaError.h"
#include "model/VerbaWarning.h"
#include "project/TranslationFileStore.h"
#include "property/PropertyValues.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>
#include <QVariantHash>

#include <algorithm>
#include <memory>

namespace {

// Text editors and some exporters put these where a line break was meant;
// the tree stores plain line feeds so that the editor and the writers agree.
const QChar lineBreakLookalikes[] = {QChar(0x2028), QChar(0x2029), QChar(0xFDD0), QChar(0xFDD1)};

// Takes the text by value, so the caller's string stays as it is. Each lookalike becomes exactly
// one line feed: "A", U+2028, "B" remains three characters long, and positions in the text still
// fit.
QString withPlainLineFeeds(QString text)
{
    for (QChar c : lineBreakLookalikes)
        text.replace(c, QLatin1Char('\n'));
    return text;
}

// Orders by full path in natural order, then by plural form as plain text. Two paths of which
// neither is less count as equal, which is why both directions are tried before the plural form
// decides. An empty plural form sorts first, so a message stands before its own plural forms.
bool entryLessThan(const TranslationBuffer::Entry& a, const TranslationBuffer::Entry& b)
{
    const QStringList pathA = a.fullIdPath();
    const QStringList pathB = b.fullIdPath();
    if (stringListNaturalLessThan(pathA, pathB))
        return true;
    if (stringListNaturalLessThan(pathB, pathA))
        return false;
    return a.pluralForm < b.pluralForm;
}

} // namespace

// Package, then the file name where there is one, then the ID segments. Package "Main" with the ID
// a, b gives Main, a, b; with the file name "home" it gives Main, home, a, b. The two extra places
// reserved are for package and file name.
QStringList TranslationBuffer::Entry::fullIdPath() const
{
    QStringList path;
    path.reserve(idPath.size() + 2);
    path.append(package);
    if (!fileName.isEmpty())
        path.append(fileName);
    path.append(idPath);
    return path;
}

// Like fullIdPath, but with the ID joined into one last segment: package "Main" and ID a, b with
// the delimiter "." give Main, "a.b". An empty ID still adds a segment, an empty one, where
// fullIdPath would add nothing.
QStringList TranslationBuffer::Entry::flatIdPath(const QString& delimiter) const
{
    QStringList path;
    path.append(package);
    if (!fileName.isEmpty())
        path.append(fileName);
    path.append(idPath.join(delimiter));
    return path;
}

// A null project is tolerated here, yet the methods that load files use it without a check. File
// mode 1 is the one in which file names become part of the ID paths; it is read once, from the
// framework the project has now.
TranslationBuffer::TranslationBuffer(const ProjectPtr& project, IErrorReporter* errorReporter)
    : m_project(project)
    , m_errorReporter(errorReporter)
{
    const IFrameworkInfo* framework = m_project ? m_project->frameworkInfo() : nullptr;
    m_languageDirMode = framework && framework->fileMode() == 1;
}

// The records are held by plain pointers and belong to the buffer, so clear has to delete them.
TranslationBuffer::~TranslationBuffer()
{
    clear();
}

// Needs a current record; the callers check for one. The file name comes from m_currentFileName,
// which readFile sets for each file and which is empty outside language folders.
TranslationBuffer::Entry TranslationBuffer::newEntry(const QStringList& path, const QString& pluralForm,
                                                     const QString& text) const
{
    Entry entry;
    entry.package = m_current->package;
    entry.fileName = m_currentFileName;
    entry.idPath = path;
    entry.pluralForm = pluralForm;
    entry.text = text;
    return entry;
}

// Collects a source text for collectSourceTexts, if the project embeds them. The first language
// delivered becomes the source language and stays so for the URLs that follow; texts of another
// language are skipped with a warning. Because an earlier URL can thus decide what a later one
// yields, readInputs includes the language.
void TranslationBuffer::setSourceText(const QStringList& path, const QString& language, const QString& pluralForm,
                                      const QString& text)
{
    if (!m_current || !m_project->embeddedSourceTexts())
        return;
    if (m_sourceLanguage.isEmpty())
        m_sourceLanguage = language;
    if (language != m_sourceLanguage) {
        G_LOG_CAT(GLogServer::Warning, "TranslationBuffer::setSourceText")
            << QStringLiteral("source texts for different languages provided, skipping \"%1\"").arg(language);
        return;
    }
    m_current->sourceEntries.append(newEntry(path, pluralForm, text));
}

// Only a hint: a count of zero or less, or a call outside a load, is ignored. The count is added
// to what is there, as one URL may have several files: 200 entries held and 300 expected make room
// for 500.
void TranslationBuffer::expectTranslations(qsizetype count)
{
    // A large file's entries grow the list by copying it again and again,
    // and leave up to half of it unused.
    if (m_current && count > 0)
        m_current->entries.reserve(m_current->entries.size() + count);
}

// The language is not looked at, since the current record was opened for one language already.
// Repeated paths are all kept in the order read.
void TranslationBuffer::addTranslation(const QStringList& path, const QString& /*language*/,
                                       const QString& pluralForm, const QString& text)
{
    if (!m_current)
        return;
    // The new entry has no place in the distinct paths yet, so the next distinctIdPaths must
    // number everything again.
    m_distinctPathsKnown = false;
    m_current->entries.append(newEntry(path, pluralForm, withPlainLineFeeds(text)));
}

// Has to be called right after addTranslation for the same entry, as it looks at the last entry
// alone. Each file keeps its smallest line: 40, then 12, then 30 leaves 12.
void TranslationBuffer::setEntryLine(int line)
{
    // Only a note about an entry set aside names a line: kept beside the
    // entries, which a file store packs without it.
    if (!m_current || m_current->entries.isEmpty() || line <= 0 || !isBlankId(m_current->entries.last().idPath))
        return;
    // Keyed by file name, so that in language folders each file of the record has a line of its
    // own. Elsewhere the name is empty and the record has one line in all.
    auto found = m_current->blankIdLines.find(m_currentFileName);
    if (found == m_current->blankIdLines.end())
        m_current->blankIdLines.insert(m_currentFileName, line);
    else if (line < found.value())
        found.value() = line;
}

void TranslationBuffer::setDescription(const QStringList& /*path*/, const QString& description)
{
    // Loaders deliver the notes right after the text of the same ID, and some
    // give the note a differently shaped path (without plural or context
    // parts), so the path is not compared.
    if (!m_current || m_current->entries.isEmpty())
        return;
    // The flag is kept apart from the text, so an empty description that was delivered differs
    // from none at all.
    Entry& entry = m_current->entries.last();
    entry.hasDescription = true;
    entry.description = description;
}

// Goes to the entry added last, as with setDescription, whatever path is given: a loader must
// deliver it before it adds the next translation.
void TranslationBuffer::setComment(const QStringList& /*path*/, const QString& comment)
{
    if (!m_current || m_current->entries.isEmpty())
        return;
    Entry& entry = m_current->entries.last();
    entry.hasComment = true;
    entry.comment = comment;
}

// Also meant for the entry added last. An empty list still sets the flag, which tells "no
// parameters" from "nothing said about parameters".
void TranslationBuffer::setParameters(const QStringList& /*path*/, const QList<ConceptParameter>& parameters)
{
    if (!m_current || m_current->entries.isEmpty())
        return;
    Entry& entry = m_current->entries.last();
    entry.hasParameters = true;
    entry.parameters = parameters;
}

// Marks the latest message, stepping back over its plural forms. After the entries a, a (one), a
// (other), a call for a passes both forms and marks the first entry. The search ends at the first
// entry without a plural form even when its path differs, so a call for b changes nothing here.
void TranslationBuffer::setSourceChanged(const QStringList& path)
{
    if (!m_current)
        return;
    QList<Entry>& entries = m_current->entries;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (!it->pluralForm.isEmpty())
            continue;
        if (it->idPath == path)
            it->sourceChanged = true;
        return;
    }
}

// While a read is being captured the format is noted as well, so that loadTranslationUrl can store
// it and replay it when the read is reused.
void TranslationBuffer::setFileFormat(const QString& format)
{
    m_fileFormat = format;
    if (m_capturing)
        m_capturedFormat = format;
}

// The proposal is captured before the check below, so the stored read holds what the file
// proposed, not whether this project took it up. A primary language that is already set is left
// alone.
void TranslationBuffer::proposeAsSourceLanguage(const QString& language)
{
    if (m_capturing)
        m_capturedProposal = language;
    if (m_project->hasPrimaryLanguage())
        return;
    m_project->primaryLanguageProperty()->setValue(language, QStringLiteral("set source language"));
}

// Finds the record of a URL path or makes an empty one. One path can serve only one package and
// language: asked for another pair it reports an error and returns null, and the existing record
// stays untouched. A new record belongs to m_records.
TranslationBuffer::UrlRecord* TranslationBuffer::recordFor(const QString& package, const QString& language,
                                                           const QString& urlPath)
{
    const auto it = m_records.constFind(urlPath);
    if (it != m_records.constEnd()) {
        UrlRecord* record = it.value();
        if (record->package == package && record->language == language)
            return record;
        if (m_errorReporter)
            m_errorReporter->reportError(
                VerbaError(15, tr("Path '%1' already used for other package / language"), {urlPath}));
        return nullptr;
    }
    // The braces fill the fields of UrlRecord by position, so a field inserted in its middle
    // shifts every value after it.
    auto* record =
        new UrlRecord{package, language, urlPath, {}, {}, false, {}, false, {}, false, {}, false, {}, {}, false};
    m_records.insert(urlPath, record);
    return record;
}

// Builds one string from the settings, besides the files themselves, that a read depends on; the
// store gets it to decide whether an earlier read still fits. A new setting that changes what
// loaders deliver has to be added here, or old reads would be reused under it.
QString TranslationBuffer::readInputs(const QString& package, const QString& language) const
{
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    QString formatName;
    if (!m_project->isFileFormatUndecided()) {
        if (const FileFormat* format = m_project->fileFormat())
            formatName = format->name();
    }
    const QStringList inputs{framework ? framework->name() : QString(),
                             QString::number(int(m_languageDirMode)),
                             package,
                             language,
                             QString::number(int(m_project->isPrimaryLanguage(language))),
                             QString::number(int(m_project->embeddedSourceTexts())),
                             m_project->pendingUpgrade(),
                             m_project->encoding(),
                             formatName,
                             m_sourceLanguage};
    // Joined by a null character, so that neighbouring values cannot run together: "a", "bc" and
    // "ab", "c" would otherwise make the same string.
    return inputs.join(QChar(0));
}

bool TranslationBuffer::loadTranslationUrl(const QString& package, const QString& language, const QString& urlPath,
                                           const QStringList& standInFiles)
{
    m_distinctPathsKnown = false;
    m_lastReadError.clear();
    m_current = recordFor(package, language, urlPath);
    if (!m_current)
        return false;
    // A URL listed twice in one step adds to its record; only a fresh record
    // is what one read gives.
    if (m_current->packed || m_current->stowed)
        unpackEntries(urlPath);
    // Tested after the unpacking above: a packed or stowed record has no live entries and would
    // pass for a fresh one.
    const bool fresh = m_current->entries.isEmpty() && m_current->sourceEntries.isEmpty();
    m_current->reused = false;
    m_current->packedEntries = QByteArray();
    m_current->packedExactly = false;
    TranslationFileStore* const store = fresh ? m_store : nullptr;
    // Taken before the read, which may itself settle the source language; the stored string must
    // describe the state the read began in.
    const QString inputs = store ? readInputs(package, language) : QString();

    bool ok = true;
    QStringList files;
    QList<TranslationFileStore::FileStamp> stamps;
    try {
        files = standInFiles.isEmpty() ? findTranslationFiles(m_project->frameworkInfo(), urlPath) : standInFiles;
        if (store) {
            if (const TranslationFileStore::UrlRead* read = store->reusableRead(urlPath, inputs, files)) {
                // A URL noted in m_leftPacked keeps its entries as packed bytes, provided the note
                // matches the bytes the store holds now. Otherwise they are unpacked at once. The
                // source entries are unpacked in both cases, since collectSourceTexts walks them
                // directly.
                const auto packed = m_leftPacked.constFind(urlPath);
                m_current->packed = packed != m_leftPacked.constEnd() && packed.value() == read->entries.constData();
                if (m_current->packed)
                    m_current->packedParameters = read->parameters;
                else
                    m_current->entries = TranslationFileStore::unpack(read->entries, read->parameters, package);
                m_current->sourceEntries =
                    TranslationFileStore::unpack(read->sourceEntries, read->sourceParameters, package);
                // Together with packedEntries this lets idsChecked trust a check made on the same
                // bytes earlier.
                m_current->reused = true;
                m_current->packedEntries = read->entries;
                m_current->blankIdLines = read->blankIdLines;
                m_current = nullptr;
                if (m_errorReporter) {
                    for (const VerbaWarning& warning : read->warnings)
                        m_errorReporter->reportWarning(warning);
                }
                // The replay leaves the buffer and the project as a real read would: warnings,
                // format, proposal and source language. Capturing has not begun at this point, so
                // these calls note nothing for the store.
                if (!read->fileFormat.isEmpty())
                    setFileFormat(read->fileFormat);
                if (!read->proposedSourceLanguage.isEmpty())
                    proposeAsSourceLanguage(read->proposedSourceLanguage);
                m_sourceLanguage = read->sourceLanguageAfter;
                m_loadedUrlPaths.append(urlPath);
                ++m_reusedUrls;
                return true;
            }
            // One stamp for each file, at the same index as in files; readAsStamped and the
            // storing below rely on that pairing.
            for (const QString& file : std::as_const(files))
                stamps.append(TranslationFileStore::stampFile(file));
            // Capturing runs only for a read that will be stored. The notes of the read before are
            // dropped, so that they cannot end up under this URL.
            m_capturing = true;
            m_capturedWarnings.clear();
            m_capturedRecords.clear();
            m_capturedFormat.clear();
            m_capturedProposal.clear();
        }

        const auto importer = std::make_unique<TranslationImporterObject>(this);
        importer->setLanguage(language, m_project->isPrimaryLanguage(language));
        importer->setReadsLanguageFilesForSource(!standInFiles.isEmpty());
        importer->setPendingUpgrade(m_project->pendingUpgrade());
        // A loader may have parsed a file ahead, before it was stamped: when
        // the file changed in between, the project would hold the old texts
        // while the file reads as unchanged, and a save would write them over
        // the new ones. Such a file is read again after a new stamp; that
        // read follows its stamp, so a file that keeps changing shows as
        // changed next time.
        const auto readAsStamped = [this](const QString& filePath, TranslationImporterObject* importer,
                                          TranslationFileStore::FileStamp& stamp) {
            // With a stamp S1 and a parse that saw S2, the entries are dropped, the file is
            // stamped again as S2 and read once more; the second parse now agrees and the loop
            // ends.
            IFileLoader* const loader = m_project->fileLoader().data();
            QList<VerbaError> errors;
            QList<VerbaWarning> warnings;
            constexpr int maxReads = 3;
            for (int read = 1;; ++read) {
                const qsizetype entriesBefore = m_current->entries.size();
                const qsizetype sourceEntriesBefore = m_current->sourceEntries.size();
                readFile(filePath, importer, errors, warnings);
                FileStat stat;
                QByteArray digest;
                // Without a stat from the loader there is nothing to compare, so the first read
                // stands with the stamp taken before it.
                if (!loader->takeReadStat(filePath, stat, digest))
                    break;
                const TranslationFileStore::FileStamp parsed = TranslationFileStore::stampOfRead(stat, digest);
                // A negative size never counts as a match, not even against an equal one. Size,
                // both times and the hash must all agree.
                if (parsed.size >= 0 && parsed.size == stamp.size && parsed.modifiedMs == stamp.modifiedMs
                    && parsed.changedMs == stamp.changedMs && parsed.hash == stamp.hash)
                    break;
                // After the third read the entries are kept and the stamp follows them, so that
                // the store describes the bytes that were really parsed.
                if (read == maxReads) {
                    stamp = parsed;
                    break;
                }
                // Takes back only what this file added. With 120 entries before it and 50 from it,
                // the list returns to 120, and the files read earlier for the URL keep theirs.
                m_current->entries.resize(entriesBefore);
                m_current->sourceEntries.resize(sourceEntriesBefore);
                stamp = TranslationFileStore::stampFile(filePath);
            }
            // readFile assigns both lists anew each time, so only the last read's errors and
            // warnings are reported, once.
            return reportRead(filePath, errors, warnings);
        };
        // Ends at the first file with errors; the record is dropped then, so reading the rest
        // would gain nothing. stamps has elements only when there is a store, and is touched only
        // then.
        for (qsizetype i = 0; i < files.size(); ++i) {
            const bool read = store ? readAsStamped(files.at(i), importer.get(), stamps[i])
                                    : loadFile(files.at(i), importer.get());
            if (!read) {
                ok = false;
                break;
            }
        }
        if (ok && !standInFiles.isEmpty()) {
            // Later entries win in the merge; here the first file's does.
            QSet<QPair<QStringList, QString>> delivered;
            m_current->entries.removeIf([&delivered](const Entry& entry) {
                const QPair<QStringList, QString> key(entry.idPath, entry.pluralForm);
                if (delivered.contains(key))
                    return true;
                delivered.insert(key);
                return false;
            });
        }
        if (store && ok) {
            TranslationFileStore::UrlRead read;
            read.inputs = inputs;
            read.files = files;
            // Packed after the repeats were removed, so that the stored bytes match the record.
            // Whether packing kept everything goes to packedExactly, without which stowEntries
            // will not drop the live entries.
            read.entries = TranslationFileStore::pack(m_current->entries, read.parameters, &m_current->packedExactly);
            read.sourceEntries = TranslationFileStore::pack(m_current->sourceEntries, read.sourceParameters);
            read.warnings = m_capturedWarnings;
            read.blankIdLines = m_current->blankIdLines;
            read.fileFormat = m_capturedFormat;
            read.proposedSourceLanguage = m_capturedProposal;
            read.sourceLanguageAfter = m_sourceLanguage;
            // Copied before the read is moved into the store. The byte array is implicitly shared,
            // so both sides point to the same buffer, and stowEntries and idsChecked compare that
            // address to tell whether the store still holds this very read.
            m_current->packedEntries = read.entries;
            // Files for which no read record was captured get an empty one.
            for (int i = 0; i < files.size() && i < stamps.size(); ++i)
                stamps[i].readRecord = m_capturedRecords.value(files.at(i));
            m_capturedRecords.clear();
            store->store(urlPath, std::move(read), stamps);
        }
    } catch (...) {
        // Foreign exceptions pass on, but the half-filled record must not
        // survive them and no record may stay current.
        m_capturing = false;
        m_capturedRecords.clear();
        if (store)
            store->forget(urlPath);
        m_current = nullptr;
        delete m_records.take(urlPath);
        throw;
    }

    // Every way out of a load ends the capture and leaves no current record, so a callback that
    // comes late finds nothing to write to.
    m_capturing = false;
    m_capturedRecords.clear();
    m_current = nullptr;
    m_currentFileName.clear();
    if (ok) {
        // A URL loaded twice stands here twice. collectSourceTexts copes with that, as it skips a
        // repeated text that is equal.
        m_loadedUrlPaths.append(urlPath);
        return true;
    }
    // A failed read is always read again.
    if (store)
        store->forget(urlPath);
    delete m_records.take(urlPath);
    return false;
}

// The plain way to read a file, without stamps, for a load that nothing is stored of.
bool TranslationBuffer::loadFile(const QString& filePath, TranslationImporterObject* importer)
{
    QList<VerbaError> errors;
    QList<VerbaWarning> warnings;
    readFile(filePath, importer, errors, warnings);
    return reportRead(filePath, errors, warnings);
}

// Reads one file into the current record and returns its errors and warnings through the last two
// parameters, reporting none itself, so that readAsStamped can throw a read away in silence. An
// Error becomes the single error returned; any other exception passes on to loadTranslationUrl,
// which removes the record.
void TranslationBuffer::readFile(const QString& filePath, TranslationImporterObject* importer,
                                 QList<VerbaError>& errors, QList<VerbaWarning>& warnings)
{
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    // Must be set before the loader runs, because newEntry puts the name in each entry it makes.
    m_currentFileName =
        m_languageDirMode ? fileNameWithoutExtension(framework->fileExtensions(), filePath) : QString();

    importer->setFilePath(filePath);
    // Remembered so that setAsideBlankIds can name the real file rather than the URL.
    if (m_languageDirMode && m_current)
        m_current->filePaths.insert(m_currentFileName, filePath);

    QString formatName;
    if (!m_project->isFileFormatUndecided()) {
        if (const FileFormat* format = m_project->fileFormat())
            formatName = format->name();
    }

    // One importer serves all files of a URL and its errors pile up. With 2 before this file and 3
    // after it, mid(2) leaves the one that is this file's.
    const qsizetype errorsBefore = importer->errors().size();
    try {
        m_project->fileLoader()->loadTranslationFile(filePath, formatName, importer, m_project->encoding());
        errors = importer->errors().mid(errorsBefore);
    } catch (const Error& error) {
        errors = {VerbaError(error)};
    }
    // Undecodable bytes and the like: shown, but the file still counts as read.
    warnings = importer->takeWarnings();
}

// Passes on what one file gave and returns whether it read without errors; warnings alone do not
// fail it. During a capture the warnings are also kept for the store, to be shown again when the
// read is reused.
bool TranslationBuffer::reportRead(const QString& filePath, const QList<VerbaError>& errors,
                                   const QList<VerbaWarning>& warnings)
{
    if (m_capturing) {
        m_capturedWarnings.append(warnings);
        // Only a file that read without errors may stand for its bytes later.
        if (errors.isEmpty()) {
            if (std::shared_ptr<const IFileReadRecord> record = m_project->fileLoader()->takeFileReadRecord(filePath))
                m_capturedRecords.insert(filePath, std::move(record));
        }
    }
    if (m_errorReporter) {
        for (const VerbaWarning& warning : warnings)
            m_errorReporter->reportWarning(warning);
    }

    // Keeps only the first error of the load, shaped by what is known of its place: "de.json:12:
    // message", without a line "de.json: message", and without a file name the message alone.
    if (!errors.isEmpty() && m_lastReadError.isEmpty()) {
        const VerbaError& first = errors.first();
        const QString name = QFileInfo(first.fileName()).fileName();
        if (name.isEmpty())
            m_lastReadError = first.formattedMessage();
        else if (first.line() > 0)
            m_lastReadError = QStringLiteral("%1:%2: %3").arg(name, QString::number(first.line()), first.formattedMessage());
        else
            m_lastReadError = QStringLiteral("%1: %2").arg(name, first.formattedMessage());
    }
    for (const VerbaError& error : std::as_const(errors))
        reportError(error);
    return errors.isEmpty();
}

// Deletes the records, so pointers got from urlRecord are void afterwards. The source texts
// collected, the source language and the file format are not reset here.
void TranslationBuffer::clear()
{
    m_current = nullptr;
    m_distinctPaths = QList<QStringList>();
    m_distinctPathsKnown = false;
    qDeleteAll(m_records);
    m_records.clear();
    m_loadedUrlPaths.clear();
    m_leftPacked.clear();
    m_reusedUrls = 0;
}

// Counts only records left packed by a reused load; stowed ones do not count, as they come back
// through unstowEntries.
bool TranslationBuffer::hasPackedRecords() const
{
    for (const UrlRecord* record : m_records) {
        if (record->packed)
            return true;
    }
    return false;
}

// Makes the entries of one URL live again, whether packed or stowed; an empty path means every
// record. A path without a record is ignored.
void TranslationBuffer::unpackEntries(const QString& urlPath)
{
    if (!urlPath.isEmpty()) {
        if (UrlRecord* record = m_records.value(urlPath, nullptr))
            unpackRecord(record);
        return;
    }
    for (UrlRecord* record : std::as_const(m_records))
        unpackRecord(record);
}

// Leaves stowed records as they are, so their memory stays free.
void TranslationBuffer::unpackReusedEntries()
{
    for (UrlRecord* record : std::as_const(m_records)) {
        if (record->packed)
            unpackRecord(record);
    }
}

// Turns packed bytes back into live entries; a record that is already live is left alone. The two
// states differ in what follows: entries of a packed record were never numbered, so the distinct
// paths must be made anew, while stowed ones return to the numbers they had.
void TranslationBuffer::unpackRecord(UrlRecord* record)
{
    if (!record->packed && !record->stowed)
        return;
    record->entries = TranslationFileStore::unpack(record->packedEntries, record->packedParameters, record->package);
    record->packedParameters.clear();
    if (record->stowed) {
        // The same entries as before: the distinct paths stay as they are.
        if (record->stowedPathIndexes.size() == record->entries.size()) {
            for (qsizetype i = 0; i < record->entries.size(); ++i)
                record->entries[i].pathIndex = record->stowedPathIndexes.at(i);
        }
        record->stowed = false;
        record->stowedPathIndexes = QList<int>();
    } else {
        record->packed = false;
        m_distinctPathsKnown = false;
    }
}

// Frees the live entries of a record whose packed bytes can bring them back, and keeps their path
// indexes. It does nothing when one of its conditions fails, so a caller cannot count on the
// record being stowed afterwards.
void TranslationBuffer::stowEntries(const QString& urlPath)
{
    UrlRecord* record = m_records.value(urlPath, nullptr);
    // In language folders the file names join the paths (see
    // distinctIdPaths), which the packed form is not walked for.
    if (!record || record->packed || record->stowed || !record->packedExactly || record->packedEntries.isNull()
        || m_languageDirMode || !m_store)
        return;
    // The parameters are taken from the store's read and fit only the bytes they were packed with.
    // The addresses are compared, so a newer read of the same URL is not mixed with this record's
    // bytes.
    const TranslationFileStore::UrlRead* read = m_store->storedRead(urlPath);
    if (!read || read->entries.constData() != record->packedEntries.constData())
        return;
    record->stowedPathIndexes.clear();
    // Indexes that no longer hold are not kept; the list stays empty then, and distinctIdPaths
    // fills it from the packed bytes.
    if (m_distinctPathsKnown) {
        record->stowedPathIndexes.reserve(record->entries.size());
        for (const Entry& entry : std::as_const(record->entries))
            record->stowedPathIndexes.append(entry.pathIndex);
    }
    record->packedParameters = read->parameters;
    // Assigning a new list gives the memory back, which clear() would keep for reuse.
    record->entries = QList<Entry>();
    record->stowed = true;
}

// Run before entries are changed or removed in place, since a walk over a stowed record would find
// none. Packed records are not touched.
void TranslationBuffer::unstowEntries()
{
    for (UrlRecord* record : std::as_const(m_records)) {
        if (record->stowed)
            unpackRecord(record);
    }
}

// The pointer belongs to the buffer and lasts until clear or a failed load of the same URL. Null
// for an unknown path. An empty entry list need not mean an empty file: the record may be packed
// or stowed.
const TranslationBuffer::UrlRecord* TranslationBuffer::urlRecord(const QString& urlPath) const
{
    return m_records.value(urlPath, nullptr);
}

// Drops the translations of a URL once they are used up; its source entries stay for
// collectSourceTexts. Up to 1000 entries are freed on the spot, more on a pool thread. A stowed
// record loses its indexes too, so that a later unpacking does not bring the entries back.
void TranslationBuffer::releaseEntries(const QString& urlPath)
{
    if (UrlRecord* record = m_records.value(urlPath, nullptr)) {
        // Freeing a large file's entries holds up the merge of the next one;
        // the texts they share with the tree are counted atomically.
        if (record->entries.size() > 1000)
            QThreadPool::globalInstance()->start(
                [freed = std::move(record->entries)]() mutable { freed = QList<Entry>(); });
        record->entries = QList<Entry>();
        if (record->stowed) {
            record->stowed = false;
            record->stowedPathIndexes = QList<int>();
            record->packedParameters.clear();
        }
        m_distinctPathsKnown = false;
    }
}

// Merges the source texts of all loaded URLs into m_sourceTexts. The files of several languages
// may repeat a text: "Save" for the same ID and plural form in two of them is kept once, while
// "Save" in one and "Store" in the other throws. After a throw the list is neither complete nor
// sorted.
void TranslationBuffer::collectSourceTexts()
{
    if (!m_project->embeddedSourceTexts())
        return;

    m_sourceTexts.clear();
    QHash<QPair<QStringList, QString>, QString> textByKey;
    for (const QString& urlPath : std::as_const(m_loadedUrlPaths)) {
        const UrlRecord* record = m_records.value(urlPath, nullptr);
        // A URL can be listed without a record: it loaded once, then a second load of it failed
        // and removed the record.
        if (!record)
            continue;
        for (const Entry& entry : record->sourceEntries) {
            const QStringList path = entry.fullIdPath();
            const QPair<QStringList, QString> key(path, entry.pluralForm);
            const auto it = textByKey.constFind(key);
            if (it != textByKey.constEnd()) {
                if (it.value() == entry.text)
                    continue;
                throw VerbaError(3, tr("ID %1 already exists with different source text"),
                                 {QStringLiteral("%1 (%2)").arg(path.join(QLatin1Char('.')), entry.pluralForm)});
            }
            textByKey.insert(key, entry.text);
            m_sourceTexts.append(entry);
        }
    }
    std::stable_sort(m_sourceTexts.begin(), m_sourceTexts.end(), entryLessThan);
}

// The full path of each entry, repeats included, with the URLs in sorted order so that the result
// does not depend on the container's. A stowed record is read from its bytes without being
// unpacked; a packed one adds nothing, so callers that need it unpack first.
QList<QStringList> TranslationBuffer::allIdPaths() const
{
    QStringList urlPaths = m_records.keys();
    std::sort(urlPaths.begin(), urlPaths.end());
    QList<QStringList> paths;
    for (const QString& urlPath : std::as_const(urlPaths)) {
        const UrlRecord* record = m_records.value(urlPath);
        if (record->stowed) {
            // Stowed only outside language folders: no file names.
            const QList<QStringList> idPaths = TranslationFileStore::unpackIdPaths(record->packedEntries);
            for (const QStringList& idPath : idPaths) {
                WorkPulse::beat();
                paths.append(QStringList{record->package} + idPath);
            }
            continue;
        }
        for (const Entry& entry : record->entries) {
            WorkPulse::beat();
            paths.append(entry.fullIdPath());
        }
    }
    return paths;
}

// Numbers each distinct path when it is first seen and writes that number into the entries, or
// into stowedPathIndexes. If the first record holds a, b and the second a, c, the list is a, b, c
// and the indexes are 0, 1 and 0, 2. Packed records add nothing. The result is kept until the
// entries change, and the reference returned is to that kept list.
const QList<QStringList>& TranslationBuffer::distinctIdPaths()
{
    if (m_distinctPathsKnown)
        return m_distinctPaths;
    QStringList urlPaths = m_records.keys();
    std::sort(urlPaths.begin(), urlPaths.end());
    m_distinctPaths.clear();
    // Repeats are found by package, file name and ID segments, which share
    // their strings with the entries, so only a path seen first is built.
    // Outside language folders those three make the path; inside, an empty
    // file name could make two of them one path, and the last step joins
    // them.
    // The files of the languages mostly list the IDs in one order, so the
    // entry at the same place of the record before usually names the path.
    QHash<QString, QHash<QStringList, int>> seenByPlace;
    // How far on a stowed record looks for the entry of the record before.
    constexpr qsizetype placesAhead = 8;
    // A stowed record's paths are compared in their packed bytes, and only
    // a path that is new to the record before is read; no file names there
    // (see stowEntries).
    std::vector<QByteArrayView> previousStowed;
    std::vector<QByteArrayView> currentStowed;
    // After the first record exactly one of previousPaths and previous is set: the former when the
    // record before was stowed, the latter when its entries were live.
    const std::vector<QByteArrayView>* previousPaths = nullptr;
    const QList<Entry>* previous = nullptr;
    const QList<int>* previousIndexes = nullptr;
    QString previousPackage;
    for (const QString& urlPath : std::as_const(urlPaths)) {
        UrlRecord* const record = m_records.value(urlPath);
        if (record->stowed) {
            currentStowed = TranslationFileStore::idPathBytes(record->packedEntries);
            QList<int>& indexes = record->stowedPathIndexes;
            indexes.resize(qsizetype(currentStowed.size()));
            // The same key as a live entry with an empty file name gets below, so stowed and live
            // records share one lookup and one ID cannot get two numbers.
            QHash<QStringList, int>* const seen = &seenByPlace[record->package + QChar(0)];
            if (seen->isEmpty())
                seen->reserve(qsizetype(currentStowed.size()));
            // The packed bytes hold the ID without its package, so equal bytes mean the same path
            // only within one package.
            const bool samePackage = previousPaths && previousPackage == record->package;
            qsizetype cursor = 0;
            for (size_t i = 0; i < currentStowed.size(); ++i) {
                WorkPulse::beat();
                const QByteArrayView bytes = currentStowed[i];
                // A plural form follows its message with the same bytes.
                if (i > 0 && currentStowed[i - 1].data() == bytes.data()) {
                    indexes[qsizetype(i)] = indexes[qsizetype(i - 1)];
                    continue;
                }
                if (samePackage && i < previousPaths->size() && (*previousPaths)[i] == bytes) {
                    indexes[qsizetype(i)] = previousIndexes->at(qsizetype(i));
                    continue;
                }
                // After a record that was read again, the same ID stands
                // where the cursor is, or a few places on where the file
                // lost or gained an ID or gives it another count of plural
                // forms; compared in the bytes, without a list of its own.
                if (previous) {
                    int index = -1;
                    // With the cursor at 10 the places 10 to 17 are tried, and a match at 12 moves
                    // it to 13; a miss leaves it where it was. Plural forms in the live list use
                    // up places as well: after a match on a, its forms "one" and "other" are
                    // stepped over before b is found at the third place.
                    const qsizetype last = std::min(previous->size(), cursor + placesAhead);
                    for (qsizetype k = cursor; k < last && index < 0; ++k) {
                        const Entry& before = previous->at(k);
                        if (before.fileName.isEmpty() && before.package == record->package
                            && TranslationFileStore::idPathIs(bytes, before.idPath)) {
                            index = before.pathIndex;
                            cursor = k + 1;
                        }
                    }
                    if (index >= 0) {
                        indexes[qsizetype(i)] = index;
                        continue;
                    }
                }
                // Only here is a path built from the bytes, once the cheaper comparisons have
                // failed. The lookup then decides whether it is new.
                const QStringList idPath = TranslationFileStore::idPathOf(bytes);
                const auto found = seen->constFind(idPath);
                if (found != seen->constEnd()) {
                    indexes[qsizetype(i)] = found.value();
                    continue;
                }
                indexes[qsizetype(i)] = int(m_distinctPaths.size());
                seen->insert(idPath, indexes[qsizetype(i)]);
                m_distinctPaths.append(QStringList{record->package} + idPath);
            }
            // The views point into bytes the record goes on holding, so swapping the vectors is
            // enough. previousPaths thus names previousStowed each time, and the other vector is
            // free for the next stowed record.
            previousStowed.swap(currentStowed);
            previousPaths = &previousStowed;
            previousIndexes = &indexes;
            previousPackage = record->package;
            previous = nullptr;
            continue;
        }
        QString place;
        QHash<QStringList, int>* seen = nullptr;
        QList<Entry>& entries = record->entries;
        m_distinctPaths.reserve(m_distinctPaths.size() + entries.size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            WorkPulse::beat();
            Entry& entry = entries[i];
            // A shortcut that spares hashing the path. A miss falls through to the lookup, so
            // files that list their IDs in different orders still get the right numbers, only more
            // slowly.
            if (previous && i < previous->size()) {
                const Entry& before = previous->at(i);
                if (before.idPath == entry.idPath && before.fileName == entry.fileName
                    && before.package == entry.package) {
                    entry.pathIndex = before.pathIndex;
                    continue;
                }
            } else if (previousPaths && size_t(i) < previousPaths->size() && entry.fileName.isEmpty()
                       && entry.package == previousPackage
                       && TranslationFileStore::idPathIs((*previousPaths)[size_t(i)], entry.idPath)) {
                entry.pathIndex = previousIndexes->at(i);
                continue;
            }
            if (!seen || entry.fileName != place) {
                place = entry.fileName;
                // Fetched again whenever the file name changes: adding a place to the outer hash
                // can move the lookups in it, and the old pointer would not hold.
                seen = &seenByPlace[entry.package + QChar(0) + place];
                // Growing step by step would hash every path again at each
                // step; a record's first place usually holds all of it.
                if (i == 0 && seen->isEmpty())
                    seen->reserve(entries.size());
            }
            const auto found = seen->constFind(entry.idPath);
            if (found != seen->constEnd()) {
                entry.pathIndex = found.value();
                continue;
            }
            entry.pathIndex = int(m_distinctPaths.size());
            seen->insert(entry.idPath, entry.pathIndex);
            m_distinctPaths.append(entry.fullIdPath());
        }
        previous = &entries;
        previousPaths = nullptr;
        previousIndexes = nullptr;
    }
    if (m_languageDirMode) {
        // An entry without a file name and with the ID x, a makes the same path as one from the
        // file x with the ID a. Were they numbered 3 and 7, both now get the number of the one
        // path kept, and the numbers after it close up.
        QHash<QStringList, int> kept;
        QList<int> renumbered(m_distinctPaths.size());
        QList<QStringList> paths;
        for (qsizetype i = 0; i < m_distinctPaths.size(); ++i) {
            WorkPulse::beat();
            const QStringList& path = m_distinctPaths.at(i);
            auto found = kept.constFind(path);
            if (found == kept.constEnd()) {
                found = kept.insert(path, int(paths.size()));
                paths.append(path);
            }
            renumbered[i] = found.value();
        }
        // Live entries are all there is to renumber, as stowEntries refuses language folders.
        for (UrlRecord* record : std::as_const(m_records)) {
            for (Entry& entry : record->entries)
                entry.pathIndex = renumbered.value(entry.pathIndex, -1);
        }
        m_distinctPaths = paths;
    }
    // A large project's lookups take long to free; their paths share their
    // strings with the entries, counted atomically.
    if (m_distinctPaths.size() > 1000)
        QThreadPool::globalInstance()->start([freed = std::move(seenByPlace)]() mutable { freed.clear(); });
    m_distinctPathsKnown = true;
    return m_distinctPaths;
}

// Adds a last segment to the ID of each live entry whose full path is listed: for Main, menu and
// the name "title" the ID becomes menu, title. Plural forms share the path and move along. Source
// entries are not changed, and packed records must be unpacked beforehand.
void TranslationBuffer::appendPathComponent(const QList<QStringList>& paths, const QString& name)
{
    if (paths.isEmpty())
        return;
    unstowEntries();
    m_distinctPathsKnown = false;
    // Each entry is compared once, with its path as it was, so a path that only arises from the
    // appending is not extended again. Repeats in the list do no harm.
    const QSet<QStringList> wanted(paths.begin(), paths.end());
    for (UrlRecord* record : std::as_const(m_records)) {
        for (Entry& entry : record->entries) {
            if (wanted.contains(entry.fullIdPath()))
                entry.idPath.append(name);
        }
    }
}

// Turns nested IDs into flat ones: a, b, c with the delimiter "." becomes the single segment
// "a.b.c". IDs of one segment or none stay as they are. Source entries are joined too, so that
// they still match their translations; packed records are not reached.
void TranslationBuffer::joinIdPaths(const QString& delimiter)
{
    unstowEntries();
    m_distinctPathsKnown = false;
    const auto join = [&delimiter](QList<Entry>& entries) {
        for (Entry& entry : entries) {
            if (entry.idPath.size() > 1)
                entry.idPath = QStringList{entry.idPath.join(delimiter)};
        }
    };
    for (UrlRecord* record : std::as_const(m_records)) {
        join(record->entries);
        join(record->sourceEntries);
    }
}

// True when no segment at or after from holds more than white space. Nothing left to look at
// counts as blank too: "Main" alone is blank from 1, and a from beyond the end is cut to the size.
bool TranslationBuffer::isBlankId(const QStringList& idPath, qsizetype from)
{
    return std::all_of(idPath.cbegin() + std::min(from, idPath.size()), idPath.cend(),
                       [](const QString& segment) { return segment.trimmed().isEmpty(); });
}

// Takes entries with blank IDs out of the live records and returns, for each file concerned, its
// path, the line noted by setEntryLine (0 when none was) and how many entries it lost. Paths
// checked in an earlier session's read are not looked at again.
QList<TranslationBuffer::SetAside> TranslationBuffer::setAsideBlankIds()
{
    // Mostly there is none: the distinct paths tell without a walk over
    // every entry. In language folders the file name may stand before the
    // ID.
    const qsizetype below = m_languageDirMode ? 2 : 1;
    const QList<QStringList>& distinct = distinctIdPaths();
    const std::vector<bool> unchecked = uncheckedIdPaths();
    bool any = false;
    for (qsizetype i = 0; i < distinct.size() && !any; ++i) {
        const QStringList& path = distinct.at(i);
        // A first sieve only; the entries' own IDs decide below. The size test keeps a path like
        // Main, title, which has no file name, from passing for blank merely because nothing
        // follows its second segment.
        any = unchecked[size_t(i)]
            && (isBlankId(path, 1) || (path.size() > below && isBlankId(path, below)));
    }
    if (!any)
        return {};
    unstowEntries();
    QList<SetAside> result;
    QStringList urlPaths = m_records.keys();
    std::sort(urlPaths.begin(), urlPaths.end());
    for (const QString& urlPath : std::as_const(urlPaths)) {
        UrlRecord* record = m_records.value(urlPath);
        if (record->packed)
            continue;
        // Per file, in the order the files were read.
        QList<SetAside> files;
        QHash<QString, qsizetype> byFile;
        const auto blank = [](const Entry& entry) { return isBlankId(entry.idPath); };
        for (const Entry& entry : std::as_const(record->entries)) {
            if (!blank(entry))
                continue;
            auto found = byFile.constFind(entry.fileName);
            if (found == byFile.constEnd()) {
                // Outside language folders no file paths are recorded, and the URL path itself
                // names the file.
                const QString filePath = record->filePaths.value(entry.fileName, record->urlPath);
                found = byFile.insert(entry.fileName, files.size());
                files.append(SetAside{filePath, record->blankIdLines.value(entry.fileName, 0), 0});
            }
            // Plural forms of one entry are one entry of the file.
            if (entry.pluralForm.isEmpty())
                ++files[found.value()].count;
        }
        if (files.isEmpty())
            continue;
        record->entries.removeIf(blank);
        record->sourceEntries.removeIf(blank);
        // Keeps markIdsChecked from vouching for the stored read, which still has the blank IDs; a
        // later reuse must find them again.
        record->blankIdsSetAside = true;
        // What the store keeps of the read still holds them.
        record->packedExactly = false;
        for (SetAside& file : files)
            file.count = std::max(file.count, 1);
        result.append(files);
    }
    m_distinctPathsKnown = false;
    return result;
}

// Whether the store says that the IDs of this very read passed the checks before. It takes a
// reused record and a store that still holds the same buffer; in every other case the answer is
// false, which costs a repeated check but misses none.
bool TranslationBuffer::idsChecked(const UrlRecord& record) const
{
    if (!m_store || !record.reused || record.packedEntries.isNull())
        return false;
    const TranslationFileStore::UrlRead* read = m_store->storedRead(record.urlPath);
    return read && read->idsChecked && read->entries.constData() == record.packedEntries.constData();
}

// One flag for each distinct path, at the same index. A path is flagged as soon as one record that
// is not known to be checked uses it: shared by a checked file and a newly read one, it is looked
// at again.
std::vector<bool> TranslationBuffer::uncheckedIdPaths()
{
    // Comes first, because it gives the entries and stowed records the indexes that are walked
    // below.
    const QList<QStringList>& distinct = distinctIdPaths();
    std::vector<bool> unchecked(size_t(distinct.size()), false);
    for (const UrlRecord* record : std::as_const(m_records)) {
        if (idsChecked(*record))
            continue;
        const auto mark = [&unchecked](int index) {
            // An index of -1 stands for an entry without a distinct path and is passed over.
            if (index >= 0 && size_t(index) < unchecked.size())
                unchecked[size_t(index)] = true;
        };
        if (record->stowed) {
            for (const int index : record->stowedPathIndexes)
                mark(index);
        } else {
            for (const Entry& entry : record->entries)
                mark(entry.pathIndex);
        }
    }
    return unchecked;
}

// To be called once the IDs have passed the checks; from then on idsChecked can answer true for
// reads reused from the store.
void TranslationBuffer::markIdsChecked()
{
    if (!m_store)
        return;
    for (const UrlRecord* record : std::as_const(m_records)) {
        if (!record->blankIdsSetAside)
            m_store->markIdsChecked(record->urlPath, record->packedEntries);
    }
}

// Quoted pieces go first, so that a quoted path with spaces in it is replaced whole. The message:
// Failed to load /data/de.json: bad "key" turns into: Failed to load 'XXX' bad 'XXX', where the
// colon goes with the path because it belongs to the same word.
QString TranslationBuffer::anonymizedMessage(const QString& message)
{
    // Quoted pieces are IDs, texts and file names from the user's project.
    static const QRegularExpression quoted(QStringLiteral("([\"'])(.*?\\1)"));
    // Messages such as "Failed to load %1: %2" are also built with bare
    // paths; any word holding a path separator is taken for one.
    static const QRegularExpression pathLike(QStringLiteral("\\S*[/\\\\]\\S*"));
    QString text = message;
    text.replace(quoted, QStringLiteral("'XXX'"));
    text.replace(pathLike, QStringLiteral("'XXX'"));
    return text;
}

// The event gets the message with quoted pieces and paths blanked out, while the error reporter,
// where there is one, gets the error in full. The event is tracked even without a reporter.
void TranslationBuffer::reportError(const VerbaError& error)
{
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    QVariantHash properties;
    properties.insert(QStringLiteral("framework"), framework ? framework->name() : QString());
    properties.insert(QStringLiteral("file extension"), framework ? framework->defaultFileExtension() : QString());
    properties.insert(QStringLiteral("version number"), versionNumber());
    properties.insert(QStringLiteral("error message"), anonymizedMessage(error.message()));
    Metrics::trackEvent(QStringLiteral("translation file error"), properties);

    if (m_errorReporter)
        m_errorReporter->reportError(error);
}

// Cuts the first extension in the list that fits, in any letter case, and then the folders:
// "en/Home.JSON" with "json" gives "Home". Only one is cut, so the order counts: with "json"
// before "i18n.json", "a.i18n.json" gives "a.i18n". A name that fits none keeps its ending.
QString TranslationBuffer::fileNameWithoutExtension(const QStringList& extensions, const QString& path)
{
    QString stripped = path;
    for (const QString& extension : extensions) {
        const QString suffix = QLatin1Char('.') + extension;
        if (path.endsWith(suffix, Qt::CaseInsensitive)) {
            stripped.chop(suffix.size());
            break;
        }
    }
    // Both separators are looked for on every platform, and the later one counts. Without any, -1
    // from both searches returns the whole name.
    const int slash = std::max(stripped.lastIndexOf(QLatin1Char('/')), stripped.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? stripped : stripped.mid(slash + 1);
}
