/*
 * Checks the verdict on a proposed translation ID, given as a tree path that starts with the
 * package name, and the message shown for each verdict. The path tests run against a small project
 * tree in two file modes, since one of them treats the second segment as a namespace. They also
 * hold the full check and the syntax-only check to the same answer. The message test feeds in
 * plain numbers, including ones outside the known results.
 */
#include "model/TranslationIdCheck.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/NodeNameRules.h"
#include "model/PackageNode.h"
#include "model/Project.h"

#include "ModelTestSupport.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace ModelTestSupport;

namespace {

// Builds a path from literals. Blank and empty literals stay in as segments, which the delimiter
// cases depend on.
QStringList path(std::initializer_list<const char*> names)
{
    QStringList result;
    for (const char* name : names)
        result.append(QString::fromUtf8(name));
    return result;
}

// Package P1 holding a.b (folder a, concept b) and c; delimiter ".".
ProjectPtr checkProject(const QString& extraKeys)
{
    // extraKeys holds JSON members without enclosing braces, such as the file mode or the
    // delimiters; an empty string adds none.
    ProjectPtr project = makeProject(definition(QStringLiteral("ids"), extraKeys));
    auto* p1 = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("P1"));
    addPathNode<ConceptNode>(addPathNode<FolderNode>(p1, QStringLiteral("a")), QStringLiteral("b"));
    addPathNode<ConceptNode>(p1, QStringLiteral("c"));
    return project;
}

} // namespace

// A path can break several rules, and the table fixes which one is reported. A blank segment
// counts as empty: after P1, a lone " " is an empty ID, " " before "x" is a leading delimiter, "x"
// before " " a trailing one, and " " between two names a double one.
TEST(TranslationIdCheck, ResultsInCheckOrder)
{
    const ProjectPtr file = checkProject(QStringLiteral(R"("file-mode": "language-file")"));
    // Here the segment after the package is a namespace, so P1|ns still lacks an ID and "n/s" is
    // refused, while the file-mode project accepts "a/b" in the same place. "n~s" is refused
    // because "~" is this project's namespace delimiter. The names "." and ".." are refused too,
    // but "..x" is allowed.
    const ProjectPtr dir = checkProject(QStringLiteral(R"("file-mode": "language-dir", "namespace-delimiter": "~")"));
    const struct {
        // A plain pointer is enough, as file and dir above own the projects for longer than the
        // table lives.
        const Project* project;
        QStringList path;
        int expected;
    } cases[] = {
        {file.data(), path({"P1"}), IdEmpty},
        {file.data(), path({"P1", " "}), IdEmpty},
        {file.data(), path({"P1", " ", "x"}), IdStartsWithDelimiter},
        {file.data(), path({"P1", "x", " "}), IdEndsWithDelimiter},
        {file.data(), path({"P1", "x", " ", "y"}), IdDoubleDelimiter},
        {file.data(), path({"P1", "a", "", "y"}), IdDoubleDelimiter},
        {file.data(), path({"P1", "a"}), IdPartOfOtherId},
        {file.data(), path({"P1", "a", "b"}), IdExists},
        {file.data(), path({"P1", "a", "b", "z"}), IdConflictsWithTranslation},
        {file.data(), path({"P1", "c"}), IdExists},
        {file.data(), path({"P1", "c", "d"}), IdConflictsWithTranslation},
        // The walk stops at the concept before it sees the blank segment.
        {file.data(), path({"P1", "c", " ", "d"}), IdConflictsWithTranslation},
        {file.data(), path({"P1", "a", "z"}), IdOk},
        {file.data(), path({"P1", "new"}), IdOk},
        {file.data(), path({"P2", "x"}), IdOk},
        {file.data(), path({"P1", "a/b", "x"}), IdOk},
        {dir.data(), path({"P1", "ns"}), IdNamespaceRequired},
        {dir.data(), path({"P1", "ns", " "}), IdNamespaceRequired},
        {dir.data(), path({"P1", "n/s", "x"}), IdInvalidNamespace},
        {dir.data(), path({"P1", "n:s", "x"}), IdInvalidNamespace},
        {dir.data(), path({"P1", "n\\s", "x"}), IdInvalidNamespace},
        {dir.data(), path({"P1", "n~s", "x"}), IdInvalidNamespace},
        // The namespace names a file in every language folder.
        {dir.data(), path({"P1", "..", "x"}), IdInvalidNamespace},
        {dir.data(), path({"P1", ".", "x"}), IdInvalidNamespace},
        {dir.data(), path({"P1", "n\ns", "x"}), IdInvalidNamespace},
        {dir.data(), path({"P1", "..x", "x"}), IdOk},
        {dir.data(), path({"P1", "ns", "x"}), IdOk},
        {dir.data(), path({"P1", "a", "b"}), IdExists},
        {dir.data(), path({"P1", "ns", "x", " "}), IdEndsWithDelimiter},
    };
    for (const auto& c : cases) {
        // The segments are joined with "|" because none of them contains it, whereas several
        // contain dots, slashes or blanks.
        SCOPED_TRACE(c.path.join(QLatin1Char('|')).toStdString() + (c.project == dir.data() ? " (dir)" : ""));
        EXPECT_EQ(c.project->validateTranslationId(c.path), c.expected);
        // The syntax-only check must agree with the verdict derived from the full result. An ID
        // that merely clashes with an existing one therefore still has valid syntax.
        EXPECT_EQ(c.project->hasValidIdSyntax(c.path), isTranslationIdSyntaxValid(c.expected));
    }
}

