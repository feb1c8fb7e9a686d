/*
 * Checks how log messages are named, filtered, laid out and delivered. A source string, either a
 * plain category or a compiler's function signature, is reduced to a category; the global mask and
 * the category's level then decide whether a log statement is written, and the line goes to the
 * output that LogCapture collects. The server is a single shared instance and its mask is static,
 * so levels set in one test stay in force for the next ones; tests use category names of their own
 * or put the wide setting back.
 */
#include "core/GLogServer.h"
#include "core/GLogStream.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Strips the seconds column, which depends on the clock.
QString withoutSeconds(const QString& text)
{
    // Turns "INFO |   0.123 | c" into "INFO | T | c". All matches are replaced, so continuation
    // lines are covered too, but message text of the same shape would be changed as well.
    QString result = text;
    result.replace(QRegularExpression(QStringLiteral(" \\| +[0-9]+\\.[0-9]{3} \\| ")), QStringLiteral(" | T | "));
    return result;
}

} // namespace

TEST(GLogServer, CategoryFromSignature)
{
    // A signature loses its return type, calling convention, arguments and template note, and
    // keeps at most the last class and the method: A::B::c becomes B::c. A name without a
    // signature, dots included, passes unchanged. The two compilers' lambdas differ: the MSVC form
    // gives an empty category, the GCC form the enclosing function.
    struct Case {
        const char* name;
        QString source;
        QString expected;
    } cases[] = {
        {"null", QString(), QLatin1String("")},
        {"plain category", QStringLiteral("ChangeManager"), QStringLiteral("ChangeManager")},
        {"qt category", QStringLiteral("qt.qml.compiler"), QStringLiteral("qt.qml.compiler")},
        {"msvc method", QStringLiteral("void __cdecl GJSEngine::printChildProps(const class QJSValue &)"),
         QStringLiteral("GJSEngine::printChildProps")},
        {"msvc nested class", QStringLiteral("int __cdecl A::B::c(void)"), QStringLiteral("B::c")},
        {"msvc lambda", QStringLiteral("auto __cdecl PropertyTextWriteVisitor::{ctor}::<lambda_1>::operator ()(void) const"),
         QLatin1String("")},
        {"gcc method", QStringLiteral("void GJSEngine::printChildProps(const QJSValue&)"),
         QStringLiteral("GJSEngine::printChildProps")},
        {"gcc free function", QStringLiteral("int main(int, char**)"), QStringLiteral("main")},
        {"gcc lambda", QStringLiteral("GLogServer::instance()::<lambda()>"), QStringLiteral("GLogServer::instance")},
        {"gcc template", QStringLiteral("void Foo<T>::bar(int) [with T = int]"), QStringLiteral("Foo<T>::bar")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GLogServer::categoryFromSignature(c.source), c.expected);
    }
}

TEST(GLogServer, CategoryMasksApplyByPrefix)
{
    GLogServer* log = GLogServer::instance();
    // The first entry covers PrefixTest::run by prefix, while the longer entry for
    // PrefixTest::quiet overrides it for that name. Slashes separate levels as "::" does, so pt/a
    // reaches pt/a/b/c.
    log->setLevel(QStringLiteral("PrefixTest"), GLogServer::Critical);
    log->setLevel(QStringLiteral("PrefixTest::quiet"), 0);
    log->setLevel(QStringLiteral("pt/a"), GLogServer::Debug);

    // isEnabled takes the raw signature and reduces it to PrefixTest::run before looking for a
    // level.
    EXPECT_TRUE(log->isEnabled(QStringLiteral("void PrefixTest::run(int)"), GLogServer::Critical));
    EXPECT_FALSE(log->isEnabled(QStringLiteral("void PrefixTest::run(int)"), GLogServer::Warning));
    EXPECT_FALSE(log->isEnabled(QStringLiteral("PrefixTest::quiet"), GLogServer::Critical));
    // Fatal gets through even where the level is 0.
    EXPECT_TRUE(log->isEnabled(QStringLiteral("PrefixTest::quiet"), GLogServer::Fatal));
    EXPECT_TRUE(log->isEnabled(QStringLiteral("pt/a/b/c"), GLogServer::Debug));
    // The level is a mask and not a threshold: Debug admits Debug alone, though Info is the more
    // severe of the two.
    EXPECT_FALSE(log->isEnabled(QStringLiteral("pt/a/b/c"), GLogServer::Info));
    EXPECT_TRUE(log->isEnabled(QStringLiteral("unconfigured"), GLogServer::Debug));
    // No level was ever set for this name; asking isEnabled about it was enough to make it known.
    EXPECT_TRUE(log->knownCategories().contains(QStringLiteral("PrefixTest::run")));

    EXPECT_EQ(log->categoryLevel(QStringLiteral("PrefixTest")), GLogServer::Critical);
    // A name without an entry reports the largest 32-bit int, in which each bit but the sign is
    // set, so as a mask it holds back no level.
    EXPECT_EQ(log->categoryLevel(QStringLiteral("never stored")), 2147483647);
}

