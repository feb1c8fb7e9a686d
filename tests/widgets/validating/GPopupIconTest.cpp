/*
 * Sends synthetic enter, leave, tooltip and click events to a GPopupIcon and checks the popup it
 * opens, the ignore buttons, the closing delay and the handling of links. States go in through
 * setValidationList or the setters, ignored ones are filtered out, and the rest decide the icon's
 * symbol and the popup's rows. Delayed closing and revalidation go through the event loop, so
 * tests wait before checking them. The last test places a GFancyPopup near the screen edges and
 * reads its caret back from a rendered image.
 */
#include "widgets/validating/GPopupIcon.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "widgets/GIconWidget.h"
#include "widgets/GLinkDispatcher.h"
#include "widgets/GSeparatorWidget.h"
#include "widgets/IconTools.h"
#include "widgets/validating/GFancyPopup.h"
#include "widgets/validating/GLineEdit.h"
#include "widgets/validating/GPopupIconValidationBox.h"
#include "widgets/validating/GValidatingPopup.h"
#include "widgets/validating/ValidationFixture.h"

#include <QAction>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// QIcon has no equality operator, so icons are compared by their rendered 16x16 pixels.
QImage picture(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage();
}

// sendEvent delivers before it returns, so callers can look at the popup straight away, and the
// real mouse pointer plays no part.
void enter(QWidget* widget)
{
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

QStringList pushButtonTexts(QWidget* row)
{
    QStringList texts;
    for (QPushButton* button : row->findChildren<QPushButton*>())
        texts.append(button->text());
    return texts;
}

// Records what QDesktopServices::openUrl hands out instead of starting the
// desktop's handler.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    UrlCatcher()
    {
        // Qt calls the handler by name through the meta-object, so open has to stay invokable,
        // here as a public slot.
        for (const char* scheme : s_schemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlCatcher() override
    {
        // Handlers are registered for the whole process and would otherwise point at a destroyed
        // object.
        for (const char* scheme : s_schemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    QStringList opened;

public slots:
    void open(const QUrl& url) { opened.append(url.toString()); }

private:
    // file and javascript are listed too, so a link of that kind that gets as far as openUrl is
    // recorded and fails the comparison.
    static constexpr const char* s_schemes[] = {"http", "https", "mailto", "vx", "file", "javascript"};
};

class GPopupIconTest : public ValidationTest
{
protected:
    void SetUp() override
    {
        ValidationTest::SetUp();
        host.resize(200, 60);
        // A child widget counts as visible only while its parents are shown, so without this the
        // isVisible checks on the icon could not succeed.
        host.show();
        icon = new GPopupIcon(&host);
        icon->move(20, 20);
    }

    // The mouse enters the icon; the popup it opens, or null.
    GValidatingPopup* open()
    {
        enter(icon);
        return icon->popup();
    }

    QWidget host;
    // Owned by host, which deletes it as its child.
    GPopupIcon* icon = nullptr;
};

} // namespace

TEST_F(GPopupIconTest, ShowsTheMostSevereSymbolAndListsStatesInOrder)
{
    // The warning comes first although the error is more severe: the symbol follows the highest
    // severity, the rows follow the list.
    icon->setValidationList({GValidationState::warning("w", nullptr, "first warning"),
                             GValidationState::error("then an error")});
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->maxSeverity(), 3);
    EXPECT_EQ(picture(icon->icon()), picture(svgIcon(QStringLiteral(":fnw_icons/small-colored/error.svg"))));
    EXPECT_EQ(icon->size(), QSize(16, 16));

    GValidatingPopup* popup = open();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());
    const QList<QWidget*> rows = popup->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(qobject_cast<GPopupIconValidationBox*>(rows[0]));
    EXPECT_TRUE(dynamic_cast<GSeparatorWidget*>(rows[1]));
    EXPECT_EQ(rows[0]->findChild<QLabel*>()->text(), QStringLiteral("first warning"));
    EXPECT_EQ(rows[2]->findChild<QLabel*>()->text(), QStringLiteral("then an error"));
    // This state carries no object, so the row has no Ignore in file button.
    EXPECT_EQ(pushButtonTexts(rows[0]), QStringList{QStringLiteral("Ignore always")});
    EXPECT_TRUE(pushButtonTexts(rows[2]).isEmpty()) << "errors offer nothing";
    EXPECT_EQ(open(), popup) << "one popup at a time";

    // A severity outside 1-3 leaves the symbol as it was.
    icon->setValidationList({GValidationState(7, "odd", nullptr, "t")});
    EXPECT_EQ(picture(icon->icon()), picture(svgIcon(QStringLiteral(":fnw_icons/small-colored/error.svg"))));
    EXPECT_FALSE(icon->popup()) << "a new list closes the popup";
}

TEST_F(GPopupIconTest, ButtonsSitLeftToRightAtTheRowsEnd)
{
    QObject file;
    // The object passed here is what brings up the second button, Ignore in file.
    icon->setValidationList({GValidationState::info("i", &file, "note")});
    EXPECT_EQ(picture(icon->icon()), picture(svgIcon(QStringLiteral(":fnw_icons/small-colored/info.svg"))));
    GValidatingPopup* popup = open();
    ASSERT_TRUE(popup);
    QWidget* row = popup->rows().first();
    QPushButton* always = nullptr;
    QPushButton* inFile = nullptr;
    for (QPushButton* button : row->findChildren<QPushButton*>())
        (button->text() == QStringLiteral("Ignore always") ? always : inFile) = button;
    ASSERT_TRUE(always && inFile);
    EXPECT_EQ(inFile->text(), QStringLiteral("Ignore in file"));
    EXPECT_LT(always->geometry().right(), inFile->geometry().left());
    EXPECT_GT(inFile->geometry().right(), row->width() - 30);
}

TEST_F(GPopupIconTest, IgnoredStatesAreDroppedAndTooltipsSwallowed)
{
    GGlobalIgnoreList::instance()->ignoreGlobally(QStringLiteral("known"));
    // Showing the icon first gives the next check its meaning: the ignored state has to hide it,
    // not just leave it hidden.
    icon->setWarning(QStringLiteral("shown"), QStringLiteral("t"));
    EXPECT_TRUE(icon->isVisible());
    icon->setValidationList({GValidationState::warning("known", nullptr, "t")});
    EXPECT_FALSE(icon->isVisible());
    EXPECT_FALSE(icon->hasValidationStates());
    EXPECT_FALSE(open()) << "a hidden icon opens nothing";

    icon->setError(QStringLiteral("bad"));
    EXPECT_TRUE(icon->isVisible());
    icon->setError(QString());
    EXPECT_FALSE(icon->hasValidationStates());

    icon->setInfo(QStringLiteral("i"), QStringLiteral("t"));
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), icon->mapToGlobal(QPoint(2, 2)));
    // An unhandled or ignored tooltip event would be offered to the parent widget, so it must be
    // both handled and accepted here.
    EXPECT_TRUE(QCoreApplication::sendEvent(icon, &help));
    EXPECT_TRUE(help.isAccepted());
}

