#pragma once

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class IErrorReporter;
class Project;
class TranslationBuffer;

// Deals with translation IDs that cannot live together in a tree (a.b as an
// ID while a.b.c exists) after translation files were read into a buffer and
// before the buffer merges into the project. The base handler gives up the
// tree view (list fallback format, flattened tree, warning code 5) or, when
// that is impossible, fails the load (code 10). One handler serves one load;
// GUI thread only. The reporter is not owned and must outlive the handler.
class TreeConflictHandler
{
public:
    // A TreeConflictHandlerRails for "rails-yaml" (exact), else the base.
    static QSharedPointer<TreeConflictHandler> create(const QString& framework, IErrorReporter* errorReporter);

    explicit TreeConflictHandler(IErrorReporter* errorReporter);
    virtual ~TreeConflictHandler();

    // True when the buffer may merge now. With isReload every file is read
    // again, so the IDs only the current tree holds do not count. The
    // outcome, unless nothing conflicts, goes to the reporter as a
    // VerbaError. Exceptions of the project's operations pass through.
    virtual bool handleConflicts(Project* project, TranslationBuffer* buffer, bool isReload);
    // IDs that files of this load deliver without the buffer holding their
    // entries (reads the tree already holds); they count as buffered ones.
    void setUnbufferedIdPaths(const QList<QStringList>& paths) { m_unbufferedPaths = paths; }

protected:
    // The tree paths of every translation ID of the project; none for a
    // reload.
    static QList<QStringList> existingIdPaths(Project* project, bool isReload);

    IErrorReporter* errorReporter() const { return m_errorReporter; }

    const QList<QStringList>& unbufferedIdPaths() const { return m_unbufferedPaths; }

private:
    IErrorReporter* m_errorReporter;
    QList<QStringList> m_unbufferedPaths;
};
