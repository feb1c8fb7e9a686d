/*
 * Checks how the path dialogs and the completer translate between the typed ID text and a tree
 * path. A tree path begins with the package name, which the text leaves out, so main, common, menu
 * reads as common:menu. NamespaceProject supplies a small tree with one package for the tests, and
 * they type into the path field or build dialogs with a start path, then compare message, buttons
 * and resulting path. The add dialog and the move dialog get the same inputs, because they judge
 * them differently.
 */
#include "ui/idtree/AddConceptDialog.h"
#include "ui/idtree/MoveConceptsDialog.h"
#include "ui/idtree/TreeModelCompleter.h"

#include "model/FileNode.h"
#include "support/QtPrinters.h"
#include "ui/mainwindow/ConceptPathLineEdit.h"
#include "ui/setup/PackageSelectorWidget.h"

#include "IdTreeTestSupport.h"

#include <QAbstractItemModel>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace IdTreeTestSupport;

namespace {

// One file per namespace: "common" holds menu.open, menu.file.save and a
// folder "toolbar".
struct NamespaceProject
{
    // The argument feeds the enable-id-extraction setting, on which the extract button of the add
    // dialog depends. The definition separates the namespace with a colon and nested folders with
    // a dot.
    explicit NamespaceProject(bool idExtraction = false)
        : project(makeProject(definition(
              QStringLiteral("json"),
              QStringLiteral(R"("file-mode": "language-dir", "namespace-delimiter": ":", "delimiter": ".", )"
                             R"("enable-id-extraction": %1, )"
                             R"("formats": {"default": {"flags": {"nested-keys": true}}})")
                  .arg(idExtraction ? QLatin1String("true") : QLatin1String("false")))))
    {
        addLanguage(project.data(), QStringLiteral("en"));
        addTranslationPackage(project.data(), QStringLiteral("main"));
        package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
        // The file node acts as the namespace, the part of an ID before the colon.
        FileNode* common = addPathNode<FileNode>(package, QStringLiteral("common"));
        FolderNode* menu = addPathNode<FolderNode>(common, QStringLiteral("menu"));
        addPathNode<ConceptNode>(menu, QStringLiteral("open"));
        FolderNode* file = addPathNode<FolderNode>(menu, QStringLiteral("file"));
        addPathNode<ConceptNode>(file, QStringLiteral("save"));
        // Holds no IDs, which lets the completer test show that an empty folder is offered too.
        addPathNode<FolderNode>(common, QStringLiteral("toolbar"));
    }

    ProjectPtr project;
    // Points into the tree of project, and is set in the constructor body once the project exists.
    PackageNode* package = nullptr;
};

// Tree path of the folder menu. Its ID text is common:menu, without the package.
const QStringList s_menuPath{QStringLiteral("main"), QStringLiteral("common"), QStringLiteral("menu")};

} // namespace

