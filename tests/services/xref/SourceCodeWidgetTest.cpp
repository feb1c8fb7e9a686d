/*
 * Drives a read-only source view with files from a temporary directory and references that point
 * into them. A file that is not cached is read off the GUI thread, and the event loop delivers its
 * text to the view. By the time fileShown has arrived, the usage lines are highlighted and the ID
 * is selected. The fixture waits for that signal, so tests that use it look at a finished view,
 * while one test stops in between to see what is on display during loading and which results are
 * dropped.
 */
#include "services/xref/SourceCodeWidget.h"
#include "services/xref/XrefExtractor.h"

#include "support/ColorSchemeSwitch.h"
#include "support/TestSupport.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct SourceFixture
{
    SourceFixture()
    {
        // The width matters to the scrolling test: its line of more than 800 characters does not
        // fit into 400 pixels.
        view.resize(400, 200);
        view.show();
    }

    // Shows the file and waits until it (or its error) is on display.
    void show(const Xreference& reference)
    {
        // Set up before showFile(), which may emit within the call; the wait is then skipped, as
        // it would time out.
        QSignalSpy shown(&view, &SourceCodeWidget::fileShown);
        view.showFile(reference);
        if (shown.isEmpty()) {
            ASSERT_TRUE(shown.wait(5000));
        }
        ASSERT_FALSE(view.isLoading());
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        TestSupport::writeBytes(path, bytes);
        return path;
    }

    // First and last block numbers that the line highlight paints: a
    // selection ending at the start of a block does not reach into it.
    std::pair<int, int> highlightedBlocks() const
    {
        const QList<QTextEdit::ExtraSelection> selections = view.extraSelections();
        if (selections.size() != 1)
            return {-1, -1};
        const QTextCursor& cursor = selections.first().cursor;
        const QTextDocument* document = cursor.document();
        QTextBlock last = document->findBlock(cursor.selectionEnd());
        // In a text whose first line is first("a"), ten characters and a line feed, a selection
        // from 0 to 11 ends where block 1 starts, so only block 0 counts.
        if (cursor.hasSelection() && cursor.selectionEnd() == last.position())
            last = last.previous();
        return {document->findBlock(cursor.selectionStart()).blockNumber(), last.blockNumber()};
    }

    QTemporaryDir dir;
    SourceCodeWidget view{nullptr};
};

Xreference reference(const QString& path, const QByteArray& text, const QString& id, int line, int lineCount)
{
    // The match offset counts QString characters, not bytes, and is that of the first place where
    // the ID occurs in the text. The position is left at 0.
    return Xreference(path, 0, line, lineCount, {}, id, int(QString::fromUtf8(text).indexOf(id)));
}

} // namespace

TEST(SourceCodeWidget, HighlightsTheUsageLinesAndSelectsTheId)
{
    const QByteArray text = "first(\"a\")\nsecond\nt(\"b\",\n  x,\n  y)\nlast(\"c\")";
    struct Case
    {
        const char* id;
        int line;
        int lineCount;
        std::pair<int, int> blocks;
    };
    const Case cases[] = {
        {"a", 1, 1, {0, 0}},
        {"b", 3, 3, {2, 4}}, // one match over three lines
        {"c", 6, 1, {5, 5}}, // the last line, without a final line feed
    };
    SourceFixture f;
    const QString path = f.write(QStringLiteral("s.js"), text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        f.show(reference(path, text, QString::fromLatin1(c.id), c.line, c.lineCount));
        EXPECT_EQ(f.highlightedBlocks(), c.blocks);
        const QTextEdit::ExtraSelection highlight = f.view.extraSelections().value(0);
        EXPECT_TRUE(highlight.format.boolProperty(QTextFormat::FullWidthSelection));
        EXPECT_EQ(highlight.format.background().color(), highlightBackgroundColor());

        const QTextCursor cursor = f.view.textCursor();
        EXPECT_EQ(cursor.selectedText(), QString::fromLatin1(c.id));
        // For a cursor, charFormat() describes the character before its position, here the last
        // one of the ID.
        EXPECT_EQ(cursor.charFormat().fontWeight(), 900);
        EXPECT_EQ(cursor.charFormat().underlineStyle(), QTextCharFormat::SingleUnderline);
        // Only the ID: the rest of the text keeps the plain type.
        QTextCursor before(f.view.document());
        before.setPosition(cursor.selectionStart() - 1);
        EXPECT_NE(before.charFormat().fontWeight(), 900);
        EXPECT_NE(QTextCursor(f.view.document()).block().charFormat().fontWeight(), 900);
    }
    EXPECT_EQ(f.view.toPlainText(), QString::fromUtf8(text));
    EXPECT_TRUE(f.view.isReadOnly());

    f.view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("c"));
    // The Edit menu's cut and paste leave the file's text alone.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    f.view.cut();
    f.view.paste();
    EXPECT_EQ(f.view.toPlainText(), QString::fromUtf8(text));
}

