// The validation popup on a real display: the pointer entering the icon of a
// line edit with a warning opens the popup below it (a screenshot of the
// screen is saved to the build folder to look at), a click on its
// "Ignore always" validates the edit again, and the pointer leaving closes it.

#include "widgets/validating/GLineEdit.h"
#include "widgets/validating/GPopupIcon.h"
#include "widgets/validating/GValidatingPopup.h"

#include "support/TestSupport.h"
#include "widgets/validating/ValidationFixture.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct ShortTextRule {
    GValidationStateList validate(QObject*, const QString& text)
    {
        ++calls;
        if (text.size() < 4)
            return GValidationState::warningList(QStringLiteral("xcb-short"),
                                                 QStringLiteral("The text is <b>rather short</b>."));
        return {};
    }
    int calls = 0;
};

using RealWindowPopup = ValidationTest;

} // namespace

TEST_F(RealWindowPopup, OpensBelowTheIconAndItsButtonValidatesAgain)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ShortTextRule rule;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new GLineEdit(&window);
    edit->addCallback(&rule, &ShortTextRule::validate);
    layout->addWidget(edit);
    layout->addStretch();
    window.resize(360, 160);
    window.move(40, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    edit->setText(QStringLiteral("abc"));
    ASSERT_EQ(edit->state(), GBaseValidatingLineEdit::ValidWithWarnings);

    GPopupIcon* icon = edit->popupIcon();
    ASSERT_TRUE(icon->isVisible());
    // A warped pointer's enter event can come late on a loaded machine: leave
    // and enter again until the popup shows.
    bool shown = false;
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
        QTest::mouseMove(&window, QPoint(5, 150));
        QTest::qWait(50);
        QTest::mouseMove(icon, icon->rect().center());
        shown = QTest::qWaitFor([icon] { return icon->popup() && icon->popup()->isVisible(); }, 2000);
    }
    ASSERT_TRUE(shown);
    GValidatingPopup* popup = icon->popup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    const QPoint iconBottom = icon->mapToGlobal(QPoint(0, icon->height()));
    EXPECT_EQ(popup->y(), iconBottom.y() + 3);
    EXPECT_EQ(popup->x() + popup->caretTipX(), icon->mapToGlobal(QPoint(0, 0)).x() + icon->width() / 2);

    QTest::qWait(200);
    const QString shot = QDir(QStringLiteral(VX_SCREENSHOT_DIR)).filePath(QStringLiteral("validating-popup.png"));
    EXPECT_TRUE(window.screen()->grabWindow(0).save(shot)) << shot.toStdString();

    // Into the popup in time: it stays.
    QPushButton* ignore = popup->findChild<QPushButton*>();
    ASSERT_TRUE(ignore);
    QTest::mouseMove(ignore, ignore->rect().center());
    QTest::qWait(600);
    ASSERT_EQ(icon->popup(), popup);

    const int before = rule.calls;
    QTest::mouseClick(ignore, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->state() == GBaseValidatingLineEdit::Valid; }, 5000));
    EXPECT_GT(rule.calls, before);
    EXPECT_FALSE(icon->popup());
    EXPECT_FALSE(icon->isVisible());
    EXPECT_TRUE(GGlobalIgnoreList::instance()->isIgnored(QStringLiteral("xcb-short")));

    // A new warning, then the pointer leaves the icon for the window.
    edit->setText(QStringLiteral("x"));
    GGlobalIgnoreList::instance()->unignore(QStringLiteral("xcb-short"));
    ASSERT_TRUE(icon->isVisible());
    QTest::mouseMove(icon, icon->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([icon] { return icon->popup() != nullptr; }, 5000));
    QTest::mouseMove(&window, QPoint(5, 150));
    EXPECT_TRUE(QTest::qWaitFor([icon] { return icon->popup() == nullptr; }, 5000));
}
