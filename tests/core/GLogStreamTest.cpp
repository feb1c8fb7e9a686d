/*
 * Fixes the exact text that GLogStream produces for Qt and plain C++ values, blanks included, and
 * the life of its handles. Most checks go through a helper that inserts into a silent stream and
 * compares the collected text. The remaining ones use real handles: copies share one stream, its
 * line is written when the last copy goes away, and a null handle swallows what is inserted.
 */
#include "core/GLogStream.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QEvent>
#include <QLine>
#include <QObject>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QUrl>
#include <QVector2D>
#include <QVector3D>

#include <gtest/gtest.h>

namespace {

// Renders the insertions of one statement without writing a line.
template <typename F>
QString render(F insert)
{
    // The insertion function gets a copy of the handle, which shares the stream, so its text can
    // be read here afterwards. With output switched off, releasing the last handle writes no line.
    GLogStreamPtr s(new GLogStream(GLogServer::Debug, QStringLiteral("GLogStreamTest")));
    s->setOutput(false);
    insert(s);
    return s->text();
}

} // namespace

TEST(GLogStream, SimpleValuesAreEachFollowedByABlank)
{
    // String literals appear bare, whereas a QString is put in double quotes. The blank follows
    // the last value too, so expected texts end in one.
    EXPECT_EQ(render([](GLogStreamPtr s) { s << "Saving" << 3 << QPoint(1, 2) << "done"; }),
              QStringLiteral("Saving 3 QPoint(1, 2) done "));
    EXPECT_EQ(render([](GLogStreamPtr s) { s << QStringLiteral("fuzzy"); }), QStringLiteral("\"fuzzy\" "));
    // A char is shown bare, a QChar in single quotes.
    EXPECT_EQ(render([](GLogStreamPtr s) { s << true << 'c' << QChar(u'q') << 2.5 << qint64(-7) << 7u; }),
              QStringLiteral("true c 'q' 2.5 -7 7 "));
    // Floating-point values keep six significant digits, so 1234567.0 turns into 1.23457e+06.
    EXPECT_EQ(render([](GLogStreamPtr s) { s << 1234567.0 << 0.1f; }), QStringLiteral("1.23457e+06 0.1 "));
    // Pointers show their address, not the bool they would otherwise become.
    int object = 0;
    // Built from the real address, which changes from run to run; a null pointer shows as 0x0.
    const QString address = QStringLiteral("0x") + QString::number(quintptr(&object), 16);
    EXPECT_EQ(render([&](GLogStreamPtr s) { s << &object << static_cast<QObject*>(nullptr); }),
              address + QStringLiteral(" 0x0 "));
}

