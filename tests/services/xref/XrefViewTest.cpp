/*
 * Drives XrefView with real widgets, from a selected ID to the rows, the source text and the
 * external editor. The selection model names the ID, the index supplies its references, and the
 * view turns them into rows or a hint that tells why there are none. Tests set the source root and
 * wait for a scan before they read rows. Where a usage is opened, a recording platform takes the
 * place of the desktop, and the queued usage statistics show which editor was counted.
 */
#include "services/xref/XrefView.h"

#include "core/Metrics.h"
#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"
#include "project/GlobalSettings.h"
#include "project/ItemSelectionModel.h"
#include "services/xref/SourceCodeWidget.h"
#include "services/xref/UsageHint.h"
#include "services/xref/XrefDatabase.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"
#include "widgets/DesktopInteraction.h"
#include "widgets/IDesktopPlatform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace ModelTestSupport;

namespace {

// The order of the members matters: the view is declared last and so destroyed first, while the
// index, the selection and the project it was given still exist.
struct ViewFixture
{
    ViewFixture()
    {
        // The collator of the rows takes the default locale of its first use;
        // the C locale compares plainly.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Line 10 is written before line 9: the rows follow the numbers.
        TestSupport::writeBytes(root.filePath(QStringLiteral("a.js")),
                                "\n\n\n\n\n\n\n\n\nt(\"x\")\n\n\n\n\n\n\n\n\n\n");
        TestSupport::writeBytes(root.filePath(QStringLiteral("src/b.js")), "\n\n\n\n\n\n\n\nt(\"x\") t(\"y\")");
        project = makeProject(definition(
            QStringLiteral("demo"),
            QStringLiteral(R"("source-scanner-rx": "\\bt\\(\\s*%QUOTEDID%", "sources-to-scan": ["*.js"])")));
        auto* package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
        x = addPathNode<ConceptNode>(package, QStringLiteral("x"));
        y = addPathNode<ConceptNode>(package, QStringLiteral("y"));
        unused = addPathNode<ConceptNode>(package, QStringLiteral("unused"));
        selection.setProject(project.data());
        view.setSelectionModel(&selection);
        // The index has no project yet, so nothing is scanned until the first call of scan.
        view.setProject(project, &index);
    }

    // The first call attaches the project and does not use the argument, so a test that wants a
    // root from the start sets it on the project beforehand. Later calls change the root, which
    // starts the scan by itself.
    void scan(const QString& sourceRoot)
    {
        QSignalSpy finished(&index, &XrefDatabase::refreshFinished);
        if (index.project())
            project->setSourceRootDir(sourceRoot);
        else
            index.setProject(project);
        ASSERT_TRUE(finished.wait(5000));
    }

    QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; i < view.fileList()->count(); ++i)
            texts << view.fileList()->item(i)->text();
        return texts;
    }

    // An empty string means that no hint is showing, so one comparison checks both the text and
    // the visibility.
    QString hint() const { return view.isShowingHint() ? view.usageHint()->label()->text() : QString(); }

    QTemporaryDir root;
    ProjectPtr project;
    ConceptNode* x = nullptr;
    ConceptNode* y = nullptr;
    ConceptNode* unused = nullptr;
    ItemSelectionModel selection;
    XrefDatabase index;
    XrefView view{nullptr, true};
};

// Records what would go to the desktop and starts nothing.
class RecordingDesktop : public IDesktopPlatform
{
public:
    // The platform is global: the object installs itself for its lifetime and takes itself out
    // again, so that no later test calls into a destroyed recorder.
    RecordingDesktop() { DesktopInteraction::setPlatform(this); }
    ~RecordingDesktop() override { DesktopInteraction::setPlatform(nullptr); }

    // No program is associated with the file, which is why the double click without a configured
    // editor ends up in openedAsText.
    QString associatedExecutable(const QString&) override { return {}; }
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        // Program and arguments go into one list, so a test compares the whole command line at
        // once.
        started.append(QStringList{program} + arguments);
        return true;
    }
    bool openInTextEditor(const QString& path) override
    {
        openedAsText.append(path);
        return true;
    }
    void showFileSelected(const QString& path) override { shown.append(path); }
    void showFolder(const QString& path) override { shown.append(path); }

    QList<QStringList> started;
    QStringList openedAsText;
    QStringList shown;
};

