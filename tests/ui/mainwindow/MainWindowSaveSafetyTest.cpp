#include "WindowTestSupport.h"

#include "model/ConceptNode.h"
#include "model/Translation.h"
#include "project/GlobalSettings.h"
#include "support/ErrorDialogRecorder.h"
#include "ui/mainwindow/EditConceptTranslationsWidget.h"
#include "ui/mainwindow/EditSingleTranslationWidget.h"
#include "ui/mainwindow/TranslationEditor.h"
#include "widgets/ResizingTextEdit.h"


using namespace WindowTestSupport;

// Ctrl+S while another program has broken a file the window
// would write: the window asks, then ends the save plainly.
class MainWindowSaveSafetyTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // No note after a save that worked: only the questions and errors.
        GlobalSettings().setShowInfoOnSave(false);
    }

    QString folder() const { return dir.filePath(QStringLiteral("demo")); }
    QString germanFile() const { return folder() + QStringLiteral("/po/de-DE.po"); }

    // The example opened fresh, with "!" typed at the end of the German
    // "Welcome".
    void openDemoAndType()
    {
        QDir(folder()).removeRecursively();
        TestSupport::copyDirectory(TestSupport::sourcePath(QStringLiteral("examples/demo")), folder());
        ASSERT_TRUE(window->openFile(QDir(folder()).filePath(QStringLiteral("demo.verba"))));
        auto* welcome = dynamic_cast<ConceptNode*>(
            window->project()->nodeAtPath({QStringLiteral("demo"), QStringLiteral("Welcome")}));
        ASSERT_TRUE(welcome);
        window->controller()->selectionModel()->setSelection({welcome});
        QCoreApplication::processEvents();
        EditSingleTranslationWidget* row = germanRow();
        ASSERT_TRUE(row);
        QTest::mouseClick(row->textEdit()->viewport(), Qt::LeftButton);
        QTest::keyClick(row->textEdit(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(row->textEdit(), QStringLiteral("!"));
        ASSERT_EQ(row->translation()->text(), QStringLiteral("Willkommen!"));
        ASSERT_TRUE(window->isModified());
    }

    EditSingleTranslationWidget* germanRow() const
    {
        for (EditConceptTranslationsWidget* block : window->translationEditor()->conceptWidgets()) {
            for (EditSingleTranslationWidget* row : block->rows()) {
                if (row->translation() && row->translation()->language() == QStringLiteral("de-DE")
                    && row->translation()->pluralForm().isEmpty() && row->isVisible())
                    return row;
            }
        }
        return nullptr;
    }

    void pressSave()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keySequence(window, QKeySequence::Save);
    }
};

// "Reload" for a file the other program left unparsable: the reload's error,
// naming the file, is shown once, and no file dialog follows.
TEST_F(MainWindowSaveSafetyTest, AFailedReloadShowsItsErrorAndNoSaveAs)
{
    openDemoAndType();
    const QByteArray broken = "msgid \"Welcome\"\nmsgstr \"Willkommen\n";
    TestSupport::writeBytes(germanFile(), broken);
    ErrorDialogRecorder errors;
    ModalAnswerer answerer([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box && box->button(QMessageBox::Discard))
            clickButton(modal, QMessageBox::Discard);
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    pressSave();
    QTRY_VERIFY_WITH_TIMEOUT(!errors.showings.isEmpty(), 5000);
    QTest::qWait(50);
    EXPECT_EQ(errors.showings.size(), 1);
    EXPECT_TRUE(errors.showings.first().text.contains(QStringLiteral("de-DE.po"))) << errors.showings.first().text.toStdString();
    EXPECT_FALSE(answerer.classNames().contains(QStringLiteral("QFileDialog")))
        << answerer.classNames().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(TestSupport::readBytes(germanFile()), broken);
}
