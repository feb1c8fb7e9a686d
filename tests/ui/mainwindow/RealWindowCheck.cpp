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
#include "property/GUndoStack.h"
#include "services/consistency/ReviewTranslationIssuesDialog.h"
#include "services/translation/MachineTranslationWidget.h"
#include "services/translation/SuggestionButton.h"
#include "services/translation/TranslationCache.h"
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
#include <QCheckBox>
#include <QJsonArray>
#include <QPushButton>
#include <QScopeGuard>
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

// The example opened from a copy in dir, its window active.
MainWindow* openDemo(const QString& folder)
{
    TestSupport::copyDirectory(TestSupport::sourcePath(QStringLiteral("examples/demo")), folder);
    auto* application = qobject_cast<GApplication*>(QCoreApplication::instance());
    EXPECT_TRUE(application);
    if (!application)
        return nullptr;
    // The launch step runs first and shows its empty window.
    EXPECT_TRUE(QTest::qWaitFor([application] { return !application->windows().isEmpty(); }, 10000));
    application->openFile(QDir(folder).filePath(QStringLiteral("demo.verba")));
    MainWindow* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* candidate = qobject_cast<MainWindow*>(widget);
        if (candidate && candidate->filePath().endsWith(QStringLiteral("demo.verba")))
            window = candidate;
    }
    EXPECT_TRUE(window);
    if (!window)
        return nullptr;
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    return window;
}

EditSingleTranslationWidget* selectRow(MainWindow* window, const QString& id, const QString& language)
{
    auto* concept = dynamic_cast<ConceptNode*>(window->project()->nodeAtPath({QStringLiteral("demo"), id}));
    if (!concept)
        return nullptr;
    window->controller()->selectionModel()->setSelection({concept});
    QCoreApplication::processEvents();
    for (EditConceptTranslationsWidget* block : window->translationEditor()->conceptWidgets()) {
        for (EditSingleTranslationWidget* row : block->rows()) {
            if (row->translation() && row->translation()->language() == language)
                return row;
        }
    }
    return nullptr;
}

} // namespace

TEST(RealWindow, ConsistencyCheckReviewTakesAProposalThatUndoRestores)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    OnlineServiceStandIn stand;
    GlobalSettings().setConsistencyCheckAgreementAccepted(true);
    QTemporaryDir dir;
    MainWindow* window = openDemo(dir.filePath(QStringLiteral("demo")));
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

TEST(RealWindow, ClickedSuggestionIsSavedIntoThePoFile)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    OnlineServiceStandIn server;
    server.setTranslators(QJsonObject{{QStringLiteral("google"), QJsonArray{QStringLiteral("de-DE")}}});
    server.setTranslations(QJsonArray{
        QJsonObject{{QStringLiteral("text"), QStringLiteral("Dateien werden geladen …")}, {QStringLiteral("score"), 1}},
        QJsonObject{{QStringLiteral("text"), QStringLiteral("Lade Ihre Dateien …")}, {QStringLiteral("score"), 1}},
    });
    TranslationCache::instance()->clear();
    GlobalSettings().setTranslationSuggestionsAgreementAccepted(true);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("demo"));
    MainWindow* window = openDemo(folder);
    ASSERT_TRUE(window);
    window->showMachineTranslations(true);
    window->showSimilarPhrases(true);
    const QString poPath = QDir(folder).filePath(QStringLiteral("po/de-DE.po"));
    const QByteArray original = TestSupport::readBytes(poPath);

    EditSingleTranslationWidget* german = selectRow(window, QStringLiteral("Loading your files..."), QStringLiteral("de-DE"));
    ASSERT_TRUE(german);
    QTest::mouseClick(german->textEdit()->viewport(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([german] { return german->textEdit()->hasFocus(); }));
    QList<SuggestionButton*> buttons;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            buttons = window->machineTranslationWidget()->findChildren<SuggestionButton*>();
            return buttons.size() == 2 && buttons.at(1)->isVisible();
        },
        10000));
    QTest::qWait(200);
    window->grab().save(TestSupport::buildPath(QStringLiteral("real-window-suggestions.png")));
    QTest::mouseClick(buttons.at(1), Qt::LeftButton);
    ASSERT_EQ(german->translation()->text(), QStringLiteral("Lade Ihre Dateien …"));

    QTest::keyClick(german->textEdit(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window->isModified());
    QStringList expected = bodyLines(original);
    const int entry = expected.indexOf(QStringLiteral("msgstr \"Ihre Dateien werden geladen …\""));
    ASSERT_GE(entry, 0);
    expected[entry] = QStringLiteral("msgstr \"Lade Ihre Dateien …\"");
    const QByteArray saved = TestSupport::readBytes(poPath);
    EXPECT_EQ(bodyLines(saved), expected) << saved.toStdString();

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(RealWindow, PreTranslatedTextsAreSavedIntoThePoFile)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    OnlineServiceStandIn server;
    server.setTranslators(QJsonObject{{QStringLiteral("google"), QJsonArray{QStringLiteral("de-DE")}}});
    TranslationCache::instance()->clear();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("demo"));
    MainWindow* window = openDemo(folder);
    ASSERT_TRUE(window);
    const QString poPath = QDir(folder).filePath(QStringLiteral("po/de-DE.po"));
    const QByteArray original = TestSupport::readBytes(poPath);

    // Overwrite every German text with the service's, through the dialog as a user fills it in.
    QAction* preTranslate = nullptr;
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->text() == QLatin1String("&Pre-Translate..."))
            preTranslate = action;
    }
    ASSERT_TRUE(preTranslate);
    bool answered = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (answered || !modal || !modal->inherits("PreTranslateDialog"))
            return;
        auto* translate = modal->findChild<QPushButton*>(QStringLiteral("translateButton"));
        if (!translate || !translate->isEnabled())
            return;
        answered = true;
        auto* selectedOnly = modal->findChild<QCheckBox*>(QStringLiteral("translateSelectedOnly"));
        ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
        if (selectedOnly->isChecked())
            selectedOnly->click();
        modal->findChild<QCheckBox*>(QStringLiteral("overwriteExisting"))->click();
        QTest::qWait(200);
        modal->grab().save(TestSupport::buildPath(QStringLiteral("real-window-pretranslate.png")));
        QTest::mouseClick(translate, Qt::LeftButton);
    });
    driver.start(20);
    preTranslate->trigger();
    driver.stop();
    ASSERT_TRUE(answered);

    // A failed check must not leave the window asking whether to save.
    const auto closeUnasked = qScopeGuard([window] {
        window->project()->undoStack()->setClean();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window->isModified());
    const QByteArray saved = TestSupport::readBytes(poPath);
    for (const char* text : {"Welcome", "Loading your files...", "Save changes before closing?"}) {
        const QByteArray line = "msgstr \"" + OnlineServiceStandIn::echo(QString::fromLatin1(text), "de-DE").toUtf8() + '"';
        EXPECT_TRUE(saved.contains(line)) << line.toStdString() << "\n" << saved.toStdString();
    }
    EXPECT_NE(saved, original);
}
