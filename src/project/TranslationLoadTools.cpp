#include "project/TranslationLoadTools.h"

#include "core/GLogServer.h"
#include "core/GLogStream.h"
#include "core/WorkPulse.h"
#include "formats/PoCatalog.h"
#include "formats/PoParser.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/ConceptParameters.h"
#include "model/ErrorOr.h"
#include "model/FileFormat.h"
#include "model/FolderNode.h"
#include "model/IErrorReporter.h"
#include "model/IFileLoader.h"
#include "model/IFrameworkInfo.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TranslationId.h"
#include "model/TranslationIdCheck.h"
#include "model/TranslationPackage.h"
#include "model/TreeNodeList.h"
#include "model/TreeVisitors.h"
#include "model/VerbaError.h"
#include "model/VerbaWarning.h"
#include "project/GlobalSettings.h"
#include "project/PackedReads.h"
#include "project/ProjectUpgrades.h"
#include "project/StoredTranslations.h"
#include "project/TranslationFileStore.h"
#include "project/TreeConflictHandler.h"
#include "project/TreeManipulator.h"
#include "property/BulkOperation.h"
#include "property/GUndoStack.h"
#include "property/PropertyValues.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSemaphore>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Per file, "msgid \0 context \0 p|s" to the line its entry starts at.
using EntryLines = QHash<QString, QHash<QString, int>>;

QString entryLineKey(const QString& msgid, const QString& context, bool plural)
{
    return msgid + QChar(0) + context + QChar(0) + QChar(plural ? 'p' : 's');
}

// The 1-based line the file's entry of the message starts at; 0 when the file
// does not read again or holds no such entry. The buffer keeps no lines, and
// the plural-shape warning names a handful of files at most, so each of them
// is read once more here rather than every load paying for lines.
int entryLine(EntryLines& lines, const QString& path, const QString& msgid, const QString& context, bool plural)
{
    auto found = lines.find(path);
    if (found == lines.end()) {
        QHash<QString, int> entries;
        try {
            PoParser parser;
            for (const PoEntry& entry : parser.parseFile(path).entries()) {
                const QString key = entryLineKey(entry.msgid(), entry.msgctxt(), entry.isPlural());
                if (!entries.contains(key))
                    entries.insert(key, entry.lineNumber());
            }
        } catch (const Error&) {
        }
        found = lines.insert(path, entries);
    }
    return found->value(entryLineKey(msgid, context, plural));
}

QString fileAndLine(const QString& path, int line)
{
    const QString file = QDir::toNativeSeparators(path);
    return line > 0 ? QStringLiteral("%1:%2").arg(file).arg(line) : file;
}

// The new concepts of one file, made as TreeManipulator::addConcept makes
// them, wait here and go into their folders together: inserting them one by
// one into a sorted list of many thousands shifts it for each. Only a concept
// whose folder exists and whose name is free takes this way; anything else
// (folders to create, a clash to report) flushes first and goes through
// addConcept, so the outcome is the same as adding one by one.
class PendingConcepts
{
public:
    explicit PendingConcepts(Project* project)
        : m_project(project)
    {
    }

    ConceptNode* find(const QStringList& treePath) const { return m_byPath.value(treePath, nullptr); }

    // The new concept at treePath, waiting; null when it cannot wait.
    ConceptNode* add(const QStringList& treePath)
    {
        if (treePath.size() < 2)
            return nullptr;
        const QString& name = treePath.constLast();
        auto* folder =
            dynamic_cast<FolderNode*>(m_project->folderNode()->nodeAtPath(treePath.mid(0, treePath.size() - 1)));
        if (!folder || folder->childNode(name) || !isTranslationIdSyntaxValid(m_project->validateTranslationId(treePath)))
            return nullptr;
        if (!m_languagesKnown) {
            m_languages = m_project->languageCodes(1);
            m_languagesKnown = true;
        }
        const auto concept = QSharedPointer<ConceptNode>::create(m_project);
        concept->nameProperty()->setValue(name);
        concept->treePathProperty()->setValue(treePath);
        CreateEmptyTranslationsVisitor visitor(m_project, m_languages, folder);
        concept->accept(&visitor);
        if (!m_concepts.contains(folder))
            m_folders.append(folder);
        m_concepts[folder].append(concept);
        m_byPath.insert(treePath, concept.data());
        return concept.data();
    }

    // Merges the waiting concepts into their folders, one step per folder.
    void flush()
    {
        // The list's own order, as its sorted add would place them.
        const auto less = [](const QSharedPointer<Property>& a, const QSharedPointer<Property>& b) {
            // Tens of thousands of new IDs take a while to order; a
            // cancelled pulse leaves only these local lists half sorted.
            WorkPulse::beat();
            return a->keyLessThan(b->key());
        };
        for (FolderNode* folder : std::as_const(m_folders)) {
            PropertyList::Items arriving = m_concepts.value(folder);
            std::stable_sort(arriving.begin(), arriving.end(), less);
            const PropertyList::Items& present = folder->children()->items();
            PropertyList::Items merged;
            merged.reserve(present.size() + arriving.size());
            std::merge(present.cbegin(), present.cend(), arriving.cbegin(), arriving.cend(),
                       std::back_inserter(merged), less);
            folder->children()->setItems(merged, QStringLiteral("add translation id"));
        }
        m_folders.clear();
        m_concepts.clear();
        m_byPath.clear();
    }

private:
    Project* const m_project;
    bool m_languagesKnown = false;
    QStringList m_languages;
    QList<FolderNode*> m_folders;
    QHash<FolderNode*, PropertyList::Items> m_concepts;
    QHash<QStringList, ConceptNode*> m_byPath;
};

// The list holds Translations only: PropertyListT checks every item it
// takes, so the walks over every translation of a large project skip the
// checked cast.
const Translation* translationAt(const PropertyList* translations, int index)
{
    return static_cast<const Translation*>(translations->PropertyList::at(index));
}

// ConceptNode::translation without the checked casts and copies.
Translation* translationOf(const ConceptNode* concept, const QString& language, const QString& pluralForm)
{
    const PropertyList* translations = concept->translationsProperty();
    for (int i = 0; i < translations->count(); ++i) {
        const Translation* candidate = translationAt(translations, i);
        if (candidate->languageProperty()->valueRef() == language
            && candidate->pluralFormProperty()->valueRef() == pluralForm)
            return const_cast<Translation*>(candidate);
    }
    return nullptr;
}

// The languages left alone in the package of each concept; concepts of one
// package follow each other, so its entry is looked up once per run of them.
class LeftAloneLookup
{
public:
    explicit LeftAloneLookup(const QHash<QString, QSet<QString>>& leftAlone)
        : m_leftAlone(leftAlone)
    {
    }

    // Null when no language of the concept's package is left alone.
    const QSet<QString>* of(const ConceptNode* concept)
    {
        const QStringList& path = concept->treePathProperty()->valueRef();
        const QString& package = path.isEmpty() ? m_none : path.constFirst();
        if (!m_known || package != m_package) {
            m_package = package;
            const auto found = m_leftAlone.constFind(package);
            m_languages = found == m_leftAlone.cend() ? nullptr : &found.value();
            m_known = true;
            m_seen.clear();
        }
        return m_languages;
    }

