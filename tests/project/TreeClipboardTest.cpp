/*
 * Copies nodes of one tree to the system clipboard and pastes them into the same or another
 * project through TreeManipulator. A copy puts two parts on the clipboard, a text with the IDs and
 * a payload under the manipulator's own MIME type, and a paste rebuilds nodes from the payload
 * alone. Paste then picks the target folder, converts nodes to what the target project can hold,
 * finds free names and reports what it left out through an error string. Since the clipboard is
 * shared by the whole process, the content outlives a manipulator and a project, which several
 * tests use to paste the same copy twice.
 */
#include "project/TreeManipulator.h"

#include "model/ConceptNode.h"
#include "model/DefaultPrototypes.h"
#include "model/FileNode.h"
#include "model/FolderNode.h"
#include "model/NodeNameRules.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "property/GUndoStack.h"

#include "model/TreeTestSupport.h"
#include "support/QtPrinters.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace TreeTestSupport;

namespace {

// Fixture that gives each test the default prototypes and an empty clipboard.
class TreeClipboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createDefaultPrototypes();
        // The clipboard belongs to the application, not to the test, so content left by an earlier
        // test would otherwise still be there to paste.
        QGuiApplication::clipboard()->clear();
    }

    // Reads just the text part, the one another program would get, not the payload that paste
    // uses.
    static QString clipboardText() { return QGuiApplication::clipboard()->mimeData()->text(); }

    // Places raw bytes under one format, bypassing the manipulator, to imitate content it did not
    // write.
    static void setClipboardData(const QString& format, const QByteArray& bytes)
    {
        auto* data = new QMimeData;
        data->setData(format, bytes);
        // The clipboard takes ownership of the data object, so it must not be deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
    }
};

// Options for a project with a folder per language, where the nodes directly below a package stand
// for files.
FrameworkOptions languageDirOptions(const QString& format = QStringLiteral("tree"))
{
    FrameworkOptions options;
    options.languageDir = true;
    options.format = format;
    return options;
}

} // namespace

TEST_F(TreeClipboard, CopyWritesSortedIdsAndOnlyTopLevelNodes)
{
    TreeProject tree;
    auto* f = addPathNode<FolderNode>(tree.app, QStringLiteral("f"));
    ConceptNode* c = tree.addConcept(tree.app, QStringLiteral("c"));
    ConceptNode* a = tree.addConcept(tree.app, QStringLiteral("a"));
    ConceptNode* b = tree.addConcept(f, QStringLiteral("b"));
    TreeManipulator manipulator(tree.project);

    // Passed out of order and with "a" twice: the text is sorted and lists "a" once. Several IDs
    // end with a line break each, while a single ID, as below, has none.
    manipulator.copyNodesToClipboard({c, a, b, a});
    EXPECT_EQ(clipboardText(), QStringLiteral("a\nc\nf.b\n"));
    EXPECT_TRUE(manipulator.canPaste());
    EXPECT_EQ(manipulator.clipboardNodes().size(), 3);

    manipulator.copyNodesToClipboard({a});
    EXPECT_EQ(clipboardText(), QStringLiteral("a"));

    // The folder with one of its concepts: one node in the payload, the ID once.
    manipulator.copyNodesToClipboard({b, f});
    // The text lists the concepts inside a copied folder, so "f.b" appears although the payload
    // holds "f" as its one node.
    EXPECT_EQ(clipboardText(), QStringLiteral("f.b"));
    const QByteArray payload = QGuiApplication::clipboard()->mimeData()->data(TreeManipulator::mimeType());
    EXPECT_TRUE(payload.startsWith("<properties>"));
    const QList<QSharedPointer<TreeNode>> nodes = manipulator.clipboardNodes();
    // "b" travels inside "f"; as a second node of its own it would be pasted twice.
    ASSERT_EQ(nodes.size(), 1);
    EXPECT_EQ(nodes.first()->name(), QStringLiteral("f"));
    EXPECT_TRUE(nodes.first()->isFolder());
    // "b" is dropped because its folder is in the list as well, and the rest comes back sorted,
    // not in the order given.
    EXPECT_EQ(manipulator.topLevelNodes({b, c, f, a}), (QList<TreeNode*>{a, c, f}));

    // The caller's own text part; an empty list empties the clipboard.
    manipulator.copyNodeToClipboard(a, QStringLiteral("t('a')"));
    EXPECT_EQ(clipboardText(), QStringLiteral("t('a')"));
    manipulator.copyNodesToClipboard({});
    EXPECT_FALSE(manipulator.canPaste());
}

