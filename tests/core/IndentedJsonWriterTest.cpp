/*
 * Uses Qt itself as the expected value: a QJsonValue tree is replayed on an IndentedJsonWriter,
 * and the bytes must equal what QJsonDocument::toJson gives for the same tree in indented form.
 * The replay is recursive and uses one writer throughout, so nesting and separators depend solely
 * on the sequence of begin, key, value and end calls, and take() then hands over the result. The
 * Latin-1 test calls the writer directly, because a QJsonValue gives its text as QString and the
 * replay would not reach the QLatin1String arguments.
 */
#include "core/IndentedJsonWriter.h"

#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Writes what Qt holds, in the order Qt holds it: a writer that matches Qt
// for every document written this way matches it for the client's bodies.
void write(IndentedJsonWriter& writer, const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        writer.value(value.toBool());
        break;
    case QJsonValue::Double:
        // QJsonValue reports Double for every number, and only the variant tells an integer from a
        // floating-point value. Without this branch (1 << 53) + 1 would pass through a double and
        // come out as 9007199254740992, one too small.
        if (value.toVariant().typeId() == QMetaType::LongLong)
            writer.value(value.toInteger());
        else
            writer.value(value.toDouble());
        break;
    case QJsonValue::String:
        writer.value(value.toString());
        break;
    case QJsonValue::Array: {
        writer.beginArray();
        const QJsonArray array = value.toArray();
        for (const QJsonValue& element : array)
            write(writer, element);
        writer.endArray();
        break;
    }
    case QJsonValue::Object: {
        writer.beginObject();
        // toObject() returns by value, so the object is held in a local: both iterators of the
        // loop must come from the same container.
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            writer.key(it.key());
            write(writer, it.value());
        }
        writer.endObject();
        break;
    }
    default:
        // Null arrives here, and so would an undefined value.
        writer.nullValue();
    }
}

QByteArray written(const QJsonValue& document)
{
    IndentedJsonWriter writer;
    write(writer, document);
    return writer.take();
}

QByteArray qtIndented(const QJsonValue& document)
{
    // A QJsonDocument holds an array or an object at its top. Any other value would turn into an
    // empty object through toObject(), so the cases must have a container as their root.
    const QJsonDocument qt = document.isArray() ? QJsonDocument(document.toArray()) : QJsonDocument(document.toObject());
    return qt.toJson(QJsonDocument::Indented);
}

QString units(std::initializer_list<char16_t> codeUnits)
{
    // Appending unit by unit keeps surrogates that have no partner, which decoding from UTF-8
    // could not produce.
    QString text;
    for (char16_t unit : codeUnits)
        text.append(QChar(unit));
    return text;
}

} // namespace

