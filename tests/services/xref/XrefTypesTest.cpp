/*
 * Pins down the small types behind the usage search and the basic behaviour of XrefDatabase.
 * Xreference is checked for field order, equality and sorting, XrefTable for giving the same
 * content whether filled one by one or in batches, and XrefState for its numbers, names and meta
 * type. The database tests then follow state signals across threads, through a refresh and into
 * destruction. The constant base is the shared reference that the Xreference cases vary.
 */
#include "services/xref/XrefDatabase.h"

#include "core/DirectoryScanner.h"
#include "model/Project.h"
#include "services/xref/XrefTable.h"
#include "services/xref/Xreference.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Two IDs of one call: everything but the ID and its offset is shared.
const Xreference base(QStringLiteral("/src/main.cpp"), 40, 4, 3, QStringLiteral("tr(\"a\",\n\"b\"\n)"),
                      QStringLiteral("a"), 44);

// The ID's offset is position + 4 because tr(" puts four characters before the x.
Xreference at(const QString& filePath, int position, int line = 1)
{
    return Xreference(filePath, position, line, 1, QStringLiteral("tr(\"x\")"), QStringLiteral("x"), position + 4);
}

} // namespace

// Position, line, line count and match offset are all integers, so swapped arguments would still
// compile. The values 40, 4, 3 and 44 differ from one another and give a swap away.
TEST(Xreference, ConstructorTakesPositionBeforeTheLines)
{
    EXPECT_EQ(base.filePath(), QStringLiteral("/src/main.cpp"));
    EXPECT_EQ(base.position(), 40);
    EXPECT_EQ(base.line(), 4);
    EXPECT_EQ(base.lineCount(), 3);
    EXPECT_EQ(base.context(), QStringLiteral("tr(\"a\",\n\"b\"\n)"));
    EXPECT_EQ(base.matchedText(), QStringLiteral("a"));
    EXPECT_EQ(base.matchOffset(), 44);
}

// After the copy, each case changes a single field of base, so a comparison that skips a field
// fails under that field's name.
TEST(Xreference, EqualOnlyWhenAllSevenFieldsAre)
{
    const struct {
        const char* name;
        Xreference other;
        bool equal;
    } cases[] = {
        {"copy", base, true},
        {"file path case", Xreference(QStringLiteral("/src/Main.cpp"), 40, 4, 3, base.context(), QStringLiteral("a"), 44), false},
        {"position", Xreference(base.filePath(), 41, 4, 3, base.context(), QStringLiteral("a"), 44), false},
        {"line", Xreference(base.filePath(), 40, 5, 3, base.context(), QStringLiteral("a"), 44), false},
        {"line count", Xreference(base.filePath(), 40, 4, 1, base.context(), QStringLiteral("a"), 44), false},
        {"context", Xreference(base.filePath(), 40, 4, 3, QStringLiteral("tr(\"a\")"), QStringLiteral("a"), 44), false},
        {"matched text", Xreference(base.filePath(), 40, 4, 3, base.context(), QStringLiteral("b"), 44), false},
        {"match offset", Xreference(base.filePath(), 40, 4, 3, base.context(), QStringLiteral("a"), 49), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.other == base, c.equal);
        EXPECT_EQ(c.other != base, !c.equal);
    }
}

TEST(Xreference, SortsByOrdinalFilePathThenPosition)
{
    const struct {
        const char* name;
        Xreference first;
        Xreference second;
    } cases[] = {
        {"upper case before lower case", at(QStringLiteral("/src/A.cpp"), 900), at(QStringLiteral("/src/a.cpp"), 0)},
        {"path before position", at(QStringLiteral("/src/a.cpp"), 500), at(QStringLiteral("/src/b.cpp"), 1)},
        {"position, not line", at(QStringLiteral("/src/a.cpp"), 5, 30), at(QStringLiteral("/src/a.cpp"), 120, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.first < c.second);
        // The reverse has to be false too: std::sort needs a strict order.
        EXPECT_FALSE(c.second < c.first);
    }

    // The second ID of one call differs, yet neither comes first.
    const Xreference sibling(base.filePath(), 40, 4, 3, base.context(), QStringLiteral("b"), 49);
    // The b stands nine characters into the context, hence 40 + 9 = 49. The order ignores the ID
    // and its offset, so "neither is less" does not mean "equal": a std::set of references would
    // keep just one of the two.
    EXPECT_FALSE(base == sibling);
    EXPECT_FALSE(base < sibling);
    EXPECT_FALSE(sibling < base);

    QList<Xreference> list = {at(QStringLiteral("/b"), 1), at(QStringLiteral("/a"), 120), at(QStringLiteral("/B"), 7),
                              at(QStringLiteral("/a"), 5)};
    // No two entries tie, so the result is definite although std::sort is not stable.
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, QList<Xreference>({at(QStringLiteral("/B"), 7), at(QStringLiteral("/a"), 5),
                                       at(QStringLiteral("/a"), 120), at(QStringLiteral("/b"), 1)}));
}

