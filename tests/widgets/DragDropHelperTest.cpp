/*
 * Sends hand-built drag enter, leave and drop events to a small widget that forwards them to a
 * DragDropHelper, then checks what the helper accepts, which paths it holds and when it reports
 * them. Free functions build and send the events, and the fixture supplies real files and folders
 * in a temporary directory, because acceptance depends on what exists on disk. A drag enter sets
 * the helper's path list, which stays readable afterwards. The report of a drop comes as a signal
 * once the event loop runs, so tests enter, drop and then wait.
 */
#include "widgets/DragDropHelper.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A widget that hands its drag events to its helper, as the program's drop
// targets do.
class DropTarget : public QWidget
{
public:
    DropTarget(int mode, QWidget* parent = nullptr)
        : QWidget(parent)
        , helper(std::make_unique<DragDropHelper>(this, mode))
    {
    }
    DropTarget(const QStringList& extensions)
        : helper(std::make_unique<DragDropHelper>(this, extensions))
    {
    }

    // Qt's drag manager keeps the last widget that accepted a drag enter, by a
    // plain pointer, until a leave or a drop; a leave clears it.
    ~DropTarget() override
    {
        // Sent from the destructor body, where the members are still alive and virtual calls still
        // reach this class's dragLeaveEvent. The base destructor would be too late for both.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(this, &leave);
    }

    // A test may reset this to destroy the helper ahead of the widget. After that only the leave
    // handler copes with null, so no enter or drop may follow.
    std::unique_ptr<DragDropHelper> helper;
    bool dropAccepted = false;
    int dropsHandled = 0;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { helper->handleDragEnter(event); }
    void dragLeaveEvent(QDragLeaveEvent* event) override
    {
        // The destructor sends a leave even after a test has reset the helper.
        if (helper)
            helper->handleDragLeave(event);
    }
    void dropEvent(QDropEvent* event) override
    {
        helper->handleDrop(event);
        // Read after the helper has decided, and kept here because the event is gone when drop()
        // returns.
        dropAccepted = event->isAccepted();
        ++dropsHandled;
    }
};

struct DragResult {
    bool accepted;
    Qt::DropAction action;
};

