/*
 * Checks the dialog that collects errors and warnings as HTML rows and shows them together. Rows
 * pile up through addError() until showMessages() takes them all, while showError() shows a single
 * one and drops what was collected. Two helpers stand in for the desktop: one receives URLs handed
 * to QDesktopServices, the other records files opened in the text editor. Both register globally
 * and must be destroyed before the next one is made. Actions on an open dialog run in the
 * recorder's onShown callback.
 */
#include "services/help/GErrorDialog.h"

#include "core/Error.h"
#include "support/ErrorDialogRecorder.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "widgets/DesktopInteraction.h"
#include "widgets/IDesktopPlatform.h"

#include <QDesktopServices>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Catches URLs that would otherwise reach the real desktop. The schemes include file and
// javascript, which the dialog must not pass on, so that a wrong hand-over is recorded here.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    UrlCatcher()
    {
        // Qt calls the handler by the slot's name, so open() has to stay a slot with this name and
        // the class needs its Q_OBJECT.
        for (const QString& scheme : schemes())
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlCatcher() override
    {
        // The registration is global and would otherwise still point to this object after its end.
        for (const QString& scheme : schemes())
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QStringList opened;

public slots:
    void open(const QUrl& url) { opened.append(url.toString()); }

private:
    static QStringList schemes() { return {"http", "https", "mailto", "vx", "file", "javascript"}; }
};

// Takes the place of the desktop platform for its lifetime. It reports success without starting
// anything, so the dialog goes on as if the editor had opened.
class TextEditorRecorder : public IDesktopPlatform
{
public:
    TextEditorRecorder() { DesktopInteraction::setPlatform(this); }
    ~TextEditorRecorder() override { DesktopInteraction::setPlatform(nullptr); }

    QString associatedExecutable(const QString&) override { return QString(); }
    bool startDetached(const QString& program, const QStringList&) override
    {
        started.append(program);
        return true;
    }
    bool openInTextEditor(const QString& path) override
    {
        openedAsText.append(path);
        return true;
    }
    void showFileSelected(const QString&) override {}
    void showFolder(const QString&) override {}

    QStringList started;
    QStringList openedAsText;
};

} // namespace

TEST(GErrorDialog, RowHoldsSignAndMessageOnce)
{
    GErrorDialog dialog(nullptr);
    // The message contains %2 and %1 on purpose: if the row were built by repeated replacement,
    // they would be filled in or swapped. They must come out unchanged.
    dialog.addError(Error(QStringLiteral("costs %2 and %1")));
    dialog.addError(Warning(QStringLiteral("careful")));
    ASSERT_EQ(dialog.rows().size(), 2);
    EXPECT_EQ(dialog.rows()[0], QStringLiteral("<table><tr><td style='padding-right: 5px;'>"
                                               "<img src='qrc:/fnw_icons/small-colored/error.svg' width='16' height='16'/></td>"
                                               "<td>costs %2 and %1</td></tr></table>"));
    EXPECT_EQ(dialog.rows()[1], QStringLiteral("<table><tr><td style='padding-right: 5px;'>"
                                               "<img src='qrc:/fnw_icons/small-colored/warning.svg' width='16' height='16'/></td>"
                                               "<td>careful</td></tr></table>"));
}

TEST(GErrorDialog, TheSignIsAPictureThatLoads)
{
    // The sign must come from the program's pictures, not from a font that
    // may lack the glyph: the view finds the image its row names.
    GErrorDialog dialog(nullptr);
    dialog.addError(Error(QStringLiteral("broken")));
    auto* view = dialog.findChild<QTextBrowser*>(QStringLiteral("errorView"));
    ASSERT_NE(view, nullptr);
    view->setHtml(dialog.rows().first());
    const QVariant image = view->loadResource(QTextDocument::ImageResource,
                                              QUrl(QStringLiteral("qrc:/fnw_icons/small-colored/error.svg")));
    // Bytes alone show that the resource exists; the next check shows that an installed image
    // format can decode them.
    EXPECT_FALSE(image.toByteArray().isEmpty());
    EXPECT_FALSE(QImage::fromData(image.toByteArray()).isNull()) << "an image format reads the sign";
}

TEST(GErrorDialog, ShowingJoinsRowsWithARuleAndForgetsThem)
{
    ErrorDialogRecorder recorder;
    GErrorDialog dialog(nullptr);
    // A row added while the dialog is open waits for the next showing.
    recorder.onShown = [&](QDialog*) {
        // The rows are taken before the dialog opens, so none are left at this point. Adding one
        // on the first showing only keeps the second showing from leaving another behind.
        EXPECT_FALSE(dialog.hasMessages());
        if (recorder.showings.size() == 1)
            dialog.addError(Error(QStringLiteral("meanwhile")));
    };

    // With no rows collected nothing opens.
    dialog.showMessages();
    EXPECT_TRUE(recorder.showings.isEmpty());

    dialog.addError(Error(QStringLiteral("one")));
    dialog.addError(Error(QStringLiteral("two")));
    dialog.showMessages();
    ASSERT_EQ(recorder.showings.size(), 1);
    EXPECT_EQ(recorder.showings[0].heading, QStringLiteral("<b>The following 2 errors occurred:</b>"));
    // The rule stands between rows, not after each: two rows have one, and the single row of the
    // second showing has none.
    EXPECT_EQ(recorder.showings[0].html.count(QLatin1String("<hr")), 1);
    EXPECT_TRUE(dialog.hasMessages());

    dialog.showMessages();
    ASSERT_EQ(recorder.showings.size(), 2);
    EXPECT_EQ(recorder.showings[1].heading, QStringLiteral("<b>The following error occurred:</b>"));
    EXPECT_TRUE(recorder.showings[1].text.contains(QLatin1String("meanwhile")));
    EXPECT_EQ(recorder.showings[1].html.count(QLatin1String("<hr")), 0);
    EXPECT_FALSE(dialog.hasMessages());
}

