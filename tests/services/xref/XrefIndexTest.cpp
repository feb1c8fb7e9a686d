/*
 * Scans small source trees in temporary folders with XrefDatabase and checks which IDs it finds,
 * at which offsets, and which states it reports. A test writes its sources, builds a project whose
 * framework carries the scanner expression, hands that project to an index and waits for
 * refreshFinished before it asks for references. Scans end through the event loop, so a query made
 * right after a change still meets the Scanning state. The helpers turn references and recorded
 * signals into plain lists that compare in one step.
 */
#include "services/xref/XrefDatabase.h"

#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"
#include "model/TranslationId.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ModelTestSupport;
using TestSupport::writeBytes;

namespace {

// A framework that scans *.js files for t("id").
QString scanningFramework(const QString& extraKeys = QString())
{
    // The raw string keeps the JSON escaping, so a doubled backslash reaches the scanner as a
    // single one. %QUOTEDID% accepts both kinds of quotes: the first test finds t('y') as well.
    QString keys = QStringLiteral(R"("source-scanner-rx": "\\bt\\(\\s*%QUOTEDID%", "sources-to-scan": ["*.js"])");
    // Without extra keys no comma may be added, or the fragment would end in one.
    if (!extraKeys.isEmpty())
        keys += QStringLiteral(", ") + extraKeys;
    return definition(QStringLiteral("demo"), keys);
}

// The folder is deleted together with this object, so it has to live as long as an index reads
// from it.
class SourceFolder
{
public:
    QString root() const { return QDir(m_dir.path()).absolutePath(); }
    QString write(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = QDir(root()).absoluteFilePath(relative);
        writeBytes(path, bytes);
        return path;
    }

private:
    QTemporaryDir m_dir;
};

// A spy holds one argument list per emission and the state is the first argument, so the result is
// the sequence of states in the order they were signalled.
QList<XrefState> states(const QSignalSpy& spy)
{
    QList<XrefState> result;
    for (const QList<QVariant>& arguments : spy)
        result << arguments.at(0).value<XrefState>();
    return result;
}

// Gives name@offset, such as a.js@14, without the folder and in the order of the list, so a
// comparison also checks the order.
QStringList places(const QList<Xreference>& references)
{
    QStringList result;
    for (const Xreference& r : references)
        result << QStringLiteral("%1@%2").arg(QFileInfo(r.filePath()).fileName()).arg(r.position());
    return result;
}

// Attaches the project and waits until its first scan has ended.
void attach(XrefDatabase& index, const ProjectPtr& project)
{
    // The spy has to be connected before setProject starts the scan. A failed ASSERT leaves just
    // this helper; the calling test goes on.
    QSignalSpy finished(&index, &XrefDatabase::refreshFinished);
    index.setProject(project);
    ASSERT_TRUE(finished.wait(5000));
}

} // namespace

// One index goes through five scans: attaching, a second root, a plain refresh, a root without
// matching files and no root. The finished spy is not cleared in between, which is why the last
// count is 5.
TEST(XrefIndex, FollowsTheSourceRootOfTheAttachedProject)
{
    SourceFolder first;
    // b.js is written before a.js, while the expected list starts with a.js, so the order of
    // writing cannot produce the result by chance.
    first.write(QStringLiteral("b.js"), "t(\"x\")");
    first.write(QStringLiteral("a.js"), "t(\"x\") t('y')\nt(\"x\")");
    first.write(QStringLiteral("lib/notes.txt"), "t(\"z\")");
    SourceFolder second;
    second.write(QStringLiteral("c.js"), "  t(\"y\")");
    SourceFolder empty;
    empty.write(QStringLiteral("notes.txt"), "t(\"z\")");

    const ProjectPtr project = makeProject(scanningFramework());
    project->setSourceRootDir(first.root());
    auto* package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
    auto* x = addPathNode<ConceptNode>(package, QStringLiteral("x"));
    auto* unused = addPathNode<ConceptNode>(package, QStringLiteral("unused"));

    XrefDatabase index;
    QSignalSpy changes(&index, &XrefDatabase::stateChanged);
    QSignalSpy finished(&index, &XrefDatabase::refreshFinished);
    index.setProject(project);
    EXPECT_EQ(index.state(), XrefState::Scanning) << "attaching starts a scan at once";
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(states(changes), QList<XrefState>({XrefState::Scanning, XrefState::Ready}));
    EXPECT_EQ(finished.count(), 1);

    // In a.js the first call takes offsets 0 to 5, t('y') 7 to 12 and the line break 13, so the
    // second use of x starts at 14.
    EXPECT_EQ(places(index.references(QStringLiteral("x"))),
              QStringList({QStringLiteral("a.js@0"), QStringLiteral("a.js@14"), QStringLiteral("b.js@0")}));
    EXPECT_EQ(index.referencedIds(), QStringList({QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_TRUE(index.references(QString()).isEmpty());
    // The package main does not become part of the key, which has to equal the ID as written in
    // the sources.
    EXPECT_EQ(index.nodeKey(x), QStringLiteral("x"));
    EXPECT_TRUE(index.hasXrefs(x));
    EXPECT_FALSE(index.hasXrefs(unused));
    EXPECT_EQ(index.references(x), index.references(QStringLiteral("x")));

    // A new root drops the files that are no longer below it.
    changes.clear();
    project->setSourceRootDir(second.root());
    EXPECT_EQ(index.state(), XrefState::Scanning);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(index.state(), XrefState::Ready);
    // The node still exists, but x is used just below the first root, so its references must be
    // gone.
    EXPECT_FALSE(index.hasXrefs(x));
    EXPECT_EQ(places(index.references(QStringLiteral("y"))), QStringList{QStringLiteral("c.js@2")});
    EXPECT_EQ(index.referencedIds(), QStringList{QStringLiteral("y")});

    // A refresh finds what was written since.
    second.write(QStringLiteral("d.js"), "t(\"x\")");
    index.refreshAsync();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(places(index.references(QStringLiteral("x"))), QStringList{QStringLiteral("d.js@0")});

    project->setSourceRootDir(empty.root());
    ASSERT_TRUE(finished.wait(5000));
    // The folder is not empty, but notes.txt does not match *.js, so it counts as having no
    // sources.
    EXPECT_EQ(index.state(), XrefState::NoSourcesFound);
    EXPECT_TRUE(index.referencedIds().isEmpty());

    project->setSourceRootDir(QString());
    // Clearing the root also runs to a finish signal of its own, the fifth.
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(index.state(), XrefState::NoSourceRootSet);
    EXPECT_EQ(finished.count(), 5);
}

// The cases share one app.js, whose calls start at offsets 0, 11, 21 and 31. They differ in the
// framework's keys and in the ID that is looked up.
TEST(XrefIndex, FindsPluralStemsEscapedIdsAndIdsWithoutTheirNamespace)
{
    SourceFolder src;
    src.write(QStringLiteral("app.js"), "t(\"items\") t(\"a\\nb\") t(\"save\") t(\"common:save\")");
    const QString plurals = QStringLiteral(R"("uses-explicit-plural-suffixes": ["_other", "_one"])");
    const QString optional =
        QStringLiteral(R"("namespace-delimiter": ":", "namespace-is-optional-in-source-code": true)");
    // items_one loses _one and finds items at 0. With a folder per language, common:save finds the
    // bare save at 21 next to the full form at 31. ns::save has to lose both colons: with one
    // left, the lookup for :save would find nothing.
    const struct {
        const char* name;
        QString keys;
        QString id;
        QStringList expected;
    } cases[] = {
        {"own usages and the stem's", plurals, QStringLiteral("items_one"), {QStringLiteral("app.js@0")}},
        {"no stem without the suffix list", QString(), QStringLiteral("items_one"), {}},
        {"escaped in code", QString(), QStringLiteral("a\nb"), {QStringLiteral("app.js@11")}},
        {"namespace left out, a folder per language",
         optional + QStringLiteral(R"(, "file-mode": "language-dir")"),
         QStringLiteral("common:save"),
         {QStringLiteral("app.js@21"), QStringLiteral("app.js@31")}},
        {"namespace kept, a file per language", optional, QStringLiteral("common:save"), {QStringLiteral("app.js@31")}},
        {"a delimiter of two characters",
         QStringLiteral(R"("namespace-delimiter": "::", "namespace-is-optional-in-source-code": true, "file-mode": "language-dir")"),
         QStringLiteral("ns::save"),
         {QStringLiteral("app.js@21")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectPtr project = makeProject(scanningFramework(c.keys));
        project->setSourceRootDir(src.root());
        // A new index per case carries over no references or expressions from the case before.
        // Declared after the project, it is destroyed first.
        XrefDatabase index;
        attach(index, project);
        EXPECT_EQ(places(index.references(c.id)), c.expected);
    }
}

// The file stays untouched between the two projects, so its timestamp gives no reason to read it
// again; the changed expression has to. The first expression matches t("a"), the second x("b").
TEST(XrefIndex, OtherExpressionsOverTheSameRootReadEveryFileAgain)
{
    SourceFolder src;
    const QString file = src.write(QStringLiteral("app.js"), "t(\"a\") x(\"b\")");
    const QDateTime written = QFileInfo(file).lastModified();
    const ProjectPtr first = makeProject(scanningFramework());
    first->setSourceRootDir(src.root());
    const ProjectPtr second = makeProject(definition(
        QStringLiteral("other"), QStringLiteral(R"("source-scanner-rx": "\\bx\\(\\s*%QUOTEDID%", "sources-to-scan": ["*.js"])")));
    second->setSourceRootDir(src.root());

    XrefDatabase index;
    attach(index, first);
    EXPECT_EQ(index.referencedIds(), QStringList{QStringLiteral("a")});
    attach(index, second);
    EXPECT_EQ(index.referencedIds(), QStringList{QStringLiteral("b")}) << "no stale usage of the first expression";
    // Had the file been rewritten meanwhile, a newer timestamp could explain the new result.
    EXPECT_EQ(QFileInfo(file).lastModified(), written);
    // The same expressions again keep the incremental scan.
    attach(index, second);
    EXPECT_EQ(index.referencedIds(), QStringList{QStringLiteral("b")});
}

TEST(XrefIndex, DestructionDuringAScanEmitsNothing)
{
    SourceFolder src;
    // Many files make it likely that the delete below falls into the running scan.
    for (int i = 0; i < 50; ++i)
        src.write(QStringLiteral("f%1.js").arg(i), "t(\"x\")");
    const ProjectPtr project = makeProject(scanningFramework());
    project->setSourceRootDir(src.root());

    int signalsAfterAttach = 0;
    auto* index = new XrefDatabase;
    index->setProject(project);
    // Connected after setProject, which has already announced Scanning, so the counter starts with
    // what comes later.
    QObject::connect(index, &XrefDatabase::stateChanged, [&] { ++signalsAfterAttach; });
    QObject::connect(index, &XrefDatabase::refreshFinished, [&] { ++signalsAfterAttach; });
    delete index;
    // Delivers whatever the scan may still have queued; without this a late signal would go
    // unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(signalsAfterAttach, 0);
}

// Feeds files straight to an index whose project has no source root. Hence b is found and the
// final state is NoSourceRootSet all the same.
TEST(XrefIndex, ChangeSetsArrivingDuringAScanAreAppliedInOrder)
{
    SourceFolder src;
    const QString first = src.write(QStringLiteral("first.js"), "t(\"a\")");
    const QString second = src.write(QStringLiteral("second.js"), "t(\"b\")");
    const ProjectPtr project = makeProject(scanningFramework());
    XrefDatabase index;
    attach(index, project);

    // Both spies start after the attaching scan, so they record just what the three change sets
    // cause.
    QSignalSpy finished(&index, &XrefDatabase::refreshFinished);
    QSignalSpy changes(&index, &XrefDatabase::stateChanged);
    // The first starts a scan; the two others wait for it. In another order
    // first.js would keep its reference.
    index.onFilesUpdated(FileWatcher::FileChanges({first}, {}, {}, {first}));
    index.onFilesUpdated(FileWatcher::FileChanges({}, {}, {first}, {}));
    index.onFilesUpdated(FileWatcher::FileChanges({second}, {}, {}, {second}));
    ASSERT_TRUE(finished.wait(5000));
    // A second finish signal still in the queue would arrive here, before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(index.referencedIds(), QStringList{QStringLiteral("b")});
    EXPECT_EQ(states(changes), QList<XrefState>({XrefState::Scanning, XrefState::NoSourceRootSet}));
}

// The node's ID joins three parts, and the key is the first of them, the text that stands in the
// source code.
TEST(XrefIndex, GettextIdsAreLookedUpByTheirMessageText)
{
    const ProjectPtr project = makeProject(definition(QStringLiteral("gettext")));
    auto* package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
    auto* message = addPathNode<ConceptNode>(
        package, joinIdSegment(QStringLiteral("Open file"), QStringLiteral("Open files"), QStringLiteral("menu")));
    XrefDatabase index;
    attach(index, project);
    EXPECT_EQ(index.nodeKey(message), QStringLiteral("Open file"));
    EXPECT_EQ(index.nodeKey(nullptr), QString());
}
