/*
 * Checks a side bar that stacks foldable boxes either in a plain column or in a splitter, chosen
 * by the second constructor argument. A click on a box's title folds its content and emits a
 * signal, while folding by code is silent. The bar saves and restores the fold states under the
 * boxes' object names and the splitter sizes under its own, so names must be set before either
 * call. The remaining tests cover ownership of the content, title actions and the minimum size.
 */
#include "widgets/GExpandingTitle.h"
#include "widgets/GSideBar.h"
#include "widgets/GSideBarBox.h"
#include "widgets/GTextButton.h"

#include "core/GSettings.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The object name set here becomes the settings key, as in files-expanded, so two boxes with the
// same name would share one stored state. The label is made without a parent; the box takes it
// over in setContent.
GSideBarBox* addBox(GSideBar& bar, const QString& name)
{
    auto* box = new GSideBarBox(name, &bar, 0);
    box->setObjectName(name);
    auto* label = new QLabel(QStringLiteral("content of ") + name);
    box->setContent(label);
    bar.addBox(box);
    return box;
}

// Where the title's text begins inside its button: the button's width
// beyond the text and its margin.
int textIndent(const GExpandingTitle* title)
{
    const GTextButton* button = title->button();
    return button->sizeHint().width() - QFontMetrics(button->font()).boundingRect(button->text()).width() - 10;
}

// gtest builds a new fixture for each test, so the sandbox is constructed anew and then SetUp
// switches to in-memory settings, both before the test body creates its first GSettings.
class GSideBarTest : public testing::Test
{
protected:
    void SetUp() override { GSettingsBase::setInMemoryMode(true); }

    SettingsSandbox m_sandbox;
};

} // namespace

TEST_F(GSideBarTest, ClickOnTheTitleFoldsOnlyTheContent)
{
    GSideBar bar(nullptr, false);
    GSideBarBox* box = addBox(bar, QStringLiteral("files"));
    bar.addStretch();
    bar.resize(240, 300);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    const int titleHeight = box->title()->height();
    QSignalSpy toggles(box->title(), &GExpandingTitle::toggleExpanded);

    QTest::mouseClick(box->title()->button(), Qt::LeftButton);
    EXPECT_FALSE(box->isExpanded());
    EXPECT_FALSE(box->content()->isVisible());
    EXPECT_TRUE(box->title()->isVisible());
    EXPECT_EQ(box->title()->height(), titleHeight);
    ASSERT_EQ(toggles.count(), 1);
    // The signal carries the new state, false for folded.
    EXPECT_FALSE(toggles.at(0).at(0).toBool());

    QTest::mouseClick(box->title()->button(), Qt::LeftButton);
    EXPECT_TRUE(box->isExpanded());
    EXPECT_TRUE(box->content()->isVisible());

    // Setting the state by code says nothing.
    box->setExpanded(false);
    EXPECT_FALSE(box->content()->isVisible());
    EXPECT_EQ(toggles.count(), 2);
}

TEST_F(GSideBarTest, BoxThatIsNotExpandableIgnoresClicksAndDrawsNoArrow)
{
    GSideBar bar(nullptr, false);
    GSideBarBox* open = addBox(bar, QStringLiteral("open"));
    GSideBarBox* fixed = addBox(bar, QStringLiteral("fixed"));
    fixed->setExpandable(false);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));

    QTest::mouseClick(fixed->title()->button(), Qt::LeftButton);
    EXPECT_TRUE(fixed->isExpanded());
    EXPECT_TRUE(fixed->content()->isVisible());

    for (GSideBarBox* box : {open, fixed}) {
        // The fixed height makes the title as tall as the strip of 24 rows cut out below.
        box->title()->setFixedHeight(24);
        box->title()->grab();
    }
    EXPECT_EQ(textIndent(open->title()), 13);
    EXPECT_EQ(textIndent(fixed->title()), 0);

    // The arrow is the only thing painted in the text colour left of the text.
    const auto arrowPixels = [](GSideBarBox* box) {
        // The strip covers columns 0 to 11 and so ends before the 13 pixel indent of the
        // expandable title, leaving its text out of the count.
        const QImage image = box->title()->grab().toImage().copy(0, 0, 12, 24);
        const QRgb text = box->palette().color(QPalette::Text).rgb();
        // The mask drops the alpha byte, so only red, green and blue have to match; pixels blended
        // at the arrow's edges are not counted.
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += (image.pixel(x, y) & 0xffffff) == (text & 0xffffff);
        return count;
    };
    EXPECT_GT(arrowPixels(open), 4);
    EXPECT_EQ(arrowPixels(fixed), 0);
}