TEST(AddConceptDialog, StartsWithTheFolderIdAndTheNextDelimiter)
{
    NamespaceProject p;
    struct Case
    {
        const char* name;
        QStringList path;
        QString text;
    };
    // The delimiter appended depends on the node: a dot after a folder, a colon after a namespace,
    // and no text at all for a package.
    const Case cases[] = {
        {"folder in a namespace", s_menuPath, QStringLiteral("common:menu.")},
        {"namespace", {QStringLiteral("main"), QStringLiteral("common")}, QStringLiteral("common:")},
        {"package", {QStringLiteral("main")}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddConceptDialog dialog(nullptr, p.project.data(), c.path);
        EXPECT_EQ(dialog.pathEdit()->text(), c.text);
        // The prefilled prefix is not yet an ID, so the dialog shows no complaint but keeps OK
        // disabled.
        EXPECT_EQ(dialog.messageLabel()->text(), QString());
        EXPECT_FALSE(dialog.okButton()->isEnabled());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add translation ID"));
        EXPECT_EQ(dialog.extractButton(), nullptr);
        // The dialog is never shown here, so isVisible() would be false in any case; isVisibleTo()
        // tells whether the selector would appear along with it.
        EXPECT_FALSE(dialog.packageSelector()->isVisibleTo(&dialog)) << "one package";
    }
}

// Types each text into both dialogs. Adding needs the ID of a new entry, while moving needs a
// target to put IDs under, so an existing folder is refused by the first and accepted by the
// second.
TEST(EnterTreePathDialog, VerdictsOfBothDialogsFollowTheCheck)
{
    NamespaceProject p;
    struct Case
    {
        const char* name;
        QString text;
        QString message;
        // An existing ID leaves the add button enabled, but its caption turns into a jump to that
        // ID.
        bool addEnabled;
        QString addOkText;
        bool moveEnabled;
    };
    const QString ok = QStringLiteral("OK.");
    const Case cases[] = {
        {"new ID", QStringLiteral("common:menu.close"), ok, true, QStringLiteral("OK"), true},
        {"existing ID", QStringLiteral("common:menu.open"),
         QStringLiteral("A translation for this ID already exists."), true, QStringLiteral("Jump to ID"), false},
        {"existing folder", QStringLiteral("common:menu"),
         QStringLiteral("ID is already part of another translation's ID."), false, QStringLiteral("OK"), true},
        {"blanks", QStringLiteral("   "), QStringLiteral("ID must not be empty."), false, QStringLiteral("OK"), true},
        {"no namespace", QStringLiteral("menu"), QStringLiteral("Namespace required (e.g. <namespace>:<id>)"), false,
         QStringLiteral("OK"), true},
        {"double delimiter", QStringLiteral("common:menu..x"), QStringLiteral("ID must not contain '..'"), false,
         QStringLiteral("OK"), false},
        {"below an ID", QStringLiteral("common:menu.open.x"),
         QStringLiteral("ID is in conflict with an existing translation."), false, QStringLiteral("OK"), false},
    };
    // Both dialogs are reused for all cases, so a verdict must not depend on the text judged
    // before it.
    AddConceptDialog add(nullptr, p.project.data(), s_menuPath);
    MoveConceptsDialog move(nullptr, p.project.data(), s_menuPath, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        add.pathEdit()->clear();
        // Typing key by key passes through intermediate texts; the checks look at the verdict
        // after the last key.
        QTest::keyClicks(add.pathEdit(), c.text);
        EXPECT_EQ(add.messageLabel()->text(), c.message);
        EXPECT_EQ(add.okButton()->isEnabled(), c.addEnabled);
        EXPECT_EQ(add.okButton()->text(), c.addOkText);

        move.pathEdit()->clear();
        QTest::keyClicks(move.pathEdit(), c.text);
        // When the move is refused, it gives the same message as adding. When it is allowed, the
        // text is OK. even if adding was refused.
        EXPECT_EQ(move.messageLabel()->text(), c.moveEnabled ? ok : c.message);
        EXPECT_EQ(move.okButton()->isEnabled(), c.moveEnabled);
    }
    // Angle brackets are text, not tags.
    EXPECT_EQ(add.messageLabel()->textFormat(), Qt::PlainText);
}

TEST(MoveConceptsDialog, JudgesTheInitialPathAtOnce)
{
    NamespaceProject p;
    // The last argument chooses copying over moving, as the window titles show.
    MoveConceptsDialog copy(nullptr, p.project.data(), {QStringLiteral("main")}, true);
    EXPECT_EQ(copy.windowTitle(), QStringLiteral("Copy selected translations"));
    EXPECT_EQ(copy.pathEdit()->text(), QString());
    // Unlike the add dialog, this one gives a verdict before any typing: an empty text is valid
    // and means the package itself.
    EXPECT_EQ(copy.messageLabel()->text(), QStringLiteral("OK."));
    EXPECT_TRUE(copy.okButton()->isEnabled());
    EXPECT_EQ(copy.treePath(), QStringList{QStringLiteral("main")});

    MoveConceptsDialog move(nullptr, p.project.data(), s_menuPath, false);
    EXPECT_EQ(move.windowTitle(), QStringLiteral("Move selected translations"));
    EXPECT_EQ(move.pathEdit()->text(), QStringLiteral("common:menu"));
    EXPECT_TRUE(move.okButton()->isEnabled());
    EXPECT_EQ(move.treePath(), s_menuPath);

    move.pathEdit()->setText(QStringLiteral("  "));
    // Blanks count as empty, so the path falls back from the folder menu to the package.
    EXPECT_EQ(move.treePath(), QStringList{QStringLiteral("main")});
}

TEST(AddConceptDialog, ExtractButtonStandsFirstAndRejectsBeforeItSignals)
{
    NamespaceProject p(true);
    AddConceptDialog dialog(nullptr, p.project.data(), s_menuPath);
    QPushButton* extract = dialog.extractButton();
    ASSERT_NE(extract, nullptr);
    EXPECT_EQ(extract->text(), QStringLiteral("Extract from source code..."));
    auto* row = extract->parentWidget()->findChild<QHBoxLayout*>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->indexOf(extract), 0);
    // indexOf() returns -1 for a widget outside the layout, so asking for more than 0 proves that
    // the button box is in this row and comes after the extract button.
    EXPECT_GT(row->indexOf(dialog.findChild<QDialogButtonBox*>()), 0);

    // Matches neither dialog result, since Rejected is 0 and Accepted is 1, so a signal that never
    // arrives fails the comparison.
    int resultAtSignal = -1;
    QObject::connect(&dialog, &AddConceptDialog::extractIDsClicked, [&] {
        resultAtSignal = dialog.result();
        return true;
    });
    dialog.show();
    QTest::mouseClick(extract, Qt::LeftButton);
    EXPECT_EQ(resultAtSignal, int(QDialog::Rejected));
    EXPECT_FALSE(dialog.isVisible());
}

TEST(TreeModelCompleter, OffersChildFoldersAsFullPathsNeverIds)
{
    NamespaceProject p;
    ConceptPathLineEdit edit(nullptr, p.project.data());
    // Completion starts below the package, so the offered paths do not begin with main.
    edit.setRootNode(p.package);
    TreeModelCompleter* completer = edit.treeCompleter();

    // The trailing dot yields an empty last part, which asks for everything inside menu.
    EXPECT_EQ(completer->splitPath(QStringLiteral("common:menu.")),
              (QStringList{QStringLiteral("common"), QStringLiteral("menu"), QString()}));
    EXPECT_EQ(completer->splitPath(QStringLiteral("common")), QStringList{QStringLiteral("common")});

    completer->setCompletionPrefix(QStringLiteral("common:menu."));
    QStringList offered;
    // setCurrentRow() returns false past the last completion, and that ends the loop.
    for (int row = 0; completer->setCurrentRow(row); ++row)
        offered << completer->currentCompletion();
    // The folder menu holds the ID open and the folder file, and just the folder is offered.
    EXPECT_EQ(offered, QStringList{QStringLiteral("common:menu.file")});

    completer->setCompletionPrefix(QStringLiteral("common:"));
    offered.clear();
    for (int row = 0; completer->setCurrentRow(row); ++row)
        offered << completer->currentCompletion();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("common:menu"), QStringLiteral("common:toolbar")}));
    // An invalid index has no path and gives an empty text.
    EXPECT_EQ(completer->pathFromIndex(QModelIndex()), QString());
}
