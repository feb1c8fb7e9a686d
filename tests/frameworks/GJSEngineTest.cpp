/*
 * Exercises the script engine from C++: the globals it offers to scripts, its recognition of
 * errors, the reading of message, file and line from them, and its text and log output. Scripts
 * come from inline strings through evaluate or from fixture modules through importModule, and the
 * resulting values go back into the engine's own methods. An error can reach the caller in two
 * ways, as a returned value or as one left pending in the engine, and the tests keep these apart.
 * Writing a fatal log entry ends the process, so those cases run as death tests.
 */
#include "frameworks/GJSEngine.h"

#include "core/GLogServer.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Gives an absolute path because the same string is used twice: to import the module and, later,
// as the file name expected in the extracted error.
QString fixture(const char* name)
{
    return QFileInfo(TestSupport::dataPath(VX_TEST_DATA_DIR, QStringLiteral("engine/") + QString::fromUtf8(name)))
        .absoluteFilePath();
}

// Output of one extractError call. The start values are markers that no expected error has, so a
// field that still holds "unset" or -1 shows that the engine didn't write to it.
struct ExtractResult {
    bool found = false;
    QString message = QStringLiteral("unset");
    QString fileName = QStringLiteral("unset");
    int line = -1;
};

// Hands the marker values to extractError by reference, so a test can tell a field that was left
// alone from one that was set.
ExtractResult extract(GJSEngine& engine, const QJSValue& value)
{
    ExtractResult r;
    r.found = engine.extractError(value, r.message, r.fileName, r.line);
    return r;
}

} // namespace

// Each check is a script expression that has to yield the boolean true. They run in one engine,
// one after another.
TEST(GJSEngine, StartupScriptProvidesNodeGlobals)
{
    GJSEngine engine;
    const char* checks[] = {
        "global === this",
        "process.platform === 'macOS'",
        "Object.keys(process).join() === 'platform'",
        "typeof console.log === 'function'",
        // Not a plain variable: what scripts put on `global` is seen by every script.
        "global.shared = 7; shared === 7",
    };
    for (const char* check : checks) {
        SCOPED_TRACE(check);
        const QJSValue result = engine.evaluate(QString::fromUtf8(check));
        // The type is tested as well because toBool converts: a script that throws comes back as
        // an error object, and objects convert to true.
        EXPECT_TRUE(result.isBool() && result.toBool()) << result.toString().toStdString();
    }
}

// The fixture relies on something another module put on the global object, which has to be in
// place by the time wrap is called.
TEST(GJSEngine, ModuleSeesWhatAnotherModuleInstalledOnGlobal)
{
    GJSEngine engine;
    const QJSValue module = engine.importModule(fixture("uses-buffer.mjs"));
    ASSERT_FALSE(module.isError()) << module.toString().toStdString();
    // Needed besides isError, since a module that throws while it is evaluated leaves the error
    // pending instead of returning it.
    ASSERT_FALSE(engine.hasError());
    EXPECT_EQ(module.property(QStringLiteral("wrap")).call({QJSValue(QStringLiteral("a"))}).toString(),
              QStringLiteral("buffer:a"));
}

TEST(GJSEngine, EnginesDoNotShareGlobals)
{
    GJSEngine first;
    // Changes both a new global and a property of an object the engine provides. The second change
    // would show up if engines shared the process object itself.
    first.evaluate(QStringLiteral("global.marker = 1; process.platform = 'changed'"));
    GJSEngine second;
    EXPECT_EQ(second.evaluate(QStringLiteral("typeof marker")).toString(), QStringLiteral("undefined"));
    EXPECT_EQ(second.evaluate(QStringLiteral("process.platform")).toString(), QStringLiteral("macOS"));
}

