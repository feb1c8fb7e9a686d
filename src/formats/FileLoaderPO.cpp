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
#include <QFileInfo>
#include <QHash>
#include <QJSEngine>
#include <QPair>
#include <QThread>
#include <QVariantHash>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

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

// What a save needs of a catalog read from a file whose bytes the writer
// gives back unchanged: per message, what merging compares. A catalog of a
// large file weighs several times the file; this is a few dozen bytes per
// message.
class PoReadRecord : public IFileReadRecord
{
public:
    struct Message
    {
        Digest msgstrs;
        bool plural = false;
        bool fuzzy = false;
    };

    explicit PoReadRecord(const PoCatalog& catalog)
    {
        m_messages.reserve(catalog.entryCount());
        // A later entry of the same key replaces an earlier one, as the
        // merge's index does.
        for (const PoEntry& entry : catalog.entries()) {
            Digest msgstrs;
            msgstrs.add(entry.msgstrs());
            m_messages.insert(messageKey(entry), Message{msgstrs, entry.isPlural(), entry.hasFlag(fuzzyFlag)});
        }
    }

    // Whether merging built into the recorded catalog would leave every
    // message as it is. False also where the merge would do anything else
    // (revive an obsolete message, append one, refuse a plural shape): the
    // full save decides those.
    bool mergeChangesNothing(const QList<PoEntry>& built) const
    {
        for (const PoEntry& entry : built) {
            const auto found = m_messages.constFind(messageKey(entry));
            if (found == m_messages.constEnd())
                return false;
            const QStringList msgstrs = entry.msgstrs();
            if (found->plural != entry.isPlural()) {
                const bool hasText = std::any_of(msgstrs.cbegin(), msgstrs.cend(),
                                                 [](const QString& text) { return !text.isEmpty(); });
                if (hasText)
                    return false;
                continue;
            }
            Digest texts;
            texts.add(msgstrs);
            if (texts != found->msgstrs || found->fuzzy != entry.hasFlag(fuzzyFlag))
                return false;
        }
        return true;
    }

private:
    QHash<Digest, Message> m_messages;
};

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
}

IFrameworkInfo* FileLoaderPO::frameworkInfo()
{
    return &m_framework;
}

bool FileLoaderPO::inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                          QString& targetLanguage, QString& format, bool& idsArePlainText)
{
    Q_UNUSED(encoding)
    PoParser parser;
    PoCatalog catalog;
    try {
        catalog = parser.parseFile(path);
    } catch (const Error&) {
        return false;
    }

    QStringList msgids;
    msgids.reserve(catalog.entryCount());
    for (const PoEntry& entry : catalog.entries())
        msgids << entry.msgid();

    idsArePlainText = looksLikeKeyBasedIds(msgids, m_framework.delimiter()) == IdStyle::PlainText;
    format = QStringLiteral("plaintext-msgid");
    const LanguageCatalog languages;
    if (idsArePlainText)
        sourceLanguage = languages.normalizedLanguageCode(languages.guessLanguageFromText(msgids.join(QLatin1Char(' '))));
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
        parsed = ahead.result();
        startPrefetches();
    } else {
        parsed = parse(path);
    }
    m_recordPath.clear();
    m_record.reset();
    if (parsed.error)
        std::rethrow_exception(parsed.error);
    const PoCatalog catalog = std::move(parsed.catalog);
    m_recordPath = path;
    m_record = std::move(parsed.record);
    for (const VerbaWarning& warning : std::as_const(parsed.warnings))
        translationImporter->addWarning(warning);

    const QString delimiter = m_framework.delimiter();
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
}

