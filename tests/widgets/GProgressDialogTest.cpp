/*
 * Checks the progress dialog through the child widgets a user sees, which the helpers look up by
 * type. Its main rule is that the owner decides when it closes: a click on Cancel or on the title
 * bar's close button emits cancelClicked and leaves the dialog open, and Escape does nothing. The
 * owner's close() and done() do end it. Where exec() blocks, the steps are queued with a zero
 * timer beforehand and run inside its loop.
 */
#include "widgets/GProgressDialog.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

namespace {

QProgressBar* bar(const GProgressDialog& dialog)
{
    return dialog.findChild<QProgressBar*>();
}

QPushButton* cancelButton(const GProgressDialog& dialog)
{
    return dialog.findChild<QPushButton*>();
}

// A close request as the window manager sends it for the title bar's button.
void closeFromTitleBar(GProgressDialog& dialog)
{
    // Synchronous delivery means the dialog has handled the request when this returns, so callers
    // can test its visibility at once. The dialog must have been shown, as windowHandle() is null
    // before the native window exists.
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(dialog.windowHandle());
}

// Translates only "Cancel" of the dialog's own context.
class CancelTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (qstrcmp(context, "GProgressDialog") == 0 && qstrcmp(sourceText, "Cancel") == 0)
            return QStringLiteral("Abbrechen");
        // A null string tells Qt that there is no translation here, so other texts keep their
        // source wording.
        return QString();
    }
    // A QTranslator with no catalogue loaded counts as empty, and installTranslator() would return
    // false for it.
    bool isEmpty() const override { return false; }
};

} // namespace

