/*
 * Changes the shape and content of a project's tree, in which packages, files and folders hold
 * concepts in lists sorted by key. One group of methods converts between flat names such as
 * "a.b.c" and nested folders; another adds, renames, duplicates and removes nodes; the last
 * carries nodes to and from the clipboard. Larger edits run inside a BulkOperation on the
 * project's undo stack, and checks that can refuse them mostly come before it opens. Nodes are
 * found again through their stored tree path, so an edit that moves or renames one must keep its
 * name, its path and the order of its siblings in step. Pasted nodes stay detached while they are
 * checked, adapted and given a free name, and enter the tree together at the end.
 */
#include "project/TreeManipulator.h"

#include "core/GLogServer.h"
#include "core/GLogStream.h"
#include "core/WorkPulse.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FileFormat.h"
#include "model/FileNode.h"
#include "model/FolderNode.h"
#include "model/IFrameworkInfo.h"
#include "model/NodeNameRules.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/ProjectWriteFormat.h"
#include "model/TranslationId.h"
#include "model/TranslationIdCheck.h"
#include "model/TreeVisitors.h"
#include "project/DataModelReader.h"
#include "property/BulkOperation.h"
#include "property/GUndoStack.h"
#include "serialization/DataModelTextWriter.h"
#include "serialization/DataModelWriter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <exception>

namespace {

const char* const logCategory = "TreeManipulator";

// Gives null when the running application has no GUI, or when there is no application object,
// because QGuiApplication::clipboard() needs a QGuiApplication. Callers therefore test the result
// before use.
QClipboard* systemClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// The concepts moved by one conversion stay alive through these references
// while they are in no children list.
using ConceptPtr = QSharedPointer<ConceptNode>;

// Returns a counted reference rather than a plain pointer, so the concept survives being taken off
// its list. The result is null when the child at this index is not a concept.
ConceptPtr sharedConceptAt(FolderNode* folder, int index)
{
    return folder->children()->PropertyList::sharedAt(index).dynamicCast<ConceptNode>();
}

// The sort is stable: of two items with equal keys, the one that came first stays first. Callers
// append new items behind the present ones, so present ones win ties.
void sortByKey(PropertyList::Items& items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const QSharedPointer<Property>& a, const QSharedPointer<Property>& b) {
                         return a->keyLessThan(b->key());
                     });
}

// Added one at a time, the concepts bound for a folder would cost one command
// each and be inserted into the sorted list one by one. The conversions add
// them with one command per folder instead, holding that folder's list before
// and after; the names waiting for a folder still count as taken.
class PendingInserts
{
public:
    // Asks only about concepts still waiting here, not about the folder's real children, so
    // insertConcepts also calls childNode. The lookup uses constFind because operator[] would
    // create an entry for a folder that was merely asked about.
    bool holds(FolderNode* folder, const QString& name) const
    {
        const auto it = m_names.constFind(folder);
        return it != m_names.constEnd() && it->contains(name);
    }

    // The key is read now and not again at the flush, so a concept must already carry its final
    // short name when it is handed over.
    void add(FolderNode* folder, const QSharedPointer<Property>& concept)
    {
        // This test has to come before m_items[folder], which creates the entry and would make
        // each folder look already known.
        if (!m_items.contains(folder))
            m_order.append(folder);
        m_items[folder].append(concept);
        m_names[folder].insert(concept->key());
    }

    // Writes one list command per folder and then forgets everything, so the same object can go on
    // collecting. insertConcepts relies on this when it flushes in the middle of its loop.
    void flush(const QString& undoText)
    {
        for (FolderNode* folder : std::as_const(m_order)) {
            // Present children come first and the waiting concepts after them, which is the order
            // the stable sort keeps for equal keys.
            PropertyList::Items items = folder->children()->items() + m_items.value(folder);
            sortByKey(items);
            folder->children()->setItems(items, undoText);
        }
        m_order.clear();
        m_items.clear();
        m_names.clear();
    }

private:
    // Folders in the order they were first met. A QHash has no dependable iteration order, so this
    // list is what keeps the sequence of undo commands the same from run to run.
    QList<FolderNode*> m_order;
    QHash<FolderNode*, PropertyList::Items> m_items;
    // The keys of the waiting concepts per folder, kept beside m_items so that holds() costs a
    // hash lookup and not a search through a list.
    QHash<FolderNode*, QSet<QString>> m_names;
};

} // namespace

TreeManipulator::TreeManipulator(Project* project)
    : m_project(project)
{
}

// Takes only the plain pointer out of the shared one and so adds no reference. The caller has to
// keep the project alive for as long as this object is used.
TreeManipulator::TreeManipulator(const QSharedPointer<Project>& project)
    : m_project(project.data())
{
}

// Turns a written ID into path segments. In file mode 1 with nested keys, a namespace delimiter
// "/" and the delimiter ".", "pkg:file/a.b" becomes pkg, file, a, b. With noPackage the text is
// taken to start after the package, so no colon is looked for. An empty ID gives an empty path.
QStringList TreeManipulator::splitTranslationId(const QString& id, bool noPackage) const
{
    QStringList path;
    if (id.isEmpty())
        return path;
    QString rest = id;
    if (!noPackage) {
        // Only the first colon separates the package; later ones stay in the rest. Without a colon
        // the whole text is returned as a single segment, and neither a file nor keys are split
        // off.
        const qsizetype colon = rest.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return {rest};
        path.append(rest.left(colon));
        rest = rest.mid(colon + 1);
    }
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    if (framework->fileMode() == 1) {
        const QString namespaceDelimiter = framework->namespaceDelimiter();
        const qsizetype at = rest.indexOf(namespaceDelimiter, 0, Qt::CaseSensitive);
        // Without a namespace delimiter the whole rest counts as the file segment, so a "." in it
        // does not split it.
        if (at < 0) {
            path.append(rest);
            return path;
        }
        path.append(rest.left(at));
        rest = rest.mid(at + namespaceDelimiter.size());
    }
    // Only a format with nested keys splits the key. Otherwise "a.b" remains one segment, as it
    // does in a flat tree.
    const FileFormat* format = m_project->fileFormat();
    if (format && format->nestedKeys())
        path.append(rest.split(framework->delimiter(), Qt::KeepEmptyParts, Qt::CaseSensitive));
    else
        path.append(rest);
    return path;
}

