#include "serialization/PropertyTextSourceBuffer.h"

#include "core/Error.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Kind = PropertyTextSource::Kind;

struct Header {
    QByteArray type;
    int format = 0;
    int schema = 0;
    QByteArray app;
};

// The message of the Error a call throws; empty when none is thrown.
QString errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& error) {
        EXPECT_TRUE(error.fileName().isEmpty());
        EXPECT_EQ(error.line(), -1);
        return error.message();
    }
    return QString();
}

bool readHeader(PropertyTextSourceBuffer& source, Header* header = nullptr)
{
    QByteArrayView type;
    QByteArrayView app;
    int format = 0;
    int schema = 0;
    const bool result = source.readHeader(type, format, schema, app);
    if (header)
        *header = Header{type.toByteArray(), format, schema, app.toByteArray()};
    return result;
}

QString headerError(const QByteArray& bytes)
{
    PropertyTextSourceBuffer source(bytes);
    return errorOf([&] { readHeader(source); });
}

// A source standing on the root value of body, under a fixed header.
struct BodySource {
    explicit BodySource(const QByteArray& body)
        : source("!ptf-1 t schema=1\n" + body)
    {
        EXPECT_TRUE(readHeader(source));
        EXPECT_TRUE(source.next());
    }
    PropertyTextSourceBuffer source;
};

// Walks everything the source holds into a compact text: key=value, key
// alone, {type ...} and [...]; each container is entered.
QString walk(PropertyTextSource& source, bool askTypeName = true)
{
    QString text;
    std::function<void()> value = [&] {
        switch (source.kind()) {
        case Kind::Scalar:
            text += QLatin1Char('<') + QString::fromUtf8(source.value()) + QLatin1Char('>');
            return;
        case Kind::KeyOnly:
            return;
        case Kind::Object:
        case Kind::List: {
            const bool object = source.kind() == Kind::Object;
            text += QLatin1Char(object ? '{' : '[');
            if (object && askTypeName)
                text += QString::fromUtf8(source.typeName()) + QLatin1Char(':');
            source.enter();
            bool first = true;
            while (source.next()) {
                if (!first)
                    text += QLatin1Char(' ');
                first = false;
                if (object)
                    text += QString::fromUtf8(source.key()) + (source.kind() == Kind::KeyOnly ? QString() : QStringLiteral("="));
                value();
            }
            source.leave();
            text += QLatin1Char(object ? '}' : ']');
        }
        }
    };
    value();
    return text;
}

} // namespace

TEST(PropertyTextSourceBuffer, ReadsHeaderFields)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        Header expected;
        int line;
    } cases[] = {
        {"full", "!ptf-1 verbatrix_project schema=1 app=5.7.0\n{}", {"verbatrix_project", 1, 1, "5.7.0"}, 1},
        {"no app, unknown key kept out", "!ptf-1 concept_node x=y schema=3\n{}", {"concept_node", 1, 3, ""}, 1},
        {"schema twice keeps the second", "!ptf-1 t schema=2 schema=5", {"t", 1, 5, ""}, 1},
        {"byte order mark, tabs and CR", "\xEF\xBB\xBF \t!ptf-1\tt\rschema=1\r\n{}", {"t", 1, 1, ""}, 1},
        {"blank lines before the header", "\n\r\n\x0b\x0c \n!ptf-1 t schema=1\n{}", {"t", 1, 1, ""}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropertyTextSourceBuffer source(c.bytes);
        Header header;
        ASSERT_TRUE(readHeader(source, &header));
        EXPECT_EQ(header.type, c.expected.type);
        EXPECT_EQ(header.format, c.expected.format);
        EXPECT_EQ(header.schema, c.expected.schema);
        EXPECT_EQ(header.app, c.expected.app);
        // An error right after the header shows the header's real line.
        EXPECT_TRUE(errorOf([&] { source.error(QStringLiteral("x")); })
                        .startsWith(QStringLiteral("project file error: x (at / %1:").arg(c.line)));
    }
}

TEST(PropertyTextSourceBuffer, AnswersFalseForOtherDocuments)
{
    const QByteArray cases[] = {"", "   \t\r\n ", "!pt", "!abc", "! ptf-1 t schema=1", "<?xml version=\"1.0\"?>",
                                "x!ptf-1 t schema=1"};
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        PropertyTextSourceBuffer source(bytes);
        EXPECT_EQ(errorOf([&] { EXPECT_FALSE(readHeader(source)); }), QString());
    }
}