TEST(TranslationIdCheck, RefusesPathsDeeperThanTheReadersTake)
{
    const ProjectPtr project = checkProject(QString());
    QStringList deepest{QStringLiteral("P1")};
    // The package name counts towards the limit. The list starts with one entry and the added
    // names take the current size as their number, so for a limit of N they run from s1 to s(N-1).
    while (deepest.size() < NodeNameRules::maxTreePathLength)
        deepest.append(QStringLiteral("s%1").arg(deepest.size()));
    EXPECT_EQ(project->validateTranslationId(deepest), IdOk);
    // The extra segment goes onto a copy, one level beyond the longest accepted path.
    EXPECT_EQ(project->validateTranslationId(QStringList(deepest) << QStringLiteral("x")), IdTooDeep);
}

// Results are written as numbers, so renumbering the constants would show up here as a wrong
// message or verdict.
TEST(TranslationIdCheck, MessagesAndSyntaxVerdicts)
{
    const ProjectPtr dot = checkProject(QString());
    // Two different delimiters reveal which one a message uses: the "start" message names the
    // namespace delimiter ":", the "end" message the ordinary delimiter "_". In the list of
    // forbidden characters the namespace delimiter is added at the end unless it is already there,
    // so "." is appended for the other project and ":" is not repeated.
    const ProjectPtr colon = checkProject(QStringLiteral(R"("delimiter": "_", "namespace-delimiter": ":")"));
    const struct {
        const Project* project;
        int result;
        QString message;
        bool syntaxValid;
    } cases[] = {
        {dot.data(), 0, QStringLiteral("OK."), true},
        {dot.data(), 1, QStringLiteral("ID must not be empty."), false},
        {dot.data(), 2, QStringLiteral("ID must not contain '..'"), false},
        {dot.data(), 3, QStringLiteral("ID is in conflict with an existing translation."), true},
        {dot.data(), 4, QStringLiteral("Invalid namespace (namespace must not contain *\"?<>|/\\:.)"), false},
        {colon.data(), 4, QStringLiteral("Invalid namespace (namespace must not contain *\"?<>|/\\:)"), false},
        // A message is asked for also where no project (or framework) is open.
        {nullptr, 4, QStringLiteral("Invalid namespace (namespace must not contain *\"?<>|/\\:)"), false},
        {colon.data(), 5, QStringLiteral("Namespace required (e.g. <namespace>:<id>)"), false},
        {dot.data(), 6, QStringLiteral("A translation for this ID already exists."), true},
        {dot.data(), 7, QStringLiteral("ID is already part of another translation's ID."), true},
        {colon.data(), 8, QStringLiteral("ID must not start with ':'"), false},
        {colon.data(), 9, QStringLiteral("ID must not end with '_'"), false},
        {dot.data(), 10, QStringLiteral("ID must not have more than 200 levels"), false},
        {dot.data(), 11, QStringLiteral("Internal error"), false},
        {dot.data(), 42, QStringLiteral("Internal error"), false},
        {dot.data(), -1, QStringLiteral("Internal error"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // The project may be null, in which case the message lists just the fixed forbidden
        // characters. Numbers without a meaning, such as 42 or -1, give the internal error text.
        EXPECT_EQ(translationIdCheckMessage(c.project, c.result), c.message);
        EXPECT_EQ(isTranslationIdSyntaxValid(c.result), c.syntaxValid);
    }
}