// Empty parts are kept on purpose: "a..b" gives "a", "", "b", and the empty part is how
// checkIdsForTree notices a misplaced delimiter.
QStringList TreeManipulator::splitKey(const QString& name) const
{
    return name.split(delimiter(), Qt::KeepEmptyParts, Qt::CaseSensitive);
}

// Knows just two kinds: whatever is not a concept, packages and files included, is checked under
// the rules for folder names.
NodeNameRules::NodeKind TreeManipulator::nodeKind(const TreeNode* node)
{
    return node->isConcept() ? NodeNameRules::NodeKind::Concept : NodeNameRules::NodeKind::Folder;
}

// Falls back to "." when the project has no framework or the framework's delimiter is empty, so
// splitting and searching here do not run with an empty separator.
QString TreeManipulator::delimiter() const
{
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    const QString value = framework ? framework->delimiter() : QString();
    return value.isEmpty() ? QStringLiteral(".") : value;
}

// Mode 1 means that file nodes stand between a package and its keys. A project without a framework
// counts as mode 0, where keys follow the package directly.
int TreeManipulator::fileMode() const
{
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    return framework ? framework->fileMode() : 0;
}

// Tells whether a delimiter in a key stands for a level of the tree. Rename and paste depend on it
// to decide if a name may contain the delimiter. No format at all counts as not nested.
bool TreeManipulator::hasNestedKeys() const
{
    try {
        const FileFormat* format = m_project->fileFormat();
        return format && format->nestedKeys();
    } catch (const Error&) {
        // A framework without a "format" field has no tree format.
        return false;
    }
}

// ---------------------------------------------------------------------------
// Flat and tree shape

VerbaError TreeManipulator::buildTree()
{
    // The whole project is checked while the tree is still flat. A refusal here returns before the
    // macro opens, so it leaves both the tree and the undo stack as they were.
    const VerbaError checked = checkIdsForTree();
    if (checked.isError())
        return checked;

    BulkOperation operation(m_project->undoStack(), QStringLiteral("build tree"), true);
    const bool perFile = fileMode() == 1;
    for (PackageNode* package : m_project->packageNodes()) {
        QList<FolderNode*> targets;
        if (perFile) {
            // In file mode 1 the flat concepts sit in file nodes, so each file is converted by
            // itself. Children of the package that are not files are passed over.
            TreeNodeList* children = package->children();
            for (int i = 0; i < children->count(); ++i) {
                if (auto* file = dynamic_cast<FileNode*>(children->at(i)))
                    targets.append(file);
            }
        } else {
            targets.append(package);
        }
        for (FolderNode* target : targets) {
            const VerbaError error = insertConcepts(target);
            if (error.isError())
                return error;
        }
    }
    return noError;
}

VerbaError TreeManipulator::checkIdsForTree() const
{
    // A flat tree has paths of a fixed length: package, file, key in file mode 1, otherwise
    // package, key. Any other length, such as a concept already inside a folder, is refused with
    // error 16.
    const QList<QStringList> treePaths = CollectNodesVisitor(m_project->folderNode()).conceptTreePaths();
    const qsizetype expectedLength = fileMode() == 1 ? 3 : 2;
    const QString d = delimiter();

    QList<QStringList> splitPaths;
    splitPaths.reserve(treePaths.size());
    for (const QStringList& treePath : treePaths) {
        if (treePath.size() != expectedLength)
            return VerbaError(16, tr("Invalid ID found: %1"),
                              QStringList{buildTranslationId(m_project, treePath, 0)});
        // Only the last segment is split; package and file names may contain the delimiter. The
        // path pkg, "a.b" becomes pkg, a, b, the path the concept would have in the tree.
        QStringList split = treePath;
        const QString name = split.takeLast();
        split.append(splitKey(name));
        if (split.isEmpty() || split.constFirst().isEmpty() || split.constLast().isEmpty())
            return VerbaError(2, tr("ID may not start/end with '%1': %2"), QStringList{d, name});
        if (split.contains(QString()))
            return VerbaError(2, tr("ID may not contain two consecutive '%1': %2"), QStringList{d, name});
        splitPaths.append(split);
    }

    QString conflicts;
    if (findConflictingIds(splitPaths, conflicts))
        // The empty details keep a "%1" inside a listed ID from being filled.
        return VerbaError(2, tr("Conflicting translation IDs:\n\n") + conflicts, QStringList{QString(), QString()});
    return noError;
}

// Works on the unsplit name. With "." as delimiter, ".a" and "a." fail the first test and "a..b"
// the second, so a non-empty name that passes splits into non-empty parts only.
VerbaError TreeManipulator::checkIdDelimiters(const QString& name) const
{
    const QString d = delimiter();
    if (name.startsWith(d, Qt::CaseSensitive) || name.endsWith(d, Qt::CaseSensitive))
        return VerbaError(2, tr("ID may not start/end with '%1': %2"), QStringList{d, name});
    if (name.contains(d + d, Qt::CaseSensitive))
        return VerbaError(2, tr("ID may not contain two consecutive '%1': %2"), QStringList{d, name});
    return noError;
}