TEST(XrefTable, FilledInParallelAsOneByOneAndDropsFilesWithTheirIds)
{
    // Enough IDs for every shard, several references each, over three files.
    QList<Xreference> references;
    // The ID follows i % 700 and the file i % 3. IDs 0 to 199 get five references and the other
    // 500 get four, which makes 1000 + 2000 = 3000.
    for (int i = 0; i < 3000; ++i) {
        const QString path = QStringLiteral("/src/f%1.js").arg(i % 3);
        references << Xreference(path, i, 1, 1, QStringLiteral("t()"), QStringLiteral("id%1").arg(i % 700), i + 2);
    }
    XrefTable sequential;
    for (const Xreference& reference : std::as_const(references))
        sequential.insert(reference);
    XrefTable parallel;
    // The split at 1000 cuts through the IDs: id5 has its uses 5 and 705 in the first batch and
    // 1405, 2105 and 2805 in the second. The sorted check below therefore also requires that
    // batches are merged in the order given.
    parallel.add({XrefTable::batchOf(references.mid(0, 1000)), XrefTable::batchOf(references.mid(1000))});
    EXPECT_EQ(parallel.size(), 3000);
    EXPECT_EQ(parallel, sequential);
    QStringList ids = parallel.uniqueKeys();
    EXPECT_EQ(ids.size(), 700);
    const QList<Xreference> id5 = parallel.values(QStringLiteral("id5"));
    ASSERT_EQ(id5.size(), 5);
    EXPECT_TRUE(std::is_sorted(id5.cbegin(), id5.cend(),
                               [](const Xreference& a, const Xreference& b) { return a.position() < b.position(); }))
        << "in the order they were added";

    // Copied before files are removed, so the last two checks can tell whether a removal reaches
    // into the copy.
    const XrefTable before = parallel;
    // What stays are the references with i % 3 == 0. Uses of one ID are 700 apart and 700 % 3 is
    // 1, so successive uses move on by one file, and four uses reach all three files.
    parallel.removeFiles({QStringLiteral("/src/f1.js"), QStringLiteral("/src/f2.js")});
    EXPECT_EQ(parallel.size(), 1000);
    EXPECT_EQ(parallel.uniqueKeys().size(), 700) << "every ID has a use in f0";
    parallel.removeFiles({QStringLiteral("/src/f0.js")});
    EXPECT_TRUE(parallel.isEmpty());
    EXPECT_TRUE(parallel.uniqueKeys().isEmpty());
    EXPECT_FALSE(parallel.contains(QStringLiteral("id5")));
    EXPECT_EQ(before.size(), 3000) << "a copy keeps its references";
    EXPECT_EQ(before, sequential);
}

// Fixes the numbers as well as the names, so reordering the enumerators or inserting one in the
// middle fails here.
TEST(XrefState, HasItsValuesNamesAndMetaType)
{
    const struct {
        XrefState state;
        int value;
        const char* name;
    } cases[] = {
        {XrefState::Initializing, 0, "Initializing"},
        {XrefState::NoSourceRootSet, 1, "NoSourceRootSet"},
        {XrefState::NoSourcesFound, 2, "NoSourcesFound"},
        {XrefState::Scanning, 3, "Scanning"},
        {XrefState::Ready, 4, "Ready"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<int>(c.state), c.value);
        EXPECT_EQ(xrefStateName(c.state), QString::fromLatin1(c.name));
    }
    // 5 and -1 lie right beyond the last and the first value; both have to give an empty name.
    EXPECT_TRUE(xrefStateName(static_cast<XrefState>(5)).isEmpty());
    EXPECT_TRUE(xrefStateName(static_cast<XrefState>(-1)).isEmpty());

    // Both types are known by name before anything has used them.
    const QMetaType stateType = QMetaType::fromName("XrefState");
    // fromName finds a type at run time only if it is registered under that string, while fromType
    // works from the type itself. Their equality shows that the registration has taken place.
    const QMetaType referenceType = QMetaType::fromName("Xreference");
    EXPECT_EQ(stateType, QMetaType::fromType<XrefState>());
    EXPECT_EQ(referenceType, QMetaType::fromType<Xreference>());
    EXPECT_EQ(QVariant::fromValue(base).value<Xreference>(), base);
}