TEST(GLogServer, RootEntryRestrictsEveryOtherCategory)
{
    GLogServer* log = GLogServer::instance();
    // "/" is the fallback for categories that no other entry covers, such as Anything::else here.
    log->setLevel(QStringLiteral("/"), GLogServer::Critical);
    EXPECT_FALSE(log->isEnabled(QStringLiteral("Anything::else"), GLogServer::Info));
    EXPECT_TRUE(log->isEnabled(QStringLiteral("Anything::else"), GLogServer::Critical));
    // Put back because the instance is shared: a restricted root would silence unconfigured
    // categories in later tests.
    log->setLevel(QStringLiteral("/"), GLogServer::AllLevels);
}

TEST(GLogServer, WritesPrefixedLinesWithContinuations)
{
    LogCapture capture;
    GLogServer* log = GLogServer::instance();
    // Lines after the first repeat the prefix but carry "+" in place of the last "|". The percent
    // sign has to come out untouched, so the text must not be used as a format.
    log->write(QStringLiteral("void __cdecl GJSEngine::printChildProps(const class QJSValue &)"), GLogServer::Debug,
               QStringLiteral("first\nsecond\nthird 100%"));
    // The category column is 32 characters wide. This name fills it exactly and is not cut; the
    // next one is longer and keeps its last 29 characters behind "...".
    log->write(QStringLiteral("Category::thatIsExactlyThirtyTwo"), GLogServer::Info, QStringLiteral("fits"));
    log->write(QStringLiteral("SomeNamespace::SomeThing::someRatherLongMethodName"), GLogServer::Info,
               QStringLiteral("cut"));
    // A level without a name leaves the first column empty, yet the line is still written.
    log->write(QStringLiteral("x"), 64, QStringLiteral("odd level"));

    EXPECT_EQ(withoutSeconds(capture.text()),
              QStringLiteral("DEBG | T | GJSEngine::printChildProps       | first\n"
                             "DEBG | T | GJSEngine::printChildProps       + second\n"
                             "DEBG | T | GJSEngine::printChildProps       + third 100%\n"
                             "INFO | T | Category::thatIsExactlyThirtyTwo | fits\n"
                             "INFO | T | ...ing::someRatherLongMethodName | cut\n"
                             " | T | x                                | odd level\n"));
}

TEST(GLogServer, SecondsColumnIsSevenWideWithThreeDecimals)
{
    LogCapture capture;
    GLogServer::instance()->write(QStringLiteral("c"), GLogServer::Info, QStringLiteral("t"));
    // Two blanks or digits, one digit, the point and three decimals make seven characters, as in "
    // 0.123".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^INFO \\| [ 0-9]{2}[0-9]\\.[0-9]{3} \\| c "))
                    .match(capture.text())
                    .hasMatch())
        << capture.text().toStdString();
}

