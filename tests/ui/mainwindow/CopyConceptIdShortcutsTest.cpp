/*
 * Presses Alt and a digit in a real, active window and checks what CopyConceptIdShortcuts puts on
 * the clipboard. The fixture builds a project with one package, one folder and one concept, and
 * pressed() sends a key and returns the copied text. Alt+1 copies the plain ID and the following
 * digits use the project's copy templates in order. Which concept is meant comes from the shared
 * selection model, so tests set focus or selection before pressing. A derived fixture repeats the
 * setup with a framework that leaves the file segment out.
 */
#include "ui/mainwindow/CopyConceptIdShortcuts.h"

#include "model/EditorConfiguration.h"
#include "project/ItemSelectionModel.h"
#include "property/ChangeManager.h"
#include "property/PropertyListT.h"
#include "property/PropertyValues.h"
#include "support/QtPrinters.h"
#include "model/FolderNode.h"
#include "model/PackageNode.h"
#include "model/Project.h"

#include "model/ModelTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace ModelTestSupport;

namespace {

// An active window with a focused text field, so the keys prove they work
// from any widget of the window.
// Files per folder, so the first folder below a package is a file segment.
QString frameworkDefinition(bool copyWithoutNamespace)
{
    // The placeholder has no quotes around it, so the flag arrives as a JSON boolean and not as a
    // string.
    return QStringLiteral(R"({"name": "json", "file-mode": "language-dir", "formats": {"default": {}},)"
                          R"( "copy-without-namespace": %1})")
        .arg(copyWithoutNamespace ? QLatin1String("true") : QLatin1String("false"));
}

struct CopyIdFixture : ::testing::Test
{
    explicit CopyIdFixture(bool copyWithoutNamespace = false)
    {
        // Change manager and clipboard are shared by the whole process, so both are emptied of
        // what an earlier test left.
        ChangeManager::instance()->reset();
        QApplication::clipboard()->clear();
        project = makeProject(frameworkDefinition(copyWithoutNamespace));
        project->frameworkProperty()->setValue(QStringLiteral("json"));
        addLanguage(project.data(), QStringLiteral("en"));
        addTranslationPackage(project.data(), QStringLiteral("pkg"));
        package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("pkg"));
        folder = addPathNode<FolderNode>(package, QStringLiteral("menu"));
        concept = addConcept(folder, QStringLiteral("open"));
        selection->setProject(project.data());
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        window.show();
        window.activateWindow();
        // Shortcuts react in an active window only, so the keys would go nowhere without this
        // wait. It is an EXPECT because the fatal ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }

    ConceptNode* addConcept(FolderNode* parent, const QString& name)
    {
        auto* node = addPathNode<ConceptNode>(parent, name);
        addTranslation(node, QStringLiteral("en"), QString(), QStringLiteral("x"));
        return node;
    }

    void addCopyTemplate(const QString& text)
    {
        // Templates are appended, so the order of the calls decides the key: the first one added
        // belongs to Alt+2.
        project->editorConfiguration()->copyTemplates()->add(
            static_cast<Property*>(new PropertyString(project.data(), text)));
    }

    // The clipboard text after Alt+(n+1); null when nothing was copied.
    QString pressed(int n)
    {
        // Cleared first, so that a key that copies nothing cannot be mistaken for one that copied
        // the same text as before.
        QApplication::clipboard()->clear();
        // The index counts from zero: 0 presses Alt+1 and 8 presses Alt+9.
        QTest::keyClick(field, Qt::Key(Qt::Key_1 + n), Qt::AltModifier);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        if (!data || !data->hasText())
            return QString();
        EXPECT_TRUE(data->hasFormat(QStringLiteral("application/verbatrix-treenodes")));
        return data->text();
    }

    ProjectPtr project;
    PackageNode* package = nullptr;
    FolderNode* folder = nullptr;
    ConceptNode* concept = nullptr;
    QSharedPointer<ItemSelectionModel> selection{new ItemSelectionModel};
    QWidget window;
    // Declared after the window it is a child of, which must exist first. The window deletes it.
    QLineEdit* field = new QLineEdit(&window);
};

struct CopyIdWithoutNamespace : CopyIdFixture
{
    CopyIdWithoutNamespace()
        : CopyIdFixture(true)
    {
    }
};

} // namespace

