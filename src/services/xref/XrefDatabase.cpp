/*
 * Keeps a table of the places where source code uses translation IDs in step with the project's
 * source directory. A new root or a refresh makes the file watcher list the files; its signal
 * reaches onFilesUpdated, which starts a scan or queues the changes behind the running one.
 * onAsyncRefreshFinished takes over the new table, starts the next queued scan, and settles the
 * state once neither a scan nor a listing is left. Lookups try several spellings of an ID against
 * the current table and never wait for a scan.
 */
#include "services/xref/XrefDatabase.h"

#include "core/StringTools.h"
#include "model/IFrameworkInfo.h"
#include "model/Project.h"
#include "model/TranslationId.h"
#include "model/TreeNode.h"
#include "property/PropertyValues.h"
#include "services/xref/XrefUpdater.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

XrefDatabase::XrefDatabase()
{
    // stateChanged is connected across threads and by name; the registration
    // in XrefState.cpp may not be linked into a program that never names a state.
    qRegisterMetaType<XrefState>("XrefState");
    connect(&m_watcher, &FileWatcher::filesChanged, this, &XrefDatabase::onFilesUpdated);
    connect(&m_scanWatcher, &QFutureWatcher<Table>::finished, this, &XrefDatabase::onAsyncRefreshFinished);
    m_watcher.setAbortCheck(this);
}

XrefDatabase::~XrefDatabase()
{
    // First, before any member goes: whatever still scans for this index stops.
    m_abortFlag.store(2);
    // Disconnected first, so that no late result starts another scan. The wait keeps this object
    // valid for the worker, which holds it as its abort check. A listing is waited for by
    // m_watcher's destructor, which runs while m_abortFlag still exists because the flag is
    // declared earlier.
    m_scanWatcher.disconnect(this);
    m_watcher.disconnect(this);
    m_scanWatcher.waitForFinished();
    if (m_project)
        m_project->sourceRootDirProperty()->removeObserver(this);
}

void XrefDatabase::setProject(const ProjectPtr& project)
{
    if (m_project)
        m_project->sourceRootDirProperty()->removeObserver(this);
    m_project = project;
    if (!m_project)
        return;

    const IFrameworkInfo* framework = m_project->frameworkInfo();
    if (framework) {
        m_watcher.setPatterns(framework->sourcesToScan(), framework->sourcesToExclude(), framework->excludeDirs());
        m_namedExpressions = framework->sourceScannerSubRx();
        m_usageExpression = framework->sourceScannerRx();
    } else {
        m_watcher.setPatterns({}, {}, {});
        m_namedExpressions.clear();
        m_usageExpression = QRegularExpression();
    }
    // A usage may span lines; compiled here so that the worker threads share it.
    m_usageExpression.setPatternOptions(QRegularExpression::DotMatchesEverythingOption);
    m_usageExpression.optimize();
    for (QRegularExpression& expression : m_namedExpressions)
        expression.optimize();

    m_project->sourceRootDirProperty()->addObserver(this);
    // Comes last because it starts the listing: the patterns and expressions must be in place by
    // then.
    observableChanged(m_project->sourceRootDirProperty());
}

void XrefDatabase::observableChanged(Observable*)
{
    if (!m_project)
        return;
    const QString root = m_project->sourceRootDir();
    // An empty root still starts a listing, over no directories, so the run takes the usual path
    // and ends in NoSourceRootSet.
    m_watcher.setDirectories(root.isEmpty() ? QStringList() : QStringList{root});
    setState(XrefState::Scanning);
    m_watcher.refreshAsync();
}

void XrefDatabase::refreshAsync()
{
    setState(XrefState::Scanning);
    m_watcher.refreshAsync();
}

void XrefDatabase::onFilesUpdated(const FileWatcher::FileChanges& changes)
{
    // A change set describes the difference from the listing before it, so none may be dropped or
    // overtaken while a scan runs.
    if (m_scanInFlight) {
        m_pendingChanges.append(changes);
        return;
    }
    m_sourceFileCount = int(changes.allFiles().size());
    // Names, pattern texts and options go into one flat list that can be compared as a whole; the
    // map iterates in key order, so equal expressions give equal lists.
    QStringList expressions{m_usageExpression.pattern(), QString::number(int(m_usageExpression.patternOptions()))};
    for (auto it = m_namedExpressions.cbegin(); it != m_namedExpressions.cend(); ++it)
        expressions << it.key() << it.value().pattern() << QString::number(int(it.value().patternOptions()));
    // The first scan has no earlier table to distrust. A queued set is compared when its turn
    // comes, with the expressions valid then.
    const bool fullRescan = m_scanStarted && expressions != m_lastScanExpressions;
    m_lastScanExpressions = expressions;
    m_scanStarted = true;
    setState(XrefState::Scanning);
    m_scanInFlight = true;
    // The worker gets copies of the changes, expressions and table, so lookups can go on here; the
    // abort check is the one object both threads use.
    m_scanWatcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(), &scanSourceFiles, changes,
                                              m_usageExpression, m_namedExpressions, m_references, fullRescan,
                                              static_cast<IAbortCheck*>(this)));
}

