#include "widgets/GProgressDialog.h"
#include "widgets/SheetPlacer.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Every sheet opens centred over the window it belongs to, whatever its class
// and without asking; other windows stay where they were put. The placer is
// the one the framework application installs for the program, no other.
TEST(SheetPlacer, CentresEverySheetOverItsWindowWhenShown)
{
    ASSERT_EQ(qApp->findChildren<SheetPlacer*>().size(), 1) << "the application object installs one placer";
    QWidget window;
    window.setGeometry(120, 90, 900, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const struct
    {
        const char* name;
        std::function<QWidget*()> make;
        bool centred;
    } cases[] = {
        {"dialog sheet", [&] { return new QDialog(&window, Qt::Sheet); }, true},
        {"progress sheet",
         [&] { return new GProgressDialog(QStringLiteral("Working"), 0, 10, &window, Qt::Sheet); }, true},
        {"plain dialog", [&] { return new QDialog(&window); }, false},
        {"sheet without a window", [] { return new QDialog(nullptr, Qt::Sheet); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> sheet(c.make());
        sheet->setGeometry(10, 20, 300, 200);
        const QPoint before = sheet->geometry().topLeft();
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        if (c.centred) {
            const QPoint offset = sheet->frameGeometry().center() - window.frameGeometry().center();
            EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
        } else {
            EXPECT_EQ(sheet->geometry().topLeft(), before);
        }
        // Shown again after the user moved it, it is centred again.
        if (c.centred) {
            sheet->hide();
            sheet->move(0, 0);
            sheet->show();
            const QPoint offset = sheet->frameGeometry().center() - window.frameGeometry().center();
            EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
        }
    }
}