// The window's title names what it lists: warnings alone are no error.
TEST(GErrorDialog, TitleSaysErrorOnlyWhenARowIsOne)
{
    const struct {
        const char* name;
        QList<bool> warnings;
        QString title;
    } cases[] = {
        {"a warning", {true}, QStringLiteral("Warning")},
        {"two warnings", {true, true}, QStringLiteral("Warning")},
        {"an error", {false}, QStringLiteral("Error")},
        {"both", {true, false}, QStringLiteral("Error")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorDialogRecorder recorder;
        QString title;
        recorder.onShown = [&](QDialog* shown) { title = shown->windowTitle(); };
        GErrorDialog dialog(nullptr);
        // Both branches need one type, so the warning is converted to an Error. It must still
        // count as a warning afterwards, or the first two titles would be wrong.
        for (const bool warning : c.warnings)
            dialog.addError(warning ? Error(Warning(QStringLiteral("careful"))) : Error(QStringLiteral("broken")));
        dialog.showMessages();
        ASSERT_EQ(recorder.showings.size(), 1);
        EXPECT_EQ(title, c.title);
    }
}

// The row collected earlier must not appear beside the single message, and the heading follows
// that message's kind.
TEST(GErrorDialog, ShowErrorDiscardsCollectedRows)
{
    ErrorDialogRecorder recorder;
    GErrorDialog dialog(nullptr);
    dialog.addError(Error(QStringLiteral("old")));
    dialog.showError(Warning(QStringLiteral("alone")));
    ASSERT_EQ(recorder.showings.size(), 1);
    EXPECT_EQ(recorder.showings[0].heading, QStringLiteral("<b>The following warning occurred:</b>"));
    EXPECT_FALSE(recorder.showings[0].text.contains(QLatin1String("old")));
    EXPECT_TRUE(recorder.showings[0].text.contains(QLatin1String("alone")));
}

TEST(GErrorDialog, LinksGoOnlyWhereTheyAreSafe)
{
    struct Case
    {
        const char* name;
        const char* url;
        const char* desktop;  // what the desktop handler receives, or null
        const char* asText;   // the file opened in the text editor, or null
    };
    // A null means that this receiver must get nothing. Web and mail links go to the desktop, a
    // local file goes to the text editor as a plain path, and the last two reach neither.
    const Case cases[] = {
        {"http", "http://example.org/a", "http://example.org/a", nullptr},
        {"https", "https://example.org/b", "https://example.org/b", nullptr},
        {"mailto", "mailto:help@example.org", "mailto:help@example.org", nullptr},
        {"file", "file:///tmp/de.po", nullptr, "/tmp/de.po"},
        {"javascript", "javascript:alert(1)", nullptr, nullptr},
        {"in-process", "vx://preferences", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UrlCatcher catcher;
        TextEditorRecorder editor;
        LogCapture log;
        GErrorDialog dialog(nullptr);
        dialog.openLink(QUrl(QString::fromLatin1(c.url)));
        EXPECT_EQ(catcher.opened, c.desktop ? QStringList{QString::fromLatin1(c.desktop)} : QStringList());
        EXPECT_EQ(editor.openedAsText, c.asText ? QStringList{QString::fromLatin1(c.asText)} : QStringList());
        // A file link must not start a program, whatever is associated with the file.
        EXPECT_TRUE(editor.started.isEmpty());
        // A link that reaches neither receiver has to leave a line in the log, and one that was
        // delivered must not.
        const bool refused = !c.desktop && !c.asText;
        EXPECT_EQ(log.text().contains(QLatin1String("refused link")), refused);
    }
}

TEST(GErrorDialog, ClickOnFileLinkOpensItAsTextAndKeepsTheRows)
{
    UrlCatcher catcher;
    TextEditorRecorder editor;
    ErrorDialogRecorder recorder;
    QString textAfterClick;
    recorder.onShown = [&](QDialog* dialog) {
        auto* view = dialog->findChild<QTextBrowser*>(QStringLiteral("errorView"));
        // The file name is the anchor text.
        QTextCursor cursor = view->document()->find(QStringLiteral("de.po"));
        // Moves one character into the file name and drops the selection, so the cursor's
        // rectangle lies on the link and the click hits it.
        cursor.setPosition(cursor.selectionStart() + 1);
        const QPoint at = view->cursorRect(cursor).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        textAfterClick = view->toPlainText();
    };
    GErrorDialog dialog(nullptr);
    dialog.resize(662, 283);
    dialog.showError(Error(QStringLiteral("bad entry"), QStringLiteral("/tmp/x/de.po"), 3));
    ASSERT_EQ(recorder.showings.size(), 1);
    EXPECT_EQ(editor.openedAsText, QStringList{QStringLiteral("/tmp/x/de.po")});
    EXPECT_TRUE(catcher.opened.isEmpty());
    // A text browser may follow a clicked link itself and replace its content with the target.
    // Equal text before and after the click shows that the rows stayed.
    EXPECT_EQ(textAfterClick, recorder.showings[0].text);
}

#include "GErrorDialogTest.moc"
