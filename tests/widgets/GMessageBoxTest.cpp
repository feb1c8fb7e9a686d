/*
 * Compares the message box helpers with what a real QMessageBox then holds or returns. Boxes from
 * create() are inspected directly, while question(), warning() and exec() block in a modal loop
 * until the box is answered. For those, whenShown() has to queue the answer before the blocking
 * call; it then runs inside the loop, reads or operates the box, and so lets the call return the
 * value under test.
 */
#include "widgets/GMessageBox.h"

#include "support/TestSupport.h"
#include "widgets/GSvgPixmap.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Runs the check on the box once it is shown, then lets the user's keys or
// clicks answer it.
void whenShown(std::function<void(QMessageBox*)> act)
{
    // A zero timer fires when an event loop runs, so the act waits for the modal call to spin its
    // own. If the active modal widget is missing or is no QMessageBox, the function queues itself
    // again for the next turn. The lambda is mutable because it moves the act on to that next try.
    QTimer::singleShot(0, [act = std::move(act)]() mutable {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            whenShown(std::move(act));
            return;
        }
        act(box);
    });
}

// Converts to QImage because that class compares by content with ==, which QPixmap does not offer.
QImage pictureOf(const char* resource)
{
    return GSvgPixmap(QString::fromLatin1(resource)).toImage();
}

} // namespace

TEST(GMessageBox, EachKindHasItsPictureAndButtons)
{
    struct Case {
        int kind;
        const char* picture;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };
    const Case cases[] = {
        {GMessageBox::Critical, ":fnw_icons/messagebox/critical.svg", QMessageBox::Ok, QMessageBox::Ok},
        {GMessageBox::Warning, ":fnw_icons/messagebox/warning.svg", QMessageBox::Ok, QMessageBox::Ok},
        {GMessageBox::Information, ":fnw_icons/messagebox/info.svg", QMessageBox::Ok, QMessageBox::Ok},
        {GMessageBox::Question, ":fnw_icons/messagebox/question.svg", QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        const std::unique_ptr<QMessageBox> box(GMessageBox::create(c.kind));
        EXPECT_EQ(box->standardButtons(), c.buttons);
        // Both sides are button pointers, and two nulls would match as well; the check above fails
        // first if the button is absent.
        EXPECT_EQ(box->defaultButton(), box->button(c.defaultButton));
        // A resource that fails to load could leave two null images that compare equal below, so
        // the test stops here instead.
        ASSERT_FALSE(pictureOf(c.picture).isNull());
        EXPECT_EQ(box->iconPixmap().toImage(), pictureOf(c.picture));
    }
    // For a number outside the four kinds a box is still expected, just one with no buttons and no
    // picture.
    const std::unique_ptr<QMessageBox> unknown(GMessageBox::create(7));
    EXPECT_TRUE(unknown->buttons().isEmpty());
    EXPECT_TRUE(unknown->iconPixmap().isNull());
}

TEST(GMessageBox, QuestionAnswersNoUnlessYesIsChosen)
{
    struct Case {
        const char* name;
        std::function<void(QMessageBox*)> answer;
        QMessageBox::StandardButton result;
    };
    // Escape and close() need an escape button, and Return presses the default one. The first
    // three rows therefore show that No plays both parts, while Yes has to be clicked.
    const Case cases[] = {
        {"Escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, QMessageBox::No},
        {"Return on the default", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, QMessageBox::No},
        {"closing the window", [](QMessageBox* box) { box->close(); }, QMessageBox::No},
        {"clicking Yes", [](QMessageBox* box) { QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton); },
         QMessageBox::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        whenShown(c.answer);
        EXPECT_EQ(GMessageBox::question(QStringLiteral("Delete?"), QStringLiteral("It cannot be undone.")), c.result);
    }
}

TEST(GMessageBox, ShowsTheDetailsWithABlankLineAsPlainText)
{
    struct Case {
        const char* name;
        QString details;
    };
    const Case cases[] = {
        {"details", QStringLiteral("<a href=\"https://x.org\">from a file</a>")},
        {"no details", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // warning() returns nothing but a button, so the label contents are copied out while the
        // box is open. Capturing by reference works because the act runs before warning() returns.
        QString informative;
        QList<Qt::TextFormat> formats;
        QList<bool> opensLinks;
        whenShown([&](QMessageBox* box) {
            informative = box->informativeText();
            const QList<QLabel*> labels = box->findChildren<QLabel*>();
            for (const QLabel* label : labels) {
                if (!label->text().isEmpty()) {
                    formats.append(label->textFormat());
                    opensLinks.append(label->openExternalLinks());
                }
            }
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(GMessageBox::warning(QStringLiteral("<b>Cannot read</b> a.po"), c.details), QMessageBox::Ok);
        // Without details the expected text is a lone newline, so the informative label is not
        // empty and is still counted below.
        EXPECT_EQ(informative, c.details + QLatin1Char('\n'));
        // Two entries stand for the main and the informative text; labels with no text, such as
        // one holding a picture, were skipped.
        EXPECT_EQ(formats, QList<Qt::TextFormat>(2, Qt::PlainText));
        EXPECT_EQ(opensLinks, QList<bool>(2, false));
    }
}

TEST(GMessageBox, ParentIsTheActiveWindowOrNone)
{
    // This comes before a window is activated, as the parent depends on which window is active at
    // the time of the call.
    const std::unique_ptr<QMessageBox> orphan(GMessageBox::create(GMessageBox::Information));
    EXPECT_EQ(orphan->parentWidget(), nullptr);

    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Declared after the window and so destroyed before it; the other way round the window would
    // delete its child first and the pointer would delete it again.
    const std::unique_ptr<QMessageBox> child(GMessageBox::create(GMessageBox::Critical));
    EXPECT_EQ(child->parentWidget(), &window);
}

TEST(GMessageBox, OwnButtonsReportTheirRole)
{
    const std::unique_ptr<QMessageBox> box(GMessageBox::create(GMessageBox::Warning));
    GMessageBox::setTexts(box.get(), QStringLiteral("Source language missing"), QStringLiteral("Choose one first."));
    GMessageBox::setButtons(box.get(), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    QPushButton* choose = GMessageBox::addButton(box.get(), QStringLiteral("Choose..."), QMessageBox::ActionRole);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
    // No button has been clicked yet, which is reported as InvalidRole.
    EXPECT_EQ(GMessageBox::clickedButtonRole(box.get()), QMessageBox::InvalidRole);

    whenShown([choose](QMessageBox*) { QTest::mouseClick(choose, Qt::LeftButton); });
    GMessageBox::exec(box.get());
    EXPECT_EQ(GMessageBox::clickedButtonRole(box.get()), QMessageBox::ActionRole);
}
