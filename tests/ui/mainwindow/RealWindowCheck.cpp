// The document window on a real display: a translation typed into the window
// of the bundled gettext example and saved with Ctrl+S reaches the file, and
// nothing else in it changes; a consistency check against the loopback
// online service ends in the review, whose taken proposal Edit > Undo takes
// back.

#include "app/GApplication.h"
#include "app/GlobalSettings.h"
#include "model/ConceptNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "project/ItemSelectionModel.h"
#include "project/ProjectController.h"
#include "services/consistency/ReviewTranslationIssuesDialog.h"
#include "support/OnlineServiceStandIn.h"
#include "support/TestSupport.h"
#include "ui/mainwindow/EditConceptTranslationsWidget.h"
#include "ui/mainwindow/EditSingleTranslationWidget.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/ProjectUiActions.h"
#include "ui/mainwindow/TranslationEditor.h"
#include "widgets/ResizingTextEdit.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QPushButton>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The lines after the header entry (which the writer may update).
QStringList bodyLines(const QByteArray& file)
{
    const QStringList lines = QString::fromUtf8(file).split(QLatin1Char('\n'));
    const int blank = lines.indexOf(QString());
    return lines.mid(blank);
}

// Opens the bundled example from a copy in dir and returns its window, active.
MainWindow* openDemo(const QTemporaryDir& dir)
{
    const QString folder = dir.filePath(QStringLiteral("demo"));
    TestSupport::copyDirectory(TestSupport::sourcePath(QStringLiteral("examples/demo")), folder);
    auto* application = qobject_cast<GApplication*>(QCoreApplication::instance());
    if (!application || !QTest::qWaitFor([application] { return !application->windows().isEmpty(); }, 10000))
        return nullptr;
    application->openFile(QDir(folder).filePath(QStringLiteral("demo.verba")));
    MainWindow* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* candidate = qobject_cast<MainWindow*>(widget);
        if (candidate && candidate->filePath().endsWith(QStringLiteral("demo.verba")))
            window = candidate;
    }
    if (!window)
        return nullptr;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window) ? window : nullptr;
}

} // namespace

TEST(RealWindow, ConsistencyCheckReviewTakesAProposalThatUndoRestores)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    OnlineServiceStandIn stand;
    GlobalSettings().setConsistencyCheckAgreementAccepted(true);
    QTemporaryDir dir;
    MainWindow* window = openDemo(dir);
    ASSERT_TRUE(window);
    auto* welcome = dynamic_cast<ConceptNode*>(
        window->project()->nodeAtPath({QStringLiteral("demo"), QStringLiteral("Welcome")}));
    ASSERT_TRUE(welcome);
    Translation* german = welcome->translation(QStringLiteral("de-DE"), QString());
    ASSERT_TRUE(german);
    const QString before = german->text();
    OnlineServiceStandIn::ConsistencyCheckJob job;
    job.changes = QJsonArray{OnlineServiceStandIn::change(welcome->translationId(0), QStringLiteral("de-DE"), QString(),
                                                          QStringLiteral("Herzlich willkommen!"),
                                                          QStringLiteral("A warmer welcome.")), };
    stand.setConsistencyCheckJob(job);
    window->controller()->selectionModel()->setSelection({welcome});

    // Answers each modal window of the run as it comes up.
    QStringList seen;
    QPointer<QWidget> current;
    QTimer script;
    QObject::connect(&script, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == current.data() || !modal->isVisible())
            return;
        current = modal;
        const QString name = QString::fromLatin1(modal->metaObject()->className());
        seen << name;
        if (name == QLatin1String("StartConsistencyCheckDialog")) {
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("checkButton")), Qt::LeftButton);
        } else if (name == QLatin1String("ReviewTranslationIssuesDialog")) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(modal));
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("takeProposal")), Qt::LeftButton);
            QCoreApplication::processEvents();
            modal->grab().save(TestSupport::buildPath(QStringLiteral("real-window-review.png")));
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        } else if (name != QLatin1String("GProgressDialog")) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        }
    });
    script.start(20);
    window->projectUiActions()->runConsistencyCheck();
    script.stop();

    // The progress dialog may come and go between two looks of the script.
    seen.removeAll(QStringLiteral("GProgressDialog"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("StartConsistencyCheckDialog"),
                                 QStringLiteral("ReviewTranslationIssuesDialog")}));
    EXPECT_EQ(german->text(), QStringLiteral("Herzlich willkommen!"));
    ASSERT_TRUE(window->undoAction());
    EXPECT_TRUE(window->undoAction()->isEnabled());
    window->undoAction()->trigger();
    EXPECT_EQ(german->text(), before);

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(RealWindow, TypedTranslationIsSavedIntoThePoFile)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("demo"));
    TestSupport::copyDirectory(TestSupport::sourcePath(QStringLiteral("examples/demo")), folder);
    const QString poPath = QDir(folder).filePath(QStringLiteral("po/de-DE.po"));
    const QByteArray original = TestSupport::readBytes(poPath);

    auto* application = qobject_cast<GApplication*>(QCoreApplication::instance());
    ASSERT_TRUE(application);
    // The launch step runs first and shows its empty window.
    ASSERT_TRUE(QTest::qWaitFor([application] { return !application->windows().isEmpty(); }, 10000));
    application->openFile(QDir(folder).filePath(QStringLiteral("demo.verba")));
    MainWindow* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* candidate = qobject_cast<MainWindow*>(widget);
        if (candidate && candidate->filePath().endsWith(QStringLiteral("demo.verba")))
            window = candidate;
    }
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    auto* welcome = dynamic_cast<ConceptNode*>(
        window->project()->nodeAtPath({QStringLiteral("demo"), QStringLiteral("Welcome")}));
    ASSERT_TRUE(welcome);
    window->controller()->selectionModel()->setSelection({welcome});
    QCoreApplication::processEvents();

    EditSingleTranslationWidget* german = nullptr;
    for (EditConceptTranslationsWidget* block : window->translationEditor()->conceptWidgets()) {
        for (EditSingleTranslationWidget* row : block->rows()) {
            if (row->translation() && row->translation()->language() == QLatin1String("de-DE"))
                german = row;
        }
    }
    ASSERT_TRUE(german);
    QTest::mouseClick(german->textEdit()->viewport(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([german] { return german->textEdit()->hasFocus(); }));
    QTest::keyClick(german->textEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(german->textEdit(), QStringLiteral("Herzlich willkommen"));
    ASSERT_EQ(german->translation()->text(), QStringLiteral("Herzlich willkommen"));
    ASSERT_TRUE(window->isModified());

    QTest::keyClick(german->textEdit(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window->isModified());
    window->grab().save(TestSupport::buildPath(QStringLiteral("real-window-check.png")));

    const QByteArray saved = TestSupport::readBytes(poPath);
    QStringList expected = bodyLines(original);
    const int entry = expected.indexOf(QStringLiteral("msgstr \"Willkommen\""));
    ASSERT_GE(entry, 0);
    expected[entry] = QStringLiteral("msgstr \"Herzlich willkommen\"");
    EXPECT_EQ(bodyLines(saved), expected) << saved.toStdString();
    // The header keeps its fields.
    for (const char* field : {"Project-Id-Version: demo 1.0", "Language: de_DE", "Plural-Forms: nplurals=2;"})
        EXPECT_TRUE(saved.contains(field)) << field;
    // The other language's file is untouched.
    EXPECT_EQ(TestSupport::readBytes(QDir(folder).filePath(QStringLiteral("po/en-US.po"))),
              TestSupport::readBytes(TestSupport::sourcePath(QStringLiteral("examples/demo/po/en-US.po"))));

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