TEST(GLogServer, IgnoredMessagesAreDroppedWhenTheTrimmedTextMatches)
{
    LogCapture capture;
    GLogServer* log = GLogServer::instance();
    // The first message ends in a blank and matches only after trimming. The second differs in its
    // last character and must survive, which shows that the whole text is compared and not just
    // its start.
    log->addIgnoredMessage(QStringLiteral("Failed to load libssl/libcrypto."));
    log->write(QStringLiteral("c"), GLogServer::Critical, QStringLiteral("Failed to load libssl/libcrypto. "));
    log->write(QStringLiteral("c"), GLogServer::Critical, QStringLiteral("Failed to load libssl/libcrypto!"));
    EXPECT_EQ(capture.text().count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(capture.text().contains(QStringLiteral("libcrypto!")));
}

TEST(GLogServer, LogStatementsFollowTheGlobalMaskThenTheCategory)
{
    LogCapture capture;
    GLogServer::instance()->setLevel(QStringLiteral("qt.qml.compiler"), GLogServer::Critical);
    GLogServer::setLevelMask(GLogServer::AllLevels);
    // The global mask lets this through, so it is the category's level that drops it; further
    // down, the Info statement is dropped by the global mask instead.
    G_LOG_CAT(GLogServer::Warning, "qt.qml.compiler") << "dropped warning";
    G_LOG_CAT(GLogServer::Critical, "qt.qml.compiler") << "kept critical";
    GLogServer::setLevelMask(GLogServer::Warning);
    G_LOG_CAT(GLogServer::Info, "MaskTest") << "dropped info";
    G_LOG_CAT(GLogServer::Warning, "MaskTest") << "kept warning";
    const QString text = capture.text();
    EXPECT_FALSE(text.contains(QStringLiteral("dropped"))) << text.toStdString();
    // The blank before the line end comes from the stream, which puts one after each inserted
    // value.
    EXPECT_TRUE(text.contains(QStringLiteral("| kept critical \n")));
    EXPECT_TRUE(text.contains(QStringLiteral("| kept warning \n")));
}

TEST(GLogServer, DisabledStatementRendersNothing)
{
    GLogServer::setLevelMask(0);
    int rendered = 0;
    // Counts its calls, to show that a disabled statement does not even evaluate its operands.
    // Code must therefore not rely on side effects inside a log statement.
    auto render = [&] {
        ++rendered;
        return 1;
    };
    G_LOG_CAT(GLogServer::Debug, "Render") << render();
    // Restored before the check, so later tests can log again whatever the outcome.
    GLogServer::setLevelMask(GLogServer::AllLevels);
    EXPECT_EQ(rendered, 0);
}

TEST(GLogServer, QtMessagesEnterThroughTheHandler)
{
    LogCapture capture;
    qInstallMessageHandler(logMessageHandler);
    qWarning("from qt %d", 7);
    // A null handler brings back Qt's own, so messages from later tests do not enter the log
    // server.
    qInstallMessageHandler(nullptr);
    EXPECT_TRUE(capture.text().startsWith(QStringLiteral("WARN | "))) << capture.text().toStdString();
    EXPECT_TRUE(capture.text().contains(QStringLiteral("| from qt 7 \n")));
}

TEST(GLogServerDeathTest, FatalIsWrittenWhateverTheMaskThenAborts)
{
    // In this style the test program is started anew for the death test. The mask of 0 is set in
    // the child only, and the pattern is matched against the child's stderr, so the line must get
    // there before the abort.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            GLogServer::setLevelMask(0);
            G_LOG_CAT(GLogServer::Fatal, "FatalTest") << "going down";
        },
        "FATAL \\| +[0-9.]+ \\| FatalTest +\\| going down");
}

TEST(GLogServer, ReadsTheLogFileFromTheEnvironment)
{
    // Without the variable the test skips itself; it does its work only in a run where the
    // variable names a file.
    const QString path = QString::fromUtf8(qgetenv("FNW_LOG_FILE"));
    if (path.isEmpty())
        GTEST_SKIP() << "registered again with FNW_LOG_FILE set";
    // A token of this run, so a file left by an earlier run cannot pass the test.
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    GLogServer::instance()->write(QStringLiteral("EnvTest"), GLogServer::Info, token);
    // Read right after the write while the server is still alive, so a line has to reach the file
    // at once and not wait in a buffer.
    EXPECT_TRUE(TestSupport::readBytes(path).contains(token.toUtf8()));
}