TEST(GProgressDialog, ShowsTextBarWithoutPercentageAndCancel)
{
    // The help button flag is passed on purpose, to show that the dialog drops it.
    GProgressDialog dialog(QStringLiteral("Checking translations..."), 0, 30, nullptr,
                           Qt::Dialog | Qt::WindowContextHelpButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(dialog.minimumWidth(), 200);
    ASSERT_NE(dialog.findChild<QLabel*>(), nullptr);
    EXPECT_EQ(dialog.findChild<QLabel*>()->text(), QStringLiteral("Checking translations..."));
    ASSERT_NE(bar(dialog), nullptr);
    EXPECT_FALSE(bar(dialog)->isTextVisible());
    ASSERT_NE(cancelButton(dialog), nullptr);
    EXPECT_EQ(cancelButton(dialog)->text(), QStringLiteral("Cancel"));

    dialog.setCancelText(QStringLiteral("Aborting"));
    EXPECT_EQ(cancelButton(dialog)->text(), QStringLiteral("Aborting"));

    CancelTranslator translator;
    QCoreApplication::installTranslator(&translator);
    GProgressDialog translated(QString(), 0, 1);
    // Removed before the caption is read, so "Abbrechen" must have been fetched while the dialog
    // was constructed.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(cancelButton(translated)->text(), QStringLiteral("Abbrechen"));
}

TEST(GProgressDialog, RangeAndValueGoToTheBarAndAnEmptyRangeIsBusy)
{
    GProgressDialog dialog(QStringLiteral("Working"), 0, 30);
    EXPECT_EQ(dialog.minimum(), 0);
    EXPECT_EQ(dialog.maximum(), 30);
    dialog.setValue(12);
    EXPECT_EQ(dialog.value(), 12);
    EXPECT_EQ(bar(dialog)->value(), 12);

    // How the owner turns the bar into a busy indicator once its estimate ran out.
    dialog.setMaximum(dialog.minimum());
    // QProgressBar shows a busy indicator when its minimum and maximum are both 0.
    EXPECT_EQ(bar(dialog)->minimum(), 0);
    EXPECT_EQ(bar(dialog)->maximum(), 0);

    // For a moment the new minimum 5 lies above the old maximum 0; the next call makes it a proper
    // range again, 5 to 9.
    dialog.setMinimum(5);
    dialog.setMaximum(9);
    EXPECT_EQ(bar(dialog)->minimum(), 5);
    EXPECT_EQ(bar(dialog)->maximum(), 9);

    GProgressDialog busy(QStringLiteral("Waiting"), 0, 0);
    EXPECT_EQ(bar(busy)->minimum(), bar(busy)->maximum());
}

TEST(GProgressDialog, CancelOnlyReportsClicks)
{
    GProgressDialog dialog(QStringLiteral("Working"), 0, 10);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy cancel(&dialog, &GProgressDialog::cancelClicked);
    QSignalSpy finished(&dialog, &QDialog::finished);

    QTest::mouseClick(cancelButton(dialog), Qt::LeftButton);
    // The second click shows that the first one neither disabled the button nor hid the dialog.
    QTest::mouseClick(cancelButton(dialog), Qt::LeftButton);
    EXPECT_EQ(cancel.count(), 2);
    EXPECT_TRUE(dialog.isVisible());

    dialog.setCancelEnabled(false);
    QTest::mouseClick(cancelButton(dialog), Qt::LeftButton);
    EXPECT_EQ(cancel.count(), 2);

    // No widget may have the focus, in which case the key goes to the dialog itself. The second
    // key press goes there in any case, since a focused child might have consumed the first. A
    // plain QDialog would answer Escape with reject(), hiding itself and emitting finished.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &dialog;
    QTest::keyClick(focus, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(cancel.count(), 2);
    EXPECT_EQ(finished.count(), 0);
}

TEST(GProgressDialog, CloseFromTheWindowFrameAsksToCancelInsteadOfClosing)
{
    GProgressDialog dialog(QStringLiteral("Working"), 0, 10, nullptr, Qt::Sheet);
    QSignalSpy cancel(&dialog, &GProgressDialog::cancelClicked);
    int result = -1;
    // The start values -1 and false fail the checks below if the queued steps did not run.
    int seenCancels = -1;
    bool openAfterClose = false;
    bool openAfterDisabledClose = false;
    QTimer::singleShot(0, &dialog, [&] {
        closeFromTitleBar(dialog);
        openAfterClose = dialog.isVisible();
        dialog.setCancelEnabled(false);
        closeFromTitleBar(dialog);
        openAfterDisabledClose = dialog.isVisible();
        // Counted before the owner's close(), so this number covers just the two title bar
        // requests. The first one gave 1, and the second, with Cancel disabled, added nothing.
        seenCancels = int(cancel.count());
        // The owner's own close ends the modal run.
        dialog.close();
    });
    result = dialog.exec();
    EXPECT_TRUE(openAfterClose);
    EXPECT_TRUE(openAfterDisabledClose);
    EXPECT_EQ(seenCancels, 1);
    EXPECT_EQ(result, int(QDialog::Rejected));
    EXPECT_FALSE(dialog.isVisible());

    // done() with a result of the owner's choice closes it too.
    QTimer::singleShot(0, &dialog, [&] { dialog.done(QDialog::Accepted); });
    // The same dialog is run a second time, so the earlier close() must leave it usable.
    EXPECT_EQ(dialog.exec(), int(QDialog::Accepted));
}

TEST(GProgressDialog, BarSpansTheLayoutsContentsAfterResize)
{
    GProgressDialog dialog(QStringLiteral("Working"), 0, 10);
    const QMargins margins = dialog.layout()->contentsMargins();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The widths go down and up again, and all stay above the minimum of 200, so the dialog should
    // take them exactly.
    for (int width : {480, 260, 320}) {
        SCOPED_TRACE(width);
        dialog.resize(width, dialog.height());
        // Layout changes may arrive as posted events, which have to be handled before the geometry
        // is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.width(), width);
        EXPECT_EQ(bar(dialog)->width(), width - margins.left() - margins.right());
        EXPECT_EQ(bar(dialog)->geometry().left(), margins.left());
    }
    // 100 is below the minimum width, so the dialog stops at 200.
    dialog.resize(100, dialog.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.width(), 200);
}
