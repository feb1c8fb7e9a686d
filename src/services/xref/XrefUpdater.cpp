#include "services/xref/XrefUpdater.h"

#include "services/xref/XrefExtractor.h"

#include <QSet>
#include <QtConcurrent/QtConcurrentMap>

#include <functional>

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
    const QSet<QString> paths(filePaths.cbegin(), filePaths.cend());
    // One pass for all paths; erasing detaches the shared table only when something goes.
    for (auto it = m_references.cbegin(); it != m_references.cend();) {
        if (paths.contains(it.value().filePath()))
            it = m_references.erase(it);
        else
            ++it;
    }
}

void XrefUpdater::scanFiles(const QStringList& filePaths)
{
    if (filePaths.isEmpty())
        return;
    const XrefExtractor extractor(m_idExpression, m_namedExpressions, m_abortCheck);
    const std::function<QList<Xreference>(const QString&)> map = [&extractor](const QString& path) {
        return extractor(path);
    };
    const auto reduce = [](QList<QList<Xreference>>& all, const QList<Xreference>& one) { all.append(one); };
    const QList<QList<Xreference>> perFile = QtConcurrent::blockingMappedReduced<QList<QList<Xreference>>>(
        filePaths, map, reduce, QtConcurrent::OrderedReduce);
    qsizetype total = m_references.size();
    for (const QList<Xreference>& references : perFile)
        total += references.size();
    m_references.reserve(total);
    for (const QList<Xreference>& references : perFile) {
        for (const Xreference& reference : references)
            m_references.insert(reference.matchedText(), reference);
    }
}

XrefTable scanSourceFiles(const FileWatcher::FileChanges& changes, const QRegularExpression& idExpression,
                          const QMap<QString, QRegularExpression>& namedExpressions, XrefTable references,
                          bool fullRescan, IAbortCheck* abortCheck)
{
    XrefUpdater updater(idExpression, namedExpressions, references, abortCheck);
    return updater.update(changes, fullRescan);
}
