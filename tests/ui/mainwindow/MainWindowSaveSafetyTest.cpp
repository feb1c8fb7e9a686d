#include "WindowTestSupport.h"

#include "core/FileTools.h"
#include "model/ConceptNode.h"
#include "model/Translation.h"
#include "project/GlobalSettings.h"
#include "support/ErrorDialogRecorder.h"
#include "ui/mainwindow/EditConceptTranslationsWidget.h"
#include "ui/mainwindow/EditSingleTranslationWidget.h"
#include "ui/mainwindow/TranslationEditor.h"
#include "widgets/ResizingTextEdit.h"


#include <functional>


using namespace WindowTestSupport;

// Ctrl+S while another program has broken a file the window
// would write: the window asks, then ends the save plainly.
// Waits are ASSERT_TRUE(QTest::qWaitFor(...)): a QTRY_ macro that times out
// returns from a GoogleTest body without failing it.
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
    // "Welcome"; beforeTyping runs between the open and the typing.
    void openDemoAndType(const std::function<void()>& beforeTyping = {})
    {
        QDir(folder()).removeRecursively();
        TestSupport::copyDirectory(TestSupport::sourcePath(QStringLiteral("examples/demo")), folder());
        const QString projectFile = QDir(folder()).filePath(QStringLiteral("demo.verba"));
        ASSERT_TRUE(window->openFile(projectFile));
        // As the application's open does: a window without a path saves
        // through the file dialog.
        window->setFilePath(projectFile);
        if (beforeTyping)
            beforeTyping();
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.showings.isEmpty(); }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(errors.showings.size(), 1);
    EXPECT_TRUE(errors.showings.first().text.contains(QStringLiteral("de-DE.po"))) << errors.showings.first().text.toStdString();
    EXPECT_FALSE(answerer.classNames().contains(QStringLiteral("QFileDialog")))
        << answerer.classNames().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(TestSupport::readBytes(germanFile()), broken);
}

namespace {

// Hears every write to a file while it lives, as the file tools' test seam.
struct WriteHook
{
    explicit WriteHook(FileTools::WriteFault hook) { FileTools::setWriteFaultForTesting(std::move(hook)); }
    ~WriteHook() { FileTools::setWriteFaultForTesting({}); }
};

} // namespace

// Another program deleted the German file after the open; the user types and
// presses Ctrl+S. The one question names the file as deleted: "Write it
// again" writes a catalog gettext takes and saves the project, Cancel writes
// nothing and leaves the project unsaved.
TEST_F(MainWindowSaveSafetyTest, ADeletedFileIsAskedAboutAndEachAnswerHolds)
{
    const struct
    {
        const char* name;
        QMessageBox::StandardButton answer;
        bool writtenAgain;
    } cases[] = {
        {"write it again", QMessageBox::Save, true},
        {"cancel", QMessageBox::Cancel, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray projectBytes;
        QByteArray englishBytes;
        openDemoAndType([&] {
            projectBytes = TestSupport::readBytes(folder() + QStringLiteral("/demo.verba"));
            englishBytes = TestSupport::readBytes(folder() + QStringLiteral("/po/en-US.po"));
            ASSERT_TRUE(QFile::remove(germanFile()));
        });
        ModalAnswerer answerer([&c](QWidget* modal) { clickButton(modal, c.answer); });
        pressSave();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return c.writtenAgain ? !window->isModified() : !answerer.seen().isEmpty(); }, 5000));
        QTest::qWait(50);
        ASSERT_EQ(answerer.seen().size(), 1) << "the question, and no other window: "
                                             << answerer.classNames().join(QLatin1Char(' ')).toStdString() << " "
                                             << answerer.seen().value(0).text.toStdString();
        EXPECT_EQ(answerer.seen().first().text, QStringLiteral("Translation files deleted"));
        EXPECT_TRUE(answerer.seen().first().informativeText.contains(QDir::toNativeSeparators(germanFile()) + QLatin1Char('\n')))
            << answerer.seen().first().informativeText.toStdString();
        EXPECT_EQ(answerer.seen().first().defaultButton, QMessageBox::Cancel);

        EXPECT_EQ(QFileInfo::exists(germanFile()), c.writtenAgain);
        EXPECT_EQ(window->isModified(), !c.writtenAgain);
        if (c.writtenAgain) {
            const QByteArray written = TestSupport::readBytes(germanFile());
            EXPECT_EQ(TestSupport::msgfmtErrors(germanFile()), QString()) << written.constData();
            EXPECT_TRUE(written.contains("msgstr \"Willkommen!\"")) << written.constData();
        } else {
            EXPECT_EQ(TestSupport::readBytes(folder() + QStringLiteral("/demo.verba")), projectBytes);
            EXPECT_EQ(TestSupport::readBytes(folder() + QStringLiteral("/po/en-US.po")), englishBytes);
        }
        window->project()->undoStack()->setClean();
    }
}

