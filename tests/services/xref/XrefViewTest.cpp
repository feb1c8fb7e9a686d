#include "services/xref/XrefView.h"

#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"
#include "project/ItemSelectionModel.h"
#include "services/xref/UsageHint.h"
#include "services/xref/XrefDatabase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace ModelTestSupport;

namespace {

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
        view.setProject(project, &index);
    }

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

} // namespace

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
    EXPECT_EQ(f.view.fileList()->item(1)->toolTip(),
              QStringLiteral("%1:9").arg(QDir(f.root.path()).absoluteFilePath(QStringLiteral("src/b.js"))));
    EXPECT_EQ(f.hint(), QString());

    f.selection.applySelection({f.unused});
    EXPECT_TRUE(f.rows().isEmpty());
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
    f.project->setSourceRootDir(f.root.path());
    f.view.showReferences(QStringLiteral("x"));
    f.view.setReferences({Xreference(inRoot, 0, 10, 1, {}, QStringLiteral("x"), 0),
                          Xreference(inRoot, 0, 9, 1, {}, QStringLiteral("x"), 0),
                          Xreference(outside, 0, 3, 1, {}, QStringLiteral("x"), 0)});
    EXPECT_EQ(f.rows(),
              QStringList({QStringLiteral("../other/c.js:3"), QStringLiteral("a.js:9"), QStringLiteral("a.js:10")}));
}

TEST(XrefView, HintsTellWhyNothingIsListed)
{
    ViewFixture f;
    QSignalSpy configure(&f.view, &XrefView::configureXrefViewClicked);
    f.scan(QString());
    f.selection.applySelection({f.x});
    EXPECT_EQ(f.hint(), QStringLiteral("No source root set.")) << "whatever ID is selected";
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
    QSignalSpy finished(&f.index, &XrefDatabase::refreshFinished);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(f.view.fileList()->currentRow(), 1);
    EXPECT_EQ(f.hint(), QString());

    f.scan(QString());
    EXPECT_EQ(f.hint(), QStringLiteral("No source root set."));
    EXPECT_TRUE(f.rows().isEmpty()) << "no usages of files that left the root";
}
