/*
 * Drives the help zone and its boxes as a user would, with clicks on close, menu and solution
 * buttons and with activated links, and checks what reaches the ignore lists, the signals and the
 * desktop services. A click hides the box at once, while menu choices and solutions run later from
 * the event loop, so those tests look once before and once after processEvents(). The fixture
 * resets the shared ignore list around each test, because an id left ignored would keep its box
 * from appearing in the next one.
 */
#include "core/GGlobalIgnoreList.h"
#include "core/GSettings.h"
#include "services/help/GHelpBox.h"
#include "services/help/GHelpZone.h"
#include "services/help/IProjectIgnoreList.h"
#include "widgets/GLinkDispatcher.h"

#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

GHelpItem item(const QString& id, GHelpItem::Type type = GHelpItem::Warning,
               GHelpItem::IgnoreAction ignore = GHelpItem::IgnoreGloballyOrInProject,
               const QList<GHelpItem::Solution>& solutions = {}, const QString& text = QStringLiteral("text"))
{
    return GHelpItem(type, id, text, solutions, ignore);
}

// Keeps the order of the boxes and any repeated id, so one comparison checks both.
QStringList boxIds(const GHelpZone& zone)
{
    QStringList ids;
    for (const GHelpBox* box : zone.boxes())
        ids << box->item().id();
    return ids;
}

