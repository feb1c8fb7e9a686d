#pragma once

#include <QCoreApplication>
#include <QString>

class FolderNode;
class IFrameworkInfo;
class TreeNode;

// The names tree nodes may take and the depth a translation ID may reach:
// one rule set for the ID check, rename, paste, add, the save tools and the
// load-time validation, so that nothing gets into the tree that the project
// file or the translation files could not hold. Plain functions, any thread.
class NodeNameRules
{
    Q_DECLARE_TR_FUNCTIONS(NodeNameRules)

public:
    // The longest tree path (package, file node and key segments) an ID may
    // have. The readers of both project forms and of the clipboard payload
    // accept every tree up to this depth with room to spare.
    static constexpr int maxTreePathLength = 200;

    enum class NodeKind {
        Concept = 0,
        // Folders, packages and file nodes.
        Folder = 1,
    };

    // Why paste, rename or add may not give a node of that kind the name;
    // empty when it may. Refused for every kind: a name that is blank after
    // trimming (the XML form drops white-space-only text on its way back) and
    // control characters (Unicode category Cc) other than tab, line feed and
    // carriage return, which XML 1.0 cannot carry (section 2.2). Tab, line
    // feed and carriage return are refused in folder names; concept names
    // keep them, since those are often source texts (gettext msgids end in
    // "\n").
    static QString nameProblem(const QString& name, NodeKind kind);

    // Why a file node may not have the name; empty when it may. The name
    // becomes one file inside each language folder, so beyond nameProblem it
    // may not hold "/" or "\\", be "." or "..", be an absolute path, nor
    // hold any of forbiddenFileNameCharacters: * " ? < > | / \ : and the
    // framework's namespace delimiter unless that is ":". A null framework
    // leaves the delimiter out.
    static QString fileNameProblem(const QString& name, const IFrameworkInfo* framework);

    // Whether the save tools can write the name as a file directly inside the
    // language folder: not empty, no "/" or "\\", not "." or "..", not
    // absolute. Looser than fileNameProblem on purpose: loading refuses only
    // names failing this, and warns about the rest, so that a project that
    // opened before still opens.
    static bool isWritableFileName(const QString& name);

    // The forbidden characters of file-node names with a null framework
    // allowed (no namespace delimiter then).
    static QString forbiddenCharacters(const IFrameworkInfo* framework);

    // The first node below folder (folder itself included) whose tree path
    // would be longer than maxTreePathLength, judged by folder's tree path
    // and the levels below it; null when there is none. Walks without
    // recursion.
    static const TreeNode* firstTooDeepNode(const FolderNode* folder);
};
