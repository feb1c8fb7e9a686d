/*
 * Tests the status bar inside a real, shown main window, since isVisible() and the x positions
 * mean little before the window is shown and laid out. Two checkable actions link the parts: a
 * click on a bar button toggles its action, and the action's toggled signal shows or hides a
 * panel. The tests therefore click the button and look at the action and the panel, or change the
 * action and look at the button. Status text, icon and spinner are set directly on the bar.
 */
#include "ui/mainwindow/StatusBar.h"

#include "support/QtPrinters.h"
#include "widgets/GSpinner.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A window with the bar and two panels that follow their checkable actions,
// as the main window wires them.
struct StatusBarFixture : ::testing::Test
{
    // The two labels of the status on the right; the framework label on the
    // left is a widget of its own.
    QList<QLabel*> statusLabels() const
    {
        // Direct children only, so labels nested inside other widgets of the bar stay out. The
        // tests rely on the order of the result: the icon label at index 0, the text label at
        // index 1.
        QList<QLabel*> labels = bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        labels.removeIf([](const QLabel* label) { return label->objectName() == QLatin1String("frameworkLabel"); });
        return labels;
    }
    StatusBarFixture()
    {
        window.resize(800, 300);
        bar = new StatusBar(&window);
        window.setStatusBar(bar);
        for (QAction* action : {machineTranslation, similarPhrases}) {
            action->setCheckable(true);
            action->setChecked(true);
            window.addAction(action);
        }
        auto* panels = new QWidget(&window);
        window.setCentralWidget(panels);
        machinePanel = new QWidget(panels);
        similarPanel = new QWidget(panels);
        // Connected after setChecked(true), so the panels miss that first signal. They need none:
        // they are not hidden explicitly and appear with the window, which matches the checked
        // actions.
        QObject::connect(machineTranslation, &QAction::toggled, machinePanel, &QWidget::setVisible);
        QObject::connect(similarPhrases, &QAction::toggled, similarPanel, &QWidget::setVisible);
        bar->setActions(machineTranslation, similarPhrases);
        window.show();
        // EXPECT rather than ASSERT, because the fatal macros return from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QPushButton* button(const char* toolTip) const
    {
        // Finds a button by its tool tip, which is expected to equal the text of its action. A
        // miss records a failure but does not end the test, and the caller gets null.
        for (QPushButton* candidate : bar->findChildren<QPushButton*>()) {
            if (candidate->toolTip() == QLatin1String(toolTip))
                return candidate;
        }
        ADD_FAILURE() << "no button " << toolTip;
        return nullptr;
    }

    // Must stay declared before the actions: members are initialised in this order, and the
    // actions take the window as their parent. The window owns the bar, the actions and the
    // panels, so the raw pointers below need no delete.
    QMainWindow window;
    StatusBar* bar = nullptr;
    QAction* machineTranslation = new QAction(QStringLiteral("Show machine translations"), &window);
    QAction* similarPhrases = new QAction(QStringLiteral("Show similar phrases"), &window);
    QWidget* machinePanel = nullptr;
    QWidget* similarPanel = nullptr;
};

} // namespace

TEST_F(StatusBarFixture, PermanentWidgetsInOrderAndQuietAtStart)
{
    const QList<QLabel*> labels = statusLabels();
    ASSERT_EQ(labels.size(), 2);
    auto* spinner = bar->findChild<GSpinner*>();
    ASSERT_TRUE(spinner);
    EXPECT_FALSE(spinner->isVisible());
    QPushButton* similar = button("Show similar phrases");
    QPushButton* machine = button("Show machine translations");
    ASSERT_TRUE(similar && machine);
    // Icon label, text label, then the similar-phrases button left of the
    // machine-translation button; the labels are empty.
    const int iconX = labels[0]->x();
    const int textX = labels[1]->x();
    // Not strictly less: both labels are empty here and may share one x if the first has no width.
    // The buttons carry icons, so their order is checked strictly.
    EXPECT_LE(iconX, textX);
    EXPECT_LT(textX, similar->x());
    EXPECT_LT(similar->x(), machine->x());
    for (QLabel* label : labels) {
        EXPECT_TRUE(label->text().isEmpty());
        EXPECT_TRUE(label->pixmap().isNull());
    }
    for (QPushButton* b : {similar, machine}) {
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        EXPECT_FALSE(b->icon().isNull());
        // The on/off state lives in the action alone; the button merely triggers it.
        EXPECT_FALSE(b->isCheckable());
    }
}

TEST_F(StatusBarFixture, ButtonsFollowTheirActions)
{
    QPushButton* similar = button("Show similar phrases");
    QPushButton* machine = button("Show machine translations");
    similarPhrases->setEnabled(false);
    EXPECT_FALSE(similar->isEnabled());
    EXPECT_TRUE(machine->isEnabled());
    similarPhrases->setEnabled(true);
    EXPECT_TRUE(similar->isEnabled());

    // The first click unchecks the action and hides its panel, the second brings both back. The
    // other panel must not react.
    QTest::mouseClick(machine, Qt::LeftButton);
    EXPECT_FALSE(machineTranslation->isChecked());
    EXPECT_FALSE(machinePanel->isVisible());
    EXPECT_TRUE(similarPanel->isVisible());
    QTest::mouseClick(machine, Qt::LeftButton);
    EXPECT_TRUE(machineTranslation->isChecked());
    EXPECT_TRUE(machinePanel->isVisible());

    QTest::mouseClick(similar, Qt::LeftButton);
    EXPECT_FALSE(similarPanel->isVisible());
    QTest::mouseClick(similar, Qt::LeftButton);
    EXPECT_TRUE(similarPanel->isVisible());
}

TEST_F(StatusBarFixture, StatusAndSpinner)
{
    const QList<QLabel*> labels = statusLabels();
    QLabel* iconLabel = labels[0];
    QLabel* textLabel = labels[1];
    const QIcon icon = bar->style()->standardIcon(QStyle::SP_MessageBoxWarning);
    bar->setStatus(QStringLiteral("Checking"), icon, QStringLiteral("Looking at the files"));
    EXPECT_EQ(textLabel->text(), QStringLiteral("Checking"));
    EXPECT_EQ(textLabel->toolTip(), QStringLiteral("Looking at the files"));
    // Measured in device-independent pixels, so the check holds on scaled screens too: at a ratio
    // of 2, a pixmap of 32 by 32 pixels still gives 16 by 16.
    EXPECT_EQ(iconLabel->pixmap().deviceIndependentSize().toSize(), QSize(16, 16));
    // A null icon has to remove the pixmap of the previous status, not leave it standing.
    bar->setStatus(QStringLiteral("Done"), QIcon(), QString());
    EXPECT_TRUE(iconLabel->pixmap().isNull());

    auto* spinner = bar->findChild<GSpinner*>();
    bar->setBusy(true);
    EXPECT_TRUE(spinner->isVisible());
    bar->setBusy(false);
    EXPECT_FALSE(spinner->isVisible());

    // Nothing is checked from here on. The message fills the left side for a picture of the
    // window, saved to the path in VX_SCREENSHOT when that variable is not empty.
    bar->showMessage(QStringLiteral("Framework: gettext"));
    if (!qEnvironmentVariableIsEmpty("VX_SCREENSHOT"))
        window.grab().save(qEnvironmentVariable("VX_SCREENSHOT"));
}
