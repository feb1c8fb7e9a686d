/*
 * Checks a specialised reader for finished batch replies against QJsonDocument, which acts as the
 * reference. The reader either returns the items or declines with an empty optional, and declining
 * is harmless because such a body is then parsed by Qt. Three tests cover this contract:
 * well-formed replies must be taken with the same items, a table of odd or broken bodies must be
 * declined, and randomly damaged replies may be taken only if Qt agrees. The expected items are
 * computed from the same bytes instead of being written out by hand.
 */
#include "services/translation/BatchReplyReader.h"
#include "services/translation/BatchTranslationResult.h"

#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <random>

#include <gtest/gtest.h>

namespace {

// The items as the client reads them with QJsonDocument.
QList<BatchReplyReader::Item> qtItems(const QByteArray& body)
{
    QList<BatchReplyReader::Item> items;
    const QJsonArray translations = QJsonDocument::fromJson(body).object().value(QLatin1String("translations")).toArray();
    for (const QJsonValue& value : translations) {
        const QJsonObject item = value.toObject();
        // Id, language and origin are folded into one key, so comparing key and text covers all
        // four members of an item. Members that are missing or have another type become empty
        // strings here.
        items.append({BatchTranslationResult::batchKey(item.value(QLatin1String("id")).toString(),
                                                       item.value(QLatin1String("language")).toString(),
                                                       item.value(QLatin1String("origin")).toString()),
                      item.value(QLatin1String("text")).toString()});
    }
    return items;
}

QByteArray finished(const QByteArray& items, const QByteArray& more = QByteArray())
{
    // The text in "more" lands between the status and the array and must bring its own trailing
    // comma, as in "\"quota_used\": 12, ". Nothing is validated, which lets the tests build broken
    // bodies with the same helper.
    return "{\"status\": \"ok\", " + more + "\"translations\": [" + items + "]}";
}

// A minimal item the reader accepts. Used inside an otherwise broken body, it makes sure that the
// defect under test is the reason for declining.
const QByteArray s_item = R"({"id": "a", "text": "Hallo", "language": "de", "origin": "deepl"})";

} // namespace

TEST(BatchReplyReader, ReadsFinishedRepliesAsQtDoes)
{
    // Fifty items with alternating languages and an additional numeric member, which the reader
    // has to step over.
    QJsonArray many;
    for (int i = 0; i < 50; ++i) {
        many.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("item%1").arg(i)},
                                {QStringLiteral("text"), QStringLiteral("Text %1").arg(i)},
                                {QStringLiteral("language"), i % 2 ? QStringLiteral("de") : QStringLiteral("fr")},
                                {QStringLiteral("origin"), QStringLiteral("google")},
                                {QStringLiteral("score"), i}});
    }
    // QJsonObject writes its members sorted by name, so "quota_used" comes before the status and
    // "warning" after the array. Together with the indentation this covers a layout that
    // finished() does not produce.
    const QByteArray qtWritten =
        QJsonDocument(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")},
                                  {QStringLiteral("translations"), many},
                                  {QStringLiteral("quota_used"), 1234},
                                  {QStringLiteral("warning"), QString()}})
            .toJson(QJsonDocument::Indented);

    struct Case
    {
        const char* name;
        QByteArray body;
    };
    const Case cases[] = {
        {"one item", finished(s_item)},
        {"no items", finished("")},
        {"written by Qt, indented", qtWritten},
        {"members in another order, around the array",
         R"( {"translations":[{"origin":"deepl","language":"de","text":"Hallo","id":"a"}],"status":"ok"} )"},
        {"other members of every type",
         finished(R"({"score": -2.5, "id": "a", "extra": {"x": [1, -2.5, 0, true, false, null, {}, [], "s"]},)"
                  R"( "text": "T", "language": "de", "origin": "deepl", "n": null})",
                  R"("job_id": null, "quota_used": 12, "warning": "", "nested": {"a": [{"b": []}]}, )")},
        {"UTF-8", finished(u8R"({"id": "menü.名前", "text": "Grüße 中文 😀 €", "language": "de", "origin": "deepl"})")},
        {"escapes",
         finished(R"({"id": "\u0069d\"x\"", "text": "\"q\" b\\s \/ \b\f\n\r\t \u00e9 \u20AC \u0000 \uFFFF \ufdd0 end",)"
                  R"( "language": "d\u0065", "orig\u0069n": "deepl"})")},
        {"several items", finished(s_item + ",\n" + s_item + "," + s_item)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QList<BatchReplyReader::Item>> items = BatchReplyReader::readFinished(c.body);
        // An empty array must still give a value, namely an empty list; an empty optional would
        // mean that the reply was declined. The check is fatal because the optional is
        // dereferenced next.
        ASSERT_TRUE(items.has_value());
        const QList<BatchReplyReader::Item> expected = qtItems(c.body);
        // Fatal as well, since the loop below indexes both lists by the expected size.
        ASSERT_EQ(items->size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(items->at(i).key, expected.at(i).key);
            EXPECT_EQ(items->at(i).text, expected.at(i).text);
        }
    }
}

