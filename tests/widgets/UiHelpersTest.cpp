/*
 * Checks the helpers that build and arrange small pieces of a window: help labels, box wrappers,
 * shortcuts, tool tips, column widths, tab order, focus lookup, size policies and fonts. Each test
 * builds its own widgets, calls one helper or a related pair and reads the result back from Qt,
 * through layouts, properties or the focus widget. The shortcut and tab order tests send real key
 * presses, so their window must be shown and active before the first key. Children belong to a
 * parent on the stack and go away with it.
 */
#include "widgets/UiHelpers.h"

#include "support/TestSupport.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts activations. The shortcut is connected by name through SLOT(), so hit() has to be a
// declared slot of a class with Q_OBJECT, and the moc file included at the end of the file
// supplies its meta-object.
class ShortcutTarget : public QWidget
{
    Q_OBJECT

public:
    int calls = 0;

public slots:
    void hit() { ++calls; }
};

} // namespace

TEST(UiHelpers, HelpLabelShowsRowsAndIndentedCells)
{
    QWidget parent;
    QLabel* label = createHelpLabel(QStringLiteral("a|b\nc|d"), &parent);
    EXPECT_EQ(label->parent(), &parent);
    // A line break starts a new row and a bar a new cell. The cells after the first get three hard
    // spaces in front, which set the columns apart.
    EXPECT_EQ(label->text(),
              QStringLiteral("<table><tr><td>a</td><td>&nbsp;&nbsp;&nbsp;b</td></tr><tr><td>c</td><td>&nbsp;&nbsp;&nbsp;"
                             "d</td></tr></table>"));
    EXPECT_EQ(label->property("type"), QVariant(QStringLiteral("helpLabel")));
}

