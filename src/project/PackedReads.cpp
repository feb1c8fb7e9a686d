#include "project/PackedReads.h"

#include "core/WorkPulse.h"
#include "model/ConceptNode.h"
#include "model/IFrameworkInfo.h"
#include "model/Project.h"
#include "model/TranslationId.h"
#include "project/TreeConflictHandler.h"
#include "property/PropertyValues.h"

#include <algorithm>
#include <iterator>

PackedReads::PackedReads(Project* project, TranslationBuffer* buffer)
    : m_project(project)
    , m_buffer(buffer)
{
}

bool PackedReads::treeMatchesLastMerge() const
{
    return m_mergedKnown && m_project->changeSerial() == m_mergedSerial;
}

QHash<QString, const char*> PackedReads::readsToLeavePacked(bool nestedKeys) const
{
    QHash<QString, const char*> reads;
    if (!m_buffer->fileStore() || !treeMatchesLastMerge() || m_project->embeddedSourceTexts()
        || m_project->frameworkProperty()->value() == QLatin1String("rails-yaml"))
        return reads;
    // Flat IDs in language folders may meet at one tree path from two full
    // paths: there every entry's path is built (see the merge).
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    if (!framework || (framework->fileMode() == 1 && !nestedKeys))
        return reads;
    for (auto it = m_merged.cbegin(); it != m_merged.cend(); ++it)
        reads.insert(it.key(), it->packedEntries.constData());
    return reads;
}

bool PackedReads::deliversConceptNotes(const TranslationBuffer::UrlRecord& record) const
{
    return m_project->isPrimaryLanguage(record.language)
           || (m_project->frameworkProperty()->value() == QLatin1String("gettext")
               && record.language == m_project->languageCodes(0).value(0));
}

void PackedReads::settle(bool anyHeld)
{
    if (!m_buffer->hasPackedRecords())
        return;
    // A held package keeps what its other files gave, which the merge then
    // decides concept by concept from every entry.
    if (anyHeld || !treeMatchesLastMerge()) {
        m_buffer->unpackEntries();
        return;
    }
    // The last applied entry that carries a concept note wins: when one URL
    // that gives a package its notes is merged, the others are merged too.
    const QStringList urlPaths = m_buffer->loadedUrlPaths();
    QSet<QString> notesMerged;
    for (const QString& urlPath : urlPaths) {
        const TranslationBuffer::UrlRecord* record = m_buffer->urlRecord(urlPath);
        if (record && !record->packed && deliversConceptNotes(*record))
            notesMerged.insert(record->package);
    }
    for (const QString& urlPath : urlPaths) {
        const TranslationBuffer::UrlRecord* record = m_buffer->urlRecord(urlPath);
        if (record && record->packed && notesMerged.contains(record->package) && deliversConceptNotes(*record))
            m_buffer->unpackEntries(urlPath);
    }
}

std::vector<const ConceptNode*> PackedReads::mergedConcepts(bool packed) const
{
    // The languages mostly name the same concepts: sorted lists unite in one
    // pass each.
    std::vector<const ConceptNode*> concepts;
    std::vector<const ConceptNode*> united;
    const QStringList urlPaths = m_buffer->loadedUrlPaths();
    for (const QString& urlPath : urlPaths) {
        const TranslationBuffer::UrlRecord* record = m_buffer->urlRecord(urlPath);
        const auto merged = m_merged.constFind(urlPath);
        if (!record || record->packed != packed || merged == m_merged.constEnd())
            continue;
        WorkPulse::beat();
        united.clear();
        united.reserve(concepts.size() + merged->concepts.size());
        std::set_union(concepts.cbegin(), concepts.cend(), merged->concepts.cbegin(), merged->concepts.cend(),
                       std::back_inserter(united));
        concepts.swap(united);
    }
    return concepts;
}

bool PackedReads::lastMergeWrote(const QString& urlPath, const TranslationBuffer::UrlRecord& record) const
{
    const auto merged = m_merged.constFind(urlPath);
    return merged != m_merged.constEnd() && merged->package == record.package && merged->language == record.language;
}