void XrefDatabase::onAsyncRefreshFinished()
{
    // Cleared before the call of onFilesUpdated below, which would otherwise put the set back into
    // the queue with no scan running to fetch it.
    m_scanInFlight = false;
    const Table result = m_scanWatcher.result();
    if (result != m_references) {
        m_references = result;
        QStringList ids = m_references.uniqueKeys();
        ids.sort(Qt::CaseSensitive);
        m_referencedIds = ids;
    }
    if (!m_pendingChanges.isEmpty()) {
        onFilesUpdated(m_pendingChanges.takeFirst());
        return;
    }
    // A listing still under way brings a further change set; the run ends with its scan.
    if (m_watcher.isBusy())
        return;
    // The root is tested first: without one the file count is 0 too and would be reported as
    // NoSourcesFound.
    if (!m_project || m_project->sourceRootDir().isEmpty())
        setState(XrefState::NoSourceRootSet);
    else if (m_sourceFileCount == 0)
        setState(XrefState::NoSourcesFound);
    else
        setState(XrefState::Ready);
    emit refreshFinished();
}

void XrefDatabase::setState(XrefState state)
{
    if (state == m_state)
        return;
    // Stored before the signal, so that a slot asking for the state gets the new one.
    m_state = state;
    emit stateChanged(state);
}

QString XrefDatabase::nodeKey(TreeNode* node) const
{
    if (!node)
        return {};
    QString key = node->translationId(1);
    const IFrameworkInfo* framework = m_project ? m_project->frameworkInfo() : nullptr;
    // Gettext source code writes the message text alone, without plural and context.
    if (framework && framework->idsCarryPluralAndContext()) {
        QString name;
        QString pluralId;
        QString context;
        splitIdSegment(key, name, pluralId, context);
        key = name;
    }
    return key;
}

QList<Xreference> XrefDatabase::lookup(const QString& key) const
{
    QList<Xreference> found = m_references.values(key);
    const IFrameworkInfo* framework = m_project ? m_project->frameworkInfo() : nullptr;
    if (framework) {
        // An ID with an explicit plural suffix is used in code through its stem.
        const QString stem = framework->stripPluralSuffix(key);
        if (!stem.isNull())
            found.append(m_references.values(stem));
    }
    return found;
}

QList<Xreference> XrefDatabase::references(const QString& id) const
{
    if (id.isEmpty())
        return {};
    QList<Xreference> found = lookup(id);
    // The escaped spelling is a fallback, tried when the plain ID and its stem have no usage.
    if (found.isEmpty())
        found = lookup(escapeCString(id));
    const IFrameworkInfo* framework = m_project ? m_project->frameworkInfo() : nullptr;
    if (framework && framework->namespaceIsOptionalInSourceCode() && framework->fileMode() == 1) {
        const QString delimiter = framework->namespaceDelimiter();
        // The part after the first delimiter is looked up in addition to the full ID: with ":" as
        // delimiter, "common:button.ok" is split at 6 and "button.ok" is tried.
        const qsizetype at = delimiter.isEmpty() ? -1 : id.indexOf(delimiter);
        if (at >= 0)
            found.append(lookup(id.mid(at + delimiter.size())));
    }
    // The usages come from separate lookups, so they are brought into one order at the end.
    std::sort(found.begin(), found.end());
    return found;
}

QList<Xreference> XrefDatabase::references(TreeNode* node) const
{
    // A null node gives an empty key, for which the list is empty.
    return references(nodeKey(node));
}

bool XrefDatabase::hasXrefs(TreeNode* node) const
{
    return !references(node).isEmpty();
}

void XrefDatabase::setReferencedIds(const QStringList& ids)
{
    QStringList sorted = ids;
    sorted.sort(Qt::CaseSensitive);
    // unique removes neighbouring duplicates, so the sort has to come first.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    m_referencedIds = sorted;
}