TEST(UiHelpers, BoxesHoldTheGivenWidgetsInOrder)
{
    struct Case {
        const char* name;
        bool vertical;
        bool second;
        bool third;
    };
    const Case cases[] = {
        {"row of three", false, true, true},
        {"row skipping a null", false, false, true},
        {"column of one", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        // Created without a parent, so that the parent found later can only come from the wrapper.
        QList<QWidget*> given = {new QLabel(QStringLiteral("1")), c.second ? new QLabel(QStringLiteral("2")) : nullptr,
                                 c.third ? new QLabel(QStringLiteral("3")) : nullptr};
        QWidget* box = c.vertical ? wrapInVBox(&parent, given[0], given[1], given[2], 7, 3)
                                  : wrapInHBox(&parent, given[0], given[1], given[2], 7, 3);
        // Nulls are dropped only after the call, leaving the list the layout should hold. In the
        // second row the third label moves up to index 1, so a gap left in the layout for the null
        // would fail the count.
        given.removeAll(nullptr);
        EXPECT_EQ(box->parent(), &parent);
        auto* layout = qobject_cast<QBoxLayout*>(box->layout());
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->direction(), c.vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        // 7 and 3 differ so that swapping the spacing and margin arguments would show.
        EXPECT_EQ(layout->spacing(), 7);
        EXPECT_EQ(layout->contentsMargins(), QMargins(3, 3, 3, 3));
        ASSERT_EQ(layout->count(), given.size());
        for (int i = 0; i < given.size(); ++i) {
            EXPECT_EQ(layout->itemAt(i)->widget(), given[i]);
            EXPECT_EQ(given[i]->parent(), box);
        }
    }
}

TEST(UiHelpers, AlignedWrappersPutTheStretchOnTheOtherSide)
{
    QWidget parent;
    auto* right = new QLabel(QStringLiteral("r"));
    auto* left = new QLabel(QStringLiteral("l"));
    QLayout* rightLayout = wrapAlignedRight(&parent, right, 4)->layout();
    QLayout* leftLayout = wrapAlignedLeft(&parent, left, 4)->layout();
    ASSERT_EQ(rightLayout->count(), 2);
    EXPECT_NE(rightLayout->itemAt(0)->spacerItem(), nullptr);
    EXPECT_EQ(rightLayout->itemAt(1)->widget(), right);
    EXPECT_EQ(leftLayout->itemAt(0)->widget(), left);
    EXPECT_NE(leftLayout->itemAt(1)->spacerItem(), nullptr);
    // The spacer takes the stretch of 100 and with it the free width, which pushes the label to
    // the right edge.
    EXPECT_EQ(static_cast<QBoxLayout*>(rightLayout)->stretch(0), 100);
    EXPECT_EQ(leftLayout->contentsMargins(), QMargins(4, 4, 4, 4));
}

TEST(UiHelpers, ShortcutFiresOnTheWidgetAndWhenAskedAlsoWhenAmbiguous)
{
    for (const bool alsoAmbiguous : {false, true}) {
        SCOPED_TRACE(alsoAmbiguous ? "also when ambiguous" : "unambiguous only");
        ShortcutTarget target;
        addShortcut(&target, QKeySequence(Qt::Key_F6), SLOT(hit()), alsoAmbiguous);
        ShortcutTarget twice;
        addShortcut(&twice, QKeySequence(Qt::Key_F7), SLOT(hit()), alsoAmbiguous);
        // The same key twice on one widget makes it ambiguous. Qt then reports the press through a
        // separate signal instead of the ordinary one, and the slot hears of it only when the
        // helper was asked to connect that signal too.
        addShortcut(&twice, QKeySequence(Qt::Key_F7), SLOT(hit()), alsoAmbiguous);
        QWidget window;
        target.setParent(&window);
        twice.setParent(&window);
        target.setFocusPolicy(Qt::StrongFocus);
        twice.setFocusPolicy(Qt::StrongFocus);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

        // Each key goes to the target that has the focus, so the focus moves before each press.
        target.setFocus();
        QTest::keyClick(&target, Qt::Key_F6);
        EXPECT_EQ(target.calls, 1);
        twice.setFocus();
        QTest::keyClick(&twice, Qt::Key_F7);
        // One press counts once even with two shortcuts, since Qt reports an ambiguous press
        // through one of them at a time.
        EXPECT_EQ(twice.calls, alsoAmbiguous ? 1 : 0);
        // Both targets are on the stack but are children of the window, which is destroyed first
        // because it was declared last. Detaching them keeps the window from deleting objects it
        // did not allocate.
        target.setParent(nullptr);
        twice.setParent(nullptr);
    }
}

TEST(UiHelpers, LabelsHandTheirToolTipsToTheirBuddies)
{
    QWidget root;
    // One level down, to show that labels are found below the direct children of the root.
    auto* inner = new QWidget(&root);
    auto* named = new QLabel(QStringLiteral("Name"), inner);
    auto* nameEdit = new QLineEdit(inner);
    named->setBuddy(nameEdit);
    named->setToolTip(QStringLiteral("The name"));
    auto* silent = new QLabel(QStringLiteral("Size"), &root);
    auto* sizeEdit = new QSpinBox(&root);
    sizeEdit->setToolTip(QStringLiteral("old"));
    silent->setBuddy(sizeEdit);

    copyLabelToolTipsToBuddies(&root);
    EXPECT_EQ(nameEdit->toolTip(), QStringLiteral("The name"));
    // A label without a tool tip clears the one its buddy had: the text is copied even when it is
    // empty.
    EXPECT_EQ(sizeEdit->toolTip(), QString());
}

TEST(UiHelpers, FirstColumnsOfGridAndFormLayoutsGetOneWidth)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* grid = new QGridLayout;
    auto* form = new QFormLayout;
    auto* empty = new QFormLayout;
    auto* other = new QHBoxLayout;
    auto* shortLabel = new QLabel(QStringLiteral("A"));
    auto* longLabel = new QLabel(QStringLiteral("A much longer caption"));
    grid->addWidget(shortLabel, 0, 0);
    grid->addWidget(new QLineEdit, 0, 1);
    auto* formLabel = new QLabel(QStringLiteral("B"));
    form->addRow(formLabel, new QLineEdit);
    form->addRow(longLabel, new QLineEdit);
    // The widest label of all stands in a layout that is neither grid nor form. If it were
    // measured, the expected width below would be wrong.
    other->addWidget(new QLabel(QStringLiteral("An even much longer caption than the others")));
    for (QLayout* layout : {static_cast<QLayout*>(grid), static_cast<QLayout*>(form), static_cast<QLayout*>(empty),
                            static_cast<QLayout*>(other)})
        column->addLayout(layout);

    alignFirstColumns({grid, form, empty, other});
    const int widest = longLabel->sizeHint().width();
    // The two kinds take the width differently: a grid has a minimum width per column, while a
    // form layout has none, so there the label itself is widened. The form without rows has no
    // label to measure and must be passed over.
    EXPECT_EQ(grid->columnMinimumWidth(0), widest);
    EXPECT_EQ(formLabel->minimumWidth(), widest);
}