TEST_F(GSideBarTest, StateIsStoredUnderTheBoxNamesAndRestored)
{
    {
        GSideBar bar(nullptr, true);
        bar.setObjectName(QStringLiteral("panel"));
        GSideBarBox* files = addBox(bar, QStringLiteral("files"));
        addBox(bar, QStringLiteral("notes"));
        GSideBarBox* fixed = addBox(bar, QStringLiteral("fixed"));
        fixed->setExpandable(false);
        files->setExpanded(false);
        GSettings settings;
        bar.saveState(settings);
    }
    GSettings settings;
    EXPECT_EQ(settings.value(QStringLiteral("files-expanded")), QVariant(false));
    EXPECT_EQ(settings.value(QStringLiteral("notes-expanded")), QVariant(true));
    // saveState leaves out a box that cannot be folded, and the bar's own name serves only for the
    // splitter key.
    EXPECT_FALSE(settings.contains(QStringLiteral("fixed-expanded")));
    EXPECT_FALSE(settings.contains(QStringLiteral("panel-expanded")));
    EXPECT_TRUE(settings.value(QStringLiteral("panelSplitter")).toByteArray().size() > 0);

    // Planted by hand, since saveState does not write this key. restoreState still applies a
    // stored state to a box that is not expandable, so the user could not unfold it by a click.
    settings.setValue(QStringLiteral("fixed-expanded"), false);
    GSideBar bar(nullptr, true);
    bar.setObjectName(QStringLiteral("panel"));
    GSideBarBox* files = addBox(bar, QStringLiteral("files"));
    GSideBarBox* fixed = addBox(bar, QStringLiteral("fixed"));
    fixed->setExpandable(false);
    GSideBarBox* fresh = addBox(bar, QStringLiteral("fresh"));
    // Folded beforehand, so that the check can tell opening by default from leaving the box alone.
    fresh->setExpanded(false);
    bar.restoreState(settings);
    EXPECT_FALSE(files->isExpanded());
    EXPECT_FALSE(fixed->isExpanded());
    // A box without a stored state opens.
    EXPECT_TRUE(fresh->isExpanded());
}