FileLoaderPO::Parsed FileLoaderPO::parse(const QString& path)
{
    Parsed parsed;
    try {
        // Read as a save reads, so the record speaks for what a save would
        // parse.
        const QByteArray fileBytes = FileTools::readFile(path, false);
        QByteArray content;
        const FileTraits traits = FileTraits::fromBytes(fileBytes, content, FileTraits::ByteOrderMark::Keep);
        PoParser parser;
        parsed.catalog = parser.parseData(content, path);
        parsed.warnings = parser.warnings();
        // A file the writer would not give back byte for byte, or one with
        // warnings a save reports again, is always read again to be saved.
        if (parsed.warnings.isEmpty()) {
            try {
                if (traits.apply(PoWriter().encodeCatalog(path, parsed.catalog)) == fileBytes)
                    parsed.record = std::make_shared<PoReadRecord>(parsed.catalog);
            } catch (...) {
                // A charset the writer cannot use (the save switches it), or
                // anything else: the record is only a shortcut, the load
                // stands without it.
            }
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

void FileLoaderPO::prefetchTranslationFiles(const QStringList& paths)
{
    endPrefetch();
    m_pendingPrefetches = paths;
    startPrefetches();
}

void FileLoaderPO::startPrefetches()
{
    // One file read ahead while one is placed, not all at once: a parsed
    // catalog of a large file costs several times its size, and placing is
    // slower than parsing, so more would only hold more catalogs.
    const int window = 1;
    while (!m_pendingPrefetches.isEmpty() && m_prefetched.size() < window) {
        const QString path = m_pendingPrefetches.takeFirst();
        if (!m_prefetched.contains(path))
            m_prefetched.insert(path, QtConcurrent::run(&FileLoaderPO::parse, path));
    }
}

void FileLoaderPO::endPrefetch()
{
    m_pendingPrefetches.clear();
    for (QFuture<Parsed>& future : m_prefetched)
        future.waitForFinished();
    m_prefetched.clear();
}

void FileLoaderPO::saveTranslationFile(const QSharedPointer<Project>& project, const QString& language,
                                       FolderNode* node, IErrorReporter* errorReporter)
{
    const QString path = project->translationFilePath(language, node);
    mergeAndWrite(path, buildEntries(collectTranslationFileEntries(node, project, language)), errorReporter);
}

void FileLoaderPO::saveTranslationFileAsRead(const QSharedPointer<Project>& project, const QString& language,
                                             FolderNode* node, IErrorReporter* errorReporter,
                                             const IFileReadRecord& record)
{
    const QString path = project->translationFilePath(language, node);
    const QList<PoEntry> built = buildEntries(collectTranslationFileEntries(node, project, language));
    // The file's bytes are what the writer makes of the recorded catalog, so
    // a merge that changes no message would write them again.
    const auto* poRecord = dynamic_cast<const PoReadRecord*>(&record);
    if (poRecord && poRecord->mergeChangesNothing(built))
        return;
    mergeAndWrite(path, built, errorReporter);
}

void FileLoaderPO::mergeAndWrite(const QString& path, const QList<PoEntry>& built, IErrorReporter* errorReporter) const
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
    mergeEntries(catalog, built, path);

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
        const bool hasText = std::any_of(entry.msgstrs().cbegin(), entry.msgstrs().cend(),
                                         [](const QString& text) { return !text.isEmpty(); });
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
        if (existing.msgstrs() != entry.msgstrs())
            existing.setMsgstrs(entry.msgstrs());
        const bool fuzzy = entry.hasFlag(fuzzyFlag);
        if (fuzzy && !existing.hasFlag(fuzzyFlag))
            existing.addFlag(fuzzyFlag);
        else if (!fuzzy && existing.hasFlag(fuzzyFlag))
            existing.removeFlag(fuzzyFlag);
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

QList<PoEntry> FileLoaderPO::buildEntries(const QList<TranslationFileEntry>& entries) const
{
    const QString delimiter = m_framework.delimiter();
    QList<PoEntry> built;
    // Texts by msgstr index per entry (a later text of a form replaces an
    // earlier one, and forms no text fills are empty); unknown forms follow
    // the known ones.
    struct Forms
    {
        QStringList texts;
        QList<bool> filled;
        QStringList extra;
    };
    QList<Forms> forms;
    QHash<QString, qsizetype> positions;
    positions.reserve(entries.size());

    built.reserve(entries.size());
    forms.reserve(entries.size());

    for (const TranslationFileEntry& fileEntry : entries) {
        WorkPulse::beat();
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
        const Translation* translation = fileEntry.translation;
        const int formIndex = pluralFormIndex(translation->pluralForm());

        auto position = positions.constFind(key);
        if (position == positions.constEnd()) {
            PoEntry entry;
            entry.setMsgid(msgid);
            if (!pluralId.isNull())
                entry.setMsgidPlural(pluralId);
            if (!context.isNull())
                entry.setMsgctxt(context);
            if (translation->isSourceChanged())
                entry.addFlag(fuzzyFlag);
            position = positions.insert(key, built.size());
            built.append(std::move(entry));
            forms.append(Forms());
        }
        Forms& entryForms = forms[position.value()];
        if (formIndex < 0) {
            entryForms.extra.append(translation->text());
        } else {
            if (entryForms.texts.size() <= formIndex) {
                entryForms.texts.resize(formIndex + 1);
                entryForms.filled.resize(formIndex + 1);
            }
            entryForms.texts[formIndex] = translation->text();
            entryForms.filled[formIndex] = true;
        }
    }

    for (qsizetype i = 0; i < built.size(); ++i) {
        Forms& entryForms = forms[i];
        QStringList msgstrs = std::move(entryForms.texts);
        for (qsizetype form = 0; form < msgstrs.size(); ++form) {
            if (!entryForms.filled.at(form))
                msgstrs[form] = QString(QLatin1String(""));
        }
        msgstrs << entryForms.extra;
        built[i].setMsgstrs(msgstrs);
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
