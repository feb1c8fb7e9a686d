/*
 * Drives the ID panel's delegate in a real, shown tree view and checks what it paints and what its
 * editor reports. The first test grabs the viewport as an image and counts pixels of the badge
 * colour in each row. The second sends key events and reads the model's rename signal. Both build
 * a project first, then the window over it, and wait for the window before they look or type.
 */
#include "ui/idtree/ConceptTreeViewRenderer.h"

#include "project/TreeManipulator.h"
#include "property/ChangeManager.h"
#include "support/QtPrinters.h"
#include "ui/idtree/ConceptTreeViewModel.h"
#include "ui/idtree/ConceptTreeViewSpec.h"
#include "widgets/ApplicationStyleSheets.h"

#include "IdTreeTestSupport.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace IdTreeTestSupport;

namespace {

// The tree as the ID panel shows it: the model, the renderer as delegate, a
// fixed width so the badge lands at a known place.
struct TreeWindow {
    explicit TreeWindow(const ProjectPtr& project)
        : spec(project)
        , model(project->folderNode(), &spec)
        , renderer(&view)
    {
        renderer.setProject(project);
        view.setItemDelegate(&renderer);
        view.setModel(&model);
        view.setHeaderHidden(true);
        view.setEditTriggers(QAbstractItemView::EditKeyPressed);
        view.resize(300, 120);
        view.show();
    }

    // The order matters: the model takes the address of spec and the renderer that of view, so
    // both must be built first. The view owns neither its model nor its delegate.
    ConceptTreeViewSpec spec;
    ConceptTreeViewModel model;
    QTreeView view;
    ConceptTreeViewRenderer renderer;
};

// Both ends are inclusive because QRect::bottom() is top + height - 1. Only exact matches count,
// so pixels blended with the background at an edge are left out.
int pixelsOf(const QImage& image, const QRect& rect, const QColor& colour)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
    }
    return count;
}

} // namespace

TEST(ConceptTreeViewRenderer, GettextContextsGetABadgeAtTheRowsRightEnd)
{
    ChangeManager::instance()->reset();
    for (const bool gettext : {true, false}) {
        SCOPED_TRACE(gettext ? "gettext" : "json");
        IdTreeProject p(gettext ? QStringLiteral("gettext") : QStringLiteral("json"));
        PackageNode* app = p.addPackage(QStringLiteral("app"));
        p.addConcept(app, QStringLiteral("open @menu"));
        p.addConcept(app, QStringLiteral("plain"));
        TreeWindow window(p.project);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.view));

        const QImage image = window.view.viewport()->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        // The area is the row's right half with a margin, turned from logical into device pixels.
        // A row 280 wide whose right() is 297 gives x 157 to 290; at ratio 2 the width of 134
        // becomes 268.
        const auto badgeArea = [&](int row) {
            const QRect rowRect = window.view.visualRect(window.model.index(row, 0));
            const QRect right(rowRect.right() - rowRect.width() / 2, rowRect.top() + 3, rowRect.width() / 2 - 6,
                              rowRect.height() - 6);
            return QRect((right.topLeft() * ratio), (right.size() * ratio));
        };
        const int withContext = pixelsOf(image, badgeArea(0), badgeColor());
        // The same name must show no badge under json, so the format decides and not the "@"
        // alone.
        EXPECT_EQ(withContext > 0, gettext);
        EXPECT_EQ(pixelsOf(image, badgeArea(1), badgeColor()), 0);
    }
}

TEST(ConceptTreeViewRenderer, F2AndATypedNameGiveOneRename)
{
    ChangeManager::instance()->reset();
    IdTreeProject p;
    PackageNode* app = p.addPackage(QStringLiteral("app"));
    ConceptNode* title = p.addConcept(app, QStringLiteral("title"));
    TreeWindow window(p.project);
    window.view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.view));
    QSignalSpy renames(&window.model, &PropertyTreeViewModel::rename);

    window.view.setCurrentIndex(window.model.indexForProperty(title));
    QTest::keyClick(&window.view, Qt::Key_F2);
    // indexWidget also returns an open editor, and null when F2 opened none.
    QWidget* editor = window.view.indexWidget(window.view.currentIndex());
    ASSERT_TRUE(editor) << "F2 opens the in-place editor";
    // Selecting everything makes the typed text replace "title" instead of joining it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("caption"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits on the next pass of the event loop.
    QCoreApplication::processEvents();

    // Exactly one: closing the editor after Return must not commit a second time.
    ASSERT_EQ(renames.count(), 1);
    EXPECT_EQ(renames.at(0).at(0).value<Property*>(), title);
    EXPECT_EQ(renames.at(0).at(1).toString(), QStringLiteral("caption"));
    EXPECT_EQ(title->name(), QStringLiteral("title")) << "the owner renames, not the model";
}