TEST(PropertyTextSourceBuffer, RefusesMalformedHeaders)
{
    struct Case {
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"!ptf-2 t schema=1", "project file error: file uses a newer, unknown text format (at / 1:7)"},
        {"!ptf-0 t schema=1", "project file error: header field 'format' must be at least 1 (at / 1:7)"},
        {"!ptf- t schema=1", "project file error: header field 'format' is empty (at / 1:6)"},
        {"!ptf-+1 t schema=1", "project file error: header field 'format' is not a number (at / 1:8)"},
        {"!ptf-99999999999 t", "project file error: header field 'format' is out of range (at / 1:17)"},
        {"!ptf-2147483647 t", "project file error: file uses a newer, unknown text format (at / 1:16)"},
        {"!ptf-1 t", "project file error: header is missing the schema field (at / 1:9)"},
        {"!ptf-1 t app=1\nschema=1", "project file error: header is missing the schema field (at / 1:15)"},
        {"!ptf-1 t schema=0", "project file error: header field 'schema' must be at least 1 (at / 1:18)"},
        {"!ptf-1 t schema= x", "project file error: expected a value (at / 1:17)"},
        {"!ptfx t", "project file error: malformed header: signature token must be '!ptf-<format>' (at / 1:6)"},
        {"!ptf t", "project file error: malformed header: signature token must be '!ptf-<format>' (at / 1:5)"},
        {"!ptf-1", "project file error: expected a name (at / 1:7)"},
        {"!ptf-1\nt schema=1", "project file error: expected a name (at / 1:7)"},
        {"!ptf-1 t x schema=1", "project file error: malformed header metadata (expected key=value) (at / 1:11)"},
        {"\n\n!ptf-1 t", "project file error: header is missing the schema field (at / 3:9)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        EXPECT_EQ(headerError(c.bytes), c.expected);
    }
}

TEST(PropertyTextSourceBuffer, WalksEntriesListsAndTypeNames)
{
    struct Case {
        const char* name;
        QByteArray body;
        QString expected;
        bool askTypeName;
    } cases[] = {
        {"keys, values and lists", "{a=1 b c=\"x y\" d=[1 \"2\" {T k=v}] e=[]}",
         "{:a=<1> b c=<x y> d=[<1> <2> {T:k=<v>}] e=[]}", true},
        {"bare values keep = and quotes", "{a=x=y b=say\"hi c=a{b}", "{:a=<x=y> b=<say\"hi> c=<a{b>}", true},
        {"escapes", R"({a="q\"b\\n\n\r\t."})", "{:a=<q\"b\\n\n\r\t.>}", true},
        {"key alone without typeName", "{k}", "{k}", false},
        {"key alone as type name", "{k}", "{k:}", true},
        {"type name then entry", "{ T\n a=1}", "{T:a=<1>}", true},
        {"first entry with value", "{a=1}", "{:a=<1>}", true},
        {"space before =", "{a =1}", "", true},
        {"white space everywhere", " \r\n{\n\ta=1\r\n\tb=[ 1\t2 ]\n}\n", "{:a=<1> b=[<1> <2>]}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        const QString error = errorOf([&] {
            BodySource body(c.body);
            text = walk(body.source, c.askTypeName);
        });
        if (c.expected.isEmpty())
            EXPECT_EQ(error, QStringLiteral("project file error: expected a name (at / 2:4)"));
        else
            EXPECT_EQ(text, c.expected) << error.toStdString();
    }
}

TEST(PropertyTextSourceBuffer, ReportsBodyErrorsWithPathAndColumn)
{
    struct Case {
        const char* name;
        QByteArray body;
        QString expected;
    } cases[] = {
        {"space after =", "{a= 1}", "expected a value (at /a 2:4)"},
        {"unknown escape", "{a=\"x\\q\"}", "unknown escape sequence (at /a 2:7)"},
        {"unterminated", "{a=\"x", "unterminated quoted string (at /a 2:6)"},
        {"backslash at the end", "{a=\"x\\", "unterminated quoted string (at /a 2:7)"},
        {"end inside an object", "{a=1", "unexpected end of file inside an object (at /a 2:5)"},
        {"end inside a list", "{a=[1", "unexpected end of file inside a list (at /a/ 2:6)"},
        {"NUL inside an object", QByteArray("{a=1 \0 b=2}", 11), "unexpected end of file inside an object (at /a 2:6)"},
        {"raw line feed counts", "{a=\"x\ny\" b=\"\\z\"}", "unknown escape sequence (at /b 3:8)"},
        {"columns count bytes", "{\xc3\xa9=\"\\x\"}", "unknown escape sequence (at /\xc3\xa9 2:7)"},
        {"nested path", "{a={b={c=\"\\x\"}}}", "unknown escape sequence (at /a/b/c 2:12)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString error = errorOf([&] {
            BodySource body(c.body);
            walk(body.source);
        });
        EXPECT_EQ(error, QStringLiteral("project file error: ") + c.expected);
    }
}

