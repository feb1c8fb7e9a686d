/*
 * Checks the two directions between tree paths and ID strings, and the finer format inside a
 * single ID segment. Building depends on the file mode, on how much of the path is wanted and, in
 * one mode, on the number of packages; splitting depends also on whether the format nests keys. A
 * round trip ties the two together. The segment tests cover a name with optional plural and
 * context, where the separators are escaped inside each part.
 */
#include "model/PackageNode.h"
#include "model/TranslationId.h"
#include "project/TreeManipulator.h"

#include "ModelTestSupport.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace ModelTestSupport;

namespace {

// An empty literal gives an empty element, which the "a..b" case below expects to find in the
// split path.
QStringList path(std::initializer_list<const char*> names)
{
    QStringList result;
    for (const char* name : names)
        result.append(QString::fromUtf8(name));
    return result;
}

// Delimiter ".", namespace delimiter ":", in the given file mode, with a
// nested-keys format when asked.
ProjectPtr idProject(const char* fileMode, bool nestedKeys)
{
    // The file mode lands inside quotes and the flag outside them, as JSON wants a string and a
    // boolean. A single arg() call with both values fills %1 and %2 in one pass.
    return makeProject(definition(QStringLiteral("ids"),
                                  QStringLiteral(R"("file-mode": "%1", "namespace-delimiter": ":",
        "formats": {"default": {"flags": {"nested-keys": %2}}})")
                                      .arg(QLatin1String(fileMode),
                                           nestedKeys ? QLatin1String("true") : QLatin1String("false"))));
}

} // namespace

