/*
 * Checks node names, file names and tree depth. The problem functions return a translated message
 * for the first broken rule, or an empty string when the name passes. fileNameProblem builds on
 * nameProblem and then applies the characters forbidden by the framework, or a fixed set without
 * one.
 */
#include "model/NodeNameRules.h"

#include "model/FolderNode.h"
#include "model/TreeNodeList.h"

#include <QDir>
#include <QList>
#include <QPair>

namespace {

bool isLineOrTab(QChar c)
{
    return c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

} // namespace

QString NodeNameRules::nameProblem(const QString& name, NodeKind kind)
{
    // Trimming serves the test only: " a " passes with its spaces kept.
    if (name.trimmed().isEmpty())
        return tr("Name must not be empty!");
    for (const QChar c : name) {
        if (c.category() != QChar::Other_Control)
            continue;
        if (kind == NodeKind::Concept && isLineOrTab(c))
            continue;
        return tr("Name must not contain control characters!");
    }
    return QString();
}

QString NodeNameRules::fileNameProblem(const QString& name, const IFrameworkInfo* framework)
{
    // Checking as a folder refuses tabs and line breaks too, which only concepts may hold.
    const QString problem = nameProblem(name, NodeKind::Folder);
    if (!problem.isEmpty())
        return problem;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return tr("Name must not be '.' or '..'!");
    const QString forbidden = forbiddenCharacters(framework);
    for (const QChar character : forbidden) {
        if (name.contains(character))
            return tr("Name may not contain the characters ") + forbidden;
    }
    // The forbidden characters already cover every absolute form ("/", "\\",
    // a drive's ":"); this states the rule without leaning on that.
    if (QDir::isAbsolutePath(name))
        return tr("Name must not be an absolute path!");
    return QString();
}

bool NodeNameRules::isWritableFileName(const QString& name)
{
    // Needs no framework; a blank name passes here, though fileNameProblem refuses it.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && name != QLatin1String(".") && name != QLatin1String("..") && !QDir::isAbsolutePath(name);
}

QString NodeNameRules::forbiddenCharacters(const IFrameworkInfo* framework)
{
    if (framework)
        return forbiddenFileNameCharacters(framework);
    return QStringLiteral("*\"?<>|/\\:");
}

const TreeNode* NodeNameRules::firstTooDeepNode(const FolderNode* folder)
{
    // An explicit stack replaces recursion. Each entry carries its path length, so a folder at 3
    // gives its children 4 without another treePath call. The folder must not be null.
    QList<QPair<const TreeNode*, qsizetype>> pending{{folder, folder->treePath().size()}};
    while (!pending.isEmpty()) {
        // Taking from the end visits the last child first, so the node returned need not be the
        // topmost offender.
        const auto [node, length] = pending.takeLast();
        if (length > maxTreePathLength)
            return node;
        const auto* below = dynamic_cast<const FolderNode*>(node);
        if (!below)
            continue;
        const TreeNodeList* children = below->children();
        for (int i = 0; i < children->count(); ++i)
            pending.append({children->at(i), length + 1});
    }
    return nullptr;
}