QSet<QString> PackedReads::urlsTheTreeMatches(const QHash<QString, QSet<QString>>& held) const
{
    // The last merge step wrote these reads whole, and no document changed
    // since (no edit, undo, setting or other merge): the texts, positions,
    // flags and plural forms of the URL's language are what writing the same
    // read again gives. Its concepts stay, since the read still delivers
    // them. Concept notes and embedded source texts mix languages, so the
    // URLs they come from are always merged.
    QSet<QString> matches;
    if (!treeMatchesLastMerge() || m_project->embeddedSourceTexts())
        return matches;
    const QStringList urlPaths = m_buffer->loadedUrlPaths();
    for (const QString& urlPath : urlPaths) {
        const TranslationBuffer::UrlRecord* record = m_buffer->urlRecord(urlPath);
        if (!record || !record->reused || record->packedEntries.isNull() || !record->sourceEntries.isEmpty()
            || held.contains(record->package))
            continue;
        const auto merged = m_merged.constFind(urlPath);
        if (merged == m_merged.constEnd() || merged->package != record->package
            || merged->language != record->language
            || merged->packedEntries.constData() != record->packedEntries.constData()
            || merged->packedEntries.size() != record->packedEntries.size())
            continue;
        matches.insert(urlPath);
    }
    // The last applied entry that carries a concept note wins, so a URL that
    // gives its package the notes is merged when another such URL is.
    QSet<QString> notesMerged;
    for (const QString& urlPath : urlPaths) {
        const TranslationBuffer::UrlRecord* record = m_buffer->urlRecord(urlPath);
        if (record && !matches.contains(urlPath) && deliversConceptNotes(*record))
            notesMerged.insert(record->package);
    }
    for (const QString& urlPath : urlPaths) {
        const TranslationBuffer::UrlRecord* record = m_buffer->urlRecord(urlPath);
        if (record && matches.contains(urlPath) && notesMerged.contains(record->package)
            && deliversConceptNotes(*record))
            matches.remove(urlPath);
    }
    return matches;
}

bool PackedReads::handleConflicts(bool reload, bool nestedKeys, IErrorReporter* errorReporter, bool& result)
{
    if (!reload || !treeMatchesLastMerge() || !m_mergedConflictFree) {
        m_buffer->unpackEntries();
        return false;
    }
    // Conflicts are between two IDs: when every ID of the parsed files was
    // one the last merge delivered, the IDs are a part of a set known to be
    // free of them.
    const bool nested = nestedKeys;
    if (!nested) {
        // Flat IDs are written "package:ID" and have their package as their
        // only prefix: without a package name holding a colon, no ID can be
        // another's prefix.
        bool plain = true;
        for (const QStringList& path : m_buffer->distinctIdPaths())
            plain = plain && path.size() == 2 && !path.constFirst().contains(QLatin1Char(':'));
        const QStringList urlPaths = m_buffer->loadedUrlPaths();
        for (const QString& urlPath : urlPaths) {
            const TranslationBuffer::UrlRecord* record = m_buffer->urlRecord(urlPath);
            const auto merged = m_merged.constFind(urlPath);
            if (record && record->packed
                && (merged == m_merged.constEnd() || !merged->pathsAreTreePaths
                    || record->package.contains(QLatin1Char(':'))))
                plain = false;
        }
        if (plain) {
            result = true;
            return true;
        }
    }
    std::vector<const ConceptNode*> concepts = mergedConcepts(true);
    {
        const std::vector<const ConceptNode*> parsed = mergedConcepts(false);
        std::vector<const ConceptNode*> united;
        std::set_union(concepts.cbegin(), concepts.cend(), parsed.cbegin(), parsed.cend(), std::back_inserter(united));
        concepts.swap(united);
    }
    QSet<QStringList> mergedPaths;
    mergedPaths.reserve(qsizetype(concepts.size()));
    for (const ConceptNode* concept : concepts) {
        WorkPulse::beat();
        mergedPaths.insert(concept->treePath());
    }
    bool allMerged = true;
    for (const QStringList& path : m_buffer->distinctIdPaths()) {
        // Flat formats keep an ID of one segment at its own path.
        if ((!nested && path.size() > 2) || !mergedPaths.contains(path)) {
            allMerged = false;
            break;
        }
    }
    if (allMerged) {
        result = true;
        return true;
    }
    // The packed reads' IDs are their concepts' paths where every one is its
    // tree path.
    const QStringList urlPaths = m_buffer->loadedUrlPaths();
    for (const QString& urlPath : urlPaths) {
        const TranslationBuffer::UrlRecord* record = m_buffer->urlRecord(urlPath);
        const auto merged = m_merged.constFind(urlPath);
        if (record && record->packed && (merged == m_merged.constEnd() || !merged->pathsAreTreePaths)) {
            m_buffer->unpackEntries();
            return false;
        }
    }
    QList<QStringList> unbuffered;
    for (const ConceptNode* concept : mergedConcepts(true))
        unbuffered.append(concept->treePath());
    const QSharedPointer<TreeConflictHandler> handler =
        TreeConflictHandler::create(m_project->frameworkProperty()->value(), errorReporter);
    handler->setUnbufferedIdPaths(unbuffered);
    result = handler->handleConflicts(m_project, m_buffer, reload);
    return true;
}

void PackedReads::beginMerge()
{
    m_stepMerged.clear();
    m_mergedKnown = false;
}

void PackedReads::addWritten(const QString& urlPath, MergedUrl written)
{
    m_stepMerged.insert(urlPath, std::move(written));
}