TEST_F(TreeClipboard, CopyWithoutNamespaceDropsTheFileSegment)
{
    // The file node's name is the namespace in front of the colon: "common:open" by default, plain
    // "open" with the key set.
    for (const bool withoutNamespace : {false, true}) {
        FrameworkOptions options = languageDirOptions();
        if (withoutNamespace)
            options.extraKeys = QStringLiteral(R"("copy-without-namespace": true)");
        TreeProject tree(options);
        auto* file = addPathNode<FileNode>(tree.app, QStringLiteral("common"));
        ConceptNode* open = tree.addConcept(file, QStringLiteral("open"));
        TreeManipulator(tree.project).copyNodesToClipboard({open});
        EXPECT_EQ(clipboardText(), withoutNamespace ? QStringLiteral("open") : QStringLiteral("common:open"));
    }
}

TEST_F(TreeClipboard, PasteOfManyNodesGivesFreeNamesAlsoAmongThemselvesInKeyOrder)
{
    // Twelve copies of "x" and ten other IDs, pasted at once into a folder
    // that holds "x" and "x (3)": beyond a few, they go in as one command.
    TreeProject tree;
    // Each "x" sits in a folder of its own, s0 to s11, because the twelve need equal names to
    // compete for free ones in the target.
    auto* source = addPathNode<FolderNode>(tree.app, QStringLiteral("source"));
    auto* target = addPathNode<FolderNode>(tree.app, QStringLiteral("target"));
    QList<TreeNode*> copied;
    for (int i = 0; i < 12; ++i) {
        auto* folder = addPathNode<FolderNode>(source, QStringLiteral("s%1").arg(i));
        copied << tree.addConcept(folder, QStringLiteral("x"), QStringLiteral("X"));
    }
    // Added from id9 down to id0, so the ascending order expected later has to come from the paste
    // and not from the source.
    for (int i = 0; i < 10; ++i)
        copied << tree.addConcept(source, QStringLiteral("id%1").arg(9 - i));
    tree.addConcept(target, QStringLiteral("x"));
    tree.addConcept(target, QStringLiteral("x (3)"));
    TreeManipulator manipulator(tree.project);
    // Hands over the list with an empty text part, as the ID text plays no role here.
    manipulator.setClipboard(copied, QString());
    // Names and undo count are taken after the setup, so the checks below measure the paste alone.
    const QStringList before = childNames(target);
    const int entries = tree.stack()->count();

    QString error;
    EXPECT_EQ(manipulator.paste(target, &error), target);
    EXPECT_TRUE(error.isEmpty());
    QStringList expected;
    for (int i = 0; i < 10; ++i)
        expected << QStringLiteral("id%1").arg(i);
    // The target holds "x" and "x (3)", so the twelve copies take the free numbers 2 and 4 to 14.
    // Together with the two old nodes that makes "x" and "x (2)" to "x (14)" without a gap.
    expected << QStringLiteral("x");
    for (int n = 2; n <= 14; ++n)
        expected << QStringLiteral("x (%1)").arg(n);
    // Key order compares numbers by value: "x (2)" stands before "x (10)", which a plain string
    // comparison would reverse.
    EXPECT_EQ(childNames(target), expected);
    auto* last = dynamic_cast<ConceptNode*>(target->childNode(QStringLiteral("x (14)")));
    ASSERT_TRUE(last);
    // Nodes inserted as a batch must still know their parent; a wrong link would show in the path
    // or in the parent folder.
    EXPECT_EQ(last->treePath(), path({"app", "target", "x (14)"}));
    EXPECT_EQ(last->parentFolder(), target);
    // The 22 nodes make one undo entry, so a single undo takes them all out again.
    EXPECT_EQ(tree.stack()->count(), entries + 1);
    tree.stack()->undo();
    EXPECT_EQ(childNames(target), before);
}