TEST_F(GPopupIconTest, LeavingClosesAtOnceWithoutButtonsAndAfterADelayWithThem)
{
    icon->setValidationList(GValidationState::errorList(QStringLiteral("only errors")));
    ASSERT_TRUE(open());
    leave(icon);
    EXPECT_EQ(icon->hideDelay(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !icon->popup(); }, 1000));

    icon->setWarning(QStringLiteral("w"), QStringLiteral("a warning"));
    GValidatingPopup* popup = open();
    ASSERT_TRUE(popup);
    leave(icon);
    // The warning row has a button to reach, so the popup stays for 400 ms after the mouse leaves
    // the icon.
    EXPECT_EQ(icon->hideDelay(), 400);
    EXPECT_TRUE(icon->isHidePending());
    enter(popup);
    EXPECT_FALSE(icon->isHidePending()) << "reaching the popup in time keeps it";
    // 500 ms is longer than the 400 ms delay: a timer left running would have closed the popup by
    // now.
    QTest::qWait(500);
    EXPECT_EQ(icon->popup(), popup);

    leave(popup);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !icon->popup(); }, 2000));
}

// The push button's click reaches refilterValidationList, which closes the
// popup while its revalidate is still being delivered: the icon's own
// revalidate must follow all the same, once, and the owner validates again.
TEST_F(GPopupIconTest, IgnoreAlwaysInAnOpenPopupRevalidatesTheOwnerOnce)
{
    struct Rule {
        GValidationStateList validate(QObject*, const QString&)
        {
            return GValidationState::warningList(QStringLiteral("click-me"), QStringLiteral("t"));
        }
    } rule;
    auto* edit = new GLineEdit(&host);
    edit->resize(180, 30);
    edit->show();
    edit->addCallback(&rule, &Rule::validate);
    edit->setText(QStringLiteral("a"));
    GPopupIcon* editIcon = edit->popupIcon();
    ASSERT_TRUE(editIcon->isVisible());
    enter(editIcon);
    // QPointer turns null when the popup is deleted, which the last check relies on; a plain
    // pointer would dangle.
    QPointer<GValidatingPopup> popup(editIcon->popup());
    ASSERT_TRUE(popup);
    QPushButton* button = popup->rows().first()->findChild<QPushButton*>();
    ASSERT_TRUE(button);
    QSignalSpy revalidate(editIcon, &GPopupIcon::revalidate);
    QTest::mouseClick(button, Qt::LeftButton);
    // wait() counts only emissions after it starts, so this also shows that the icon's signal
    // arrives after the click has returned.
    ASSERT_TRUE(revalidate.wait(1000));
    QCoreApplication::processEvents();
    EXPECT_EQ(revalidate.size(), 1);
    EXPECT_TRUE(GGlobalIgnoreList::instance()->isIgnored(QStringLiteral("click-me")));
    // The rule still returns its warning when it runs again; the state is Valid because the id is
    // now on the ignore list.
    EXPECT_EQ(edit->state(), GBaseValidatingLineEdit::Valid);
    EXPECT_FALSE(editIcon->popup());
    EXPECT_FALSE(editIcon->isVisible());
    // processEvents leaves deleteLater requests alone, so they are delivered explicitly here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(popup);
}

