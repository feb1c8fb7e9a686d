#pragma once

#include "services/xref/FileWatcher.h"
#include "services/xref/XrefTable.h"
#include "services/xref/Xreference.h"

#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

class IAbortCheck;

// One reference scan: applies a change set of the file watcher to the table of
// the previous scan. Lives for one call on one worker thread; files that did
// not change keep their references without being read again.
class XrefUpdater
{
public:
    XrefUpdater(const QRegularExpression& idExpression, const QMap<QString, QRegularExpression>& namedExpressions,
                const XrefTable& references, IAbortCheck* abortCheck);

    // Blocks until every listed file is read. An empty ID expression gives an
    // empty table: the framework has no scan.
    XrefTable update(const FileWatcher::FileChanges& changes, bool fullRescan);

    // Drops every reference of the files, and the IDs left without one.
    void removeFiles(const QStringList& filePaths);
    // Reads the files in parallel on the global pool and adds their references,
    // in the order of the list whatever order the threads finish in.
    void scanFiles(const QStringList& filePaths);

    const XrefTable& references() const { return m_references; }

private:
    QRegularExpression m_idExpression;
    QMap<QString, QRegularExpression> m_namedExpressions;
    XrefTable m_references;
    IAbortCheck* m_abortCheck = nullptr;
};

// The worker task of the reference index.
XrefTable scanSourceFiles(const FileWatcher::FileChanges& changes, const QRegularExpression& idExpression,
                          const QMap<QString, QRegularExpression>& namedExpressions, XrefTable references,
                          bool fullRescan, IAbortCheck* abortCheck);