    // Whether the concept's package leaves the language alone. The tree's
    // translations share their language strings, so a language asked for
    // before is known by where its text is; the copy kept here holds that
    // place for it.
    bool leavesAlone(const ConceptNode* concept, const QString& language)
    {
        const QSet<QString>* languages = of(concept);
        if (!languages)
            return false;
        for (const Seen& seen : m_seen) {
            if (seen.language.constData() == language.constData() && seen.language.size() == language.size())
                return seen.alone;
        }
        const bool alone = languages->contains(language);
        if (m_seen.size() < 64)
            m_seen.push_back({language, alone});
        return alone;
    }

private:
    struct Seen
    {
        QString language;
        bool alone;
    };
    const QHash<QString, QSet<QString>>& m_leftAlone;
    const QString m_none;
    QString m_package;
    const QSet<QString>* m_languages = nullptr;
    bool m_known = false;
    std::vector<Seen> m_seen;
};

// The concepts below the folder, depth first in list order as
// CollectNodesVisitor gives them, beating WorkPulse.
QList<ConceptNode*> conceptsBelow(const FolderNode* folder)
{
    QList<ConceptNode*> concepts;
    const std::function<void(const FolderNode*)> walk = [&](const FolderNode* parent) {
        const TreeNodeList* children = parent->children();
        for (int i = 0; i < children->count(); ++i) {
            WorkPulse::beat();
            TreeNode* child = children->nodeAt(i);
            if (child->isConcept())
                concepts.append(static_cast<ConceptNode*>(child));
            else if (child->isFolder())
                walk(static_cast<const FolderNode*>(child));
        }
    };
    walk(folder);
    return concepts;
}

} // namespace

class TranslationLoadTools::EntrySource
{
public:
    virtual ~EntrySource() = default;
    // Moves to the next entry; false at the end.
    virtual bool next() = 0;
    // The entry's place in the buffer's distinct ID paths; -1 for none.
    virtual int pathIndex() const = 0;
    // The entry, whose idPath is only asked for withPath.
    virtual const TranslationBuffer::Entry& entry(bool withPath) = 0;
    virtual qsizetype segmentCount() const = 0;
};

class TranslationLoadTools::ListedEntries : public EntrySource
{
public:
    explicit ListedEntries(const QList<TranslationBuffer::Entry>& entries)
        : m_entries(entries)
    {
    }
    bool next() override { return ++m_index < m_entries.size(); }
    int pathIndex() const override { return m_entries.at(m_index).pathIndex; }
    const TranslationBuffer::Entry& entry(bool) override { return m_entries.at(m_index); }
    qsizetype segmentCount() const override { return m_entries.at(m_index).idPath.size(); }

private:
    const QList<TranslationBuffer::Entry>& m_entries;
    qsizetype m_index = -1;
};

class TranslationLoadTools::PackedEntries : public EntrySource
{
public:
    PackedEntries(const TranslationBuffer::UrlRecord& record, bool withNotes)
        : m_reader(record.packedEntries, record.packedParameters, record.package, withNotes)
        , m_indexes(record.stowedPathIndexes)
    {
    }
    // The stowed places count only when there is one for every entry.
    bool usable() const { return m_reader.count() == m_indexes.size(); }
    bool next() override
    {
        ++m_index;
        return m_reader.next();
    }
    int pathIndex() const override { return m_indexes.value(m_index, -1); }
    const TranslationBuffer::Entry& entry(bool withPath) override { return m_reader.entry(withPath); }
    qsizetype segmentCount() const override { return m_reader.segmentCount(); }

private:
    PackedEntryReader m_reader;
    const QList<int>& m_indexes;
    qsizetype m_index = -1;
};

TranslationLoadTools::TranslationLoadTools(const ProjectPtr& project, IErrorReporter* errorReporter,
                                           TranslationFileStore* fileStore)
    : m_project(project)
    , m_errorReporter(errorReporter)
    , m_buffer(std::make_unique<TranslationBuffer>(project, errorReporter))
    , m_packed(std::make_unique<PackedReads>(project.data(), m_buffer.get()))
{
    m_buffer->setFileStore(fileStore);
    const QStringList paths = project ? project->translationFilePaths() : QStringList();
    m_pathsAtOpen = QSet<QString>(paths.cbegin(), paths.cend());
}

TranslationLoadTools::~TranslationLoadTools() = default;