// An ID conflicts when it is also the start of a longer one, since a tree node cannot be both a
// concept and a folder. For pkg:a and pkg:a.b the IDs are both texts and the prefixes are pkg and
// pkg:a, so the line "pkg:a / pkg:a.*" is reported. Returns false and leaves the text empty when
// nothing conflicts.
bool TreeManipulator::findConflictingIds(const QList<QStringList>& paths, QString& text) const
{
    // Each path's prefixes are written incrementally, the way
    // buildTranslationId writes mode 0: "package", ":file" (or ":key" in file
    // mode 0), then the namespace delimiter before the first key of a file,
    // then the delimiter.
    const bool perFile = fileMode() == 1;
    const QString d = delimiter();
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    const QString namespaceDelimiter = framework ? framework->namespaceDelimiter() : QString();

    QSet<QString> ids;
    QSet<QString> prefixes;
    ids.reserve(paths.size());
    prefixes.reserve(paths.size());
    for (const QStringList& path : paths) {
        WorkPulse::beat();
        // An empty path has no first segment to start from. It counts as an empty ID and adds no
        // prefix.
        if (path.isEmpty()) {
            ids.insert(QString());
            continue;
        }
        QString written = path.constFirst();
        for (qsizetype i = 1; i < path.size(); ++i) {
            // Stored before the next segment is appended, so the prefixes stop one short of the
            // full path and an ID does not conflict with itself.
            prefixes.insert(written);
            if (i == 1)
                written += QLatin1Char(':');
            else if (i == 2 && perFile)
                written += namespaceDelimiter;
            else
                written += d;
            written += path.at(i);
        }
        ids.insert(written);
    }

    QStringList conflicting;
    // The conflicts are the texts found in both sets, and that result does not depend on the side
    // walked. Walking the smaller one saves lookups.
    const QSet<QString>& smaller = prefixes.size() < ids.size() ? prefixes : ids;
    const QSet<QString>& larger = prefixes.size() < ids.size() ? ids : prefixes;
    for (const QString& id : smaller) {
        WorkPulse::beat();
        if (larger.contains(id))
            conflicting.append(id);
    }
    // The sets have no fixed order, so sorting is what makes the message the same each time.
    std::sort(conflicting.begin(), conflicting.end());

    QStringList lines;
    lines.reserve(conflicting.size());
    for (const QString& id : conflicting)
        lines.append(QStringLiteral("  - ") + id + QStringLiteral(" / ") + id + QStringLiteral(".*"));
    text = lines.join(QLatin1Char('\n'));
    return !text.isEmpty();
}

// Works in two phases: first it takes the concepts with a delimiter in their name off the node,
// then it gives each one its folder, short name and new path. The inserts wait in a
// PendingInserts, which has to be flushed on each way out.
VerbaError TreeManipulator::insertConcepts(FolderNode* node)
{
    const QString d = delimiter();
    TreeNodeList* children = node->children();
    QList<ConceptPtr> moved;
    PropertyList::Items kept = children->items();
    // Runs from the end so that removing index i from the copy leaves the lower indexes, still to
    // be visited, equal to those in the real list. Concepts without a delimiter stay where they
    // are.
    for (int i = children->count() - 1; i >= 0; --i) {
        ConceptPtr concept = sharedConceptAt(node, i);
        if (!concept || !concept->name().contains(d, Qt::CaseSensitive))
            continue;
        kept.removeAt(i);
        moved.append(concept);
    }
    // One command for all of them: every undoable list edit keeps the whole
    // list, so taking 50,000 IDs off one by one would hold billions of
    // entries.
    if (!moved.isEmpty())
        children->setItems(kept, QStringLiteral("remove concept from top level"));

    const QStringList base = node->treePath();
    const QString insertText = QStringLiteral("insert conceptNode in folder");
    PendingInserts pending;
    // The waiting concepts have already left the top-level list and are renamed, so an error
    // return has to put them into their folders as well.
    const auto fail = [&](const VerbaError& error) {
        pending.flush(insertText);
        return error;
    };
    for (const ConceptPtr& concept : moved) {
        const VerbaError delimiterError = checkIdDelimiters(concept->name());
        if (delimiterError.isError())
            return fail(delimiterError);
        // For a node at path pkg and the name "a.b.c", the path is pkg, a, b, c, the folder path
        // is pkg, a, b and the new name is c.
        const QStringList path = base + splitKey(concept->name());
        const QString newName = path.constLast();
        const QStringList folderPath = path.mid(0, path.size() - 1);
        // A concept still waiting on the way must be in place, so that the
        // folder creation refuses to go through it.
        FolderNode* walked = m_project->folderNode();
        // Suppose "x.a" was handled first: its concept waits as "a" in folder x. When "x.a.b"
        // follows, the walk reaches x, finds "a" waiting and flushes, so createFolderPath meets a
        // real concept there. The walk ends at the first folder that does not exist, because
        // nothing can wait below it.
        for (const QString& segment : folderPath) {
            if (pending.holds(walked, segment)) {
                pending.flush(insertText);
                break;
            }
            walked = walked->childFolder(segment);
            if (!walked)
                break;
        }
        const ErrorOr<FolderNode*> folder = createFolderPath(m_project, folderPath, newName);
        if (folder.isError())
            return fail(folder.error());
        // The name can be taken by a child already in the folder or by one still waiting for it,
        // so both are asked.
        if (folder.value()->childNode(newName) || pending.holds(folder.value(), newName)) {
            // Read before the concept is renamed, so the message shows the ID the user knows.
            const QString id = concept->translationId(3);
            return fail(VerbaError(2, tr("Conflicting translation IDs: %2"),
                                   QStringList{id + QStringLiteral(".*"), id}));
        }
        // Name and path change while the concept is in no list, and before add(), which records
        // its key. Both changes carry an undo text like the list edits around them.
        concept->setName(newName, QStringLiteral("shorten name"));
        concept->setTreePath(path, QStringLiteral("extend tree path"));
        pending.add(folder.value(), concept);
    }
    pending.flush(insertText);
    return noError;
}

// The reverse of buildTree: concepts move up to their package, or to their file in file mode 1,
// and take the joined key as their name. File nodes are collected before any of them is changed.
void TreeManipulator::flattenTree()
{
    BulkOperation operation(m_project->undoStack(), QStringLiteral("flatten tree"), true);
    const bool perFile = fileMode() == 1;
    for (PackageNode* package : m_project->packageNodes()) {
        if (!perFile) {
            flattenConcepts(package);
            continue;
        }
        QList<FileNode*> files;
        TreeNodeList* children = package->children();
        for (int i = 0; i < children->count(); ++i) {
            if (auto* file = dynamic_cast<FileNode*>(children->at(i)))
                files.append(file);
        }
        for (FileNode* file : files)
            flattenConcepts(file);
    }
    // Moving the concepts up leaves their folders behind without them, so the clearing has to
    // follow the last flattenConcepts call.
    removeEmptyFolders(m_project);
}