TEST(UiHelpers, TabOrderChainsTheInputsOfTheGivenWidgetsInTheirOrder)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QWidget;
    auto* firstLayout = new QVBoxLayout(first);
    auto* name = new QLineEdit;
    auto* caption = new QLabel(QStringLiteral("not an input"));
    // Without this the label would be skipped by Tab anyway, and the test could not show that the
    // helper leaves it out of the chain.
    caption->setFocusPolicy(Qt::StrongFocus);
    auto* agree = new QCheckBox(QStringLiteral("agree"));
    firstLayout->addWidget(name);
    firstLayout->addWidget(caption);
    firstLayout->addWidget(agree);
    auto* second = new QSpinBox;
    layout->addWidget(first);
    layout->addWidget(second);

    // The reverse of the layout order, so the order Qt gives by itself would not pass. The
    // expected chain is the spin box, then name, then agree. A given widget may be an input
    // itself, like second, or a container of inputs, like first.
    setTabOrderOfInputs({second, first});
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    second->setFocus();
    QTest::keyClick(second, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), name);
    QTest::keyClick(name, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), agree);
}

TEST(UiHelpers, InputWidgetsAreTheEditingKinds)
{
    struct Case {
        const char* name;
        std::unique_ptr<QWidget> widget;
        bool input;
    };
    // The plain text edit is the row to watch: it takes text, but in Qt it does not derive from
    // QTextEdit, and it does not count as an input here.
    Case cases[] = {
        {"line edit", std::make_unique<QLineEdit>(), true},
        {"text edit", std::make_unique<QTextEdit>(), true},
        {"button", std::make_unique<QPushButton>(), true},
        {"check box", std::make_unique<QCheckBox>(), true},
        {"spin box", std::make_unique<QSpinBox>(), true},
        {"slider", std::make_unique<QSlider>(), true},
        {"combo box", std::make_unique<QComboBox>(), true},
        {"label", std::make_unique<QLabel>(), false},
        {"plain text edit", std::make_unique<QPlainTextEdit>(), false},
        {"progress bar", std::make_unique<QProgressBar>(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isInputWidget(c.widget.get()), c.input);
    }
}

TEST(UiHelpers, PreviousFocusableWidgetWalksBackThroughTheFocusChain)
{
    struct Case {
        const char* name;
        Qt::FocusPolicy before;
        Qt::FocusPolicy start;
        int expected; // 0 before, 1 start, -1 none
    };
    const Case cases[] = {
        {"a focusable widget before it", Qt::StrongFocus, Qt::StrongFocus, 0},
        {"only the start takes focus", Qt::NoFocus, Qt::StrongFocus, 1},
        {"nothing takes focus", Qt::NoFocus, Qt::NoFocus, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setFocusPolicy(Qt::NoFocus);
        // The focus chain follows the order of creation, so before, between and start must be made
        // in this order. Walking back from start passes between, which takes no focus, and reaches
        // before. If that takes none either, the walk goes round through the window to start
        // itself, which is the answer if it accepts focus. Otherwise the result is null.
        auto* before = new QWidget(&window);
        auto* between = new QWidget(&window);
        auto* start = new QWidget(&window);
        before->setFocusPolicy(c.before);
        between->setFocusPolicy(Qt::NoFocus);
        start->setFocusPolicy(c.start);
        QWidget* const expected[] = {before, start};
        EXPECT_EQ(previousFocusableWidget(start), c.expected < 0 ? nullptr : expected[c.expected]);
    }
}

TEST(UiHelpers, SizePolicyAndFont)
{
    QWidget widget;
    setExpanding(&widget, true, false);
    EXPECT_EQ(widget.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(widget.sizePolicy().horizontalStretch(), 100);
    EXPECT_EQ(widget.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(widget.sizePolicy().verticalStretch(), 0);
    // Reuses the same widget, so the second call also has to take back the horizontal Expanding
    // set by the first.
    setExpanding(&widget, false, true);
    EXPECT_EQ(widget.sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(widget.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(widget.sizePolicy().verticalStretch(), 100);

    QFont font = widget.font();
    // A known size in points makes the result exact, 10 * 1.25 = 12.5, whatever the default font
    // of the platform.
    font.setPointSizeF(10);
    widget.setFont(font);
    scaleFont(&widget, 1.25);
    EXPECT_DOUBLE_EQ(widget.font().pointSizeF(), 12.5);
}

#include "UiHelpersTest.moc"