TEST(TranslationId, BuildsEachModeInBothFileModes)
{
    const ProjectPtr dir = idProject("language-dir", true);
    const ProjectPtr file = idProject("language-file", true);
    // The list copies the smart pointers, not the projects, so the packages reach dir and file
    // themselves. Two packages are needed for mode 3 to keep the package name.
    for (const ProjectPtr& project : {dir, file}) {
        addTranslationPackage(project.data(), QStringLiteral("app"));
        addTranslationPackage(project.data(), QStringLiteral("lib"));
    }
    // The elements are package, namespace or top folder, folder and concept. With a folder per
    // language "common" is set off by ":", in the other file mode by the ordinary ".".
    const QStringList open = path({"app", "common", "menu", "open"});
    const QStringList fileNode = path({"app", "common"});
    const struct
    {
        const char* name;
        // A reference to one of the pointers above, which therefore have to outlive the table.
        const ProjectPtr& project;
        QStringList path;
        // Mode 0 writes the whole path and mode 1 drops the package. Mode 2 also drops the
        // namespace, so in language-file mode, which has none, it equals mode 1. Mode 3 includes
        // the package when the project has more than one.
        int mode;
        const char* id;
    } cases[] = {
        {"dir, mode 0", dir, open, 0, "app:common:menu.open"},
        {"dir, mode 1", dir, open, 1, "common:menu.open"},
        {"dir, mode 2", dir, open, 2, "menu.open"},
        {"dir, mode 3, two packages", dir, open, 3, "app:common:menu.open"},
        {"dir, file node, mode 1", dir, fileNode, 1, "common"},
        {"dir, file node, mode 2", dir, fileNode, 2, ""},
        {"dir, package only, mode 0", dir, path({"app"}), 0, "app"},
        {"dir, empty path", dir, QStringList(), 0, ""},
        {"file, mode 0", file, open, 0, "app:common.menu.open"},
        {"file, mode 1", file, open, 1, "common.menu.open"},
        {"file, mode 2", file, open, 2, "common.menu.open"},
        {"file, empty path, mode 3", file, QStringList(), 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(buildTranslationId(c.project.data(), c.path, c.mode), QString::fromUtf8(c.id));
    }

    // With one package left the shown ID drops it.
    const ProjectPtr single = idProject("language-dir", true);
    addTranslationPackage(single.data(), QStringLiteral("app"));
    // The path still begins with "app"; the result equals that of mode 1 for the same path.
    EXPECT_EQ(buildTranslationId(single.data(), open, 3), QStringLiteral("common:menu.open"));
}

TEST(TranslationId, NodesWriteTheirOwnTreePath)
{
    const ProjectPtr project = idProject("language-file", true);
    auto* package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
    auto* folder = addPathNode<FolderNode>(package, QStringLiteral("menu"));
    auto* concept = addPathNode<ConceptNode>(folder, QStringLiteral("open"));
    // The node collects its path from its ancestors: package "app", then ":", then "menu" and
    // "open" joined by ".".
    EXPECT_EQ(concept->translationId(0), QStringLiteral("app:menu.open"));
    EXPECT_EQ(concept->translationId(1), QStringLiteral("menu.open"));
    // The root contributes no name, so its path and its ID are empty.
    EXPECT_EQ(project->folderNode()->translationId(0), QString());
}

// The leading parts are cut off at ":" and just the remainder is split at ".", provided that the
// format nests keys. If an expected ":" is missing, the text stays in one piece: "app:menu.open"
// in language-dir mode gives "app" and "menu.open", and "menu.open" without a package stays whole.
TEST(TreeManipulator, SplitsIdsIntoTreePaths)
{
    const ProjectPtr dirNested = idProject("language-dir", true);
    const ProjectPtr dirFlat = idProject("language-dir", false);
    const ProjectPtr fileNested = idProject("language-file", true);
    const ProjectPtr fileFlat = idProject("language-file", false);
    const struct
    {
        const char* name;
        const ProjectPtr& project;
        const char* id;
        // True says that the ID starts without a package name, so nothing is cut off for it.
        bool noPackage;
        QStringList path;
    } cases[] = {
        {"dir, nested", dirNested, "app:common:menu.open", false, path({"app", "common", "menu", "open"})},
        {"dir, flat", dirFlat, "app:common:menu.open", false, path({"app", "common", "menu.open"})},
        {"dir, no namespace delimiter", dirNested, "app:menu.open", false, path({"app", "menu.open"})},
        {"dir, no package", dirNested, "common:menu.open", true, path({"common", "menu", "open"})},
        {"no colon, one element", fileNested, "menu", false, path({"menu"})},
        {"no colon holds dots", fileNested, "menu.open", false, path({"menu.open"})},
        {"empty elements kept", fileNested, "a..b", true, path({"a", "", "b"})},
        {"file, flat", fileFlat, "app:menu.open", false, path({"app", "menu.open"})},
        {"empty", fileNested, "", false, QStringList()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TreeManipulator(c.project.data()).splitTranslationId(QString::fromUtf8(c.id), c.noPackage),
                  c.path);
    }
}

// The round trip needs nested keys, because a flat format would keep "menu.open" as one element,
// and names that contain no delimiter.
TEST(TranslationId, SplitReversesBuild)
{
    const ProjectPtr project = idProject("language-dir", true);
    const QStringList open = path({"app", "common", "menu", "open"});
    const TreeManipulator tree(project.data());
    EXPECT_EQ(tree.splitTranslationId(buildTranslationId(project.data(), open, 0), false), open);
    // Mode 1 writes no package, so the split has to be told so, and the result is the path without
    // its first element.
    EXPECT_EQ(tree.splitTranslationId(buildTranslationId(project.data(), open, 1), true), open.mid(1));
}

// The plural follows " | " and the context follows " @"; an empty part leaves its separator out. A
// backslash, "|" or "@" within a part gets a backslash in front, so the name "a|b@c" is written as
// a\|b\@c and is not mistaken for three parts.
TEST(IdSegment, JoinsEscapingEachPart)
{
    const struct
    {
        const char* name;
        const char* plural;
        const char* context;
        const char* segment;
    } cases[] = {
        {"File", "", "menu", "File @menu"},
        {"1 file", "%d files", "", "1 file | %d files"},
        {"a|b@c", "", "", "a\\|b\\@c"},
        {"File", "Files", "menu", "File | Files @menu"},
        {"back\\slash", "x@y", "a | b", "back\\\\slash | x\\@y @a \\| b"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.segment);
        const QString segment = QString::fromUtf8(c.segment);
        EXPECT_EQ(joinIdSegment(QString::fromUtf8(c.name), QString::fromUtf8(c.plural), QString::fromUtf8(c.context)),
                  segment);
        // New strings for each case, because splitting leaves the plural and context alone when
        // the segment has none. Reused strings would carry over values from the case before.
        QString name;
        QString plural;
        QString context;
        splitIdSegment(segment, name, plural, context);
        EXPECT_EQ(name, QString::fromUtf8(c.name));
        EXPECT_EQ(plural, QString::fromUtf8(c.plural));
        EXPECT_EQ(context, QString::fromUtf8(c.context));
    }
}

TEST(IdSegment, SplitKeepsOutputsTheSegmentLacks)
{
    QString name;
    QString plural = QStringLiteral("untouched");
    QString context;
    // There is no " | " in the segment, so the preset plural survives. A caller that reuses its
    // strings must clear them first.
    splitIdSegment(QStringLiteral("x @ctx"), name, plural, context);
    EXPECT_EQ(name, QStringLiteral("x"));
    EXPECT_EQ(plural, QStringLiteral("untouched"));
    EXPECT_EQ(context, QStringLiteral("ctx"));
}

TEST(IdSegment, StripDropsOnlyTheContext)
{
    EXPECT_EQ(stripIdSegmentSuffix(QStringLiteral("File | Files @menu")), QStringLiteral("File | Files"));
    EXPECT_EQ(stripIdSegmentSuffix(QStringLiteral("Open @menu")), QStringLiteral("Open"));
    // The result is still in escaped form: an escaped "|" keeps its backslash.
    EXPECT_EQ(stripIdSegmentSuffix(QStringLiteral("a\\|b")), QStringLiteral("a\\|b"));
}