// Moves the concepts from the folders below the node directly into it. With the delimiter ".",
// concept c in folder b in folder a ends up as "a.b.c". Each folder gives up its concepts in one
// list command, and the node receives them together in one more.
void TreeManipulator::flattenConcepts(FolderNode* node)
{
    const QList<FolderNode*> folders = CollectNodesVisitor(node).folderNodes();
    const QStringList base = node->treePath();
    // Taken off each folder, and added to the node, with one command per list
    // rather than one per concept, as PendingInserts does.
    PropertyList::Items arrivals;
    for (FolderNode* folder : folders) {
        // Concepts directly in the node are already at the right level, and handling them here
        // would take them off the very list they are to join.
        if (folder == node)
            continue;
        PropertyList::Items staying;
        PropertyList::Items leaving;
        for (int i = folder->children()->count() - 1; i >= 0; --i) {
            ConceptPtr concept = sharedConceptAt(folder, i);
            if (!concept)
                continue;
            // The ID has to be read before the next two lines, which replace the name and the path
            // with values made from it.
            const QString id = concept->translationId(2);
            concept->setName(id, QStringLiteral("extend name"));
            concept->setTreePath(QStringList(base) << id, QStringLiteral("shorten tree path"));
            leaving.append(concept);
        }
        // A folder that holds only other folders gets no command, which keeps needless steps out
        // of the history.
        if (leaving.isEmpty())
            continue;
        // Subfolders stay in place for now. They appear in the folder list themselves and are
        // handled on their own turn.
        for (const QSharedPointer<Property>& child : folder->children()->items()) {
            if (!child.dynamicCast<ConceptNode>())
                staying.append(child);
        }
        folder->children()->setItems(staying, QStringLiteral("remove concept from folder"));
        arrivals += leaving;
    }
    // Without arrivals the node's list is already right, so a tree that was flat before is not
    // written again.
    if (arrivals.isEmpty())
        return;
    // The arrivals come grouped by folder and not in key order, so the joined list must be sorted
    // before it is stored.
    PropertyList::Items items = node->children()->items() + arrivals;
    sortByKey(items);
    node->children()->setItems(items, QStringLiteral("insert concept at top level"));
}

// ---------------------------------------------------------------------------
// Node edits

ErrorOr<ConceptNode*> TreeManipulator::addConcept(const QStringList& path)
{
    // Two checks look at different things: this one judges the path as an ID of the project, the
    // next one judges the names of the nodes that would be created.
    const IdCheckResult checked = m_project->validateTranslationId(path);
    if (!isTranslationIdSyntaxValid(checked))
        return VerbaError(6,
                          tr("Invalid translation ID: '%1' (") + translationIdCheckMessage(m_project, checked)
                              + QLatin1Char(')'),
                          QStringList{buildTranslationId(m_project, path, 1)});

    const QString nameProblem = newNamesProblem(path);
    if (!nameProblem.isEmpty())
        return VerbaError(6, tr("Invalid translation ID: '%1' (") + nameProblem + QLatin1Char(')'),
                          QStringList{buildTranslationId(m_project, path, 1)});

    const QString name = path.constLast();
    const QStringList folderPath = path.mid(0, path.size() - 1);

    // Every refusal is found before the macro opens: on a full history the
    // stack drops its oldest step when a macro closes, also one that is
    // dropped right after.
    FolderNode* existingFolder = m_project->folderNode();
    for (const QString& segment : folderPath) {
        TreeNode* child = existingFolder->childNode(segment);
        // createFolderPath refuses a missing package or a concept on the way
        // before it creates anything, so asking it changes nothing.
        if ((!child && existingFolder == m_project->folderNode()) || (child && !child->isFolder()))
            return createFolderPath(m_project, folderPath, name).error();
        existingFolder = dynamic_cast<FolderNode*>(child);
        // A missing folder ends the walk. Nothing can exist below it, so the name cannot be taken
        // and the check after the loop is skipped.
        if (!existingFolder)
            break;
    }
    if (existingFolder) {
        if (const TreeNode* existing = existingFolder->childNode(name))
            return existingNodeError(existing);
    }

    BulkOperation operation(m_project->undoStack(), QStringLiteral("add translation id"), true);
    // Should a refusal still come up below, its empty macro must not stay on
    // the stack and make an unchanged project look modified.
    operation.discardIfEmpty();

    const ErrorOr<FolderNode*> created = createFolderPath(m_project, folderPath, name);
    if (created.isError())
        return created.error();
    FolderNode* folder = created.value();

    if (const TreeNode* existing = folder->childNode(name))
        return existingNodeError(existing);
    const auto concept = QSharedPointer<ConceptNode>::create(m_project);
    // Name and path are set before the concept enters the folder, because the list places it by
    // its key.
    concept->nameProperty()->setValue(name);
    concept->treePathProperty()->setValue(path);
    // Runs on the finished name and path but before the concept joins the list, so that the add
    // below stores it with its translations in place.
    CreateEmptyTranslationsVisitor visitor(m_project, m_project->languageCodes(1), folder);
    concept->accept(&visitor);
    folder->children()->add(concept, QStringLiteral("add translation id"));
    // The plain pointer outlives the local reference because the folder's list now holds the
    // concept.
    return concept.data();
}

// A folder in the way means that longer IDs start with this one, which is error 2 and is shown as
// "id.*". A concept in the way is a plain duplicate, error 15.
VerbaError TreeManipulator::existingNodeError(const TreeNode* existing)
{
    if (existing->isFolder()) {
        const QString id = existing->translationId(3);
        return VerbaError(2,
                          tr("Failed to create translation '%2': There are already other translation IDs "
                             "starting with '%1'"),
                          QStringList{id + QStringLiteral(".*"), id});
    }
    return VerbaError(15, tr("Translation ID '%1' already exists"), QStringList{existing->translationId(3)});
}