TEST(IndentedJsonWriter, WritesTheBytesQtWritesForEachShape)
{
    QString controls;
    // U+0000 to U+001F, the range JSON requires to be escaped. U+007F follows as a control
    // character outside that range.
    for (char16_t unit = 0; unit < 0x20; ++unit)
        controls.append(QChar(unit));
    controls.append(QChar(0x7f));
    const QString nonAscii = QString::fromUtf8("é ü ß Ω € 中文 \xF0\x9F\x98\x80 \xEF\xBF\xBF");
    // Covers each way a surrogate can lack its partner: a high one before a letter, a low one
    // after a letter, a high one before another high one, a low one after a complete pair, and a
    // high one at the very end, where there is no next unit to look at. The second 0xd83d and the
    // first 0xde00 form the one valid pair.
    const QString loneSurrogates = units({u'a', 0xd800, u'b', 0xdc00, u'c', 0xd83d, 0xd83d, 0xde00, 0xde00, 0xd800});
    const QJsonObject nested{{QStringLiteral("emptyArray"), QJsonArray()},
                             {QStringLiteral("emptyObject"), QJsonObject()},
                             {QStringLiteral("list"), QJsonArray{QJsonArray(), QJsonObject(), QJsonArray{1, QJsonArray{}}}}};

    struct Case
    {
        const char* name;
        QJsonValue document;
    };
    const Case cases[] = {
        {"empty object", QJsonObject()},
        {"empty array", QJsonArray()},
        {"top-level array", QJsonArray{QStringLiteral("a"), 1, true, QJsonValue::Null}},
        {"request-like body",
         QJsonObject{{QStringLiteral("source"), QStringLiteral("en")},
                     {QStringLiteral("mode"), QStringLiteral("pretranslate")},
                     {QStringLiteral("texts"),
                      QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("app.title")},
                                             {QStringLiteral("text"), QStringLiteral("Hello {0} !")},
                                             {QStringLiteral("target"), QStringLiteral("de")},
                                             {QStringLiteral("origin"), QStringLiteral("deepl")}}}},
                     {QStringLiteral("formality"), QString()},
                     {QStringLiteral("context"), QString()}}},
        {"empty containers at every depth", QJsonObject{{QStringLiteral("a"), nested}, {QStringLiteral("b"), QJsonArray{nested}}}},
        {"quotes, backslashes and slashes", QJsonArray{QStringLiteral("say \"hi\""), QStringLiteral("C:\\dir\\"),
                                                       QStringLiteral("a/b"), QStringLiteral("\"\\\"")}},
        {"control characters", QJsonObject{{controls, controls}}},
        {"non-ASCII", QJsonObject{{nonAscii, nonAscii}, {QStringLiteral("plain"), nonAscii}}},
        {"lone surrogates", QJsonObject{{loneSurrogates, loneSurrogates}}},
        {"keys in Qt's order", QJsonObject{{QStringLiteral("b"), 1}, {QStringLiteral("B"), 2}, {QStringLiteral("a b"), 3},
                                           {QStringLiteral("ab"), 4}, {QString(), 5}, {QStringLiteral("ä"), 6},
                                           {QStringLiteral("z"), 7}}},
        {"integers", QJsonArray{0, -1, 42, std::numeric_limits<int>::max(), std::numeric_limits<qint64>::max(),
                                std::numeric_limits<qint64>::min(), (qint64(1) << 53) + 1}},
        {"doubles", QJsonArray{0.1, -2.5, 1e21, 1e-7, 123456789012.5, -0.0, 3.0, 1.0 / 3,
                               std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()}},
        {"non-finite doubles", QJsonArray{std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(), std::nan("")}},
        {"booleans and null", QJsonObject{{QStringLiteral("t"), true}, {QStringLiteral("f"), false},
                                          {QStringLiteral("n"), QJsonValue::Null}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(c.document), qtIndented(c.document));
    }
}

TEST(IndentedJsonWriter, EscapesEveryCodeUnitAsQtDoes)
{
    // In code-unit order, so the high surrogate U+DBFF meets the low U+DC00
    // and forms a pair, while every other surrogate stands alone.
    QString all;
    // The counter is wider than a code unit on purpose: a char16_t would wrap from 0xffff to 0 and
    // the loop would never end.
    for (char32_t unit = 0; unit <= 0xffff; ++unit)
        all.append(QChar(char16_t(unit)));
    const QJsonObject document{{QStringLiteral("all"), all}};
    EXPECT_EQ(written(document), qtIndented(document));
}

TEST(IndentedJsonWriter, Latin1TextIsWrittenAsItsUnicode)
{
    QByteArray latin1;
    // Each byte from 1 to 255 stands for the code point of the same number, so those from 128 up
    // need two bytes in UTF-8 and cannot be copied through unchanged.
    for (int byte = 1; byte < 256; ++byte)
        latin1.append(char(byte));
    // A view without a copy: latin1 must stay alive and unmodified while text is in use.
    const QLatin1String text(latin1);

    IndentedJsonWriter writer;
    writer.beginObject();
    writer.key(text);
    writer.value(text);
    writer.endObject();
    const QJsonObject document{{QString::fromLatin1(latin1), QString::fromLatin1(latin1)}};
    EXPECT_EQ(writer.take(), qtIndented(document));
}