// What decides is whether Error.prototype is on the value's prototype chain.
// Object.create(Error.prototype) passes although no constructor ran, while an object that just
// carries fitting name, message or constructor properties fails. Error itself is a function and
// not an instance, and Object.create(null) has no chain to follow.
TEST(GJSEngine, IsErrorObjectFollowsThePrototypeChain)
{
    GJSEngine engine;
    const QJSValue module = engine.importModule(fixture("errors.mjs"));
    ASSERT_FALSE(module.isError()) << module.toString().toStdString();
    // Expressions passed to evaluate run as plain scripts and can't see a module's exports, so the
    // module is put on the global object as m.
    engine.globalObject().setProperty(QStringLiteral("m"), module);

    struct Case {
        const char* expression;
        bool expected;
    } cases[] = {
        {"new Error('a')", true},
        {"new RangeError('a')", true},
        {"new m.DerivedError('a')", true},
        {"new m.HandBuiltException('bad')", true},
        {"Object.create(Error.prototype)", true},
        {"({name: 'Error', message: 'a'})", false},
        {"({constructor: Error})", false},
        {"Object.create(null)", false},
        {"[new Error('a')]", false},
        {"Error", false},
        {"'Error: a'", false},
        {"42", false},
        {"null", false},
        {"undefined", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(engine.isErrorObject(engine.evaluate(QString::fromUtf8(c.expression))), c.expected);
        // A pending error would carry over into the following rows, so the check has to leave none
        // behind.
        ASSERT_FALSE(engine.hasError());
    }
}

TEST(GJSEngine, ExtractErrorLeavesOutputsAloneWithoutAnError)
{
    GJSEngine engine;
    // The object with name, message and lineNumber is the tricky one: it looks like an error, yet
    // its 3 must not reach the line output.
    const char* values[] = {"42", "'Error: x'", "({name: 'Error', message: 'x', lineNumber: 3})", "undefined", "null"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        const ExtractResult r = extract(engine, engine.evaluate(QString::fromUtf8(value)));
        EXPECT_FALSE(r.found);
        EXPECT_EQ(r.message, QStringLiteral("unset"));
        EXPECT_EQ(r.fileName, QStringLiteral("unset"));
        EXPECT_EQ(r.line, -1);
    }
}

TEST(GJSEngine, ExtractErrorReadsMessageFileAndLine)
{
    GJSEngine engine;
    const QString errorsPath = fixture("errors.mjs");
    const QJSValue module = engine.importModule(errorsPath);
    ASSERT_FALSE(module.isError()) << module.toString().toStdString();

    // The values are made while the table is built, before the first extraction. None of them may
    // leave an error pending, because the first row would then receive that error instead of its
    // own.
    struct Case {
        const char* name;
        QJSValue value;
        // A null string marks texts that come from the script engine itself; for those it is
        // enough that the message isn't empty.
        QString message;
        QString fileName;
        int line;
    } cases[] = {
        {"thrown", module.property(QStringLiteral("throwError")).call(), QStringLiteral("Error: x"), errorsPath, 3},
        {"returned", module.property(QStringLiteral("returnTypeError")).call(), QStringLiteral("TypeError: y"),
         errorsPath, 6},
        // Stands for a parser's exception: no file or line of its own, so the caller's values stay.
        {"hand-built", module.property(QStringLiteral("HandBuiltException")).callAsConstructor({QStringLiteral("bad")}),
         QStringLiteral("HandBuiltException"), QStringLiteral("unset"), -1},
        {"syntax error", engine.importModule(fixture("syntax-error.mjs")), QString(), fixture("syntax-error.mjs"), 3},
        {"path with blank and umlaut",
         engine.evaluate(QStringLiteral("\nthrow new Error('e')"), QStringLiteral("/tmp/a b/\u00fc.js")),
         QStringLiteral("Error: e"), QStringLiteral("/tmp/a b/\u00fc.js"), 2},
        {"relative path", engine.evaluate(QStringLiteral("throw new Error('e')"), QStringLiteral("GJsEngine.cpp")),
         QStringLiteral("Error: e"), QStringLiteral("GJsEngine.cpp"), 1},
        {"no location", engine.evaluate(QStringLiteral("var e = new Error('e'); delete e.fileName; delete e.lineNumber; e")),
         QStringLiteral("Error: e"), QStringLiteral("unset"), -1},
        // The engine's own error has both properties, but undefined.
        {"missing module", engine.importModule(fixture("no-such-module.mjs")), QString(), QStringLiteral("unset"), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExtractResult r = extract(engine, c.value);
        EXPECT_TRUE(r.found);
        // Tests for null, not for empty, to keep "any text will do" apart from a message that is
        // expected to be empty.
        if (c.message.isNull())
            EXPECT_FALSE(r.message.isEmpty());
        else
            EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.fileName, c.fileName);
        EXPECT_EQ(r.line, c.line);
    }
}

TEST(GJSEngine, ExtractErrorTakesThePendingErrorFirst)
{
    GJSEngine engine;
    // A module whose evaluation throws leaves the error pending instead of returning it.
    const QJSValue module = engine.importModule(fixture("top-level-throw.mjs"));
    // The rest of the test depends on this state: with nothing pending, extract would look at the
    // returned value instead.
    ASSERT_TRUE(engine.hasError());
    ExtractResult r = extract(engine, module);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.message, QStringLiteral("Error: top"));
    EXPECT_EQ(r.fileName, fixture("top-level-throw.mjs"));
    EXPECT_EQ(r.line, 3);
    // Extracting also clears the pending error. Otherwise the next call would report the same one
    // again.
    EXPECT_FALSE(engine.hasError());

    // Pending wins over an error value passed in; a pending non-Error is still the error.
    const QJSValue passed = engine.evaluate(QStringLiteral("new Error('passed')"));
    // Thrown from C++ while no script runs, so nothing catches it and it stays pending until
    // extract is called.
    engine.throwError(engine.toScriptValue(QStringLiteral("plain text")));
    r = extract(engine, passed);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.message, QStringLiteral("plain text"));
    // A string has no line to offer, and the line of the error passed in isn't used as a
    // substitute.
    EXPECT_EQ(r.line, -1);
    EXPECT_FALSE(engine.hasError());

    // With the pending error gone, the argument counts again, and a number is no error.
    EXPECT_FALSE(extract(engine, QJSValue(1)).found);
}