// Returns the first problem, or an empty text. If pkg and a exist, the path pkg, a, b, c has b
// checked as a folder name and c as a concept name. The last segment is checked in each case.
QString TreeManipulator::newNamesProblem(const QStringList& path) const
{
    // Only the names this add would create: existing folders keep theirs.
    FolderNode* folder = m_project->folderNode();
    for (qsizetype i = 0; i < path.size(); ++i) {
        const bool last = i + 1 == path.size();
        if (!last) {
            if (FolderNode* existing = folder ? folder->childFolder(path.at(i)) : nullptr) {
                folder = existing;
                continue;
            }
            // Once one folder is missing, the ones after it cannot exist either. The null pointer
            // carries this to the later rounds, which then check their names as new.
            folder = nullptr;
        }
        const auto kind = last ? NodeNameRules::NodeKind::Concept : NodeNameRules::NodeKind::Folder;
        const QString problem = NodeNameRules::nameProblem(path.at(i), kind);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

// An existing concept is returned without an undo step. If a folder stands at the path,
// findConcept gives null and addConcept reports the clash.
ErrorOr<ConceptNode*> TreeManipulator::findOrAddConcept(const QStringList& path)
{
    if (ConceptNode* concept = findConcept(path))
        return concept;
    return addConcept(path);
}

// Null both when nothing is found and when the node at the path is a folder, since the cast
// accepts only concepts.
ConceptNode* TreeManipulator::findConcept(const QStringList& path) const
{
    return dynamic_cast<ConceptNode*>(m_project->folderNode()->nodeAtPath(path));
}

void TreeManipulator::createEmptyTranslations(FolderNode* folder)
{
    ::createEmptyTranslations(m_project, folder);
}

// Makes a deep copy by writing the node as a clipboard payload and reading it back, without
// touching the system clipboard. The copy gets a free name beside the original. Returns null, with
// a logged warning, if the round trip fails or the node has no parent folder.
TreeNode* TreeManipulator::duplicate(TreeNode* node)
{
    QSharedPointer<TreeNode> copy;
    try {
        QString text;
        if (defaultProjectWriteFormat() == ProjectWriteFormat::Ptf)
            text = DataModelTextWriter(m_project).writeClipboardPayload(QList<TreeNode*>{node});
        else
            text = DataModelWriter(m_project).writeClipboardPayload(QList<TreeNode*>{node});
        DataModelReader reader{ClipboardPayloadLimits()};
        for (const QSharedPointer<Property>& item : reader.readClipboardText(m_project, text)) {
            copy = item.dynamicCast<TreeNode>();
            if (copy)
                break;
        }
    } catch (const std::exception&) {
        // A failed read takes the same way out as a payload without a tree node: no copy, hence no
        // parent, hence the warning below.
        copy.reset();
    }
    FolderNode* parent = copy ? m_project->parentFolderOf(node) : nullptr;
    if (!parent) {
        G_LOG_CAT(GLogServer::Warning, logCategory) << "duplication of tree node failed";
        return nullptr;
    }
    // The copy still has the original's name, so it must be renamed before it joins the same
    // folder. Its path can be refreshed only after that, once it is in the list.
    uniqueName(copy, parent);
    parent->children()->add(copy, QStringLiteral("duplicate"));
    parent->refreshTreePaths(m_project);
    return copy.data();
}

void TreeManipulator::uniqueName(const QSharedPointer<TreeNode>& node, FolderNode* parent) const
{
    uniqueName(node, parent, QSet<QString>());
}

// Leaves a free name alone and otherwise counts upwards: a taken "title" becomes "title (2)", and
// a taken "title (2)" becomes "title (3)", not "title (2) (2)". The extra set holds names promised
// to nodes that are not in the folder yet.
void TreeManipulator::uniqueName(const QSharedPointer<TreeNode>& node, FolderNode* parent,
                                 const QSet<QString>& alsoTaken) const
{
    // A paste calls this for every node: each name tried costs one lookup,
    // not a set of all the siblings' names.
    const auto taken = [&](const QString& name) { return alsoTaken.contains(name) || parent->childNode(name); };
    const QString name = node->name();
    if (!taken(name))
        return;

    // The greedy first group leaves only the last number to the second one: "a (1) (2)" gives the
    // base "a (1)" and the number 2.
    static const QRegularExpression numbered(QStringLiteral("^(.*) \\((\\d+)\\)$"));
    const QRegularExpressionMatch match = numbered.match(name);
    QString base = name;
    qint64 n = 2;
    if (match.hasMatch()) {
        base = match.captured(1);
        // Counting goes on from the number in the name. One too large for a qint64 is read as 0,
        // so the count then starts at 1.
        n = match.captured(2).toLongLong() + 1;
    }
    const auto candidate = [&base](qint64 number) {
        // Both values go into a single arg() call, which fills the places in one pass. With two
        // chained calls, a "%2" inside the base name would be replaced too.
        return QStringLiteral("%1 (%2)").arg(base, QString::number(number));
    };
    while (taken(candidate(n)))
        ++n;
    node->nameProperty()->setValue(candidate(n));
}

// Finds the parent through the node's stored tree path, so that path must be up to date. A node
// with an empty path, such as the root, and one whose parent path no longer leads to a folder are
// left alone.
void TreeManipulator::removeNode(TreeNode* node, bool removeEmptiedFolders)
{
    QStringList parentPath = node->treePath();
    if (parentPath.isEmpty())
        return;
    parentPath.removeLast();
    const QList<TreeNode*> chain = nodesAlongPath(parentPath);
    if (chain.isEmpty())
        return;
    // The static cast holds because nodesAlongPath puts nothing but folders into its result.
    static_cast<FolderNode*>(chain.constLast())->children()->remove(static_cast<Property*>(node),
                                                                  QStringLiteral("remove node"));
    if (removeEmptiedFolders)
        removeEmptyFolder(chain);
}

// Groups the nodes by parent folder first and edits the lists afterwards, so the paths are looked
// up while the tree is still unchanged. Folders are handled in the order they were first met.
void TreeManipulator::removeNodes(const QList<TreeNode*>& nodes, bool removeEmptiedFolders)
{
    const QSet<const TreeNode*> removed(nodes.cbegin(), nodes.cend());
    QList<FolderNode*> folders;
    QHash<FolderNode*, QList<TreeNode*>> chains;
    QHash<FolderNode*, QList<TreeNode*>> leaving;
    for (TreeNode* node : nodes) {
        QStringList parentPath = node->treePath();
        if (parentPath.isEmpty())
            continue;
        parentPath.removeLast();
        const QList<TreeNode*> chain = nodesAlongPath(parentPath);
        if (chain.isEmpty())
            continue;
        // Its folder leaves the tree too, and takes it along.
        if (std::any_of(chain.cbegin(), chain.cend(), [&removed](const TreeNode* n) { return removed.contains(n); }))
            continue;
        auto* folder = static_cast<FolderNode*>(chain.constLast());
        // Nodes with the same parent have the same chain, so it is stored once per folder, for the
        // clearing at the end.
        if (!chains.contains(folder)) {
            folders.append(folder);
            chains.insert(folder, chain);
        }
        leaving[folder].append(node);
    }
    for (FolderNode* folder : std::as_const(folders)) {
        const QList<TreeNode*>& gone = leaving[folder];
        // A few removals keep their small index commands.
        if (gone.size() <= 8) {
            for (TreeNode* node : gone)
                folder->children()->remove(static_cast<Property*>(node), QStringLiteral("remove node"));
            continue;
        }
        // From nine nodes on, the list is replaced by one command. The set makes each test a
        // single lookup, and the kept children stay in their sorted order.
        const QSet<const Property*> goneItems(gone.cbegin(), gone.cend());
        PropertyList::Items kept;
        const PropertyList::Items& items = folder->children()->items();
        kept.reserve(items.size());
        for (const QSharedPointer<Property>& item : items) {
            if (!goneItems.contains(item.data()))
                kept.append(item);
        }
        folder->children()->setItems(kept, QStringLiteral("remove node"));
    }
    if (!removeEmptiedFolders)
        return;
    for (FolderNode* folder : std::as_const(folders))
        removeEmptyFolder(chains.value(folder));
}

void TreeManipulator::removeNodeAtPath(const QStringList& path, bool removeEmptiedFolders)
{
    if (TreeNode* node = m_project->nodeAtPath(path))
        removeNode(node, removeEmptiedFolders);
}

// Expects the chain from the root down to the folder in question, and takes it by value because it
// is used up on the way. For root, pkg, a, b with b empty and alone in a, b goes first, then a,
// and the walk stops at pkg.
void TreeManipulator::removeEmptyFolder(QList<TreeNode*> chain)
{
    if (chain.isEmpty())
        return;
    auto* p = dynamic_cast<FolderNode*>(chain.takeLast());
    if (!p || !p->children()->isEmpty())
        return;
    // Packages stay even when empty; file nodes on the way are removed like other folders.
    while (!chain.isEmpty() && !p->isPackage()) {
        auto* q = dynamic_cast<FolderNode*>(chain.takeLast());
        if (!q)
            return;
        q->children()->remove(static_cast<Property*>(p), QStringLiteral("remove empty folder"));
        // A parent that still holds something ends the walk, since the folders above it cannot be
        // empty either.
        if (!q->children()->isEmpty())
            return;
        p = q;
    }
}

// Returns the root followed by one folder per segment, so a path of two gives three entries and an
// empty path gives the root alone. If a segment leads to no folder, the list is empty, not
// partial.
QList<TreeNode*> TreeManipulator::nodesAlongPath(const QStringList& path) const
{
    QList<TreeNode*> chain{m_project->folderNode()};
    FolderNode* folder = m_project->folderNode();
    for (const QString& element : path) {
        folder = folder->childFolder(element);
        if (!folder)
            return {};
        chain.append(folder);
    }
    return chain;
}

void TreeManipulator::removeTranslationsForLanguage(const QString& languageCode)
{
    ::removeTranslationsForLanguage(m_project, languageCode);
}

// Renames the node at the path after a row of checks that change nothing; the first failing one
// decides the error. A concept or folder renamed to its present name is refused as well, because
// it finds itself among its siblings.
VerbaError TreeManipulator::rename(const QStringList& path, const QString& newName)
{
    const QList<TreeNode*> chain = m_project->nodesOnPath(path);
    // Two entries are the minimum: the node and the folder that holds it. The root has no such
    // folder and cannot be renamed.
    if (chain.size() < 2)
        return VerbaError(14, tr("No translation ID or folder at '%1'"),
                          QStringList{buildTranslationId(m_project, path, 3)});
    TreeNode* node = chain.constLast();
    auto* parent = static_cast<FolderNode*>(chain.at(chain.size() - 2));
    const QStringList details{newName};
    const QString d = delimiter();

    const QString nameProblem = NodeNameRules::nameProblem(newName, nodeKind(node));
    if (!nameProblem.isEmpty())
        return VerbaError(6, nameProblem, details);
    // With nested keys, a delimiter in the name would read as a further level. In a flat project
    // it is an ordinary part of the name and is let through.
    if (hasNestedKeys() && newName.contains(d, Qt::CaseSensitive))
        return VerbaError(6, tr("Name may not contain '") + d + tr("' !"), details);
    if (node->isFile()) {
        const QString fileProblem = NodeNameRules::fileNameProblem(newName, m_project->frameworkInfo());
        if (!fileProblem.isEmpty())
            return VerbaError(6, fileProblem, details);
    }
    // Together the three tests keep a name unique among siblings of either kind. They are separate
    // only so that the message can say what is in the way.
    if (parent->childConcept(newName))
        return VerbaError(3, tr("A translation ID with this name already exists!"), details);
    if (node->isConcept() && parent->childFolder(newName))
        return VerbaError(3, tr("A translation ID starting with this name already exists!"), details);
    if (node->isFolder() && parent->childFolder(newName))
        return VerbaError(3, tr("A folder with this name already exists!"), details);
    // The whole path is validated with its last segment replaced. Only an invalid namespace counts
    // here; other results of the check do not stop the rename.
    QStringList renamedPath = path;
    renamedPath.last() = newName;
    if (m_project->validateTranslationId(renamedPath) == IdInvalidNamespace)
        return VerbaError(6, tr("Invalid namespace!"), details);

    BulkOperation operation(m_project->undoStack(), QStringLiteral("rename id"), true);
    node->setName(newName, QStringLiteral("rename id"));
    // Children are sorted by key, and a rename in place leaves the node at its old position.
    // Sorting inside the macro lets undo take back the order together with the name.
    parent->children()->sort();
    node->updateFullName(m_project);
    return noError;
}

// ---------------------------------------------------------------------------
// Clipboard

QString TreeManipulator::mimeType()
{
    // Writing and reading must use the same text, so copying, canPaste and clipboardNodes take it
    // from here.
    return QStringLiteral("application/verbatrix-treenodes");
}

// Looks only at the format offered and does not read the payload, so a later paste may still find
// nothing it can use.
bool TreeManipulator::canPaste() const
{
    const QClipboard* clipboard = systemClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return data && data->hasFormat(mimeType());
}

void TreeManipulator::copyNodesToClipboard(const QList<TreeNode*>& nodes)
{
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    const int mode = framework && framework->copyWithoutNamespace() ? 2 : 1;
    QStringList ids;
    for (TreeNode* node : nodes) {
        for (const ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(node))
            ids.append(concept->translationId(mode));
    }
    // Selecting a folder and a concept inside it lists that concept's ID twice. std::unique drops
    // only equal neighbours, so the sort has to come first.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    QString text = ids.join(QLatin1Char('\n'));
    // A single ID stays without a line break, so it can be pasted into the middle of a line; a
    // list ends each ID with one.
    if (ids.size() >= 2)
        text += QLatin1Char('\n');
    setClipboard(nodes, text);
}

void TreeManipulator::copyNodeToClipboard(TreeNode* node, const QString& text)
{
    setClipboard(QList<TreeNode*>{node}, text);
}

// Offers the same selection in two forms: plain text, and a payload that paste can turn back into
// nodes. An empty selection clears the clipboard.
void TreeManipulator::setClipboard(const QList<TreeNode*>& nodes, const QString& text)
{
    QClipboard* clipboard = systemClipboard();
    if (!clipboard)
        return;
    if (nodes.isEmpty()) {
        clipboard->clear(QClipboard::Clipboard);
        return;
    }
    // The object is created after the early returns because only setMimeData at the end hands it
    // over to the clipboard, which then owns it.
    auto* data = new QMimeData;
    data->setText(text);
    // Always the XML form: a payload must paste into any project, whatever
    // form that one is saved in.
    try {
        data->setData(mimeType(), DataModelWriter(m_project).writeClipboardPayload(topLevelNodes(nodes)).toUtf8());
    } catch (const Error& error) {
        // The IDs still go as text; a payload that would not paste stays out.
        G_LOG_CAT(GLogServer::Warning, logCategory) << "nodes copied as text only:" << error.toString();
    }
    clipboard->setMimeData(data, QClipboard::Clipboard);
}

// Reduces a selection to nodes that are not inside another selected one, so that nothing is
// written twice. The sort must put a folder before its contents: with pkg, a and pkg, a, b
// selected, a is taken first and marks b as covered.
QList<TreeNode*> TreeManipulator::topLevelNodes(const QList<TreeNode*>& nodes) const
{
    QList<TreeNode*> sorted = nodes;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TreeNode* a, const TreeNode* b) { return a->treePathLessThan(b); });
    QSet<const TreeNode*> covered;
    QList<TreeNode*> result;
    for (TreeNode* node : sorted) {
        if (covered.contains(node))
            continue;
        result.append(node);
        for (const TreeNode* below : CollectNodesVisitor(node).allNodes())
            covered.insert(below);
    }
    return result;
}