bool TranslationLoadTools::readTranslationFiles(const QStringList& paths)
{
    struct MissingFile
    {
        QString package;
        QString language;
        QString path;
    };
    QList<MissingFile> missing;
    bool allRead = true;
    m_progressDone = 0;
    m_progressTotal = int(paths.size()) * 2;
    // Reads the tree still holds as merged need no entries unless the step
    // turns out to merge them after all (see PackedReads::settle).
    m_buffer->setLeftPacked(m_packed->readsToLeavePacked(hasNestedKeys()));
    // The files are independent, so a loader may read them ahead on worker
    // threads; entries are still placed here, one file after the other, and
    // the messages come in the order of the files.
    IFileLoader* loader = m_project->fileLoader().data();
    // A file the store still holds as read is not parsed at all.
    const TranslationFileStore* store = m_buffer->fileStore();
    QStringList ahead;
    for (const QString& path : paths) {
        if (path.startsWith(demoPathPrefix()) || !QFileInfo(path).isFile())
            continue;
        if (store) {
            const TranslationFileStore::FileStamp* stamp = store->fileStamp(path);
            if (stamp && TranslationFileStore::isUnchanged(path, *stamp))
                continue;
        }
        ahead << path;
    }
    if (loader)
        loader->prefetchTranslationFiles(ahead, 1);
    struct EndPrefetch {
        IFileLoader* loader;
        ~EndPrefetch()
        {
            if (loader)
                loader->endPrefetch();
        }
    } endPrefetch{loader};
    for (const QString& path : paths) {
        reportProgress();
        QString packageName;
        const TranslationUrl* url = m_project->findTranslationUrl(path, &packageName);
        if (!url) {
            G_LOG(GLogServer::Warning) << "no translation URL has the path" << path;
            allRead = false;
            continue;
        }
        const QString language = url->language();
        if (path.startsWith(demoPathPrefix())) {
            // A template's placeholder files never exist on disk.
            hold(packageName, language);
            continue;
        }
        // The source language's texts of a file it shares come from the same file.
        const bool sharedSource = m_project->sourceFileSharer(packageName) == language;
        const QString sourceLanguage = m_project->primaryLanguageProperty()->value();
        if (!QFileInfo::exists(path)) {
            // Decided once every file is read: whether the others deliver
            // what the project holds.
            missing.append({packageName, language, path});
            if (sharedSource)
                hold(packageName, sourceLanguage);
            continue;
        }
        m_reportedMissing.remove(path);
        m_readFromLanguageFiles.remove(path);
        if (!m_buffer->loadTranslationUrl(packageName, language, path)
            || (sharedSource
                && !m_buffer->loadTranslationUrl(packageName, sourceLanguage, sharedSourceKey(path), {path}))) {
            // A half-written file must not remove what it held from the tree.
            hold(packageName, language);
            if (sharedSource)
                hold(packageName, sourceLanguage);
            const QString reason = m_buffer->lastReadError();
            m_unreadable.insert(path, reason.isEmpty() ? tr("The file could not be read.") : reason);
            allRead = false;
        } else {
            m_unreadable.remove(path);
            // The plural-shape warning needs the read's shapes, gettext only.
            m_packed->stowRead(path, m_errorReporter
                                         && m_project->frameworkProperty()->value() == QLatin1String("gettext"));
        }
    }
    // After the reads of many files, whose freed catalogs outweigh the tree
    // the merge builds; one file's are freed beside the merge. Without a
    // store every entry is still held, and little is free.
    if (loader && ahead.size() > 1 && store) {
        loader->endPrefetch();
        loader->waitForFreedReads();
        releaseFreeMemory();
    }

    if (m_treeCompletion) {
        // An open merges every file read with its language cleared first.
        QSet<QPair<QString, QString>> replaced;
        for (const QString& urlPath : m_buffer->loadedUrlPaths()) {
            if (const TranslationBuffer::UrlRecord* record = m_buffer->urlRecord(urlPath))
                replaced.insert(qMakePair(record->package, record->language));
        }
        completeTree(replaced);
    }

    // Loaded as empty, a missing file would take every ID only it held with
    // it, and the next save would make that final. The IDs delivered come
    // from the distinct paths, which read stowed records as they are; in
    // language folders they come from the entries.
    if (!missing.isEmpty()) {
        const IFrameworkInfo* framework = m_project->frameworkInfo();
        if (framework && framework->fileMode() == 1)
            m_buffer->unpackEntries();
        else
            m_buffer->unpackReusedEntries();
    }
    const QSet<QStringList> delivered = missing.isEmpty() ? QSet<QStringList>() : deliveredTreePaths();
    for (const MissingFile& file : std::as_const(missing)) {
        // Not missing at all where the other languages' files hold the
        // source texts: they are what the source language's file would say.
        const QStringList standIns = sourceTextFiles(file.package, file.language);
        if (!standIns.isEmpty() && m_buffer->loadTranslationUrl(file.package, file.language, file.path, standIns)) {
            m_readFromLanguageFiles.insert(file.path, 0);
            continue;
        }
        m_readFromLanguageFiles.remove(file.path);
        // A file stays missing over many reloads: one warning each time it
        // goes missing is enough.
        const bool warn = m_errorReporter && !m_reportedMissing.contains(file.path);
        if (projectHoldsDataFor(file.package, file.language, delivered)) {
            hold(file.package, file.language);
            if (warn) {
                // The dialog names and links the file above the text.
                m_errorReporter->reportWarning(VerbaWarning(
                    tr("The translation file is missing; the translation IDs and texts it held are kept."),
                    file.path));
            }
        } else {
            if (!m_buffer->loadTranslationUrl(file.package, file.language, file.path))
                allRead = false;
            // A language added since the project was opened has no file
            // until it has texts, nor has one a save left unwritten for
            // that; any other the project named at open had a file, and an
            // empty language must not look like a translated one that lost
            // nothing.
            if (warn && m_pathsAtOpen.contains(file.path)
                && !GlobalSettings().unwrittenTranslationFiles().contains(
                    QDir::cleanPath(QFileInfo(file.path).absoluteFilePath()))) {
                //: %1 is a language code
                m_errorReporter->reportWarning(VerbaWarning(
                    tr("The translation file is missing, so %1 shows as empty; the file is written once the "
                       "language has texts.")
                        .arg(file.language),
                    file.path));
            }
        }
    }
    if (m_errorReporter) {
        for (const MissingFile& file : std::as_const(missing))
            m_reportedMissing.insert(file.path);
    }
    m_project->setUnreadableTranslationUrls(m_unreadable);
    m_packed->settle(!m_held.isEmpty());
    warnAboutPluralShapes();
    return allRead;
}

void TranslationLoadTools::completeTree()
{
    completeTree({});
}

void TranslationLoadTools::completeTree(const QSet<QPair<QString, QString>>& replaced)
{
    if (!m_treeCompletion)
        return;
    const TreeCompletion completion = std::move(m_treeCompletion);
    m_treeCompletion = nullptr;
    completion(replaced);
}

size_t TranslationLoadTools::sourceTextDigest(TreeNode* unit, const QString& language)
{
    size_t digest = 0;
    for (const ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(unit))
        digest = qHashMulti(digest, concept->treePath(), concept->translationText(QString(), language));
    return digest;
}

QStringList TranslationLoadTools::sourceTextFiles(const QString& package, const QString& language) const
{
    const QSharedPointer<IFileLoader> loader = m_project->fileLoader();
    if (!loader || !loader->languageFilesHoldSourceTexts() || !m_project->isPrimaryLanguage(language)
        || m_project->embeddedSourceTexts())
        return {};
    QStringList files;
    const QStringList languages = m_project->languageCodes(0);
    for (const QString& code : languages) {
        const TranslationUrl* url = code == language ? nullptr : m_project->translationUrl(package, code);
        if (url && !url->path().isEmpty() && !m_unreadable.contains(url->path()) && QFileInfo(url->path()).isFile())
            files << url->path();
    }
    return files;
}

void TranslationLoadTools::warnAboutPluralShapes()
{
    if (!m_errorReporter || m_project->frameworkProperty()->value() != QLatin1String("gettext"))
        return;
    struct Shape
    {
        QString urlPath;
        bool plural = false;
    };
    // A message singular everywhere cannot differ; most projects have no
    // plural at all, and the keys below cost a string per entry.
    const QStringList loaded = m_buffer->loadedUrlPaths();
    bool anyPlural = false;
    for (qsizetype i = 0; i < loaded.size() && !anyPlural; ++i) {
        const TranslationBuffer::UrlRecord* record = m_buffer->urlRecord(loaded.at(i));
        if (!record)
            continue;
        if (record->packed || record->stowed) {
            // The kept hashes of a packed read tell; without them it is read.
            if (m_packed->keptShapeHasPlural(loaded.at(i), *record, anyPlural))
                continue;
            m_buffer->unpackEntries(loaded.at(i));
        }
        for (const TranslationBuffer::Entry& entry : record->entries) {
            if (entry.pluralForm.isEmpty() && !entry.idPath.isEmpty() && idSegmentMayHavePluralId(entry.idPath.last())) {
                anyPlural = true;
                break;
            }
        }
    }
    if (!anyPlural) {
        m_packed->clearShapeDigests();
        return;
    }
    if (!m_packed->shapesMayDiffer(loaded))
        return;
    m_buffer->unpackEntries();
    // Message and context (with its package) to the first file's shape.
    QHash<QString, Shape> first;
    EntryLines lines;
    QStringList differences;
    const int maxListed = 5;
    int count = 0;
    const QStringList urlPaths = m_buffer->loadedUrlPaths();
    for (const QString& urlPath : urlPaths) {
        const TranslationBuffer::UrlRecord* record = m_buffer->urlRecord(urlPath);
        if (!record)
            continue;
        QSet<QString> seen;
        for (const TranslationBuffer::Entry& entry : record->entries) {
            if (!entry.pluralForm.isEmpty() || entry.idPath.isEmpty())
                continue;
            QString name;
            QString pluralId;
            QString context;
            splitIdSegment(entry.idPath.last(), name, pluralId, context);
            const QString key = record->package + QChar(0) + name + QChar(0) + context;
            const bool plural = !pluralId.isEmpty();
            if (seen.contains(key + QChar(plural ? 'p' : 's')))
                continue;
            seen.insert(key + QChar(plural ? 'p' : 's'));
            const auto found = first.constFind(key);
            if (found == first.constEnd()) {
                first.insert(key, {urlPath, plural});
                continue;
            }
            if (found->plural == plural || found->urlPath == urlPath)
                continue;
            if (count++ < maxListed) {
                const QString pluralPath = plural ? urlPath : found->urlPath;
                const QString singularPath = plural ? found->urlPath : urlPath;
                //: %1 is a message, %2 and %3 file paths with the line of the message
                differences << tr("'%1' is plural in '%2' and singular in '%3'")
                                   .arg(name, fileAndLine(pluralPath, entryLine(lines, pluralPath, name, context, true)),
                                        fileAndLine(singularPath,
                                                    entryLine(lines, singularPath, name, context, false)));
            }
        }
    }
    if (differences.isEmpty())
        return;
    if (count > maxListed)
        //: %1 is a number
        differences << tr("and %1 more").arg(count - maxListed);
    //: %1 is a list of messages with the files they stand in, one per line
    m_errorReporter->reportWarning(VerbaWarning(
        tr("Some messages have another plural form in some files; each file keeps its own, and a text for the "
           "other form is not saved there:\n%1")
            .arg(differences.join(QLatin1Char('\n')))));
}