// The receiver lives on the other thread, so the signals are queued and the lambda runs there. It
// ends that thread's event loop on Ready.
TEST(XrefDatabase, StateChangesReachAReceiverOnAnotherThread)
{
    XrefDatabase index;
    EXPECT_EQ(index.xrefState(), XrefState::Initializing);

    QThread thread;
    QObject receiver;
    receiver.moveToThread(&thread);
    QList<XrefState> received;
    QObject::connect(&index, &XrefDatabase::stateChanged, &receiver, [&](XrefState state) {
        received << state;
        if (state == XrefState::Ready)
            thread.quit();
    });
    thread.start();
    index.setState(XrefState::Scanning);
    // The repeated state must not be signalled again: three calls give two entries.
    index.setState(XrefState::Scanning);
    index.setState(XrefState::Ready);
    // The list is filled on the other thread, so it may be read only after wait has reported that
    // thread's end.
    ASSERT_TRUE(thread.wait(5000));
    EXPECT_EQ(received, QList<XrefState>({XrefState::Scanning, XrefState::Ready}));
}

// The temporary folder stays empty, so a root that is set gives NoSourcesFound and a missing one
// NoSourceRootSet.
TEST(XrefDatabase, RefreshScansThenTellsWhetherASourceRootIsSet)
{
    QTemporaryDir root;
    const struct {
        const char* name;
        QString sourceRoot;
        XrefState result;
    } cases[] = {
        {"no source root", QString(), XrefState::NoSourceRootSet},
        {"source root", root.path(), XrefState::NoSourcesFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectPtr project(new Project(nullptr));
        if (!c.sourceRoot.isEmpty())
            project->setSourceRootDir(c.sourceRoot);
        XrefDatabase index;
        // This spy takes the scan started by attaching. The two spies below are made after it, so
        // their counts cover the refresh alone.
        QSignalSpy attached(&index, &XrefDatabase::refreshFinished);
        index.setProject(project);
        ASSERT_TRUE(attached.wait(1000)) << "attaching scans at once";
        QSignalSpy states(&index, &XrefDatabase::stateChanged);
        QSignalSpy finished(&index, &XrefDatabase::refreshFinished);

        index.refreshAsync();
        EXPECT_EQ(index.state(), XrefState::Scanning);
        // refreshAsync returns with the state already changed but the end still to come through
        // the event loop.
        EXPECT_EQ(finished.count(), 0);
        ASSERT_TRUE(finished.wait(1000));
        EXPECT_EQ(index.state(), c.result);
        // An ASSERT, because the next lines index both entries.
        ASSERT_EQ(states.count(), 2);
        EXPECT_EQ(states.at(0).at(0).value<XrefState>(), XrefState::Scanning);
        EXPECT_EQ(states.at(1).at(0).value<XrefState>(), c.result);
        EXPECT_EQ(finished.count(), 1);
    }
}

// Asks through the IXrefCheck interface, on an index that has no project.
TEST(XrefDatabase, HasNoReferencesForANullNode)
{
    const XrefDatabase index;
    const IXrefCheck& check = index;
    EXPECT_FALSE(check.hasXrefs(nullptr));
}

// A scan polls the index as its abort check, so the flag has to be raised before the members go.
// The project's deleter serves as the probe for that moment.
TEST(XrefDatabase, AsksScansToStopOnceItsDestructionBegins)
{
    QTemporaryDir sources;
    TestSupport::writeBytes(sources.filePath(QStringLiteral("main.cpp")), "tr(\"a\")");

    // What a scan that uses the index as its abort check finds.
    const auto scan = [&](IAbortCheck* check) {
        DirectoryScanner scanner;
        scanner.setAbortCheck(check);
        return scanner.findFilesRecursive(sources.path()).size();
    };

    auto* index = new XrefDatabase;
    IAbortCheck* check = index;
    EXPECT_EQ(check->abortRequested(), 0);
    EXPECT_EQ(scan(check), 1);

    // The index holds the last reference to the project, so the project goes
    // with the index's members, after the destructor's first step.
    int flagDuringDestruction = -1;
    // -1 is not an expected value, so a deleter that did not run would be noticed. These locals
    // are captured by reference and have to outlive the index.
    qsizetype foundDuringDestruction = -1;
    index->setProject(ProjectPtr(new Project(nullptr), [&](Project* project) {
        flagDuringDestruction = check->abortRequested();
        foundDuringDestruction = scan(check);
        delete project;
    }));
    delete index;
    // The flag has gone from 0 to 2, and the scan that found one file before now stops without a
    // result.
    EXPECT_EQ(flagDuringDestruction, 2);
    EXPECT_EQ(foundDuringDestruction, 0);
}