TEST(SourceCodeWidget, CountsLinesAsTheScanDoesAndReadsNoMoreThanItsLimit)
{
    SourceFixture f;
    // Bare carriage returns break the view's blocks but not the scan's lines.
    const QByteArray mac = "a\rb\nt(\"x\")\nc";
    const QString path = f.write(QStringLiteral("mac.js"), mac);
    f.show(reference(path, mac, QStringLiteral("x"), 2, 1));
    const QTextCursor highlight = f.view.extraSelections().value(0).cursor;
    EXPECT_EQ(highlight.selectedText(), QStringLiteral("t(\"x\")"));
    EXPECT_EQ(f.view.textCursor().selectedText(), QStringLiteral("x"));

    QByteArray large = "t(\"big\")\n";
    large.append(QByteArray(XrefExtractor::maxFileSize + 100, 'z'));
    const QString big = f.write(QStringLiteral("big.js"), large);
    // The first 20 bytes hold the ID, so the helper need not decode the whole text to find its
    // offset.
    f.show(reference(big, large.left(20), QStringLiteral("big"), 1, 1));
    EXPECT_EQ(f.view.textCursor().selectedText(), QStringLiteral("big"));
    EXPECT_LT(f.view.document()->characterCount(), XrefExtractor::maxFileSize + 200);
    EXPECT_TRUE(f.view.toPlainText().endsWith(QStringLiteral("the rest is not shown.]")));
}