// Usage statistics on, so the editor events queue up where the tests read them.
struct EditorFixture : ViewFixture
{
    // Leaves a shown view with two rows for x: a.js:10 as row 0 and src/b.js:9 as row 1. The
    // window has to be visible before mouse events are sent to item positions. The check is an
    // EXPECT because ASSERT macros cannot be used in a constructor.
    EditorFixture()
    {
        Metrics::init(QStringLiteral("site"));
        Metrics::instance()->setEnabled(true);
        project->setSourceRootDir(root.path());
        scan(root.path());
        selection.applySelection({x});
        view.resize(300, 400);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // Runs before the members and the base are destroyed, and ends the statistics so that the next
    // test starts with an empty queue.
    ~EditorFixture() { Metrics::shutdown(); }

    // Other events may be queued as well, so they are filtered by name; what is returned is the
    // editor each matching event reports.
    QStringList editorEvents() const
    {
        QStringList names;
        for (const Metrics::Event& event : Metrics::instance()->queuedEvents()) {
            if (event.name == QStringLiteral("vx open external editor"))
                names << event.properties.value(QStringLiteral("name")).toString();
        }
        return names;
    }

    void doubleClickRow(int row)
    {
        QListWidget* list = view.fileList();
        // visualItemRect gives viewport coordinates, so the events have to go to the viewport and
        // not to the list itself.
        const QPoint point = list->visualItemRect(list->item(row)).center();
        // As the window system delivers it: a click, then the second press as a double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }

    QString path(const QString& relative) const { return QDir(root.path()).absoluteFilePath(relative); }

    SettingsSandbox sandbox;
    RecordingDesktop desktop;
};

} // namespace

// Follows one usage from the selection to the marked text. The line in src/b.js holds both IDs, so
// selecting y and later x shows that the match offset is used and not just the line.
TEST(XrefView, TheCurrentRowShowsItsFileWithTheUsageSelected)
{
    ViewFixture f;
    f.project->setSourceRootDir(f.root.path());
    f.scan(f.root.path());
    SourceCodeWidget* source = f.view.sourceView();
    // Connected before the selection changes, as the file may be shown before the test starts to
    // wait.
    QSignalSpy shown(source, &SourceCodeWidget::fileShown);
    f.selection.applySelection({f.y});
    // The file is read on a worker thread.
    if (shown.isEmpty()) {
        // wait looks for a further signal, so calling it after the signal has come would run into
        // the timeout.
        ASSERT_TRUE(shown.wait(5000));
    }
    EXPECT_EQ(source->toPlainText(), QStringLiteral("\n\n\n\n\n\n\n\nt(\"x\") t(\"y\")"));
    EXPECT_EQ(source->textCursor().selectedText(), QStringLiteral("y"));

    f.selection.applySelection({f.x});
    shown.clear();
    f.view.fileList()->setCurrentRow(1);
    if (shown.isEmpty()) {
        ASSERT_TRUE(shown.wait(5000));
    }
    EXPECT_EQ(source->loadedFilePath(), QDir(f.root.path()).absoluteFilePath(QStringLiteral("src/b.js")));
    EXPECT_EQ(source->textCursor().selectedText(), QStringLiteral("x"));
    EXPECT_EQ(source->textCursor().blockNumber(), 8);

    f.selection.applySelection({f.unused});
    EXPECT_TRUE(source->toPlainText().isEmpty()) << "no row, no file";
}

// Goes through three settings in turn: no editor, an editor with parameters and an editor without
// them. They change after the view was built, so it has to read them when a row is opened.
TEST(XrefView, DoubleClickOpensTheUsageInTheEditor)
{
    EditorFixture f;
    // No editor set: the desktop's choice, here its text editor.
    f.doubleClickRow(0);
    EXPECT_EQ(f.desktop.openedAsText, QStringList{f.path(QStringLiteral("a.js"))});
    EXPECT_EQ(f.editorEvents(), QStringList{QStringLiteral("default")});

    // A configured editor gets the parameters split at spaces; the path stays
    // one argument, spaces and all.
    QTemporaryDir tools;
    const QString editor = tools.filePath(QStringLiteral("Code.exe"));
    TestSupport::writeBytes(editor, "#!/bin/sh\n");
    // On Unix a file needs the execute permission to count as a program; writing the bytes alone
    // does not give it.
    QFile(editor).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    GlobalSettings().setSourceCodeEditor(editor);
    // %1 stands for the path and %2 for the line. The two spaces must not produce an empty
    // argument.
    GlobalSettings().setSourceCodeEditorParameters(QStringLiteral("-g  %1:%2"));
    // The file name itself contains %2. Filling in the path first and the line afterwards would
    // turn it into "my src/1.js:1"; the expected argument keeps the name and ends in ":1".
    const QString spaced = f.path(QStringLiteral("my src/%2.js"));
    TestSupport::writeBytes(spaced, "t(\"x\")");
    // Puts the reference straight into the view; the index has not scanned this file.
    f.view.setReferences({Xreference(spaced, 0, 1, 0, {}, QStringLiteral("x"), 2)});
    f.doubleClickRow(0);
    ASSERT_EQ(f.desktop.started.size(), 1);
    EXPECT_EQ(f.desktop.started.first(), QStringList({editor, QStringLiteral("-g"), spaced + QStringLiteral(":1")}));
    // The reported name belongs to the file name Code.exe, not to its folder or content.
    EXPECT_EQ(f.editorEvents().last(), QStringLiteral("visual studio code"));

    GlobalSettings().setSourceCodeEditorParameters(QString());
    // Called directly with the row number, without the mouse.
    f.view.openReferenceInEditor(0);
    EXPECT_EQ(f.desktop.started.last(), QStringList({editor, spaced})) << "no parameters: the file alone";
}

// The message box is modal and blocks inside doubleClickRow, so the test answers it from within
// the box's own event loop.
TEST(XrefView, AMissingEditorOffersTheConfiguration)
{
    EditorFixture f;
    QSignalSpy configure(&f.view, &XrefView::configureXrefViewClicked);
    GlobalSettings().setSourceCodeEditor(f.path(QStringLiteral("no-such-editor")));
    QString shownText;
    // Has to be armed before the double click: it fires once the box runs its event loop, reads
    // both texts and presses the button that closes it. The ASSERT inside leaves just the lambda.
    QTimer::singleShot(0, [&shownText] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        shownText = box->text() + QLatin1Char('|') + box->informativeText();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QStringLiteral("Configuration..."))
                button->click();
        }
    });
    f.doubleClickRow(0);
    // Compares the beginning only, so further text may follow in the box.
    EXPECT_TRUE(shownText.startsWith(QStringLiteral(
        "No valid editor set!|You can set the editor for opening source files in \"Configuration\".")))
        << shownText.toStdString();
    ASSERT_EQ(configure.count(), 1);
    // The argument tells the receiver which setting to open; the hint for a missing root sends
    // "sourceRoot" instead.
    EXPECT_EQ(configure.at(0).at(0).toString(), QStringLiteral("sourceCodeEditor"));
    // A failed attempt is neither counted nor started.
    EXPECT_TRUE(f.editorEvents().isEmpty());
    EXPECT_TRUE(f.desktop.started.isEmpty());
}