TEST(PropertyTextSourceBuffer, ContentAfterTheRootIsOnlySeenByNext)
{
    BodySource body("{a=1}\n x");
    body.source.skipValue();
    EXPECT_EQ(errorOf([&] { body.source.next(); }),
              QStringLiteral("project file error: unexpected content after the root object (at / 3:2)"));

    BodySource clean("{a=1}\n\n");
    clean.source.skipValue();
    EXPECT_FALSE(clean.source.next());
}

TEST(PropertyTextSourceBuffer, SkipsByTheTokenizerRules)
{
    // Brackets and quotes inside bare and quoted values count for nothing.
    BodySource body(R"({s={a=x{y b="}" c=say"hi d=[1 2] e={f=[{g="]"}]}} after=ok})");
    body.source.enter();
    ASSERT_TRUE(body.source.next());
    EXPECT_EQ(body.source.key(), QByteArrayView("s"));
    body.source.skipValue();
    ASSERT_TRUE(body.source.next());
    EXPECT_EQ(body.source.key(), QByteArrayView("after"));
    EXPECT_EQ(body.source.value(), QByteArrayView("ok"));
    EXPECT_FALSE(body.source.next());

    // leave() before the end of a level skips its rest, an open nested
    // container included.
    BodySource early("{a={b=[1 {c=\"}\"}] d=2} e=3}");
    early.source.enter();
    ASSERT_TRUE(early.source.next());
    early.source.enter();
    ASSERT_TRUE(early.source.next());
    EXPECT_EQ(early.source.kind(), Kind::List);
    early.source.leave();
    ASSERT_TRUE(early.source.next());
    EXPECT_EQ(early.source.key(), QByteArrayView("e"));

    const struct {
        QByteArray body;
        QString expected;
    } errors[] = {
        {"{s={a=[1 2}", "unbalanced or truncated braces (at /s 2:12)"},
        {"{s={a=\"x}", "unterminated quoted string (at /s 2:10)"},
    };
    for (const auto& c : errors) {
        SCOPED_TRACE(c.body.toStdString());
        BodySource broken(c.body);
        broken.source.enter();
        ASSERT_TRUE(broken.source.next());
        EXPECT_EQ(errorOf([&] { broken.source.skipValue(); }), QStringLiteral("project file error: ") + c.expected);
    }
}

TEST(PropertyTextSourceBuffer, LimitsNestingToOneBelowMaxLevels)
{
    // The root object is the first container.
    const int lists = PropertyTextSourceBuffer::MaxLevels - 2;
    BodySource body("{a=" + QByteArray(lists - 1, '[') + "[1]" + QByteArray(lists - 1, ']') + "}");
    EXPECT_EQ(errorOf([&] { walk(body.source); }), QString());

    BodySource deep("{a=" + QByteArray(lists + 1, '[') + QByteArray(lists + 1, ']') + "}");
    const QString error = errorOf([&] { walk(deep.source); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("project file error: maximum nesting depth exceeded (at /a/ 2:")))
        << error.toStdString();
}

TEST(PropertyTextSourceBuffer, EnterRefusesScalarsAndKeysAlone)
{
    BodySource body("{a=1 b}");
    body.source.enter();
    ASSERT_TRUE(body.source.next());
    EXPECT_EQ(errorOf([&] { body.source.enter(); }),
              QStringLiteral("project file error: expected an object or a list (at /a 2:5)"));
    ASSERT_TRUE(body.source.next());
    EXPECT_EQ(body.source.kind(), Kind::KeyOnly);
    EXPECT_EQ(errorOf([&] { body.source.enter(); }),
              QStringLiteral("project file error: expected an object or a list (at /b 2:7)"));
}

TEST(PropertyTextSourceBuffer, QuotedStringsAreDecodedInPlaceOfACopy)
{
    QByteArray bytes("!ptf-1 t schema=1\n{a=\"x\\ty\" b=\"z\"}");
    const QByteArray original = bytes;
    PropertyTextSourceBuffer source(bytes);
    ASSERT_TRUE(readHeader(source));
    ASSERT_TRUE(source.next());
    source.enter();
    ASSERT_TRUE(source.next());
    const QByteArrayView a = source.value();
    ASSERT_TRUE(source.next());
    // Earlier views stay valid while later strings are decoded.
    EXPECT_EQ(a, QByteArrayView("x\ty"));
    EXPECT_EQ(source.value(), QByteArrayView("z"));
    EXPECT_EQ(bytes, original);
}