// Whatever the reader does not take is read by QJsonDocument, so the reader
// must never take a body that QJsonDocument would read otherwise.
TEST(BatchReplyReader, LeavesEverythingElseToQt)
{
    // One hundred nested arrays are valid JSON, but the reader must decline them rather than
    // follow them down.
    const QByteArray deep = QByteArray(100, '[') + QByteArray(100, ']');
    struct Case
    {
        const char* name;
        QByteArray body;
    };
    // Being declined does not imply invalid JSON. An empty text, an escaped surrogate pair or an
    // exponent is well-formed and is still left to Qt, as are repeated members, where a parser has
    // to choose one of the values. Others are plainly malformed, such as the bytes C0 AF, an
    // overlong form of "/", or ED A0 80, which encodes the surrogate U+D800. Many defects sit in a
    // member the reader does not need, so skipped values have to be checked too.
    const Case cases[] = {
        {"empty body", ""},
        {"top-level array", "[" + s_item + "]"},
        {"a running job", R"({"status": "processing", "job_id": "J", "processed_translations": 3})"},
        {"an error", R"({"status": "out of credits"})"},
        {"no status", R"({"translations": [])" + s_item + "]}"},
        {"status not a string", R"({"status": 1, "translations": []})"},
        {"status twice", R"({"status": "ok", "status": "failed", "translations": []})"},
        {"no translations", R"({"status": "ok"})"},
        {"translations twice", R"({"status": "ok", "translations": [], "translations": []})"},
        {"translations not an array", R"({"status": "ok", "translations": {}})"},
        {"item not an object", finished("1")},
        {"item without origin", finished(R"({"id": "a", "text": "T", "language": "de"})")},
        {"empty text", finished(R"({"id": "a", "text": "", "language": "de", "origin": "deepl"})")},
        {"text not a string", finished(R"({"id": "a", "text": 5, "language": "de", "origin": "deepl"})")},
        {"id twice", finished(R"({"id": "a", "id": "b", "text": "T", "language": "de", "origin": "deepl"})")},
        {"garbage behind", finished(s_item) + "x"},
        {"second document", finished(s_item) + "{}"},
        {"trailing comma in the array", finished(s_item + ",")},
        {"trailing comma in an object", finished(R"({"id": "a", "text": "T", "language": "de", "origin": "d",})")},
        {"missing colon", R"({"status" "ok", "translations": []})"},
        {"unterminated string", R"({"status": "ok, "translations": []})"},
        {"raw line break in a string", finished(s_item, "\"w\": \"a\nb\", ")},
        {"invalid UTF-8", finished(s_item, "\"w\": \"\xC3\x28\", ")},
        {"overlong UTF-8", finished(s_item, "\"w\": \"\xC0\xAF\", ")},
        {"UTF-8 of a surrogate", finished(s_item, "\"w\": \"\xED\xA0\x80\", ")},
        {"truncated UTF-8", finished(s_item, "\"w\": \"\xE2\x82\", ")},
        {"escaped lone surrogate", finished(s_item, R"("w": "\ud83d", )")},
        {"escaped surrogate pair", finished(s_item, R"("w": "\ud83d\ude00", )")},
        {"unknown escape", finished(s_item, R"("w": "\x41", )")},
        {"short \\u escape", finished(s_item, R"("w": "\u12", )")},
        {"leading zero", finished(s_item, R"("n": 01, )")},
        {"bare minus", finished(s_item, R"("n": -, )")},
        {"point without digits", finished(s_item, R"("n": 1., )")},
        {"point first", finished(s_item, R"("n": .5, )")},
        {"exponent", finished(s_item, R"("n": 1e999, )")},
        {"long number", finished(s_item, R"("n": 12345678901234567890, )")},
        {"broken literal", finished(s_item, R"("n": tru, )")},
        {"deep nesting", finished(s_item, "\"n\": " + deep + ", ")},
        {"byte-order mark", "\xEF\xBB\xBF" + finished(s_item)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty list would not do here: it would tell the caller that the job finished without
        // any translations.
        EXPECT_FALSE(BatchReplyReader::readFinished(c.body).has_value());
    }
}