TEST_F(TreeClipboard, PasteChoosesItsFolderAndFreeNames)
{
    TreeProject tree;
    auto* f = addPathNode<FolderNode>(tree.app, QStringLiteral("f"));
    ConceptNode* x = tree.addConcept(f, QStringLiteral("x"), QStringLiteral("X"));
    TreeManipulator manipulator(tree.project);
    manipulator.copyNodesToClipboard({x});
    // Starts with a text so that the empty string checked later proves that paste resets the
    // message.
    QString error = QStringLiteral("stale");

    // Onto itself: beside it under the next free name.
    EXPECT_EQ(manipulator.paste(x, &error), f);
    // On success the message is cleared, so a caller can test it without emptying it first.
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(childNames(f), (QStringList{QStringLiteral("x"), QStringLiteral("x (2)")}));
    auto* pasted = dynamic_cast<ConceptNode*>(f->childNode(QStringLiteral("x (2)")));
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->treePath(), path({"app", "f", "x (2)"}));
    // The copy carries its translations along, not just its name.
    EXPECT_EQ(pasted->translation(QStringLiteral("en"), QString())->text(), QStringLiteral("X"));

    // Onto a folder: into it; without a target in a one-package project: into the package.
    EXPECT_EQ(manipulator.paste(f, &error), f);
    // Holds "x", "x (2)" and the copy just pasted.
    EXPECT_EQ(childNames(f).size(), 3);
    // With a single package the target is unambiguous, so a null target is accepted and the return
    // value tells where the nodes went.
    EXPECT_EQ(manipulator.paste(nullptr, &error), tree.app);
    EXPECT_TRUE(tree.app->childConcept(QStringLiteral("x")));
    // One entry for each of the three pastes so far.
    EXPECT_EQ(undoTexts(tree.project.data()).count(QStringLiteral("paste from clipboard")), 3);

    // A copied folder pasted onto itself (same tree path) goes beside it.
    manipulator.copyNodesToClipboard({f});
    // Pasting "f" into itself would nest it, so the parent becomes the target and the copy takes
    // the next free name, "f (2)".
    EXPECT_EQ(manipulator.paste(f, &error), tree.app);
    ASSERT_TRUE(tree.app->childFolder(QStringLiteral("f (2)")));
    EXPECT_EQ(childNames(tree.app->childFolder(QStringLiteral("f (2)"))), childNames(f));

    // Two packages and no target.
    tree.addPackage(QStringLiteral("lib"));
    // A paste without a usable target must leave the undo stack alone, so the count is taken right
    // before it.
    const int entries = tree.stack()->count();
    EXPECT_EQ(manipulator.paste(nullptr, &error), nullptr);
    EXPECT_EQ(error, QStringLiteral("Select a package or folder as target for paste"));
    EXPECT_EQ(tree.stack()->count(), entries);
}

// A second text for a plural form of a known language is accepted, while a text in a language the
// target lacks is refused.
TEST_F(TreeClipboard, PasteRefusesOtherLanguagesButNotPluralForms)
{
    TreeProject source;
    ConceptNode* plural = source.addConcept(source.app, QStringLiteral("p"));
    addTranslation(plural, QStringLiteral("en"), QStringLiteral("other"), QStringLiteral("Ps"));
    ConceptNode* french = source.addConcept(source.app, QStringLiteral("q"));
    addTranslation(french, QStringLiteral("fr"), QString(), QStringLiteral("Q"));

    TreeProject target;
    TreeManipulator manipulator(target.project);
    QString error;
    TreeManipulator(source.project).copyNodesToClipboard({plural, french});
    // The target is returned even though a node was refused, so a caller has to look at the error
    // text to learn of the failure.
    EXPECT_EQ(manipulator.paste(target.app, &error), target.app);
    EXPECT_EQ(error, QStringLiteral("Incompatible languages."));
    // The loop stops at the first foreign node; the one before it stays.
    EXPECT_EQ(childNames(target.app), QStringList{QStringLiteral("p")});

    // With the foreign node alone nothing is added, and "p" from the first paste stays as it was.
    TreeManipulator(source.project).copyNodesToClipboard({french});
    manipulator.paste(target.app, &error);
    EXPECT_EQ(error, QStringLiteral("Incompatible languages."));
    EXPECT_EQ(childNames(target.app), QStringList{QStringLiteral("p")});
    // Both pastes leave an undo entry, also the second one, which pasted no node.
    EXPECT_EQ(undoTexts(target.project.data()),
              (QStringList{QStringLiteral("paste from clipboard"), QStringLiteral("paste from clipboard")}));
}