void TranslationLoadTools::hold(const QString& package, const QString& language)
{
    m_held[package].insert(language);
    // Embedded source texts come from the files of the package: those the
    // held file delivered would be emptied by the merge.
    const QString primaryLanguage = m_project->primaryLanguageProperty()->value();
    if (m_project->embeddedSourceTexts() && !primaryLanguage.isEmpty())
        m_held[package].insert(primaryLanguage);
}

bool TranslationLoadTools::projectHoldsDataFor(const QString& package, const QString& language,
                                              const QSet<QStringList>& delivered) const
{
    PackageNode* packageNode = m_project->folderNode()->childPackage(package);
    if (!packageNode)
        return false;
    const QList<ConceptNode*> concepts = CollectNodesVisitor::collectConceptNodes(packageNode);
    for (const ConceptNode* concept : concepts) {
        // An ID no other file delivers would be removed.
        if (!delivered.contains(concept->treePath()))
            return true;
        // A new language has empty translations everywhere; one with a flag,
        // a text or a place in a file came from somewhere.
        for (const Translation* translation : concept->translations(language)) {
            if (translation->isApproved() || !translation->text().isEmpty()
                || translation->sortId() != Translation::noSortId)
                return true;
        }
    }
    return false;
}

namespace {

QString sharedSourceSuffix()
{
    // A NUL ends no file path, so the key never names a file.
    return QStringLiteral("%1source").arg(QChar(0));
}

} // namespace

QString TranslationLoadTools::sharedSourceKey(const QString& path)
{
    return path + sharedSourceSuffix();
}

bool TranslationLoadTools::isSharedSourceKey(const QString& urlPath)
{
    return urlPath.endsWith(sharedSourceSuffix());
}

QString TranslationLoadTools::demoPathPrefix()
{
    return QStringLiteral("[DEMOPROJECT]/");
}

QStringList TranslationLoadTools::unreadablePaths() const
{
    QStringList paths = m_unreadable.keys();
    paths.sort();
    return paths;
}

QString TranslationLoadTools::proposedFileFormat() const
{
    return m_buffer->fileFormat();
}

bool TranslationLoadTools::validateTranslationIds()
{
    setAsideBlankIds();
    // Every language's file names the same IDs: each is checked once, and
    // the entries are walked only to report the ones that fail.
    const QList<QStringList>& distinct = m_buffer->distinctIdPaths();
    const std::vector<bool> unchecked = m_buffer->uncheckedIdPaths();
    QHash<QStringList, IdCheckResult> invalid;
    m_lastCheckedIds = 0;
    for (qsizetype i = 0; i < distinct.size(); ++i) {
        WorkPulse::beat();
        if (!unchecked[size_t(i)])
            continue;
        ++m_lastCheckedIds;
        const QStringList& path = distinct.at(i);
        if (!m_project->hasValidIdSyntax(path))
            invalid.insert(path, m_project->validateTranslationId(path));
    }
    if (!invalid.isEmpty() && m_buffer->hasPackedRecords()) {
        // Reported or made flat, every entry takes part.
        m_buffer->unpackEntries();
        return validateTranslationIds();
    }
    if (invalid.isEmpty()) {
        m_buffer->markIdsChecked();
        return true;
    }
    if (fallBackToFlatIds(invalid))
        return true;

    const QList<QStringList> paths = m_buffer->allIdPaths();
    for (const QStringList& path : paths) {
        WorkPulse::beat();
        const auto found = invalid.constFind(path);
        if (found == invalid.constEnd())
            continue;
        //: %1 is the translation ID
        const QString message = tr("Invalid translation ID: '%1' (") +
            translationIdCheckMessage(m_project.data(), *found) + QLatin1Char(')');
        m_buffer->reportError(VerbaError(6, message, {buildTranslationId(m_project.data(), path, 1)}));
    }
    return false;
}

void TranslationLoadTools::setAsideBlankIds()
{
    // An entry with an empty or blank ID (msgfmt takes msgid " ", Java a
    // .properties line "=value") cannot stand in the tree; refusing the
    // whole project for it would be worse than leaving it out. The files
    // keep it as it stands, and the user is told where it is. Only where a
    // save keeps it: with another loader a save would delete it, and the
    // refusal that names it is the lesser harm.
    const QSharedPointer<IFileLoader> loader = m_project->fileLoader();
    if (!loader || !loader->keepsSetAsideEntries())
        return;
    const QList<TranslationBuffer::SetAside> setAside = m_buffer->setAsideBlankIds();
    if (!m_errorReporter)
        return;
    for (const TranslationBuffer::SetAside& file : setAside) {
        const QString where = file.line > 0 ? QStringLiteral("%1:%2").arg(file.filePath).arg(file.line) : file.filePath;
        //: %n is how many entries of the file were left out
        const QString text = tr("entries with an empty ID set aside: %n; they stay in the file as they are, and "
                                "the project does not show them",
                                nullptr, file.count);
        m_errorReporter->reportWarning(VerbaWarning(where + QStringLiteral(": ") + text));
    }
}