QList<QSharedPointer<TreeNode>> TreeManipulator::clipboardNodes() const
{
    const QClipboard* clipboard = systemClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data || !data->hasFormat(mimeType()))
        return {};
    return payloadNodes(data->data(mimeType()));
}

// Turns payload bytes into detached nodes, leaving out items that are not tree nodes. A payload
// that cannot be read gives an empty list, so a damaged one is pasted not at all rather than in
// part.
QList<QSharedPointer<TreeNode>> TreeManipulator::payloadNodes(const QByteArray& bytes) const
{
    // Only this program's XML payload is pasted; a text-form document there
    // came from elsewhere.
    if (sniffProjectFileFormat(bytes) == int(ProjectFileForm::Text))
        return {};

    QList<QSharedPointer<TreeNode>> nodes;
    try {
        ClipboardPayloadLimits limits;
        // 134217728 bytes are 128 MiB. The reader gets this size and the item count as its bounds
        // for a payload.
        limits.maxBytes = 134217728;
        limits.maxItems = 100000;
        DataModelReader reader(limits);
        for (const QSharedPointer<Property>& item : reader.readClipboardPayload(m_project, bytes)) {
            if (QSharedPointer<TreeNode> node = item.dynamicCast<TreeNode>())
                nodes.append(node);
        }
    } catch (const std::exception&) {
        return {};
    }
    return nodes;
}