TEST(XrefView, TheContextMenuActsOnTheRowUnderTheClick)
{
    EditorFixture f;
    QListWidget* list = f.view.fileList();
    // Two pixels above the lower edge lies below the two rows, where no menu is offered.
    EXPECT_EQ(f.view.createContextMenu(QPoint(5, list->viewport()->height() - 2)), nullptr) << "beside the rows";

    // The caller owns the menu. Row 1 is used because row 0 is the current one, so acting on the
    // current row would open a.js.
    std::unique_ptr<QMenu> menu(f.view.createContextMenu(list->visualItemRect(list->item(1)).center()));
    ASSERT_TRUE(menu);
    const QList<QAction*> actions = menu->actions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.first()->text(), QStringLiteral("Open in editor"));
    actions.first()->trigger();
    EXPECT_EQ(f.desktop.openedAsText, QStringList{f.path(QStringLiteral("src/b.js"))}) << "not the current row";
    // The text is empty where the platform has no file manager entry to offer, and the second
    // action is then not expected.
    if (!DesktopInteraction::revealInExplorerText().isEmpty()) {
        ASSERT_EQ(actions.size(), 2);
        EXPECT_EQ(actions.at(1)->text(), DesktopInteraction::revealInExplorerText());
        actions.at(1)->trigger();
        EXPECT_EQ(f.desktop.shown, QStringList{f.path(QStringLiteral("src/b.js"))});
    }
}

// Moves one view through the kinds of selection: none, one ID with usages, one without, several,
// and a focused one among several.
TEST(XrefView, ListsTheUsagesOfTheSelectedId)
{
    ViewFixture f;
    f.project->setSourceRootDir(f.root.path());
    f.scan(f.root.path());
    EXPECT_EQ(f.hint(), QStringLiteral("No translation ID selected."));

    f.selection.applySelection({f.x});
    EXPECT_EQ(f.view.shownId(), QStringLiteral("x"));
    EXPECT_EQ(f.rows(), QStringList({QStringLiteral("a.js:10"), QStringLiteral("src/b.js:9")}));
    EXPECT_EQ(f.view.fileList()->currentRow(), 0);
    // The row shows the path relative to the root, the tooltip the absolute path with the same
    // line number.
    EXPECT_EQ(f.view.fileList()->item(1)->toolTip(),
              QStringLiteral("%1:9").arg(QDir(f.root.path()).absoluteFilePath(QStringLiteral("src/b.js"))));
    EXPECT_EQ(f.hint(), QString());

    f.selection.applySelection({f.unused});
    EXPECT_TRUE(f.rows().isEmpty());
    // A selected ID without usages gets another hint than no selection.
    EXPECT_EQ(f.hint(), QStringLiteral("No references found."));

    // Several IDs: none is shown; a focused ID is.
    f.selection.applySelection({f.x, f.y});
    EXPECT_EQ(f.hint(), QStringLiteral("No translation ID selected."));
    f.selection.setFocus(f.y, nullptr, 0, 0);
    EXPECT_EQ(f.rows(), QStringList{QStringLiteral("src/b.js:9")});
    f.selection.setFocus(nullptr, nullptr, 0, 0);
    EXPECT_EQ(f.rows(), QStringList{QStringLiteral("src/b.js:9")}) << "losing the focus changes nothing";
}