bool TranslationLoadTools::fallBackToFlatIds(const QHash<QStringList, IdCheckResult>& invalid)
{
    // Only a blank segment or too many of them are the splitting's doing:
    // hashed XLIFF unit IDs such as ".a1B2" or "d4E5." are sound IDs.
    for (const IdCheckResult result : invalid) {
        if (result != IdStartsWithDelimiter && result != IdEndsWithDelimiter && result != IdDoubleDelimiter
            && result != IdTooDeep)
            return false;
    }
    if (!hasNestedKeys() || m_project->fileFormat()->listFallbackFormat().isEmpty())
        return false;
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    const QString delimiter = framework->delimiter();
    // Package (and file name in language folders), then the joined ID.
    const qsizetype kept = framework->fileMode() == 1 ? 2 : 1;
    for (auto it = invalid.cbegin(); it != invalid.cend(); ++it) {
        QStringList flat = it.key().mid(0, kept);
        flat.append(it.key().mid(kept).join(delimiter));
        if (!m_project->hasValidIdSyntax(flat))
            return false;
    }

    // The first offending ID in the order the files gave them.
    QStringList first;
    const QList<QStringList> paths = m_buffer->allIdPaths();
    for (const QStringList& path : paths) {
        if (invalid.contains(path)) {
            first = path;
            break;
        }
    }
    if (!m_project->switchToFallbackFormat())
        return false;
    m_buffer->joinIdPaths(delimiter);
    TreeManipulator(m_project.data()).flattenTree();
    if (m_errorReporter) {
        //: %1 is a translation ID, %2 the reason it cannot stand in the tree
        m_errorReporter->reportError(VerbaError(
            5,
            tr("Tree view has been disabled: the translation ID '%1' cannot stand in the tree (%2).\n\nYou can "
               "switch back to tree format in 'Configuration' as soon as the IDs have been fixed."),
            {buildTranslationId(m_project.data(), first, 1),
             translationIdCheckMessage(m_project.data(), invalid.value(first))}));
    }
    return true;
}

bool TranslationLoadTools::checkSourceTexts()
{
    try {
        m_buffer->collectSourceTexts();
    } catch (const VerbaError& error) {
        m_buffer->reportError(error);
        return false;
    }
    return true;
}

bool TranslationLoadTools::handleConflicts(bool reload)
{
    const bool nestedBefore = hasNestedKeys();
    bool result = true;
    if (!m_buffer->hasPackedRecords() || !m_packed->handleConflicts(reload, nestedBefore, m_errorReporter, result)) {
        const QSharedPointer<TreeConflictHandler> handler =
            TreeConflictHandler::create(m_project->frameworkProperty()->value(), m_errorReporter);
        result = handler->handleConflicts(m_project.data(), m_buffer.get(), reload);
    }
    // A switch to the list format means there were conflicts.
    m_packed->setStepConflictFree(result && hasNestedKeys() == nestedBefore);
    return result;
}

void TranslationLoadTools::releaseFreeMemory()
{
    // The parses run on worker threads, whose heaps the merge on this thread
    // does not reuse. Trimming heaps of a gigabyte takes long enough to stall
    // the window, and while it trims this thread's heap, an allocation here
    // would wait for it.
#ifdef __GLIBC__
    auto trimmed = std::make_shared<QSemaphore>();
    QThreadPool::globalInstance()->start([trimmed] {
        malloc_trim(0);
        trimmed->release();
    });
    while (!trimmed->tryAcquire(1, 2))
        WorkPulse::beat();
#endif
}

bool TranslationLoadTools::loadTranslations(bool reload)
{
    // A reload gives every kept translation of a language that is not held
    // the text its files deliver, and empties the others. Clearing them all
    // first and writing them again would do the same, but at the cost of two
    // undo commands and two notifications per translation even when one file
    // of many changed: here a text that stays as it is is not touched.
    // Plural forms are still removed first and made again in file order, so
    // the lists end as that way leaves them.
    // Without a file store every file was parsed anyway, and the texts are
    // cleared first and written again.
    const bool changesOnly = reload && m_buffer->fileStore();
    // A URL read from the store whose last merge the tree still shows needs
    // no merge: see PackedReads::urlsTheTreeMatches. Decided before this step changes the
    // tree, and its plural forms and unwritten texts are left alone too.
    const QSet<QString> skipped = changesOnly ? m_packed->urlsTheTreeMatches(m_held) : QSet<QString>();
    // Reads left packed are skipped ones, whose concepts the last merge
    // knows; should one be merged after all, every entry takes part.
    bool incremental = false;
    if (m_buffer->hasPackedRecords()) {
        incremental = true;
        const QStringList loaded = m_buffer->loadedUrlPaths();
        for (const QString& urlPath : loaded) {
            const TranslationBuffer::UrlRecord* record = m_buffer->urlRecord(urlPath);
            if (record && record->packed && !skipped.contains(urlPath))
                incremental = false;
        }
        if (!incremental)
            m_buffer->unpackEntries();
    }
    const std::vector<const ConceptNode*> packed =
        incremental ? m_packed->mergedConcepts(true) : std::vector<const ConceptNode*>();
    m_packed->beginMerge();
    m_skipped.clear();
    for (const QString& urlPath : skipped) {
        const TranslationBuffer::UrlRecord* record = m_buffer->urlRecord(urlPath);
        m_skipped[record->package].insert(record->language);
    }
    // From here on the tree's lists are what the merge makes them.
    m_listDigestsAsStored.clear();
    QList<ConceptNode*> kept;
    if (changesOnly) {
        kept = incremental ? prepareIncrementalReload(packed) : prepareReload();
        removeUnheldPluralForms(kept);
        m_trackApplied = true;
        m_applied.clear();
    } else if (reload) {
        clearUnheldTranslations(prepareReload());
    }

    m_firstLanguageCode = m_project->languageCodes(0).value(0);
    indexConcepts();
    // In language folders of a flat format two entries of one full path can
    // stand at two tree paths, so there the path is built for every entry.
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    if (hasNestedKeys() || !framework || framework->fileMode() != 1)
        m_conceptByPathIndex.assign(size_t(m_buffer->distinctIdPaths().size()), nullptr);

    bool allApplied = true;
    QSet<QString> incomplete;
    const QStringList urlPaths = m_buffer->loadedUrlPaths();
    m_lastMergedUrls = int(urlPaths.size() - skipped.size());
    for (const QString& urlPath : urlPaths) {
        if (skipped.contains(urlPath)) {
            const TranslationBuffer::UrlRecord* record = m_buffer->urlRecord(urlPath);
            if (TranslationUrl* url = m_project->translationUrl(record->package, record->language)) {
                if (!isSharedSourceKey(urlPath))
                    url->setPath(urlPath);
                url->recordFileState();
            }
        } else if (!loadTranslationFile(urlPath, !reload)) {
            allApplied = false;
            incomplete.insert(urlPath);
        }
        m_buffer->releaseEntries(urlPath);
        reportProgress();
    }
    const bool remember = m_buffer->fileStore() && !m_project->embeddedSourceTexts();
    if (remember)
        m_packed->rememberMerged(incomplete, m_held);
    if (m_project->embeddedSourceTexts() && !loadSourceTexts())
        allApplied = false;
    if (changesOnly) {
        clearUnappliedTranslations(kept);
        m_trackApplied = false;
        m_applied = QSet<const Translation*>();
    }
    // What the language files gave the source language, so that a save
    // can tell whether a source text was edited since.
    for (auto it = m_readFromLanguageFiles.begin(); it != m_readFromLanguageFiles.end(); ++it) {
        QString package;
        if (urlPaths.contains(it.key()) && m_project->findTranslationUrl(it.key(), &package)) {
            if (PackageNode* node = m_project->folderNode()->childPackage(package))
                it.value() = sourceTextDigest(node, m_project->primaryLanguageProperty()->value());
        }
    }
    m_skipped.clear();
    m_conceptByPathIndex = std::vector<ConceptNode*>();
    m_conceptsIndexed = false;
    // A large tree's index takes long to free; its paths share their
    // strings with the tree, counted atomically.
    QThreadPool::globalInstance()->start(
        [freed = std::move(m_conceptIndex)]() mutable { freed = QHash<QStringList, ConceptNode*>(); });
    m_conceptIndex = QHash<QStringList, ConceptNode*>();
    m_packed->dropStepMerged();
    // Each merged file's entries are freed by now; an open hands them back
    // once it is done (ProjectController::openProject).
    if (reload && m_lastMergedUrls > 1 && m_buffer->fileStore())
        releaseFreeMemory();
    m_packed->finishMerge(remember);
    return allApplied;
}