TEST_F(CopyIdFixture, AltNumbersFollowTheTemplates)
{
    const QString id = concept->translationId(1);
    selection->setFocus(concept, nullptr, 0, 0);
    {
        // Lives in its own block so that its shortcuts are gone before the second set is made. Two
        // shortcuts with the same key in one window are ambiguous to Qt, and neither would fire
        // normally.
        CopyConceptIdShortcuts shortcuts(&window, project, selection);
        EXPECT_EQ(pressed(0), id);
        for (int n = 1; n < 9; ++n)
            EXPECT_TRUE(pressed(n).isNull()) << n;
    }

    // Has the placeholder twice, to show that the ID goes into both places.
    addCopyTemplate(QStringLiteral("t('%1') /* %1 */"));
    addCopyTemplate(QStringLiteral("no placeholder"));
    addCopyTemplate(QStringLiteral("_(\"%1\")"));
    addCopyTemplate(QString());
    CopyConceptIdShortcuts shortcuts(&window, project, selection);
    struct Case
    {
        // Index for pressed(), so 1 means Alt+2 and the first template.
        int n;
        QString expected;
    };
    const Case cases[] = {
        {1, QStringLiteral("t('%1') /* %1 */").arg(id)},
        {2, QStringLiteral("no placeholder")},
        {3, QStringLiteral("_(\"%1\")").arg(id)},
        {4, QString()},  // empty template
        {5, QString()},  // beyond the templates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(pressed(c.n), c.expected);
    }
}

TEST_F(CopyIdFixture, TakesTheFocusThenTheFirstIdBelowASelectedFolder)
{
    ConceptNode* other = addConcept(folder, QStringLiteral("zzz"));
    CopyConceptIdShortcuts shortcuts(&window, project, selection);
    // With neither focus nor selection there is nothing to copy.
    EXPECT_TRUE(pressed(0).isNull());

    // The concept is two levels below the selected package, through the folder, so the search has
    // to go down the tree. Of the two concepts there, "open" comes before "zzz".
    selection->setSelection({package});
    EXPECT_EQ(pressed(0), concept->translationId(1));

    selection->setFocus(other, nullptr, 0, 0);
    EXPECT_EQ(pressed(0), other->translationId(1));
}

TEST_F(CopyIdFixture, ShortcutsGoWithTheObject)
{
    selection->setFocus(concept, nullptr, 0, 0);
    auto shortcuts = std::make_unique<CopyConceptIdShortcuts>(&window, project, selection);
    // Nine shortcuts exist although the project has no templates. They are children of the window,
    // which outlives the object, so the object has to remove them itself.
    EXPECT_EQ(window.findChildren<QShortcut*>().size(), 9);
    shortcuts.reset();
    EXPECT_TRUE(window.findChildren<QShortcut*>().isEmpty());
    EXPECT_TRUE(pressed(0).isNull());
}

TEST_F(CopyIdFixture, CopiesTheFileSegmentUnlessTheFrameworkLeavesItOut)
{
    selection->setFocus(concept, nullptr, 0, 0);
    CopyConceptIdShortcuts shortcuts(&window, project, selection);
    // The folder's name is part of the ID and the package's name is not.
    EXPECT_EQ(pressed(0), QStringLiteral("menu.open"));
}

// The same tree and focus as in the test before, with just the framework's flag turned on:
// "menu.open" becomes "open".
TEST_F(CopyIdWithoutNamespace, CopiesTheIdWithoutItsFileSegment)
{
    selection->setFocus(concept, nullptr, 0, 0);
    CopyConceptIdShortcuts shortcuts(&window, project, selection);
    EXPECT_EQ(pressed(0), QStringLiteral("open"));
}

TEST(CopyIdKeySequence, AltOneToNineThenNone)
{
    EXPECT_EQ(copyIdKeySequence(0), QKeySequence(Qt::ALT | Qt::Key_1));
    EXPECT_EQ(copyIdKeySequence(8), QKeySequence(Qt::ALT | Qt::Key_9));
    // There is no digit key left after Alt+9, so index 9 and beyond give an empty sequence.
    EXPECT_TRUE(copyIdKeySequence(9).isEmpty());
    EXPECT_TRUE(copyIdKeySequence(20).isEmpty());
}