// Another program rewrites the German file while Ctrl+S writes it, after the
// question before the save found nothing: that file is not written, the
// error says so, and the window asks again for it. Overwrite puts the
// project's texts in it, Reload keeps the other program's bytes and drops
// the edit, Cancel leaves both and the project unsaved.
TEST_F(MainWindowSaveSafetyTest, AFileChangedWhileSavingIsAskedAboutAgain)
{
    const struct
    {
        const char* name;
        QMessageBox::StandardButton answer;
        bool outsideChangeKept;
        bool editKept;
    } cases[] = {
        {"overwrite", QMessageBox::Save, false, true},
        {"reload", QMessageBox::Discard, true, false},
        {"cancel", QMessageBox::Cancel, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openDemoAndType();
        QByteArray outside = TestSupport::readBytes(germanFile());
        ASSERT_TRUE(outside.contains("msgstr \"Ihre Dateien werden geladen"));
        outside.replace("msgstr \"Ihre Dateien werden geladen", "msgstr \"Dateien werden geladen");
        // The other program writes once, while the save writes the new bytes
        // of that file beside it.
        int outsideWrites = 0;
        const WriteHook hook([&](const QString& path, qint64&, int&) {
            if (QFileInfo(path).absoluteFilePath() == QFileInfo(germanFile()).absoluteFilePath() && outsideWrites++ == 0)
                TestSupport::writeBytes(germanFile(), outside);
            return false;
        });
        ErrorDialogRecorder errors;
        // The error dialogs are the recorder's to close.
        QStringList boxes;
        QString named;
        ModalAnswerer answerer([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return;
            boxes << box->text();
            named = box->informativeText();
            clickButton(modal, c.answer);
        });
        pressSave();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.isEmpty() && !QApplication::activeModalWidget(); }, 5000));
        QTest::qWait(50);

        EXPECT_EQ(boxes, QStringList{QStringLiteral("Translation files changed on disk")}) << "asked once, again";
        EXPECT_TRUE(named.contains(QDir::toNativeSeparators(germanFile()) + QLatin1Char('\n'))) << named.toStdString();
        ASSERT_EQ(errors.showings.size(), 1);
        EXPECT_TRUE(errors.showings.first().text.contains(QStringLiteral("while the project was being saved")))
            << errors.showings.first().text.toStdString();

        const QByteArray now = TestSupport::readBytes(germanFile());
        EXPECT_EQ(now.contains("msgstr \"Dateien werden geladen"), c.outsideChangeKept) << now.constData();
        if (c.outsideChangeKept) {
            EXPECT_EQ(now, outside);
        }
        EXPECT_EQ(now.contains("msgstr \"Willkommen!\""), !c.outsideChangeKept);
        auto* welcome = dynamic_cast<ConceptNode*>(
            window->project()->nodeAtPath({QStringLiteral("demo"), QStringLiteral("Welcome")}));
        ASSERT_TRUE(welcome);
        EXPECT_EQ(welcome->translationText(QString(), QStringLiteral("de-DE")),
                  c.editKept ? QStringLiteral("Willkommen!") : QStringLiteral("Willkommen"));
        EXPECT_EQ(window->isModified(), c.answer == QMessageBox::Cancel);
        window->project()->undoStack()->setClean();
    }
}