void PackedReads::rememberMerged(const QSet<QString>& incomplete, const QHash<QString, QSet<QString>>& held)
{
    QHash<QString, MergedUrl> merged;
    const QStringList urlPaths = m_buffer->loadedUrlPaths();
    for (const QString& urlPath : urlPaths) {
        const TranslationBuffer::UrlRecord* record = m_buffer->urlRecord(urlPath);
        if (!record || record->packedEntries.isNull() || incomplete.contains(urlPath)
            || held.contains(record->package))
            continue;
        // Written in this step, or skipped with what the step before knew.
        auto written = m_stepMerged.find(urlPath);
        if (written == m_stepMerged.end()) {
            written = m_merged.find(urlPath);
            if (written == m_merged.end() || written->packedEntries.constData() != record->packedEntries.constData())
                continue;
        }
        MergedUrl url = std::move(*written);
        url.package = record->package;
        url.language = record->language;
        url.packedEntries = record->packedEntries;
        merged.insert(urlPath, std::move(url));
    }
    m_merged = std::move(merged);
}

void PackedReads::finishMerge(bool remembered)
{
    if (!remembered)
        return;
    m_mergedSerial = m_project->changeSerial();
    m_mergedKnown = true;
    m_mergedConflictFree = m_stepConflictFree;
}

void PackedReads::endStep()
{
    m_stepMerged.clear();
    m_stepConflictFree = false;
}

void PackedReads::stowRead(const QString& urlPath, bool keepShapes)
{
    const TranslationBuffer::UrlRecord* record = m_buffer->urlRecord(urlPath);
    if (!record || record->reused || record->packed || record->packedEntries.isNull())
        return;
    // The plural-shape check finds the digest by the read's bytes.
    if (keepShapes)
        m_shapeDigests.insert(urlPath, shapeDigestOf(*record));
    m_buffer->stowEntries(urlPath);
}

bool PackedReads::keptShapeHasPlural(const QString& urlPath, const TranslationBuffer::UrlRecord& record,
                                     bool& hasPlural) const
{
    const auto kept = m_shapeDigests.constFind(urlPath);
    if (kept == m_shapeDigests.constEnd() || kept->packedEntries.constData() != record.packedEntries.constData())
        return false;
    hasPlural = !kept->plural.empty();
    return true;
}

bool PackedReads::shapesMayDiffer(const QStringList& urlPaths)
{
    // Equal hashes are only a hint, which the exact comparison then checks;
    // different ones rule a difference out.
    QHash<QString, ShapeDigest> digests;
    for (const QString& urlPath : urlPaths) {
        const TranslationBuffer::UrlRecord* record = m_buffer->urlRecord(urlPath);
        if (!record)
            continue;
        const auto kept = m_shapeDigests.constFind(urlPath);
        if (kept != m_shapeDigests.constEnd() && !record->packedEntries.isNull()
            && kept->packedEntries.constData() == record->packedEntries.constData()
            && kept->packedEntries.size() == record->packedEntries.size()) {
            digests.insert(urlPath, *kept);
            continue;
        }
        if (record->packed || record->stowed) {
            m_buffer->unpackEntries(urlPath);
            record = m_buffer->urlRecord(urlPath);
        }
        ShapeDigest digest = shapeDigestOf(*record);
        digests.insert(urlPath, std::move(digest));
    }
    m_shapeDigests = std::move(digests);
    const auto intersect = [](const std::vector<size_t>& a, const std::vector<size_t>& b) {
        auto i = a.cbegin();
        auto j = b.cbegin();
        while (i != a.cend() && j != b.cend()) {
            if (*i < *j)
                ++i;
            else if (*j < *i)
                ++j;
            else
                return true;
        }
        return false;
    };
    for (auto plural = m_shapeDigests.cbegin(); plural != m_shapeDigests.cend(); ++plural) {
        if (plural->plural.empty())
            continue;
        for (auto singular = m_shapeDigests.cbegin(); singular != m_shapeDigests.cend(); ++singular) {
            if (singular != plural && intersect(plural->plural, singular->singular))
                return true;
        }
    }
    return false;
}

PackedReads::ShapeDigest PackedReads::shapeDigestOf(const TranslationBuffer::UrlRecord& record) const
{
    ShapeDigest digest;
    digest.packedEntries = record.packedEntries;
    for (const TranslationBuffer::Entry& entry : record.entries) {
        WorkPulse::beat();
        if (!entry.pluralForm.isEmpty() || entry.idPath.isEmpty())
            continue;
        QString name;
        QString pluralId;
        QString context;
        splitIdSegment(entry.idPath.last(), name, pluralId, context);
        (pluralId.isEmpty() ? digest.singular : digest.plural).push_back(qHashMulti(0, record.package, name, context));
    }
    for (std::vector<size_t>* hashes : {&digest.plural, &digest.singular}) {
        std::sort(hashes->begin(), hashes->end());
        hashes->erase(std::unique(hashes->begin(), hashes->end()), hashes->end());
    }
    return digest;
}
