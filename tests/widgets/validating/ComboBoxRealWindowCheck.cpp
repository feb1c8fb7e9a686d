// A validating integer combo box on a real display: typed text that is no
// number shows in red with the error icon at the edit's right end, and the
// pointer on the icon opens its popup (a screenshot of the screen is saved to
// the build folder to look at); a number clears both.

#include "widgets/validating/GIntComboBox.h"
#include "widgets/validating/GPopupIcon.h"
#include "widgets/validating/GValidatingPopup.h"

#include "support/TestSupport.h"
#include "widgets/validating/ValidationFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using RealWindowComboBox = ValidationTest;

TEST_F(RealWindowComboBox, TypedErrorShowsTheIconAndItsPopup)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new GIntComboBox(&window);
    for (int size : {16, 32, 64})
        box->addItem(QString::number(size), size);
    box->setFixedHeight(30);
    layout->addWidget(box);
    layout->addStretch();
    window.resize(300, 160);
    window.move(60, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("12a"));
    GPopupIcon* icon = box->popupIcon();
    ASSERT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->size(), QSize(15, 15));
    EXPECT_EQ(box->lineEdit()->palette().color(QPalette::Text), QColor(Qt::red));

    // The window system delivers the enter event of a warped pointer late, or
    // not at all when the pointer was already there on a loaded machine:
    // leave and enter again until the popup shows.
    bool shown = false;
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
        QTest::mouseMove(&window, QPoint(5, 150));
        QTest::qWait(50);
        QTest::mouseMove(icon, icon->rect().center());
        shown = QTest::qWaitFor([icon] { return icon->popup() && icon->popup()->isVisible(); }, 2000);
    }
    ASSERT_TRUE(shown);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(icon->popup()));
    EXPECT_TRUE(icon->popup()->findChild<QLabel*>()->text().contains(QStringLiteral("integer")));
    QTest::qWait(200);
    const QString shot = QDir(QStringLiteral(VX_SCREENSHOT_DIR)).filePath(QStringLiteral("validating-combo.png"));
    EXPECT_TRUE(window.screen()->grabWindow(0).save(shot)) << shot.toStdString();

    // Errors have no buttons: leaving closes the popup at once.
    QTest::mouseMove(&window, QPoint(5, 150));
    EXPECT_TRUE(QTest::qWaitFor([icon] { return icon->popup() == nullptr; }, 5000));
    QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    EXPECT_FALSE(icon->isVisible());
    EXPECT_EQ(box->value(), 12);
}