bool TranslationLoadTools::loadTranslationFile(const QString& urlPath, bool clearFirst)
{
    BulkOperation operation(m_project->undoStack(), QStringLiteral("load translations"), true);

    const TranslationBuffer::UrlRecord* record = m_buffer->urlRecord(urlPath);
    if (!record)
        return false;
    // A stowed read is merged from its packed form, reading only the paths
    // of IDs no earlier file of the step gave; failing that, it gets its
    // entries back for the time of its merge.
    std::unique_ptr<PackedEntries> packedSource;
    if (record->stowed && !m_conceptByPathIndex.empty()) {
        packedSource = std::make_unique<PackedEntries>(*record, takesConceptNotes(record->language));
        if (!packedSource->usable())
            packedSource.reset();
    }
    if (!packedSource) {
        m_buffer->unpackEntries(urlPath);
        record = m_buffer->urlRecord(urlPath);
    }

    if (clearFirst) {
        if (PackageNode* packageNode = m_project->folderNode()->childPackage(record->package))
            clearTranslations(conceptsBelow(packageNode), record->language);
    }

    TranslationUrl* url = m_project->translationUrl(record->package, record->language);
    if (url && !isSharedSourceKey(urlPath))
        url->setPath(urlPath);
    // With a file store a later reload may skip this read; it then needs the
    // concepts the entries went to.
    PackedReads::MergedUrl written;
    m_appliedConcepts = m_buffer->fileStore() ? &written.concepts : nullptr;
    m_appliedPathsAreTreePaths = true;
    struct EndCollecting {
        std::vector<const ConceptNode*>*& concepts;
        ~EndCollecting() { concepts = nullptr; }
    } endCollecting{m_appliedConcepts};
    ListedEntries listed(record->entries);
    EntrySource& source = packedSource ? static_cast<EntrySource&>(*packedSource) : listed;
    const bool applied = applyEntriesFrom(record->language, source);
    if (m_appliedConcepts) {
        std::sort(written.concepts.begin(), written.concepts.end());
        written.concepts.erase(std::unique(written.concepts.begin(), written.concepts.end()), written.concepts.end());
        written.concepts.shrink_to_fit();
        written.pathsAreTreePaths = m_appliedPathsAreTreePaths;
        m_packed->addWritten(urlPath, std::move(written));
    }
    if (url)
        url->recordFileState();
    return applied;
}

bool TranslationLoadTools::loadSourceTexts()
{
    const QString primaryLanguage = m_project->primaryLanguageProperty()->value();
    if (primaryLanguage.isEmpty())
        return true;
    BulkOperation operation(m_project->undoStack(), QStringLiteral("load source texts"), true);
    return applyEntries(primaryLanguage, m_buffer->sourceTexts());
}

void TranslationLoadTools::clearBuffer()
{
    m_lastReusedUrls = m_buffer->reusedUrlCount();
    m_skipped.clear();
    m_packed->endStep();
    m_appliedConcepts = nullptr;
    m_conceptByPathIndex = std::vector<ConceptNode*>();
    m_buffer->clear();
    // After a merge that threw, too.
    m_conceptsIndexed = false;
    m_conceptIndex = QHash<QStringList, ConceptNode*>();
    m_trackApplied = false;
    m_applied = QSet<const Translation*>();
    m_held.clear();
    m_listDigestsAsStored.clear();
}

void TranslationLoadTools::rememberFileStates(const std::function<QByteArray(const QString&)>& knownDigest)
{
    const PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    for (int p = 0; p < packages->count(); ++p) {
        const PropertyListT<TranslationUrl>* urls = packages->at(p)->translationUrls();
        for (int u = 0; u < urls->count(); ++u)
            urls->at(u)->recordFileState(knownDigest);
    }
}

bool TranslationLoadTools::filesChangedOnDisk() const
{
    const PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    for (int p = 0; p < packages->count(); ++p) {
        const PropertyListT<TranslationUrl>* urls = packages->at(p)->translationUrls();
        for (int u = 0; u < urls->count(); ++u) {
            if (urls->at(u)->isModifiedOnDisk())
                return true;
        }
    }
    return false;
}

void TranslationLoadTools::clearTranslations(const QList<ConceptNode*>& concepts, const QString& language)
{
    for (ConceptNode* concept : concepts) {
        WorkPulse::beat();
        PropertyListT<Translation>* translations = concept->translationsProperty();
        // Backwards, so that removing a plural form does not shift the ones
        // still to visit.
        for (int i = translations->count() - 1; i >= 0; --i) {
            auto* translation = static_cast<Translation*>(translations->PropertyList::at(i));
            if (!language.isEmpty() && translation->languageProperty()->valueRef() != language)
                continue;
            if (translation->pluralFormProperty()->valueRef().isEmpty()) {
                translation->setText(QString(), QStringLiteral("clear translation"));
                translation->setSortId(Translation::noSortId);
            } else {
                translations->remove(i, QStringLiteral("remove plural form"));
            }
        }
    }
}

QSet<QStringList> TranslationLoadTools::deliveredTreePaths() const
{
    // Compare with the paths applyEntries will put the concepts at: flat
    // formats keep a multi-segment ID as one name, and a concept compared by
    // its segments would be recreated and lose what only the project holds
    // for it (comment, approved flags).
    QSet<QStringList> loadedPaths;
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    const bool languageDirMode = framework && framework->fileMode() == 1;
    if (hasNestedKeys()) {
        const QList<QStringList>& paths = m_buffer->distinctIdPaths();
        loadedPaths = QSet<QStringList>(paths.begin(), paths.end());
    } else if (!languageDirMode) {
        // Without file names the flat path is the package and the joined
        // segments of the full path, so the distinct paths give every one.
        const QString delimiter = framework->delimiter();
        const QList<QStringList>& paths = m_buffer->distinctIdPaths();
        loadedPaths.reserve(paths.size());
        for (const QStringList& path : paths) {
            WorkPulse::beat();
            const QStringList flat{path.value(0), path.mid(1).join(delimiter)};
            loadedPaths.insert(flat);
        }
    } else {
        const QString delimiter = framework->delimiter();
        const QStringList urlPaths = m_buffer->loadedUrlPaths();
        for (const QString& urlPath : urlPaths) {
            if (const TranslationBuffer::UrlRecord* record = m_buffer->urlRecord(urlPath)) {
                for (const TranslationBuffer::Entry& entry : record->entries) {
                    WorkPulse::beat();
                    loadedPaths.insert(entry.flatIdPath(delimiter));
                }
            }
        }
    }
    return loadedPaths;
}