TEST(SourceCodeWidget, ReadsAFileAgainOnlyWhenItChanged)
{
    SourceFixture f;
    const QString path = f.write(QStringLiteral("s.js"), "t(\"old\")\n");
    const QString other = f.write(QStringLiteral("o.js"), "t(\"other\")\n");
    f.show(reference(path, "t(\"old\")\n", QStringLiteral("old"), 1, 0));

    // New content under the old modification time: the cached text is shown.
    QFile file(path);
    const QDateTime modified = QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
    // Both texts are nine bytes long, so after the time is put back neither size nor time tells
    // them apart.
    TestSupport::writeBytes(path, "t(\"new\")\n");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();
    f.show(reference(path, "t(\"old\")\n", QStringLiteral("old"), 1, 0));
    EXPECT_EQ(f.view.toPlainText(), QStringLiteral("t(\"old\")\n"));

    // Another file, then a new modification time: read again.
    f.show(reference(other, "t(\"other\")\n", QStringLiteral("other"), 1, 0));
    EXPECT_EQ(f.view.toPlainText(), QStringLiteral("t(\"other\")\n"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The new text has been on disk since the step above, still unread; now only its time is
    // moved.
    ASSERT_TRUE(file.setFileTime(modified.addSecs(10), QFileDevice::FileModificationTime));
    file.close();
    f.show(reference(path, "t(\"new\")\n", QStringLiteral("new"), 1, 0));
    EXPECT_EQ(f.view.toPlainText(), QStringLiteral("t(\"new\")\n"));
    EXPECT_EQ(f.view.textCursor().selectedText(), QStringLiteral("new"));
}

TEST(SourceCodeWidget, ReadsOffTheGuiThreadAndDropsAFileSwitchedAway)
{
    SourceFixture f;
    const QString cached = f.write(QStringLiteral("cached.js"), "t(\"cached\")\n");
    // Its read can finish at any time; the view takes it only from the event loop.
    const QString slow = f.write(QStringLiteral("slow.js"), "t(\"slow\")\n");
    const QString next = f.write(QStringLiteral("next.js"), "t(\"next\")\n");
    const Xreference slowReference = reference(slow, "t(\"slow\")", QStringLiteral("slow"), 1, 1);
    struct Case
    {
        const char* name;
        std::function<void()> switchAway;
        // Empty when no file is to be shown; fileShown must then stay silent.
        QString shown;
    };
    const Case cases[] = {
        {"another file", [&] { f.view.showFile(reference(next, "t(\"next\")\n", QStringLiteral("next"), 1, 1)); },
         QStringLiteral("t(\"next\")\n")},
        {"the cached file",
         [&] { f.view.showFile(reference(cached, "t(\"cached\")\n", QStringLiteral("cached"), 1, 1)); },
         QStringLiteral("t(\"cached\")\n")},
        {"no file", [&] { f.view.clearFile(); }, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.show(reference(cached, "t(\"cached\")\n", QStringLiteral("cached"), 1, 1));
        // Created after the cached file is up, so it counts only what follows the slow request.
        QSignalSpy shown(&f.view, &SourceCodeWidget::fileShown);
        f.view.showFile(slowReference);
        // Loading: nothing of the previous file stays under the new row.
        EXPECT_TRUE(f.view.isLoading());
        EXPECT_TRUE(f.view.toPlainText().isEmpty());
        EXPECT_TRUE(f.view.extraSelections().isEmpty());
        EXPECT_EQ(f.view.placeholderText(), QStringLiteral("Loading..."));

        c.switchAway();
        // Wait only if a file is due and has not been shown within the call already.
        if (!c.shown.isEmpty() && shown.isEmpty()) {
            ASSERT_TRUE(shown.wait(5000));
        }
        // Whatever the slow read still delivers arrives now, and is dropped.
        QThreadPool* reads = f.view.findChild<QThreadPool*>();
        ASSERT_NE(reads, nullptr);
        // The order matters: first the slow read has to finish, then the event loop hands its
        // result to the view. Without both steps the checks below could pass simply because the
        // result was still on its way.
        reads->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(shown.size(), c.shown.isEmpty() ? 0 : 1);
        EXPECT_FALSE(f.view.isLoading());
        EXPECT_TRUE(f.view.placeholderText().isEmpty());
        EXPECT_EQ(f.view.toPlainText(), c.shown);
        EXPECT_NE(f.view.loadedFilePath(), slow);
    }

    // Left alone, the slow file arrives with its usage selected.
    f.show(slowReference);
    EXPECT_EQ(f.view.loadedFilePath(), slow);
    EXPECT_EQ(f.view.textCursor().selectedText(), QStringLiteral("slow"));
}

TEST(SourceCodeWidget, MissingFilesShowTheErrorAndEmptyPathsNothing)
{
    SourceFixture f;
    const QString path = f.write(QStringLiteral("s.js"), "t(\"a\")\n");
    f.show(reference(path, "t(\"a\")\n", QStringLiteral("a"), 1, 0));
    // A reference without a path is ignored: the previous text stays.
    f.view.showFile(Xreference());
    EXPECT_EQ(f.view.toPlainText(), QStringLiteral("t(\"a\")\n"));

    // A name that would be markup stays plain text.
    const QString missing = f.dir.filePath(QStringLiteral("<b>gone</b>.js"));
    f.show(Xreference(missing, 0, 1, 0, {}, QStringLiteral("a"), 2));
    EXPECT_TRUE(f.view.toPlainText().startsWith(QStringLiteral("Failed to load %1: ").arg(missing)))
        << f.view.toPlainText().toStdString();
    // A failed load does not replace the path of the last file that was read.
    EXPECT_EQ(f.view.loadedFilePath(), path);

    // Offsets of a file that shrank since the scan select what is left.
    f.show(Xreference(path, 0, 40, 3, {}, QStringLiteral("long-gone-id"), 5));
    EXPECT_EQ(f.view.toPlainText(), QStringLiteral("t(\"a\")\n"));
}

TEST(SourceCodeWidget, ScrollsAFarUsageToAQuarterOfTheWidth)
{
    SourceFixture f;
    // The ID far starts at offset 413: nine characters of the first call, a space, 400 more spaces
    // and t(". The spaces after it keep the line long enough to scroll that far.
    const QByteArray text = "t(\"near\") " + QByteArray(400, ' ') + "t(\"far\")" + QByteArray(400, ' ') + "\n";
    const QString path = f.write(QStringLiteral("s.js"), text);
    f.show(reference(path, text, QStringLiteral("near"), 1, 0));
    EXPECT_EQ(f.view.horizontalScrollBar()->value(), 0);

    f.show(reference(path, text, QStringLiteral("far"), 1, 0));
    QTextCursor start = f.view.textCursor();
    // cursorRect() measures at the cursor's position, so the selection is collapsed to the start
    // of the ID first.
    start.setPosition(start.selectionStart());
    EXPECT_NEAR(f.view.cursorRect(start).left(), f.view.viewport()->width() / 4, 1);
}

TEST(SourceCodeWidget, TheLineHighlightFollowsTheColourScheme)
{
    ColorSchemeSwitch scheme;
    scheme.toLight();
    recomputeThemeColors();
    SourceFixture f;
    const QString path = f.write(QStringLiteral("s.js"), "t(\"a\")\n");
    f.show(reference(path, "t(\"a\")\n", QStringLiteral("a"), 1, 0));
    const QColor light = f.view.extraSelections().value(0).format.background().color();

    scheme.toDark();
    // As the application does on a palette change.
    recomputeThemeColors();
    // Delivers what the change has posted, so the view can take the new colour without showing the
    // file again.
    QCoreApplication::sendPostedEvents();
    const QColor dark = f.view.extraSelections().value(0).format.background().color();
    EXPECT_NE(dark, light);
    EXPECT_EQ(dark, highlightBackgroundColor());
    EXPECT_EQ(f.view.textCursor().charFormat().fontWeight(), 900) << "the ID keeps its type";
    // The theme colours are shared by the whole process, so the test leaves the light ones behind.
    scheme.toLight();
    recomputeThemeColors();
}