// A reply from a server is outside input: whatever bytes arrive, the reader
// takes only what QJsonDocument reads the same way, and reads nothing past
// the body (the sanitizer build checks the latter).
TEST(BatchReplyReader, TakesNoMutatedReplyThatQtReadsOtherwise)
{
    // The starting reply is valid and mixes escapes, multi-byte UTF-8, a negative fraction,
    // literals and nested values, so that random damage can hit many kinds of syntax.
    const QByteArray base = finished(
        s_item + ",\n" + u8R"({"id": "m\u00fc", "text": "Gr\u00fc\u00dfe \"x\" \\ 中文 😀", "language": "de",)"
            + R"( "origin": "deepl", "score": -1.25, "extra": [true, false, null, {"k": []}]})",
        R"("quota_used": 12, "warning": "", )");
    // JSON syntax characters, control bytes and bytes from 0x80 upwards are more likely to change
    // the meaning of a reply than evenly random ones.
    const char interesting[] = {'"', '\\', '{', '}', '[', ']', ':', ',', ' ', '\n', 'u', '0', '-', '.', 'e',
                                't', 'n', char(0x00), char(0x1f), char(0x7f), char(0x80), char(0xC3),
                                char(0xE2), char(0xED), char(0xF0), char(0xFF)};
    // The fixed seed gives the same sequence of mutations on each run, so a failure can be
    // reproduced.
    std::mt19937 random(20261217);
    int taken = 0;
    for (int round = 0; round < 20000; ++round) {
        QByteArray body = base;
        // One to three changes per round: enough to combine defects, few enough that some replies
        // stay readable.
        const int mutations = 1 + int(random() % 3);
        // The check for an empty body matters because a truncation at 0 or a removal can leave
        // nothing, and the modulo below would then divide by zero.
        for (int m = 0; m < mutations && !body.isEmpty(); ++m) {
            const qsizetype at = qsizetype(random() % quint32(body.size()));
            const char c = interesting[random() % sizeof(interesting)];
            // The position is below the current size, so replacing and removing hit an existing
            // byte. Inserting puts the byte in front of that position, and truncating keeps
            // exactly that many bytes.
            switch (random() % 4) {
            case 0: body[at] = c; break;
            case 1: body.remove(at, 1); break;
            case 2: body.insert(at, c); break;
            default: body.truncate(at); break;
            }
        }
        // A copy of exactly the body's size, so a read past it is a fault.
        const QByteArray exact(body.constData(), body.size());
        const std::optional<QList<BatchReplyReader::Item>> items = BatchReplyReader::readFinished(exact);
        // Declining is acceptable for any input, so such a round has nothing to compare.
        if (!items)
            continue;
        ++taken;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(exact, &error);
        // Qt must accept the very same bytes; a reply that is taken although Qt reports a parse
        // error breaks the contract. The bytes are printed because the round number alone would
        // not show the input.
        ASSERT_EQ(error.error, QJsonParseError::NoError) << exact.toStdString();
        // A mutation can change the status itself, for example "ok" into "on", and such a reply
        // must not be taken as finished.
        ASSERT_EQ(document.object().value(QLatin1String("status")).toString(), QLatin1String("ok"))
            << exact.toStdString();
        const QList<BatchReplyReader::Item> expected = qtItems(exact);
        // Catches items that were dropped or added, and keeps the indexes below in range.
        ASSERT_EQ(items->size(), expected.size()) << exact.toStdString();
        for (qsizetype i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(items->at(i).key, expected.at(i).key) << exact.toStdString();
            ASSERT_EQ(items->at(i).text, expected.at(i).text) << exact.toStdString();
        }
    }
    // Some mutations leave a readable reply (a changed letter of a text).
    EXPECT_GT(taken, 0);
}