DragResult dragEnter(QWidget& target, const QList<QUrl>& urls,
                     Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
{
    // Declared before the event, which holds only a pointer to it, so that the data outlives the
    // event.
    QMimeData mimeData;
    mimeData.setUrls(urls);
    QDragEnterEvent event(QPoint(2, 2), actions, &mimeData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &event);
    return {event.isAccepted(), event.dropAction()};
}

void dragLeave(QWidget& target)
{
    QDragLeaveEvent event;
    QCoreApplication::sendEvent(&target, &event);
}

// Goes through the application, so it reaches the widget only when an earlier dragEnter() was
// accepted. A test that wants a drop after a refusal has to call the helper directly.
void drop(QWidget& target, const QList<QUrl>& urls)
{
    QMimeData mimeData;
    mimeData.setUrls(urls);
    QDropEvent event(QPointF(2, 2), Qt::CopyAction | Qt::MoveAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &event);
}

QList<QUrl> localUrls(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    return urls;
}

class DragDropHelperTest : public ::testing::Test
{
protected:
    // Creates the one-byte file on first use and returns the same path for a repeated name, so a
    // test can ask for "de.po" twice and mean one file.
    QString file(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        if (!QFile::exists(path))
            TestSupport::writeBytes(path, "x");
        return path;
    }
    QString folder(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(DragDropHelperTest, PatternFromExtensionsIsCaseSensitiveAndEmptyMatchesAll)
{
    DropTarget poJson(QStringList{"po", "json"});
    EXPECT_TRUE(poJson.acceptDrops());
    EXPECT_EQ(poJson.helper->mode(), DragDropHelper::MatchingFiles);
    // Each extension becomes one alternative with an escaped dot, and the end is anchored. A file
    // named just "po" therefore fails, as it has no dot.
    EXPECT_EQ(poJson.helper->pattern().pattern(), QStringLiteral("(.*\\.po|.*\\.json)$"));

    DropTarget any(QStringList{});
    // An empty pattern matches any name, which is why notes.txt is accepted by this target below.
    EXPECT_EQ(any.helper->pattern().pattern(), QString());

    // Extensions are literal text, not expressions.
    DropTarget plusPlus(QStringList{"c++"});
    // Validity alone does not prove the escaping, because the regular expression syntax reads c++
    // as a possessive quantifier. The table settles it: unescaped, main.cc would match and
    // main.c++ would not.
    EXPECT_TRUE(plusPlus.helper->pattern().isValid());

    const struct {
        const char* name;
        DropTarget& target;
        bool accepted;
    } cases[] = {
        {"de.po", poJson, true},
        {"en.json", poJson, true},
        {"a.PO", poJson, false},
        {"notes.txt", poJson, false},
        {"po", poJson, false},
        {"notes.txt", any, true},
        {"main.c++", plusPlus, true},
        {"main.cc", plusPlus, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dragEnter(c.target, localUrls({file(QString::fromUtf8(c.name))})).accepted, c.accepted);
    }
}

TEST_F(DragDropHelperTest, DragEnterKeepsThePathsThatFitTheMode)
{
    const QString existing = file(QStringLiteral("de.po"));
    const QString dir = folder(QStringLiteral("lang"));
    const QString missing = m_dir.filePath(QStringLiteral("missing.po"));
    const QUrl web(QStringLiteral("https://example.org/de.po"));
    // The expected list also gives the expected answer: an empty one means the drag is refused.
    // One fitting path is enough, so a file, a web address and a missing file together are
    // accepted with just the file kept.
    const struct {
        const char* name;
        int mode;
        QList<QUrl> urls;
        QStringList kept;
    } cases[] = {
        {"existing paths: a folder", DragDropHelper::ExistingPaths, localUrls({dir}), {dir}},
        {"existing paths: file, web and missing", DragDropHelper::ExistingPaths,
         {QUrl::fromLocalFile(existing), web, QUrl::fromLocalFile(missing)}, {existing}},
        {"existing paths: web only", DragDropHelper::ExistingPaths, {web}, {}},
        {"folders: only the folder", DragDropHelper::Folders, localUrls({existing, dir}), {dir}},
        {"folders: web only", DragDropHelper::Folders, {web}, {}},
        {"matching files: a folder", DragDropHelper::MatchingFiles, localUrls({dir}), {}},
        {"matching files: file and web", DragDropHelper::MatchingFiles, {web, QUrl::fromLocalFile(existing)},
         {existing}},
        {"unknown mode", 7, localUrls({existing, dir}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new target for each row starts without paths, so nothing kept by an earlier row can
        // show up in files().
        DropTarget target(c.mode);
        const DragResult result = dragEnter(target, c.urls);
        EXPECT_EQ(result.accepted, !c.kept.isEmpty());
        EXPECT_EQ(target.helper->files(), c.kept);
        if (result.accepted) {
            EXPECT_EQ(result.action, Qt::CopyAction);
        }
    }

    // Copy is the only action a drop may take.
    DropTarget target(DragDropHelper::ExistingPaths);
    // With only a move on offer the path still fits and the enter is accepted, but the action
    // comes back as IgnoreAction.
    const DragResult moveOnly = dragEnter(target, localUrls({existing}), Qt::MoveAction);
    EXPECT_TRUE(moveOnly.accepted);
    EXPECT_EQ(moveOnly.action, Qt::IgnoreAction);

    // The new mode counts from the next enter: the file that was just accepted is now refused.
    target.helper->setMode(DragDropHelper::Folders);
    EXPECT_FALSE(dragEnter(target, localUrls({existing})).accepted);
}

TEST_F(DragDropHelperTest, DropReportsThePathsInUrlOrderAfterTheDropEvent)
{
    // Deliberately unsorted, so a helper that sorted its paths would report a, b, c and fail.
    const QStringList paths = {file(QStringLiteral("c.json")), file(QStringLiteral("a.po")),
                               file(QStringLiteral("b.po"))};
    DropTarget target(QStringList{"po", "json"});
    QSignalSpy dropped(target.helper.get(), &DragDropHelper::filesDropped);

    // A drag that leaves keeps its list; the next one replaces it.
    ASSERT_TRUE(dragEnter(target, localUrls({paths[0]})).accepted);
    dragLeave(target);
    EXPECT_EQ(target.helper->files(), QStringList{paths[0]});

    ASSERT_TRUE(dragEnter(target, localUrls(paths)).accepted);
    drop(target, localUrls(paths));
    EXPECT_EQ(target.dropsHandled, 1);
    EXPECT_TRUE(target.dropAccepted);
    // Sending an event is synchronous, so the drop handler has already finished here and a count
    // of zero shows that the signal waits for the event loop.
    EXPECT_EQ(dropped.count(), 0) << "emitted inside the drop event";
    ASSERT_TRUE(dropped.wait(2000));
    EXPECT_EQ(dropped.at(0).at(0).toStringList(), paths);
    // The wait above ends at the first signal; this one leaves time for a second to show up.
    QTest::qWait(30);
    EXPECT_EQ(dropped.count(), 1);
}

TEST_F(DragDropHelperTest, DropWithoutAcceptedPathsIsRefused)
{
    const QString text = file(QStringLiteral("x.txt"));
    DropTarget target(QStringList{"po"});
    QSignalSpy dropped(target.helper.get(), &DragDropHelper::filesDropped);
    EXPECT_FALSE(dragEnter(target, localUrls({text})).accepted);

    // Qt delivers no drop after a refused drag enter; the helper refuses one all the same.
    QMimeData mimeData;
    mimeData.setUrls(localUrls({text}));
    QDropEvent event(QPointF(2, 2), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
    // Starting from accepted means that only a refusal inside handleDrop can make the check below
    // pass.
    event.accept();
    target.helper->handleDrop(&event);
    EXPECT_FALSE(event.isAccepted());
    EXPECT_FALSE(dropped.wait(50));
}

TEST_F(DragDropHelperTest, HelperDestroyedBeforeItsTimerEmitsNothing)
{
    DropTarget target(DragDropHelper::ExistingPaths);
    int emitted = 0;
    QObject context;
    QObject::connect(target.helper.get(), &DragDropHelper::filesDropped, &context, [&emitted] { ++emitted; });
    ASSERT_TRUE(dragEnter(target, localUrls({file(QStringLiteral("de.po"))})).accepted);
    drop(target, localUrls({file(QStringLiteral("de.po"))}));
    // Without this, a refused drop would also give zero signals and the test would prove nothing.
    ASSERT_TRUE(target.dropAccepted);
    // The event loop has not run since the drop, so the report is still pending when the helper
    // goes. The wait that follows gives it the chance to fire.
    target.helper.reset();
    QTest::qWait(50);
    EXPECT_EQ(emitted, 0);
}

TEST_F(DragDropHelperTest, ModalDialogOfAnotherWindowBlocksDrags)
{
    const QString first = file(QStringLiteral("first.po"));
    const QString second = file(QStringLiteral("second.po"));
    DropTarget target(DragDropHelper::ExistingPaths);
    target.show();
    // Gives the helper a known list, so the refused drag below can be shown to leave it alone.
    ASSERT_TRUE(dragEnter(target, localUrls({first})).accepted);

    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* inside = new DropTarget(DragDropHelper::ExistingPaths, &dialog);
    layout->addWidget(inside);
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The refusal below depends on the dialog really being the active modal widget, so the test
    // stops here if it is not.
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);

    EXPECT_FALSE(dragEnter(target, localUrls({second})).accepted);
    EXPECT_EQ(target.helper->files(), QStringList{first}) << "a refused drag replaced the list";
    // The dialog blocks only targets outside its own window.
    EXPECT_TRUE(dragEnter(*inside, localUrls({second})).accepted);

    dialog.close();
    EXPECT_TRUE(dragEnter(target, localUrls({second})).accepted);
    EXPECT_EQ(target.helper->files(), QStringList{second});
}