// Records every URL the desktop services are asked to open, by scheme.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    // While this object lives, URLs of these schemes come here and no real browser or mail program
    // starts. Qt calls the handler by its name, so open must stay a slot that takes a QUrl.
    OpenedUrls()
    {
        for (const char* scheme : {"http", "https", "mailto", "verbatrix", "vx", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // The handlers are registered for the whole process, so they are taken back before the next
    // test.
    ~OpenedUrls() override
    {
        for (const char* scheme : {"http", "https", "mailto", "verbatrix", "vx", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList urls;

public slots:
    void open(const QUrl& url) { urls << url.toString(); }
};

class ProjectList : public IProjectIgnoreList
{
public:
    bool isIgnored(const QString& id) const override { return ids.contains(id); }
    void ignore(const QString& id) override { ids << id; }
    QStringList ids;
};

class HelpZoneWidgets : public ::testing::Test
{
protected:
    void SetUp() override { GGlobalIgnoreList::instance()->resetAll(); }
    void TearDown() override { GGlobalIgnoreList::instance()->resetAll(); }

    SettingsSandbox settings;
};

} // namespace

TEST_F(HelpZoneWidgets, RebuildShowsCategoriesInOrderSkipsIgnoredIdsAndReportsChanges)
{
    GHelpZone zone(nullptr, nullptr);
    QSignalSpy shown(&zone, &GHelpZone::helpItemShown);
    QSignalSpy hidden(&zone, &GHelpZone::helpItemHidden);
    // Put off before the zone gets any items, so the id must be skipped when its category arrives.
    GGlobalIgnoreList::instance()->remindLater(QStringLiteral("off"));

    zone.onHelpItemsUpdated(QStringLiteral("b"), {item(QStringLiteral("b1")), item(QStringLiteral("twice"))});
    zone.onHelpItemsUpdated(QStringLiteral("a"), {item(QStringLiteral("off")), item(QStringLiteral("twice"))});
    zone.onHelpItemsUpdated(QStringLiteral("B"), {item(QStringLiteral("B1"))});
    // Categories are ordered by name with upper case first (B, a, b), not by arrival. Category a
    // gives only "twice", as "off" is skipped, and an id in two categories gets two boxes.
    EXPECT_EQ(boxIds(zone), (QStringList{QStringLiteral("B1"), QStringLiteral("twice"), QStringLiteral("b1"),
                                         QStringLiteral("twice")}));
    EXPECT_EQ(shown.size(), 3) << "b1 and twice, then twice again is not new, then B1";
    EXPECT_EQ(hidden.size(), 0);

    // An empty list clears the category. Both of its boxes go, but only b1 has left the zone
    // altogether, so one hidden signal is expected.
    zone.onHelpItemsUpdated(QStringLiteral("b"), {});
    EXPECT_EQ(boxIds(zone), (QStringList{QStringLiteral("B1"), QStringLiteral("twice")}));
    ASSERT_EQ(hidden.size(), 1);
    EXPECT_EQ(hidden.first().first().toString(), QStringLiteral("b1")) << "twice still shows from a";

    EXPECT_FALSE(zone.showHelpItem(item(QStringLiteral("off"))));
    zone.removeAllHelpBoxes();
    EXPECT_TRUE(zone.isEmpty());
}

TEST_F(HelpZoneWidgets, CloseButtonFollowsTheIgnoreAction)
{
    GHelpZone zone(nullptr, nullptr);
    // Errors get no close button, even though this item's ignore action is the same as that of the
    // warning below.
    zone.showHelpItem(item(QStringLiteral("error"), GHelpItem::Error));
    zone.showHelpItem(item(QStringLiteral("global")));
    ASSERT_EQ(zone.boxes().size(), 2);
    EXPECT_EQ(zone.boxes().at(0)->closeButton(), nullptr);

    zone.show();
    GHelpBox* box = zone.boxes().at(1);
    QSignalSpy dismissed(box, &GHelpBox::dismissed);
    // The item could be ignored globally or in the project, but the zone has no project list. One
    // choice is left, so the click acts at once without a menu.
    QTest::mouseClick(box->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(box->isHidden());
    EXPECT_TRUE(GGlobalIgnoreList::instance()->isIgnored(QStringLiteral("global")));
    ASSERT_EQ(dismissed.size(), 1);
    EXPECT_EQ(dismissed.first().at(1).toString(), QStringLiteral("global"));
    EXPECT_FALSE(zone.isEmpty()) << "a hidden box stays until the zone is rebuilt";
}

TEST_F(HelpZoneWidgets, MenuChoicesHideAtOnceAndRecordLater)
{
    struct Case
    {
        const char* name;
        GHelpItem::IgnoreAction action;
        bool withProjectList;
        // Index of the menu entry to pick. The next field is the reason that dismissed must carry
        // as its second argument.
        int choice;
        QString how;
    };
    const Case cases[] = {
        {"remind me later", GHelpItem::IgnoreGloballyOrRemindMeLater, false, 0, QStringLiteral("later")},
        {"don't show again", GHelpItem::IgnoreGloballyOrRemindMeLater, false, 1, QStringLiteral("global")},
        {"ignore in project", GHelpItem::IgnoreGloballyOrInProject, true, 0, QStringLiteral("project")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the id ignored by the previous case would get no box, and first() below
        // would be called on an empty list.
        GGlobalIgnoreList::instance()->resetAll();
        // Declared before the zone that is given its address, so it is destroyed after it.
        ProjectList projectList;
        GHelpZone zone(nullptr, c.withProjectList ? &projectList : nullptr);
        zone.showHelpItem(item(QStringLiteral("id"), GHelpItem::Warning, c.action));
        zone.show();
        GHelpBox* box = zone.boxes().first();
        QSignalSpy dismissed(box, &GHelpBox::dismissed);
        QTest::mouseClick(box->closeButton(), Qt::LeftButton);
        // The click returns with the menu open, so the test can find it as a child of the box and
        // trigger an entry itself.
        auto* menu = box->findChild<QMenu*>();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 2);
        menu->actions().at(c.choice)->trigger();
        EXPECT_TRUE(box->isHidden());
        EXPECT_TRUE(dismissed.isEmpty()) << "the choice runs from the event loop";
        QCoreApplication::processEvents();
        ASSERT_EQ(dismissed.size(), 1);
        EXPECT_EQ(dismissed.first().at(1).toString(), c.how);
        // Just one of the two lists may record the id: the project list for the project choice,
        // the global list for the other two.
        EXPECT_EQ(GGlobalIgnoreList::instance()->isIgnored(QStringLiteral("id")), !c.withProjectList);
        EXPECT_EQ(projectList.isIgnored(QStringLiteral("id")), c.withProjectList);
    }
}

TEST_F(HelpZoneWidgets, SolutionHidesTheBoxThenRunsAndMayRebuildTheZone)
{
    GHelpZone zone(nullptr, nullptr);
    int runs = 0;
    // The solution removes the very box whose button started it, then adds another. This works
    // because it runs from the event loop, after the click has been handled.
    const GHelpItem::Solution rebuild(QStringLiteral("Fix"), [&] {
        ++runs;
        zone.removeAllHelpBoxes();
        zone.showHelpItem(item(QStringLiteral("next")));
    });
    zone.showHelpItem(item(QStringLiteral("id"), GHelpItem::Error, GHelpItem::IgnoreGlobally, {rebuild}));
    zone.show();
    // Valid only until the events are processed, as the solution then removes this box. Nothing
    // below that point uses it.
    GHelpBox* box = zone.boxes().first();
    ASSERT_EQ(box->solutionButtons().size(), 1);
    QSignalSpy triggered(&zone, &GHelpZone::helpItemSolutionTriggered);
    QTest::mouseClick(box->solutionButtons().first(), Qt::LeftButton);
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(runs, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(triggered.size(), 1);
    EXPECT_EQ(boxIds(zone), QStringList{QStringLiteral("next")});
    // processEvents() does not deliver deferred deletions here, so they are sent explicitly, while
    // the zone still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(HelpZoneWidgets, ColoursEveryLowerCaseAnchorAndReportsTheFirstDisplayOnce)
{
    GHelpBox first(item(QStringLiteral("links"), GHelpItem::Info, GHelpItem::IgnoreGlobally, {},
                        QStringLiteral("<a href='x'>1</a> <a href='y'>2</a> <A href='z'>3</A>")),
                   nullptr, nullptr);
    // Two of the three anchors get the inline colour. The third has an upper-case tag and keeps
    // its text unchanged.
    EXPECT_EQ(first.textLabel()->text().count(QStringLiteral("<a style='color: ")), 2);
    EXPECT_TRUE(first.textLabel()->text().contains(QStringLiteral("<A href='z'>")));
    // Constructing the box is enough to record the display. It is never shown in this test.
    EXPECT_FALSE(GSettings().shouldDisplayHelpItem(QStringLiteral("links")));
}

TEST_F(HelpZoneWidgets, RemoteLinksReachOnlyTheContentDoorOfTheDispatcher)
{
    OpenedUrls opened;
    GLinkDispatcher dispatcher(nullptr);
    QAction languageDialog;
    // Registered so that a link wrongly let through would show up as a triggered action.
    dispatcher.registerLink(QStringLiteral("verbatrix://show-language-dialog"), &languageDialog);
    QSignalSpy dialogShown(&languageDialog, &QAction::triggered);

    GHelpZone zone(nullptr, nullptr);
    zone.setLinkDispatcher(&dispatcher);
    GHelpItem remote = item(QStringLiteral("feed"));
    remote.setRemote(true);
    zone.showHelpItem(remote);
    GHelpBox* box = zone.boxes().first();
    QSignalSpy clicked(&zone, &GHelpZone::helpItemUrlClicked);
    // Two links of the application's own schemes, one local file and two ordinary outside links.
    // Emitting the label's signal stands in for a click.
    for (const char* link : {"verbatrix://show-language-dialog", "vx://preferences", "file:///etc/passwd",
                             "https://example.org/a", "mailto:someone@example.org"})
        emit box->textLabel()->linkActivated(QString::fromLatin1(link));
    EXPECT_EQ(dialogShown.size(), 0);
    EXPECT_EQ(opened.urls, (QStringList{QStringLiteral("https://example.org/a"),
                                        QStringLiteral("mailto:someone@example.org")}));
    // Every click is reported, including the three that open nothing, so this signal does not mean
    // that a link was followed.
    EXPECT_EQ(clicked.size(), 5);

    opened.urls.clear();
    GHelpZone alone(nullptr, nullptr);
    alone.showHelpItem(remote);
    emit alone.boxes().first()->textLabel()->linkActivated(QStringLiteral("https://example.org/b"));
    EXPECT_TRUE(opened.urls.isEmpty()) << "without a dispatcher a remote link goes nowhere";

    // The same zone and dispatcher with an item that is not marked remote. It is the newest box,
    // hence last().
    zone.showHelpItem(item(QStringLiteral("own")));
    emit zone.boxes().last()->textLabel()->linkActivated(QStringLiteral("https://example.org/own"));
    EXPECT_EQ(opened.urls, QStringList{QStringLiteral("https://example.org/own")});
}

#include "HelpZoneWidgetsTest.moc"