QList<ConceptNode*> TranslationLoadTools::prepareReload()
{
    const QSet<QStringList> loadedPaths = deliveredTreePaths();
    TreeManipulator manipulator(m_project.data());
    QList<ConceptNode*> kept;
    const QList<ConceptNode*> concepts = conceptsBelow(m_project->folderNode());
    for (ConceptNode* concept : concepts) {
        WorkPulse::beat();
        if (loadedPaths.contains(concept->treePath()) || hasHeldTranslation(concept))
            kept.append(concept);
        else
            manipulator.removeNode(concept, true);
    }
    return kept;
}

QList<ConceptNode*> TranslationLoadTools::prepareIncrementalReload(const std::vector<const ConceptNode*>& packed)
{
    // Only concepts that no packed read holds are looked for among the
    // delivered paths: where those reads hold every concept, the paths need
    // not be worked out.
    QSet<QStringList> loadedPaths;
    bool pathsKnown = false;
    const auto delivered = [&](const ConceptNode* concept) {
        if (!pathsKnown) {
            loadedPaths = deliveredTreePaths();
            pathsKnown = true;
        }
        return loadedPaths.contains(concept->treePath());
    };
    // Texts of the merged languages that no entry gives now can only stand
    // where the same URLs' last merge wrote: the others need no visit.
    bool writtenKnown = true;
    const QStringList urlPaths = m_buffer->loadedUrlPaths();
    for (const QString& urlPath : urlPaths) {
        const TranslationBuffer::UrlRecord* record = m_buffer->urlRecord(urlPath);
        if (!record || record->packed)
            continue;
        if (!m_packed->lastMergeWrote(urlPath, *record))
            writtenKnown = false;
    }
    const std::vector<const ConceptNode*> written = writtenKnown ? m_packed->mergedConcepts(false) : std::vector<const ConceptNode*>();
    const auto contains = [](const std::vector<const ConceptNode*>& concepts, const ConceptNode* concept) {
        return std::binary_search(concepts.cbegin(), concepts.cend(), concept);
    };
    TreeManipulator manipulator(m_project.data());
    QList<ConceptNode*> kept;
    const QList<ConceptNode*> concepts = conceptsBelow(m_project->folderNode());
    for (ConceptNode* concept : concepts) {
        WorkPulse::beat();
        if (contains(packed, concept) || delivered(concept) || hasHeldTranslation(concept)) {
            if (!writtenKnown || contains(written, concept))
                kept.append(concept);
        } else {
            manipulator.removeNode(concept, true);
        }
    }
    return kept;
}

bool TranslationLoadTools::hasHeldTranslation(const ConceptNode* concept) const
{
    if (m_held.isEmpty())
        return false;
    const QSet<QString> languages = m_held.value(concept->treePath().value(0));
    if (languages.isEmpty())
        return false;
    const PropertyListT<Translation>* translations = concept->translationsProperty();
    for (int i = 0; i < translations->count(); ++i) {
        if (languages.contains(translations->at(i)->language()))
            return true;
    }
    return false;
}

void TranslationLoadTools::indexConcepts()
{
    m_conceptIndex.clear();
    // The paths are the names from the root down, as a lookup by path walks
    // them; concepts made later are found by that lookup and added.
    QStringList path;
    const std::function<void(const FolderNode*)> walk = [&](const FolderNode* folder) {
        const TreeNodeList* children = folder->children();
        // Room for a folder's concepts at once: growing step by step hashes
        // every path again at each step.
        m_conceptIndex.reserve(m_conceptIndex.size() + children->count());
        for (int i = 0; i < children->count(); ++i) {
            WorkPulse::beat();
            TreeNode* child = children->nodeAt(i);
            path.append(child->name());
            if (child->isConcept()) {
                // The concept's own path, where it is the walked one, is a key
                // that shares its storage: a copy of the walked path would be
                // one list more per ID, made when the walk goes on.
                auto* concept = static_cast<ConceptNode*>(child);
                const QStringList& own = concept->treePathProperty()->valueRef();
                m_conceptIndex.insert(own == path ? own : path, concept);
            } else if (child->isFolder())
                walk(static_cast<const FolderNode*>(child));
            path.removeLast();
        }
    };
    walk(m_project->folderNode());
    m_conceptsIndexed = true;
}

void TranslationLoadTools::reportProgress()
{
    if (!m_progress)
        return;
    m_progressDone = std::min(m_progressDone + 1, m_progressTotal);
    m_progress(m_progressDone, m_progressTotal);
}

bool TranslationLoadTools::isHeld(const ConceptNode* concept, const QString& language) const
{
    if (m_held.isEmpty())
        return false;
    const auto held = m_held.constFind(concept->treePath().value(0));
    return held != m_held.constEnd() && held->contains(language);
}

QHash<QString, QSet<QString>> TranslationLoadTools::leftAloneLanguages() const
{
    QHash<QString, QSet<QString>> languages = m_held;
    for (auto it = m_skipped.cbegin(); it != m_skipped.cend(); ++it)
        languages[it.key()].unite(it.value());
    return languages;
}

void TranslationLoadTools::removeUnheldPluralForms(const QList<ConceptNode*>& concepts)
{
    const QHash<QString, QSet<QString>> leftAlone = leftAloneLanguages();
    LeftAloneLookup lookup(leftAlone);
    for (ConceptNode* concept : concepts) {
        WorkPulse::beat();
        PropertyListT<Translation>* translations = concept->translationsProperty();
        for (int i = translations->count() - 1; i >= 0; --i) {
            const Translation* translation = translationAt(translations, i);
            if (!translation->pluralFormProperty()->valueRef().isEmpty()
                && !lookup.leavesAlone(concept, translation->languageProperty()->valueRef()))
                translations->remove(i, QStringLiteral("remove plural form"));
        }
    }
}

void TranslationLoadTools::clearUnappliedTranslations(const QList<ConceptNode*>& concepts)
{
    const QHash<QString, QSet<QString>> leftAlone = leftAloneLanguages();
    LeftAloneLookup lookup(leftAlone);
    for (ConceptNode* concept : concepts) {
        WorkPulse::beat();
        const PropertyListT<Translation>* translations = concept->translationsProperty();
        for (int i = 0; i < translations->count(); ++i) {
            const Translation* translation = translationAt(translations, i);
            if (!translation->pluralFormProperty()->valueRef().isEmpty()
                || lookup.leavesAlone(concept, translation->languageProperty()->valueRef())
                || m_applied.contains(translation))
                continue;
            Translation* unapplied = translations->at(i);
            unapplied->setText(QString(), QStringLiteral("clear translation"));
            unapplied->setSortId(Translation::noSortId);
        }
    }
}