TEST_F(TreeClipboard, PasteAdaptsNodesToFileModeAndFormat)
{
    TreeProject source;
    auto* folder = addPathNode<FolderNode>(source.app, QStringLiteral("f"));
    source.addConcept(folder, QStringLiteral("x"));
    ConceptNode* concept = source.addConcept(source.app, QStringLiteral("c"));
    auto* file = addPathNode<FileNode>(source.app, QStringLiteral("common"));
    source.addConcept(file, QStringLiteral("y"));
    TreeManipulator copier(source.project);

    // Each case copies one node from the same source and pastes it into a new, empty project. In a
    // list format folders have no place; in a language-dir project the package takes file nodes,
    // so a folder is turned into one and a bare concept is left out.
    const struct {
        const char* name;
        FrameworkOptions options;
        TreeNode* copied;
        // What the target package then holds: a trailing "/" for a plain
        // folder, "#" for a file node.
        QStringList expected;
    } cases[] = {
        {"list format: folder skipped", frameworkOptions(false, QStringLiteral("list")), folder, {}},
        {"list format: concept pasted", frameworkOptions(false, QStringLiteral("list")), concept,
         {QStringLiteral("c")}},
        {"tree format: file node becomes a folder", {}, file, {QStringLiteral("common/")}},
        {"file mode 1: folder becomes a file node", languageDirOptions(), folder, {QStringLiteral("f#")}},
        {"file mode 1: concept skipped", languageDirOptions(), concept, {}},
        {"file mode 1 list format: folder of concepts", languageDirOptions(QStringLiteral("list")), folder,
         {QStringLiteral("f#")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        copier.copyNodesToClipboard({c.copied});
        // Built inside the loop so that nothing pasted by an earlier case can show up in this one.
        TreeProject target(c.options);
        QString error;
        EXPECT_EQ(TreeManipulator(target.project).paste(target.app, &error), target.app);
        // Nodes skipped because of the target's format are no error: the message stays empty even
        // where nothing was pasted.
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        QStringList held;
        for (int i = 0; i < target.app->children()->count(); ++i) {
            const TreeNode* child = target.app->children()->at(i);
            // The file test comes first, so a file node is marked "#" even if it also counts as a
            // folder.
            held << child->name() + (child->isFile() ? QStringLiteral("#") : child->isFolder() ? QStringLiteral("/") : QString());
        }
        EXPECT_EQ(held, c.expected);
    }

    // Pasting into the root folder is never possible.
    copier.copyNodesToClipboard({concept});
    TreeProject target;
    // The error argument is optional and left out here. The root folder holds packages, so the
    // concept must not appear beside "app".
    TreeManipulator(target.project).paste(target.project->folderNode());
    EXPECT_TRUE(childNames(target.project->folderNode()) == QStringList{QStringLiteral("app")});
}

// The paste replaces the copied folder with a new file node, so undo and redo have to handle the
// converted node and not the one from the clipboard.
TEST_F(TreeClipboard, ConvertedPasteSurvivesUndoRedoUndo)
{
    TreeProject source;
    auto* folder = addPathNode<FolderNode>(source.app, QStringLiteral("f"));
    source.addConcept(folder, QStringLiteral("x"), QStringLiteral("X"));
    TreeManipulator(source.project).copyNodesToClipboard({folder});

    TreeProject target(languageDirOptions());
    // Content that was there before must come through each step unchanged, so a paste that
    // disturbs its neighbours would show up here.
    auto* existing = addPathNode<FileNode>(target.app, QStringLiteral("common"));
    target.addConcept(existing, QStringLiteral("kept"));
    // Whole tree shapes are compared, so a leftover or lost node anywhere in the project would be
    // noticed.
    const QStringList before = treeShape(target.project->folderNode());
    TreeManipulator(target.project).paste(target.app);
    const QStringList after = treeShape(target.project->folderNode());
    // The shape lists file nodes and folders alike with a trailing "/", so the conversion needs a
    // check of its own.
    ASSERT_TRUE(target.app->childFile(QStringLiteral("f")));
    EXPECT_EQ(after, (QStringList{QStringLiteral("app/"), QStringLiteral("app/common/"), QStringLiteral("app/common/kept"),
                                  QStringLiteral("app/f/"), QStringLiteral("app/f/x")}));

    target.stack()->undo();
    EXPECT_EQ(treeShape(target.project->folderNode()), before);
    target.stack()->redo();
    EXPECT_EQ(treeShape(target.project->folderNode()), after);
    // After redo the node must be a file node again with its concept inside, not an empty shell.
    EXPECT_TRUE(target.app->childFile(QStringLiteral("f"))->childConcept(QStringLiteral("x")));
    // The second undo shows that redo left the command ready to be reversed once more.
    target.stack()->undo();
    EXPECT_EQ(treeShape(target.project->folderNode()), before);
}

TEST_F(TreeClipboard, PasteSkipsNamesTheProjectCannotHold)
{
    TreeProject source;
    // Nothing stops the source project from holding such names, so the check has to happen on
    // paste, against the rules of the target.
    auto* escaping = addPathNode<FolderNode>(source.app, QStringLiteral("../../x"));
    source.addConcept(escaping, QStringLiteral("k"));
    auto* dot = addPathNode<FolderNode>(source.app, QStringLiteral(".."));
    source.addConcept(dot, QStringLiteral("k"));
    auto* plain = addPathNode<FolderNode>(source.app, QStringLiteral("ok"));
    source.addConcept(plain, QStringLiteral("k"));
    TreeManipulator(source.project).copyNodesToClipboard({escaping, dot, plain});

    // In file mode 1 a folder pasted onto a package becomes a file node,
    // whose name would lead out of the language folder.
    TreeProject target(languageDirOptions());
    QString error;
    TreeManipulator(target.project).paste(target.app, &error);
    EXPECT_EQ(childNames(target.app), QStringList{QStringLiteral("ok")});
    // One line per refused node, in sorted order and not in the order of copying: ".." comes
    // before "../../x". The node "ok" is pasted regardless.
    EXPECT_EQ(error, QStringLiteral("'..' was not pasted: Name must not be '.' or '..'!\n"
                                    "'../../x' was not pasted: Name may not contain the characters *\"?<>|/\\:"));

    // With nested keys a concept name holding the delimiter would split; a
    // list format keeps such names whole.
    TreeProject flatSource(frameworkOptions(false, QStringLiteral("list")));
    // In a list format "a.b" is one name, but in a nested format the dot separates levels and it
    // would read as "b" inside "a".
    ConceptNode* dotted = flatSource.addConcept(flatSource.app, QStringLiteral("a.b"));
    ConceptNode* simple = flatSource.addConcept(flatSource.app, QStringLiteral("c"));
    TreeManipulator(flatSource.project).copyNodesToClipboard({dotted, simple});
    TreeProject nested;
    TreeManipulator(nested.project).paste(nested.app, &error);
    EXPECT_EQ(childNames(nested.app), QStringList{QStringLiteral("c")});
    EXPECT_EQ(error, QStringLiteral("'a.b' was not pasted: Name may not contain '.' !"));
    TreeProject list(frameworkOptions(false, QStringLiteral("list")));
    // The same clipboard content goes into a second project, which shows that the refusal depends
    // on the target and not on the copied data.
    TreeManipulator(list.project).paste(list.app, &error);
    EXPECT_EQ(childNames(list.app), (QStringList{QStringLiteral("a.b"), QStringLiteral("c")}));
    // The message of the previous paste is still in the variable, so paste must have cleared it.
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(TreeClipboard, PasteSkipsEmptyAndControlNamesAndTooDeepNodes)
{
    TreeProject source;
    auto* empty = addPathNode<FolderNode>(source.app, QString());
    source.addConcept(empty, QStringLiteral("k"));
    // A name of white space alone is refused as empty, not as one with control characters; the tab
    // in "a\tb" gets the other message because visible text surrounds it.
    auto* blank = addPathNode<FolderNode>(source.app, QStringLiteral("\n"));
    source.addConcept(blank, QStringLiteral("k"));
    auto* broken = addPathNode<FolderNode>(source.app, QStringLiteral("a\tb"));
    source.addConcept(broken, QStringLiteral("k"));
    // 198 levels of folders below the package, then the concept: 200 names.
    FolderNode* deep = addPathNode<FolderNode>(source.app, QStringLiteral("deep"));
    FolderNode* walk = deep;
    // "deep" and d0 to d196 make 198 folders; with "app" in front and "leaf" at the end the path
    // has 200 names.
    for (int i = 0; i < 197; ++i)
        walk = addPathNode<FolderNode>(walk, QStringLiteral("d%1").arg(i));
    source.addConcept(walk, QStringLiteral("leaf"));
    // Guards the setup: if the limit changes, the test stops here instead of failing further down
    // for an unclear reason.
    ASSERT_EQ(walk->childConcept(QStringLiteral("leaf"))->treePath().size(), NodeNameRules::maxTreePathLength);
    TreeManipulator(source.project).copyNodesToClipboard({empty, blank, broken, deep});

    TreeProject target;
    QString error;
    TreeManipulator(target.project).paste(target.app, &error);
    // A path of exactly the maximum length is still allowed.
    EXPECT_EQ(childNames(target.app), QStringList{QStringLiteral("deep")});
    // The name "\n" arrives whole: the payload keeps white-space-only text.
    EXPECT_TRUE(error.contains(QStringLiteral("'' was not pasted: Name must not be empty!"))) << qPrintable(error);
    EXPECT_TRUE(error.contains(QStringLiteral("'\n' was not pasted: Name must not be empty!"))) << qPrintable(error);
    EXPECT_TRUE(error.contains(QStringLiteral("'a\tb' was not pasted: Name must not contain control characters!")))
        << qPrintable(error);
    // Three refusals and no fourth, so "deep" was taken without complaint.
    EXPECT_EQ(error.count(QStringLiteral(" was not pasted: ")), 3);

    // One level further down the same tree would give 201 names.
    auto* folder = addPathNode<FolderNode>(target.app, QStringLiteral("f"));
    TreeManipulator(source.project).copyNodesToClipboard({deep});
    TreeManipulator(target.project).paste(folder, &error);
    // The folder is refused as a whole because of one concept too deep inside it; no shortened
    // part of it is left behind. The message names that concept, not the copied folder.
    EXPECT_TRUE(folder->children()->isEmpty());
    EXPECT_EQ(error, QStringLiteral("'leaf' was not pasted: IDs may not have more than 200 levels"));
}

TEST_F(TreeClipboard, ForeignClipboardContentPastesNothing)
{
    TreeProject tree;
    TreeManipulator manipulator(tree.project);
    // The canPaste column shows that the check looks at the format alone: damaged content under
    // the right MIME type still counts as pasteable, and the failure to read it shows up later as
    // an empty node list.
    const struct {
        const char* name;
        QString format;
        QByteArray bytes;
        bool canPaste;
    } cases[] = {
        {"plain text", QStringLiteral("text/plain"), "a\nb\n", false},
        {"text-form payload", TreeManipulator::mimeType(), "\xEF\xBB\xBF  !ptf-1\nconcept_node\n", true},
        {"broken XML", TreeManipulator::mimeType(), "<properties><concept_node>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setClipboardData(c.format, c.bytes);
        EXPECT_EQ(manipulator.canPaste(), c.canPaste);
        // Unreadable content yields an empty list, not a partial one, even though the broken XML
        // opens a concept node.
        EXPECT_TRUE(manipulator.clipboardNodes().isEmpty());
        QString error = QStringLiteral("stale");
        EXPECT_EQ(manipulator.paste(tree.app, &error), tree.app);
        // Having no nodes to paste is not reported as an error, and an old message is cleared.
        EXPECT_TRUE(error.isEmpty());
        EXPECT_TRUE(childNames(tree.app).isEmpty());
    }
    // Each paste leaves its undo entry even though it added nothing, the plain text case included.
    EXPECT_EQ(undoTexts(tree.project.data()).count(QStringLiteral("paste from clipboard")), 3);
}