// Each concept must have exactly the project's languages; one missing or one too many is enough to
// refuse the node. Both lists are sorted because only the set matters, not the order. A folder
// without concepts passes.
bool TreeManipulator::hasCompatibleLanguages(const QSharedPointer<TreeNode>& node) const
{
    QStringList languages = m_project->languageCodes(1);
    std::sort(languages.begin(), languages.end());
    for (const ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(node.data())) {
        QStringList own = concept->translationLanguages();
        std::sort(own.begin(), own.end());
        if (own != languages)
            return false;
    }
    return true;
}

// Fits a node to the level it is pasted at, or returns null if it has no place there. The root
// takes nothing. A package in file mode 1 takes only files, so a folder is turned into one.
// Elsewhere a nested format turns files into folders, and a flat one accepts concepts only.
QSharedPointer<TreeNode> TreeManipulator::adaptNode(QSharedPointer<TreeNode> node, FolderNode* target) const
{
    if (!node || !target || target->isRoot())
        return {};
    const bool nested = hasNestedKeys();
    if (fileMode() == 1 && target->isPackage()) {
        if (node->isConcept())
            return {};
        if (!nested) {
            // The cast holds because concepts were refused just above. Without nested keys a file
            // may hold only concepts, so a node with a subfolder has no valid form here.
            const auto* folder = static_cast<const FolderNode*>(node.data());
            const TreeNodeList* children = folder->children();
            for (int i = 0; i < children->count(); ++i) {
                if (!children->at(i)->isConcept())
                    return {};
            }
        }
        if (!node->isFile())
            convertToFileNode(node, m_project);
        return node;
    }
    if (nested) {
        if (node->isFile())
            convertToFolderNode(node, m_project);
        return node;
    }
    if (node->isFolder())
        return {};
    return node;
}