TEST(XrefView, RowsFollowTheNumbersAndLeaveTheRootWithParentSteps)
{
    ViewFixture f;
    f.scan(QString());
    const QString inRoot = QDir(f.root.path()).absoluteFilePath(QStringLiteral("a.js"));
    const QString outside = QDir(f.root.path()).absoluteFilePath(QStringLiteral("../other/c.js"));
    // This starts a scan whose end is not awaited; the rows are read right after setReferences,
    // with no wait in between.
    f.project->setSourceRootDir(f.root.path());
    f.view.showReferences(QStringLiteral("x"));
    f.view.setReferences({Xreference(inRoot, 0, 10, 1, {}, QStringLiteral("x"), 0),
                          Xreference(inRoot, 0, 9, 1, {}, QStringLiteral("x"), 0),
                          Xreference(outside, 0, 3, 1, {}, QStringLiteral("x"), 0)});
    EXPECT_EQ(f.rows(),
              QStringList({QStringLiteral("../other/c.js:3"), QStringLiteral("a.js:9"), QStringLiteral("a.js:10")}));
}

// The ID x stays selected throughout, so the rows and hints change through the index alone.
TEST(XrefView, HintsTellWhyNothingIsListed)
{
    ViewFixture f;
    QSignalSpy configure(&f.view, &XrefView::configureXrefViewClicked);
    f.scan(QString());
    f.selection.applySelection({f.x});
    EXPECT_EQ(f.hint(), QStringLiteral("No source root set.")) << "whatever ID is selected";
    // The view is not shown in this fixture, so isVisible would be false. isVisibleTo tells
    // whether the button would appear together with the hint.
    ASSERT_TRUE(f.view.usageHint()->button()->isVisibleTo(f.view.usageHint()));
    f.view.usageHint()->button()->click();
    ASSERT_EQ(configure.count(), 1);
    EXPECT_EQ(configure.at(0).at(0).toString(), QStringLiteral("sourceRoot"));

    QTemporaryDir empty;
    f.scan(empty.path());
    EXPECT_EQ(f.hint(), QStringLiteral("No sources found."));

    f.scan(f.root.path());
    EXPECT_EQ(f.rows().size(), 2);
    EXPECT_EQ(f.hint(), QString());

    // A scan keeps the rows and the current row while the references stay the same.
    f.view.fileList()->setCurrentRow(1);
    f.index.refreshAsync();
    EXPECT_EQ(f.hint(), QString()) << "the scanning hint waits";
    // Made after refreshAsync and still in time, as the finish signal comes through the event
    // loop.
    QSignalSpy finished(&f.index, &XrefDatabase::refreshFinished);
    ASSERT_TRUE(finished.wait(5000));
    // Row 1 was set by hand; a list rebuilt from scratch would have gone back to row 0.
    EXPECT_EQ(f.view.fileList()->currentRow(), 1);
    EXPECT_EQ(f.hint(), QString());

    f.scan(QString());
    EXPECT_EQ(f.hint(), QStringLiteral("No source root set."));
    EXPECT_TRUE(f.rows().isEmpty()) << "no usages of files that left the root";
}

// The hint is painted and not held as text, so the test looks at pixels.
TEST(XrefView, TheListTellsOfTheDoubleClickOnlyWhileItHasRows)
{
    EditorFixture f;
    QListWidget* list = f.view.fileList();
    // The lower right corner, below the rows, where the hint goes.
    const auto cornerHasInk = [list] {
        const QImage image = list->viewport()->grab().toImage();
        // The outermost pixel serves as the background colour. A different pixel within the last
        // 60 columns and 20 rows counts as painted text.
        const QColor background = image.pixelColor(image.width() - 1, image.height() - 1);
        for (int y = image.height() - 20; y < image.height(); ++y) {
            for (int x = image.width() - 60; x < image.width(); ++x) {
                if (image.pixelColor(x, y) != background)
                    return true;
            }
        }
        return false;
    };
    // Without rows the first check would say nothing about the hint.
    ASSERT_GT(list->count(), 0);
    EXPECT_TRUE(cornerHasInk());
    // Same widget and size, so the missing rows are what makes the difference.
    f.view.setReferences({});
    EXPECT_FALSE(cornerHasInk());
}