TEST(GLogStream, CompositeForms)
{
    // The uneven blanks are part of the format. A nested value brings its own trailing blank,
    // hence "QVariant(int, 1) ," inside a list, while quoted strings in a string list have none
    // before the comma. Points of a QPolygonF show eight significant digits, 0.33333333, against
    // six for a plain double. A QChar inside a QVariant gets double quotes, unlike one inserted
    // directly. An invalid variant has an empty type name and "unknown" as its value.
    struct Case {
        const char* name;
        std::function<void(GLogStreamPtr)> insert;
        QString expected;
    } cases[] = {
        {"variant int", [](GLogStreamPtr s) { s << QVariant(5); }, QStringLiteral("QVariant(int, 5) ")},
        {"variant list", [](GLogStreamPtr s) { s << QVariant(QVariantList{1, 2}); },
         QStringLiteral("QVariant(QVariantList, QList(QVariant(int, 1) ,  QVariant(int, 2) )  ) ")},
        {"variant string list", [](GLogStreamPtr s) { s << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")}); },
         QStringLiteral("QVariant(QStringList, QList(\"a\", \"b\") ) ")},
        {"variant map", [](GLogStreamPtr s) { s << QVariant(QVariantMap{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}}); },
         QStringLiteral("QVariant(QVariantMap, QMap((\"a\", QVariant(int, 1) ) ( \"b\" ,  QVariant(int, 2) ) )  ) ")},
        {"variant hash", [](GLogStreamPtr s) { s << QVariant(QVariantHash{{QStringLiteral("a"), 1}}); },
         QStringLiteral("QVariant(QVariantHash, QHash(\"a\"=QVariant(int, 1) )  ) ")},
        {"line", [](GLogStreamPtr s) { s << QLine(1, 2, 3, 4); },
         QStringLiteral("QLine(QPoint(1, 2)  -  QPoint(3, 4) )  ")},
        {"polygon", [](GLogStreamPtr s) { s << QPolygon({QPoint(1, 2), QPoint(3, 4)}); },
         QStringLiteral("[ (1,2) (3,4) ] ")},
        {"polygonF", [](GLogStreamPtr s) { s << QPolygonF({QPointF(1.5, 1.0 / 3)}); },
         QStringLiteral("[ (1.5,0.33333333) ] ")},
        {"empty string list", [](GLogStreamPtr s) { s << QStringList(); }, QStringLiteral("QList() ")},
        {"empty variant list", [](GLogStreamPtr s) { s << QVariantList(); }, QStringLiteral("QList() ")},
        {"invalid variant", [](GLogStreamPtr s) { s << QVariant(); }, QStringLiteral("QVariant(, unknown) ")},
        {"char variant", [](GLogStreamPtr s) { s << QVariant::fromValue('x'); }, QStringLiteral("QVariant(char, 'x') ")},
        {"QChar variant", [](GLogStreamPtr s) { s << QVariant(QChar(u'x')); }, QStringLiteral("QVariant(QChar, \"x\") ")},
        {"byte array variant", [](GLogStreamPtr s) { s << QVariant(QByteArray("b\xc3\xa4")); },
         QString::fromUtf8("QVariant(QByteArray, \"b\u00e4\") ")},
        {"rect", [](GLogStreamPtr s) { s << QRect(1, 2, 3, 4) << QSizeF(1.5, 2); },
         QStringLiteral("QRect(1, 2, 3, 4) QSizeF(1.5, 2) ")},
        {"vectors", [](GLogStreamPtr s) { s << QVector2D(1, 2) << QVector3D(1, 2, 3.5f); },
         QStringLiteral("QVector2D(1, 2) QVector3D(1, 2, 3.5) ")},
        {"url", [](GLogStreamPtr s) { s << QUrl(QStringLiteral("https://example.invalid/a?b=c")); },
         QStringLiteral("QUrl(\"https://example.invalid/a?b=c\") ")},
        {"date and time", [](GLogStreamPtr s) {
             // Single-digit parts are padded with zeros: month 3 and day 9 give 2024-03-09, and
             // 7:5:3 gives 07:05:03.
             s << QDate(2024, 3, 9) << QTime(7, 5, 3) << QDateTime(QDate(2024, 3, 9), QTime(7, 5, 3));
         },
         QStringLiteral("QDate(\"2024-03-09\") QTime(\"07:05:03\") QDateTime(\"2024-03-09 07:05:03\") ")},
        {"variant date", [](GLogStreamPtr s) { s << QVariant(QDate(2024, 3, 9)); },
         QStringLiteral("QVariant(QDate, QDate(\"2024-03-09\") ) ")},
        {"event", [](GLogStreamPtr s) { QEvent e(QEvent::MouseMove); s << e; },
         QStringLiteral("QEvent(\"MouseMove\") ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(render(c.insert), c.expected);
    }
}

TEST(GLogStream, EventTypeNames)
{
    EXPECT_EQ(qEventTypeName(0), QStringLiteral("None"));
    EXPECT_EQ(qEventTypeName(214), QStringLiteral("ApplicationStateChange"));
    // 15 lies between numbers that have names and 1000 far above them; a gap and an overrun both
    // have to yield the same fallback.
    EXPECT_EQ(qEventTypeName(15), QStringLiteral("UNKNOWN"));
    EXPECT_EQ(qEventTypeName(1000), QStringLiteral("UNKNOWN"));
}

TEST(GLogStream, Manipulators)
{
    EXPECT_EQ(render([](GLogStreamPtr s) {
                  // indent writes nothing itself; it takes effect at the next newline, which adds
                  // four blanks. After a newline, values lose their trailing blank until space
                  // inserts one and turns them on again: "b" gets its blank from space, "c" gets
                  // one by itself, and "d" after the second newline has none.
                  s << "a" << GLogStream::indent << GLogStream::newline << "b" << GLogStream::space << "c"
                    << GLogStream::unindent << GLogStream::newline << "d";
              }),
              QStringLiteral("a \n    b c \nd"));
}

TEST(GLogStream, LastHandleWritesTheLineOnce)
{
    LogCapture capture;
    {
        GLogStreamPtr s = makeLogStream(GLogServer::Info, QStringLiteral("HandleTest"));
        // Both handles feed one stream, so the texts join in the order of insertion, whichever
        // handle was used. The inner scope ends both before the capture is read.
        GLogStreamPtr copy = s;
        copy << "one";
        s << "two";
    }
    // endsWith leaves out the level and seconds columns; the category is padded to 32 characters.
    EXPECT_TRUE(capture.text().endsWith(QStringLiteral("HandleTest                       | one two \n")))
        << capture.text().toStdString();
    // A second line here would mean that each handle wrote on release and not just the last.
    EXPECT_EQ(capture.text().count(QLatin1Char('\n')), 1);
}

TEST(GLogStream, NullHandleIgnoresInsertions)
{
    GLogStreamPtr s;
    // Plain values, a variant and a manipulator are all tried, since each overload has to cope
    // with a null handle.
    s << "x" << 1 << QVariant(2) << GLogStream::newline;
    // Still null: inserting must not create a stream behind the caller's back.
    EXPECT_FALSE(s);
}