TEST_F(GPopupIconTest, RowLinksFollowTheDispatcherRules)
{
    UrlCatcher catcher;
    QAction registered;
    int triggered = 0;
    QObject::connect(&registered, &QAction::triggered, [&] { ++triggered; });
    auto* dispatcher = new GLinkDispatcher(&host);
    dispatcher->registerLink(QStringLiteral("verbatrix://fix"), &registered);

    struct Case {
        const char* link;
        const char* opened; // "" when nothing reaches the desktop
        bool action;
        bool refused;
    };
    // The registered link triggers its action and stays off the desktop; https, mailto and vx go
    // to openUrl; file and javascript are refused with a log line.
    const Case cases[] = {
        {"verbatrix://fix", "", true, false},
        {"https://example.org/help", "https://example.org/help", false, false},
        {"mailto:help@example.org", "mailto:help@example.org", false, false},
        {"vx:open", "vx:open", false, false},
        {"file:///etc/passwd", "", false, true},
        {"javascript:alert(1)", "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        LogCapture log;
        GLogServer::setLevelMask(GLogServer::AllLevels);
        catcher.opened.clear();
        triggered = 0;
        // A new list closes the popup of the previous case, which would otherwise live on hidden
        // and be returned by open() again.
        icon->setValidationList(
            {GValidationState::warning("l", nullptr, QStringLiteral("<a href=\"%1\">more</a>").arg(QString::fromLatin1(c.link)))});
        GValidatingPopup* popup = open();
        ASSERT_TRUE(popup);
        auto* row = qobject_cast<GPopupIconValidationBox*>(popup->rows().first());
        row->linkActivated(QString::fromLatin1(c.link));
        EXPECT_FALSE(popup->isVisible());
        EXPECT_EQ(icon->popup(), popup) << "hidden, not closed";
        EXPECT_EQ(open(), popup) << "no second popup while it exists";
        EXPECT_EQ(catcher.opened, *c.opened ? QStringList{QString::fromLatin1(c.opened)} : QStringList());
        EXPECT_EQ(triggered, c.action ? 1 : 0);
        EXPECT_EQ(log.text().contains(QStringLiteral("refused link")), c.refused) << log.text().toStdString();
    }
}

TEST(GFancyPopup, IsPlacedBelowTheAnchorAndInsideTheScreen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint anchor;
        // -1 stands for a popup held 10 pixels inside the right edge.
        int expectedX; // INT_MIN: centred under the anchor
    };
    const Case cases[] = {
        {"near the right edge", QPoint(available.right() - 60, 100), -1},
        {"near the left edge", QPoint(available.left() + 40, 100), available.left() + 10},
        {"in the middle", available.center(), INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        GFancyPopup popup(&owner);
        popup.resize(300, 80);
        const QSize anchorSize(16, 16);
        popup.showBelow(c.anchor, anchorSize);
        // Takes half of the anchor's 16 pixels and half of the popup's 300.
        const int centred = c.anchor.x() + 8 - 150;
        if (c.expectedX == -1)
            EXPECT_EQ(popup.x() + popup.width(), available.right() - 10);
        else if (c.expectedX == INT_MIN)
            EXPECT_EQ(popup.x(), centred);
        else
            EXPECT_EQ(popup.x(), c.expectedX);
        EXPECT_EQ(popup.y(), c.anchor.y() + 16 + 3);
        // The offset is how far the popup was pushed from its centred place. Near the right edge,
        // with r as the screen's right, centred is r - 202 and x becomes r - 310, so the offset is
        // 108; near the left edge it is -112, in the middle 0.
        EXPECT_EQ(popup.arrowOffset(), centred - popup.x());
        // The caret points at the anchor's centre wherever the popup went.
        EXPECT_EQ(popup.x() + popup.caretTipX(), c.anchor.x() + 8);

        // Aliased lines on the half-pixel grid may land one pixel aside.
        const QImage image = popup.grab().toImage();
        const QRgb caret = QPalette().color(QPalette::Dark).rgb();
        const auto caretNear = [&](const QPoint& point) {
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    if (image.pixel(point + QPoint(dx, dy)) == caret)
                        return true;
                }
            }
            return false;
        };
        const int tip = popup.caretTipX();
        // The caret is an open angle: its tip lies at y 3 and its sides fall one pixel for each
        // pixel outwards, reaching 8 pixels aside at y 11. The fourth point lies halfway down the
        // left side.
        for (const QPoint& point : {QPoint(tip, 3), QPoint(tip - 8, 11), QPoint(tip + 8, 11), QPoint(tip - 4, 7)}) {
            SCOPED_TRACE(point.x());
            EXPECT_TRUE(caretNear(point));
        }
        // With the one-pixel tolerance this covers y 13 to 15, where the outline must stay open
        // under the tip.
        EXPECT_FALSE(caretNear(QPoint(tip, 14))) << "nothing below the tip";
    }
}

#include "GPopupIconTest.moc"