// Follows JSON rules for objects: a null property is kept and an undefined one is dropped. A bare
// undefined has no JSON form, so the expected result is the word itself.
TEST(GJSEngine, Stringify)
{
    GJSEngine engine;
    struct Case {
        const char* expression;
        QString expected;
    } cases[] = {
        {"({a: [1, 'x'], b: null, c: undefined})", QStringLiteral("{\"a\":[1,\"x\"],\"b\":null}")},
        {"'q\"'", QStringLiteral("\"q\\\"\"")},
        {"undefined", QStringLiteral("undefined")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(engine.stringify(engine.evaluate(QString::fromUtf8(c.expression))), c.expected);
    }
}

// Two switches are involved: Debug in the global mask and Warning in the mask of the category. The
// first row has Warning alone for the category, and the lines are still written, at debug level.
TEST(GJSEngine, PrintChildPropsWritesOnlyWhileDebugAndWarnAreOn)
{
    const QString category = QStringLiteral("GJSEngine::printChildProps");
    GJSEngine engine;
    const QJSValue value = engine.evaluate(QStringLiteral("({a: 1, b: 'x y', c: {d: 2}})"));

    struct Case {
        const char* name;
        int globalMask;
        int categoryMask;
        bool written;
    } cases[] = {
        {"warn on for the category", GLogServer::AllLevels, GLogServer::Warning, true},
        {"warn off for the category", GLogServer::AllLevels, GLogServer::Debug, false},
        {"debug off globally", GLogServer::AllLevels & ~GLogServer::Debug, GLogServer::AllLevels, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        GLogServer::setLevelMask(c.globalMask);
        GLogServer::instance()->setLevel(category, c.categoryMask);
        engine.printChildProps(value);
        // The server instance is shared by the whole process, so the category goes back to its
        // full mask before the next row or test.
        GLogServer::instance()->setLevel(category, GLogServer::AllLevels);
        const QString text = capture.text();
        if (c.written) {
            EXPECT_TRUE(text.contains(QStringLiteral("DEBG | ")));
            EXPECT_TRUE(text.contains(QStringLiteral("| GJSEngine::printChildProps ")));
            // Values are shown in their plain string form, without descending: the nested object
            // appears as "[object Object]" and its d is not listed.
            for (const char* line : {"| \"a\": \"1\"\n", "| \"b\": \"x y\"\n", "| \"c\": \"[object Object]\"\n"})
                EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
        } else {
            EXPECT_EQ(text, QString());
        }
    }
}

// An accepted error would be logged as fatal and end the process, so reaching the last line is
// part of the check. A default QJSValue is undefined.
TEST(GJSEngine, LogErrorIgnoresValuesThatAreNoError)
{
    LogCapture capture;
    GJSEngine engine;
    engine.logError(engine.evaluate(QStringLiteral("({name: 'Error'})")), QStringLiteral("context"));
    engine.logError(QJSValue(), QStringLiteral("context"));
    EXPECT_EQ(capture.text(), QString());
}

TEST(GJSEngineDeathTest, LogErrorWritesFatalWithLocation)
{
    // In this style the child process starts the test program anew and runs just this test,
    // instead of carrying on from a fork of a process that may have several threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            GJSEngine engine;
            const QJSValue module = engine.importModule(fixture("errors.mjs"));
            engine.logError(module.property(QStringLiteral("throwError")).call(),
                            QStringLiteral("Failed to initialize script"));
        },
        "FATAL \\| +[0-9.]+ \\| GJSEngine +\\| \"Failed to initialize script: Error: x \\(/.*/engine/errors\\.mjs:3\\)\"");
}

// A failed import has neither file nor line, so the brackets hold an empty name and -1, giving
// "(:-1)".
TEST(GJSEngineDeathTest, LogErrorOfFailedImportHasNoLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            GJSEngine engine;
            engine.logError(engine.importModule(fixture("no-such-module.mjs")), QStringLiteral("Failed to load"));
        },
        "GJSEngine +\\| \"Failed to load: Error: .* \\(:-1\\)\"");
}
