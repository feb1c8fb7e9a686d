#include "services/xref/XrefUpdater.h"

#include "services/xref/XrefExtractor.h"

#include <QSet>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <functional>
#include <utility>

XrefUpdater::XrefUpdater(const QRegularExpression& idExpression,
                         const QMap<QString, QRegularExpression>& namedExpressions, const XrefTable& references,
                         IAbortCheck* abortCheck)
    : m_idExpression(idExpression)
    , m_namedExpressions(namedExpressions)
    , m_references(references)
    , m_abortCheck(abortCheck)
{
}

XrefTable XrefUpdater::update(const FileWatcher::FileChanges& changes, bool fullRescan)
{
    if (m_idExpression.pattern().isEmpty())
        return {};
    if (fullRescan) {
        m_references.clear();
        scanFiles(changes.allFiles());
        return m_references;
    }
    // Removals first, so a changed file's old references are gone before its new ones come.
    removeFiles(changes.changedFiles());
    removeFiles(changes.removedFiles());
    scanFiles(changes.addedFiles());
    scanFiles(changes.changedFiles());
    return m_references;
}

void XrefUpdater::removeFiles(const QStringList& filePaths)
{
    if (filePaths.isEmpty() || m_references.isEmpty())
        return;
    m_references.removeFiles(QSet<QString>(filePaths.cbegin(), filePaths.cend()));
}

namespace {

// A copy compiled anew: copies of one expression share its data, and every
// match takes and drops a reference to it, so threads matching with one
// shared expression contend on its reference count.
QRegularExpression ownCopy(const QRegularExpression& expression)
{
    QRegularExpression copy(expression.pattern(), expression.patternOptions());
    copy.optimize();
    return copy;
}

} // namespace

void XrefUpdater::scanFiles(const QStringList& filePaths)
{
    if (filePaths.isEmpty())
        return;
    // Files go to the threads in runs, each run with an extractor of its own
    // expressions; a few runs per thread keep the threads busy to the end.
    const qsizetype runs = std::min<qsizetype>(filePaths.size(), qsizetype(QThread::idealThreadCount()) * 4);
    QList<QStringList> batches;
    for (qsizetype run = 0; run < runs; ++run) {
        const qsizetype from = filePaths.size() * run / runs;
        batches << filePaths.mid(from, filePaths.size() * (run + 1) / runs - from);
    }
    // Sorted into shards on the reading thread, so the filing below only appends.
    const std::function<XrefTable::Batch(const QStringList&)> map = [this](const QStringList& paths) {
        QMap<QString, QRegularExpression> named;
        for (auto it = m_namedExpressions.cbegin(); it != m_namedExpressions.cend(); ++it)
            named.insert(it.key(), ownCopy(it.value()));
        const XrefExtractor extractor(ownCopy(m_idExpression), named, m_abortCheck);
        QList<Xreference> references;
        for (const QString& path : paths)
            references.append(extractor(path));
        return XrefTable::batchOf(std::move(references));
    };
    m_references.add(QtConcurrent::blockingMapped<QList<XrefTable::Batch>>(batches, map));
}

XrefTable scanSourceFiles(const FileWatcher::FileChanges& changes, const QRegularExpression& idExpression,
                          const QMap<QString, QRegularExpression>& namedExpressions, XrefTable references,
                          bool fullRescan, IAbortCheck* abortCheck)
{
    XrefUpdater updater(idExpression, namedExpressions, references, abortCheck);
    return updater.update(changes, fullRescan);
}