// Checks the node and everything below it and returns the first problem found; one bad name deep
// inside refuses the whole node. With a target at pkg, a, the depth is 2, so a pasted folder
// counts as level 3 and a concept in it as level 4 against the limit.
QString TreeManipulator::pastedNameProblem(TreeNode* node, FolderNode* target) const
{
    const bool nested = hasNestedKeys();
    const QString d = delimiter();
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    const qsizetype targetDepth = target->treePath().size();
    // Walked with an explicit stack that carries each node's depth below the
    // target: the tree paths of pasted nodes are not set yet.
    QList<QPair<const TreeNode*, qsizetype>> pending{{node, 1}};
    while (!pending.isEmpty()) {
        const auto [below, depth] = pending.takeLast();
        const QString name = below->name();
        QString reason = NodeNameRules::nameProblem(name, nodeKind(below));
        if (reason.isEmpty() && below->isFile())
            reason = NodeNameRules::fileNameProblem(name, framework);
        if (reason.isEmpty() && nested && below->isConcept() && name.contains(d, Qt::CaseSensitive))
            reason = tr("Name may not contain '") + d + tr("' !");
        if (reason.isEmpty() && targetDepth + depth > NodeNameRules::maxTreePathLength) {
            //: %1 is the largest number of levels an ID may have.
            reason = tr("IDs may not have more than %1 levels").arg(NodeNameRules::maxTreePathLength);
        }
        if (!reason.isEmpty())
            //: %1 is the name of a pasted node, %2 why it cannot be pasted.
            return tr("'%1' was not pasted: %2").arg(name, reason);
        if (const auto* folder = dynamic_cast<const FolderNode*>(below)) {
            const TreeNodeList* children = folder->children();
            // Pushed from last to first, since takeLast() takes from the end. The nodes are thus
            // visited in tree order, and the problem reported is the first one a reader of the
            // tree would meet.
            for (int i = children->count() - 1; i >= 0; --i)
                pending.append({children->at(i), depth + 1});
        }
    }
    return QString();
}

FolderNode* TreeManipulator::paste(TreeNode* target, QString* error)
{
    return pasteNodes(target, clipboardNodes(), error);
}

void TreeManipulator::insertPasted(FolderNode* folder, const QList<QSharedPointer<TreeNode>>& pasted)
{
    // A few keep their small index commands; many go in with one command,
    // since each sorted insert would shift the folder's list.
    if (pasted.size() <= 8) {
        for (const QSharedPointer<TreeNode>& node : pasted)
            folder->children()->add(node, QStringLiteral("paste item"));
        return;
    }
    PropertyList::Items nodes(pasted.cbegin(), pasted.cend());
    const auto less = [](const QSharedPointer<Property>& a, const QSharedPointer<Property>& b) {
        return a->keyLessThan(b->key());
    };
    // std::merge needs both lists in key order. The folder's list already is, so only the pasted
    // nodes are sorted; for equal keys the present child comes first.
    std::stable_sort(nodes.begin(), nodes.end(), less);
    const PropertyList::Items& present = folder->children()->items();
    PropertyList::Items merged;
    merged.reserve(present.size() + nodes.size());
    std::merge(present.cbegin(), present.cend(), nodes.cbegin(), nodes.cend(), std::back_inserter(merged), less);
    folder->children()->setItems(merged, QStringLiteral("paste item"));
}

FolderNode* TreeManipulator::pastePayload(TreeNode* target, const QByteArray& payload, QString* error)
{
    return pasteNodes(target, payloadNodes(payload), error);
}

// Returns the folder pasted into, even when nodes were turned down, or null if there is no folder
// to use. The error pointer may be null; otherwise it receives one line per message.
FolderNode* TreeManipulator::pasteNodes(TreeNode* target, const QList<QSharedPointer<TreeNode>>& nodes,
                                        QString* error)
{
    QStringList messages;
    const auto reportBack = [&]() {
        if (error)
            *error = messages.join(QLatin1Char('\n'));
    };
    // Cleared at the start because the return for a missing folder below reports nothing and would
    // otherwise leave an old text behind.
    if (error)
        error->clear();

    // Without a target, the package is used if there is exactly one; with none or several the
    // choice would be a guess, so the caller is asked to select.
    if (!target) {
        const TreeNodeList* packages = m_project->folderNode()->children();
        if (packages->count() != 1) {
            messages.append(tr("Select a package or folder as target for paste"));
            reportBack();
            return nullptr;
        }
        target = packages->at(0);
    }

    FolderNode* folder = nullptr;
    // A concept cannot hold nodes, so its folder is used. A single node with the same path as the
    // target also goes beside it: copying a folder and pasting with it still selected gives a
    // sibling, not a copy inside itself. The size test comes before constFirst(), which needs an
    // element.
    if (target->isConcept() || (nodes.size() == 1 && nodes.constFirst()->treePath() == target->treePath()))
        folder = m_project->parentFolderOf(target);
    else
        folder = dynamic_cast<FolderNode*>(target);
    if (!folder)
        return nullptr;

    {
        BulkOperation operation(m_project->undoStack(), QStringLiteral("paste from clipboard"), true);
        // Inserted together at the end; their names count as taken meanwhile.
        QList<QSharedPointer<TreeNode>> pasted;
        QSet<QString> pastedNames;
        for (QSharedPointer<TreeNode> node : nodes) {
            // Ends the loop, unlike the other refusals, which skip one node. Nodes accepted before
            // this one are still inserted.
            if (!hasCompatibleLanguages(node)) {
                messages.append(tr("Incompatible languages."));
                break;
            }
            // Comes before the name check because it can turn a folder into a file or back, and
            // file names have rules of their own. A node that does not fit this level is skipped
            // without a message.
            node = adaptNode(node, folder);
            if (!node)
                continue;
            // A pasted name comes from outside this project: one that is no
            // plain file name, or that the tree would split, never gets in.
            const QString problem = pastedNameProblem(node.data(), folder);
            if (!problem.isEmpty()) {
                messages.append(problem);
                continue;
            }
            // The nodes accepted so far are not in the folder yet, so two pasted nodes of the same
            // name would both look free without the set.
            uniqueName(node, folder, pastedNames);
            pastedNames.insert(node->name());
            pasted.append(node);
        }
        insertPasted(folder, pasted);
        // Follows the insert because the paths are worked out from the folder down, and the pasted
        // nodes must be in it to get theirs.
        folder->refreshTreePaths(m_project);
    }
    reportBack();
    return folder;
}