void TranslationLoadTools::clearUnheldTranslations(const QList<ConceptNode*>& concepts)
{
    if (m_held.isEmpty()) {
        clearTranslations(concepts, QString());
        return;
    }
    for (ConceptNode* concept : concepts) {
        const QSet<QString> held = m_held.value(concept->treePath().value(0));
        if (held.isEmpty()) {
            clearTranslations({concept}, QString());
            continue;
        }
        QStringList languages;
        const PropertyListT<Translation>* translations = concept->translationsProperty();
        for (int i = 0; i < translations->count(); ++i) {
            const QString language = translations->at(i)->language();
            if (!held.contains(language) && !languages.contains(language))
                languages << language;
        }
        for (const QString& language : std::as_const(languages))
            clearTranslations({concept}, language);
    }
}

QHash<const ConceptNode*, size_t> TranslationLoadTools::translationListDigests() const
{
    QHash<const ConceptNode*, size_t> digests;
    const QList<ConceptNode*> concepts = conceptsBelow(m_project->folderNode());
    digests.reserve(concepts.size());
    for (const ConceptNode* concept : concepts) {
        WorkPulse::beat();
        const auto stored = m_listDigestsAsStored.constFind(concept);
        if (stored != m_listDigestsAsStored.constEnd()) {
            digests.insert(concept, stored.value());
            continue;
        }
        // Twice for every translation of the project, so neither a checked
        // cast nor a copy of its strings.
        const PropertyList* translations = concept->translationsProperty();
        size_t digest = size_t(translations->count());
        for (int i = 0; i < translations->count(); ++i) {
            const Translation* translation = translationAt(translations, i);
            digest = translationListDigestStep(digest, translation->languageProperty()->valueRef(),
                                               translation->pluralFormProperty()->valueRef());
        }
        digests.insert(concept, digest);
    }
    return digests;
}

void TranslationLoadTools::removeEmptyConcepts(const QList<ConceptNode*>& concepts)
{
    TreeManipulator manipulator(m_project.data());
    for (ConceptNode* concept : concepts) {
        const PropertyListT<Translation>* translations = concept->translationsProperty();
        bool holdsSomething = false;
        for (int i = 0; i < translations->count() && !holdsSomething; ++i) {
            const Translation* translation = translations->at(i);
            holdsSomething = !translation->text().isEmpty() || translation->sortId() != Translation::noSortId;
        }
        if (!holdsSomething)
            manipulator.removeNode(concept, true);
    }
}

bool TranslationLoadTools::applyEntries(const QString& language, const QList<TranslationBuffer::Entry>& entries)
{
    ListedEntries source(entries);
    return applyEntriesFrom(language, source);
}

bool TranslationLoadTools::applyEntriesFrom(const QString& language, EntrySource& source)
{
    const bool nested = hasNestedKeys();
    const QString delimiter = m_project->frameworkInfo()->delimiter();
    TreeManipulator manipulator(m_project.data());
    PendingConcepts pending(m_project.data());
    bool allApplied = true;

    // Outside a merge step the tree is indexed for this call alone.
    const bool ownIndex = !m_conceptsIndexed;
    if (ownIndex)
        indexConcepts();

    m_sortCounter = 0;
    const qsizetype knownPaths = qsizetype(m_conceptByPathIndex.size());
    while (source.next()) {
        WorkPulse::beat();
        // Every language names the same IDs: the concept found for the first
        // entry of a path serves the others without building the path again.
        const int pathIndex = source.pathIndex() < knownPaths ? source.pathIndex() : -1;
        ConceptNode* concept = pathIndex >= 0 ? m_conceptByPathIndex[size_t(pathIndex)] : nullptr;
        const TranslationBuffer::Entry& entry = source.entry(!concept);
        if (!concept) {
            const QStringList treePath = nested ? entry.fullIdPath() : entry.flatIdPath(delimiter);
            concept = pending.find(treePath);
            if (!concept)
                concept = m_conceptIndex.value(treePath, nullptr);
            if (!concept) {
                concept = pending.add(treePath);
                if (concept)
                    m_conceptIndex.insert(treePath, concept);
            }
            if (!concept) {
                // Folders to create, or a clash to report: the tree must be as
                // complete as one-by-one adding would have left it.
                pending.flush();
                const ErrorOr<ConceptNode*> found = manipulator.findOrAddConcept(treePath);
                if (found.isError()) {
                    // One ID that cannot stand in the tree must not cost the
                    // rest of the file its texts.
                    if (m_errorReporter)
                        m_errorReporter->reportError(found.error());
                    allApplied = false;
                    continue;
                }
                concept = found.value();
                m_conceptIndex.insert(treePath, concept);
            }
            if (pathIndex >= 0)
                m_conceptByPathIndex[size_t(pathIndex)] = concept;
        }
        if (m_appliedConcepts) {
            m_appliedConcepts->push_back(concept);
            if (!nested && source.segmentCount() > 1)
                m_appliedPathsAreTreePaths = false;
        }
        Translation* translation = translationOf(concept, language, entry.pluralForm);
        if (!translation) {
            const auto created = QSharedPointer<Translation>::create(m_project.data());
            created->languageProperty()->setValue(language);
            created->pluralFormProperty()->setValue(entry.pluralForm);
            concept->translationsProperty()->add(created, QStringLiteral("add plural form"));
            translation = created.data();
        }
        applyEntry(concept, translation, entry);
    }
    pending.flush();
    if (ownIndex) {
        m_conceptsIndexed = false;
        m_conceptIndex = QHash<QStringList, ConceptNode*>();
    }
    return allApplied;
}

void TranslationLoadTools::applyEntry(ConceptNode* concept, Translation* translation,
                                      const TranslationBuffer::Entry& entry)
{
    if (m_trackApplied)
        m_applied.insert(translation);
    translation->setText(entry.text, QStringLiteral("set translation text"));
    translation->setSortId(m_sortCounter++);
    translation->setSourceChanged(entry.sourceChanged, QStringLiteral("set change flag"));

    if (takesConceptNotes(translation->languageProperty()->valueRef()))
        applyConceptData(concept, entry);
}

bool TranslationLoadTools::takesConceptNotes(const QString& language) const
{
    // With gettext the source texts are the IDs, so the notes of the first
    // translated language are the only ones a project gets.
    const bool gettextNotes = m_project->frameworkProperty()->value() == QLatin1String("gettext") &&
        language == m_firstLanguageCode;
    return m_project->isPrimaryLanguage(language) || gettextNotes;
}

void TranslationLoadTools::applyConceptData(ConceptNode* concept, const TranslationBuffer::Entry& entry)
{
    if (entry.hasDescription)
        concept->setDescription(entry.description, QStringLiteral("set description"));
    if (entry.hasComment) {
        if (m_project->pendingUpgrade() == QLatin1String("upgrade-arb"))
            mergeDescriptionIntoComment(concept, entry.comment);
        else
            concept->setComment(entry.comment, QStringLiteral("set comment"));
    }
    if (entry.hasParameters)
        concept->parametersProperty()->setParameters(entry.parameters, QStringLiteral("set concept parameters"));
}

bool TranslationLoadTools::hasNestedKeys() const
{
    try {
        const FileFormat* format = m_project->fileFormat();
        return format && format->nestedKeys();
    } catch (const Error&) {
        // A framework without a "format" field has no tree format.
        return false;
    }
}
