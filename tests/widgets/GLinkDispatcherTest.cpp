/*
 * Sends links through the two slots of GLinkDispatcher and checks what became of each one. There
 * are three places to look: the actions that were triggered, the addresses handed to
 * QDesktopServices, which UrlCatcher intercepts, and the captured log, where a refusal leaves a
 * warning. The fixture registers a few links, and check() compares the outcomes for a table of
 * cases.
 */
#include "widgets/GLinkDispatcher.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDesktopServices>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Stands in for the desktop and the application's "vx" handler: records
// every address QDesktopServices::openUrl hands out, whatever its scheme.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Qt calls the handler by its name "open" through the meta object, so it has to stay a slot of
    // a Q_OBJECT class. The registration counts for the whole process.
    UrlCatcher()
    {
        for (const QString& scheme : schemes())
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // Takes the handlers away again, so that no scheme still leads to this object once it is gone.
    ~UrlCatcher() override
    {
        for (const QString& scheme : schemes())
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QStringList opened;

public slots:
    void open(const QUrl& url) { opened.append(url.toString()); }

private:
    // Schemes that must be refused are listed too. If one slipped through, it would be recorded
    // here and fail the test instead of starting a program on the desktop.
    static QStringList schemes()
    {
        return {"http", "https", "mailto", "vx", "verbatrix", "file", "javascript", "ftp"};
    }
};

struct Dispatch {
    const char* link;
    const char* outcome; // "action <name>", "opened", "refused" or "nothing"
};

class GLinkDispatcherTest : public ::testing::Test
{
protected:
    GLinkDispatcherTest()
    {
        QObject::connect(&languages, &QAction::triggered, [this] { triggered.append(QStringLiteral("languages")); });
        QObject::connect(&replaced, &QAction::triggered, [this] { triggered.append(QStringLiteral("replaced")); });
        QObject::connect(&later, &QAction::triggered, [this] { triggered.append(QStringLiteral("later")); });
        QObject::connect(&disabled, &QAction::triggered, [this] { triggered.append(QStringLiteral("disabled")); });
        // A disabled QAction does not emit triggered, so its name should never reach the list.
        disabled.setEnabled(false);
        dispatcher.registerLink(QStringLiteral("verbatrix://show-language-dialog"), &languages);
        dispatcher.registerLink(QStringLiteral("verbatrix://show-source-language-dialog"), &replaced);
        // The same address is registered twice; the later action replaces the earlier one, so
        // "replaced" must not fire.
        dispatcher.registerLink(QStringLiteral("verbatrix://show-source-language-dialog"), &later);
        dispatcher.registerLink(QStringLiteral("https://example.org/disabled"), &disabled);
    }

    // Each link goes through the slot on its own; the outcome is what it did.
    void check(void (GLinkDispatcher::*slot)(const QString&), const QList<Dispatch>& cases)
    {
        for (const Dispatch& c : cases) {
            SCOPED_TRACE(c.link);
            // Both lists belong to the fixture and would otherwise carry over from the previous
            // case. The log capture is new in each round.
            triggered.clear();
            catcher.opened.clear();
            LogCapture log;
            const QString link = QString::fromUtf8(c.link);
            (dispatcher.*slot)(link);
            const QString outcome = QString::fromUtf8(c.outcome);
            if (outcome.startsWith(QLatin1String("action "))) {
                // "action " has seven characters, so "action languages" leaves "languages". A
                // registered link must not be opened as well.
                EXPECT_EQ(triggered, QStringList{outcome.mid(7)});
                EXPECT_EQ(catcher.opened, QStringList());
            } else if (outcome == QLatin1String("opened")) {
                EXPECT_EQ(triggered, QStringList());
                EXPECT_EQ(catcher.opened, QStringList{QUrl(link, QUrl::TolerantMode).toString()});
            } else {
                EXPECT_EQ(triggered, QStringList());
                EXPECT_EQ(catcher.opened, QStringList());
                // With "nothing" the link was found and its action did not react. That is no
                // refusal, so no warning is asked for.
                if (outcome == QLatin1String("nothing"))
                    continue;
                const QString text = log.text();
                EXPECT_TRUE(text.contains(QLatin1String("WARN")) && text.contains(QLatin1String("refused link")))
                    << text.toStdString();
            }
        }
    }

    GLinkDispatcher dispatcher{nullptr};
    UrlCatcher catcher;
    QAction languages;
    QAction replaced;
    QAction later;
    QAction disabled;
    QStringList triggered;
};

} // namespace

TEST_F(GLinkDispatcherTest, OwnTextsTriggerRegisteredLinksAndOpenOnlyKnownSchemes)
{
    // Registered addresses are compared exactly: a capital V or a trailing slash is enough to miss
    // the entry. What is not registered is then judged by its scheme.
    check(&GLinkDispatcher::linkActivated, {
        {"verbatrix://show-language-dialog", "action languages"},
        {"verbatrix://show-source-language-dialog", "action later"},
        // A disabled action ignores the trigger, and nothing falls back.
        {"https://example.org/disabled", "nothing"},
        {"Verbatrix://show-language-dialog", "refused"},
        {"verbatrix://show-language-dialog/", "refused"},
        {"verbatrix://unknown", "refused"},
        {"https://x.org", "opened"},
        {"http://x.org/a?b=c", "opened"},
        {"mailto:team@x.org", "opened"},
        {"vx://preferences", "opened"},
        {"file:///etc/passwd", "refused"},
        {"javascript:alert(1)", "refused"},
        {"ftp://x.org/file", "refused"},
        {"no link at all", "refused"},
    });
}

TEST_F(GLinkDispatcherTest, LinksFromContentReachOnlyTheWeb)
{
    // Registrations do not count in this slot: show-language-dialog is registered by the fixture
    // and is refused all the same. So is vx, which the other slot opens. The case of the scheme
    // makes no difference.
    check(&GLinkDispatcher::contentLinkActivated, {
        {"https://x.org", "opened"},
        {"HTTPS://x.org/upper", "opened"},
        {"mailto:team@x.org", "opened"},
        {"verbatrix://show-language-dialog", "refused"},
        {"vx://preferences", "refused"},
        {"file:///etc/passwd", "refused"},
    });
}

#include "GLinkDispatcherTest.moc"