TEST_F(GSideBarTest, SplitterStateOnlyInSplitterModeWithAName)
{
    const struct {
        const char* name;
        bool splitter;
        const char* objectName;
        bool stored;
    } cases[] = {
        {"splitter, named", true, "side", true},
        {"splitter, unnamed", true, "", false},
        {"column, named", false, "side", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GSettings settings;
        // Settings outlive the GSettings object of each round, so both possible keys are cleared
        // first. The second is what an empty object name would produce.
        settings.remove(QStringLiteral("sideSplitter"));
        settings.remove(QStringLiteral("Splitter"));
        GSideBar bar(nullptr, c.splitter);
        bar.setObjectName(QString::fromUtf8(c.objectName));
        addBox(bar, QStringLiteral("one"));
        bar.saveState(settings);
        EXPECT_EQ(settings.contains(QStringLiteral("sideSplitter")) || settings.contains(QStringLiteral("Splitter")),
                  c.stored);
        EXPECT_EQ(bar.splitter() != nullptr, c.splitter);
    }

    // The sizes come back.
    GSettings settings;
    QList<int> sizes;
    {
        GSideBar bar(nullptr, true);
        bar.setObjectName(QStringLiteral("side"));
        addBox(bar, QStringLiteral("one"));
        addBox(bar, QStringLiteral("two"));
        bar.resize(200, 400);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        bar.splitter()->setSizes({300, 100});
        // QSplitter adjusts requested sizes to the room and the minimum sizes, so the sizes it
        // really took are kept for comparison, not 300 and 100.
        sizes = bar.splitter()->sizes();
        bar.saveState(settings);
    }
    GSideBar bar(nullptr, true);
    bar.setObjectName(QStringLiteral("side"));
    addBox(bar, QStringLiteral("one"));
    addBox(bar, QStringLiteral("two"));
    // The same size as before, and shown before restoring; in another height the splitter would
    // share out the room differently and the sizes could not match.
    bar.resize(200, 400);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    bar.restoreState(settings);
    EXPECT_EQ(bar.splitter()->sizes(), sizes);
}

TEST_F(GSideBarTest, ReplacedContentIsDeletedAndNewContentFollowsTheFold)
{
    GSideBar bar(nullptr, false);
    GSideBarBox* box = addBox(bar, QStringLiteral("box"));
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QPointer<QWidget> old = box->content();
    box->setContent(new QLabel(QStringLiteral("second")));
    // QPointer becomes null when its object is destroyed, so the old content is gone by the time
    // setContent returns. A caller must not use a pointer to it afterwards.
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(box->content()->parentWidget(), box);

    box->setExpanded(false);
    box->setContent(new QLabel(QStringLiteral("third")));
    // Qt's layouts show a newly added widget through a queued call. Running the pending events
    // gives such a call its chance to reveal the content, which must stay hidden while the box is
    // folded.
    QCoreApplication::processEvents();
    EXPECT_FALSE(box->content()->isVisible());
    box->setExpanded(true);
    EXPECT_TRUE(box->content()->isVisible());

    box->setContentLayout(new QVBoxLayout);
    // A bare layout needs a widget to carry it, so the box's content becomes a widget holding this
    // layout.
    EXPECT_EQ(box->contentLayout(), box->content()->layout());
}

TEST_F(GSideBarTest, StretchOnlyInColumnModeAndTitleActionsAsFlatButtons)
{
    GSideBar column(nullptr, false);
    addBox(column, QStringLiteral("a"));
    auto* bottom = new QLabel(QStringLiteral("bottom"));
    column.addBottomWidget(bottom);
    const int before = column.widget()->layout()->count();
    column.addStretch();
    EXPECT_EQ(column.widget()->layout()->count(), before + 1);
    EXPECT_EQ(column.boxes().size(), 1);

    GSideBar split(nullptr, true);
    addBox(split, QStringLiteral("a"));
    split.addBottomWidget(new QLabel(QStringLiteral("bottom")));
    split.addStretch();
    // The box and the bottom widget are the two entries; addStretch adds nothing here, whereas in
    // the column it adds one layout item.
    EXPECT_EQ(split.splitter()->count(), 2);
    EXPECT_FALSE(split.splitter()->childrenCollapsible());

    QAction refresh(QStringLiteral("Refresh"));
    GSideBarBox* box = split.boxes().first();
    box->addTitleAction(&refresh);
    const QList<QToolButton*> buttons = box->title()->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->defaultAction(), &refresh);
    // Without a focus policy, a click on the action does not take the keyboard focus from the
    // widget the user is working in.
    EXPECT_EQ(buttons.first()->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(buttons.first()->styleSheet().startsWith(QStringLiteral("QPushButton:hover, QToolButton:hover")));
    EXPECT_TRUE(box->styleSheet().startsWith(QStringLiteral("QComboBox QAbstractItemView")));
}

TEST_F(GSideBarTest, MinimumSizeHintMakesRoomForTheScrollBar)
{
    GSideBar bar(nullptr, false);
    addBox(bar, QStringLiteral("a"));
    addBox(bar, QStringLiteral("b"));
    const QSize content = bar.widget()->layout()->minimumSize();
    bar.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(bar.minimumSizeHint(), content);
    bar.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Where a scroll bar may appear, its width is added in advance so that it does not cover the
    // content. The height no longer has to fit the content, which can scroll, and falls back to
    // the bar's own minimum.
    EXPECT_EQ(bar.minimumSizeHint().width(), content.width() + bar.verticalScrollBar()->sizeHint().width());
    EXPECT_EQ(bar.minimumSizeHint().height(), bar.minimumHeight());
}
