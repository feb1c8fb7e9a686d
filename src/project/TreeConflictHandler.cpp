/*
 * Gathers the ID paths the project would hold after a load, asks TreeManipulator whether some of
 * them cannot share a tree and, if so, gives up the tree format for the list fallback. Paths from
 * the tree, the buffer and the unbuffered reads are checked as one list, since an ID from one
 * source can clash with an ID from another. Without a conflict the format and the tree stay as
 * they are.
 */
#include "project/TreeConflictHandler.h"

#include "model/CollectNodesVisitor.h"
#include "model/FileFormat.h"
#include "model/FolderNode.h"
#include "model/IErrorReporter.h"
#include "model/Project.h"
#include "model/VerbaError.h"
#include "project/TranslationBuffer.h"
#include "project/TreeConflictHandlerRails.h"
#include "project/TreeManipulator.h"

namespace {

// A project whose "format" names no known record, or that has no "format"
// field at all, cannot give up a tree view it does not know it has: it is
// handled like a flat format and the load fails.
bool hasFlatOrUnknownFormat(const Project* project)
{
    // A null format and a thrown Error both count as flat; exceptions of other types pass through.
    try {
        const FileFormat* format = project->fileFormat();
        return !format || format->isFlat();
    } catch (const Error&) {
        return true;
    }
}

} // namespace

QSharedPointer<TreeConflictHandler> TreeConflictHandler::create(const QString& framework,
                                                                IErrorReporter* errorReporter)
{
    // The comparison is case-sensitive, and other names, an empty one included, get the base
    // handler.
    if (framework == QLatin1String("rails-yaml"))
        return QSharedPointer<TreeConflictHandler>(new TreeConflictHandlerRails(errorReporter));
    return QSharedPointer<TreeConflictHandler>(new TreeConflictHandler(errorReporter));
}

TreeConflictHandler::TreeConflictHandler(IErrorReporter* errorReporter)
    : m_errorReporter(errorReporter)
{
}

TreeConflictHandler::~TreeConflictHandler() = default;

QList<QStringList> TreeConflictHandler::existingIdPaths(Project* project, bool isReload)
{
    if (isReload)
        return {};
    return CollectNodesVisitor(project->folderNode()).conceptTreePaths();
}

bool TreeConflictHandler::handleConflicts(Project* project, TranslationBuffer* buffer, bool isReload)
{
    QList<QStringList> paths = existingIdPaths(project, isReload);
    // Only which paths occur decides a conflict, not how often.
    paths += buffer->distinctIdPaths();
    paths += unbufferedIdPaths();

    TreeManipulator manipulator(project);
    QString conflicts;
    if (!manipulator.findConflictingIds(paths, conflicts))
        return true;

    // The order matters: a flat or unknown format ends the test, so switchToFallbackFormat runs
    // only for a format known to be a tree. When it returns false, the load fails the same way.
    if (hasFlatOrUnknownFormat(project) || !project->switchToFallbackFormat()) {
        if (m_errorReporter)
            m_errorReporter->reportError(VerbaError(10,
                                                    QStringLiteral("Failed to load translations due to conflicting "
                                                                   "translation IDs:\n\n%1\n\nPlease fix these "
                                                                   "collisions and try again!"),
                                                    QStringList{conflicts}));
        return false;
    }

    // The fallback format is in force by now, and the tree is flattened before the caller merges
    // the buffer. Without a reporter the view changes with no message, but the result is the same.
    manipulator.flattenTree();
    if (m_errorReporter)
        m_errorReporter->reportError(VerbaError(5,
                                                QStringLiteral("Tree view has been disabled due to conflicting "
                                                               "translation IDs:\n\n%1\n\nYou can switch back to "
                                                               "tree format in 'Configuration' as soon as the IDs "
                                                               "have been fixed."),
                                                QStringList{conflicts}));
    return true;
}
