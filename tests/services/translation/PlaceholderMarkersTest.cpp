/*
 * Checks how placeholders in a source text are swapped for numbered markers before it goes to a
 * translation service, and how they come back in the reply. mask() fills a list in which entry n
 * belongs to marker {n}; unmask() needs that list and the masked text, so masking comes first. The
 * same rules are then checked through TranslationRequest and TranslationResult, along with the
 * request's equality, hash and order. A slower mask built on regular expressions gives the
 * expected values for generated texts.
 */
#include "services/translation/PlaceholderMarkers.h"
#include "services/translation/TranslationRequest.h"
#include "services/translation/TranslationResult.h"

#include "support/QtPrinters.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

TranslationRequest request(const QString& source, const QString& origin = QStringLiteral("google"))
{
    return TranslationRequest(QStringLiteral("id"), source, QStringLiteral("en"), QStringLiteral("de"), origin, 1,
                              QString(), QString());
}

// Masking as written down: the four expressions tried in order, each
// anchored at the position, the first that matches deciding the piece.
QString referenceMask(const QString& text, QStringList& placeholders)
{
    const QRegularExpression braces(QStringLiteral("\\s?%?\\{"));
    // The lookahead leaves the character behind the less-than sign unconsumed. In "<>" the search
    // for the end therefore starts on the closing sign and both characters form a piece, while "a
    // < b" stays text.
    const QRegularExpression tags(QStringLiteral("\\s?<(?=\\S)"));
    // Braces and tags take a plain blank behind them; entities and named parameters take whatever
    // \s matches there, a tab or line break included.
    const QRegularExpression entities(QStringLiteral("\\s?&#?[a-zA-Z0-9]+;\\s?"));
    // Without UseUnicodePropertiesOption \w covers ASCII letters, digits and the underscore, so a
    // colon before an accented letter starts no parameter.
    const QRegularExpression namedParameters(QStringLiteral("\\s?\\:\\w+\\b\\s?"));
    // The index may equal the text's size, which happens when a piece ends the text.
    const auto blankAt = [&text](qsizetype i) { return i < text.size() && text.at(i) == QLatin1Char(' '); };
    placeholders.clear();
    QString result;
    qsizetype c = 0;
    while (c < text.size()) {
        // Without the anchor a match further right would count for position c, and the plain text
        // before it would be swallowed by the piece.
        const auto at = [&](const QRegularExpression& expression) {
            return expression.match(text, c, QRegularExpression::NormalMatch,
                                    QRegularExpression::AnchorAtOffsetMatchOption);
        };
        // Index of the piece's last character, inclusive. The start value -1 is below every c and
        // so means that no piece starts here.
        qsizetype end = -1;
        // An opening brace settles the branch even if no closing one follows: the other
        // expressions are not tried at c, one character is copied and the search goes on behind
        // it. So "{ <i>" copies the brace and still finds the tag at index 1.
        if (const QRegularExpressionMatch m = at(braces); m.hasMatch()) {
            int depth = 1;
            // In "x {a {b} c} y" the piece starts at index 1. The depth goes 1, 2, 1 and reaches 0
            // at index 10; the blank at 11 joins the piece, so end is 11.
            for (qsizetype i = m.capturedEnd(); i < text.size() && m.capturedEnd() < text.size(); ++i) {
                if (text.at(i) == QLatin1Char('{'))
                    ++depth;
                if (text.at(i) == QLatin1Char('}') && --depth == 0) {
                    end = blankAt(i + 1) ? i + 1 : i;
                    break;
                }
            }
        } else if (const QRegularExpressionMatch m = at(tags); m.hasMatch()) {
            const qsizetype close = text.indexOf(QLatin1Char('>'), m.capturedEnd());
            if (close >= 0)
                end = blankAt(close + 1) ? close + 1 : close;
        } else if (const QRegularExpressionMatch m = at(entities); m.hasMatch()) {
            end = m.capturedEnd() - 1;
        } else if (const QRegularExpressionMatch m = at(namedParameters); m.hasMatch()) {
            end = m.capturedEnd() - 1;
        }
        if (end < c) {
            result += text.at(c++);
            continue;
        }
        // The marker brings its own two blanks, whatever the piece took: "a&#160;b" becomes "a {0}
        // b". The size is read before the append, so the numbers start at 0 and match the list
        // index.
        result += QStringLiteral(" {%1} ").arg(placeholders.size());
        placeholders.append(text.mid(c, end - c + 1));
        c = end + 1;
    }
    return result;
}

} // namespace

TEST(PlaceholderMarkers, MasksPlaceholdersTagsEntitiesAndNamedParameters)
{
    struct Case
    {
        const char* name;
        QString source;
        QString masked;
        QStringList placeholders;
    } const cases[] = {
        {"brace with the blank in front", s(u"Hello {name}!"), s(u"Hello {0} !"), {s(u" {name}")}},
        {"brace at the start takes the blank behind", s(u"{name} is here"), s(u" {0} is here"), {s(u"{name} ")}},
        {"tags", s(u"Click <b>here</b>"), s(u"Click {0} here {1} "), {s(u" <b>"), s(u"</b>")}},
        {"entity with both blanks", s(u"Fish &amp; Chips"), s(u"Fish {0} Chips"), {s(u" &amp; ")}},
        {"numeric entity", s(u"a&#160;b"), s(u"a {0} b"), {s(u"&#160;")}},
        {"named parameter", s(u"Hello :name, bye"), s(u"Hello {0} , bye"), {s(u" :name")}},
        {"percent brace", s(u"%{count} items"), s(u" {0} items"), {s(u"%{count} ")}},
        {"nested braces are one piece", s(u"x {a {b} c} y"), s(u"x {0} y"), {s(u" {a {b} c} ")}},
        {"tab is not the blank behind a brace", s(u"{a}\tb"), s(u" {0} \tb"), {s(u"{a}")}},
        {"less-than before a blank", s(u"a < b"), s(u"a < b"), {}},
        {"unclosed brace", s(u"a {b"), s(u"a {b"), {}},
        {"brace at the very end", s(u"a {"), s(u"a {"), {}},
        {"unclosed brace stops no tag behind it", s(u"{ <i>"), s(u"{ {0} "), {s(u" <i>")}},
        {"tag without end", s(u"a <b"), s(u"a <b"), {}},
        {"non-ASCII letters are no named parameter", s(u"a :\u00e9t\u00e9"), s(u"a :\u00e9t\u00e9"), {}},
        {"empty", QString(), QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A leftover entry shows whether mask() empties the list; otherwise marker {0} would point
        // at the wrong text.
        QStringList placeholders{QStringLiteral("stale")};
        EXPECT_EQ(PlaceholderMarkers().mask(c.source, placeholders), c.masked);
        EXPECT_EQ(placeholders, c.placeholders);
        const TranslationRequest r = request(c.source);
        EXPECT_EQ(r.maskedText(), c.masked);
        EXPECT_EQ(r.placeholders(), c.placeholders);
        const TranslationRequest open = request(c.source, QStringLiteral("openai"));
        EXPECT_EQ(open.maskedText(), c.source);
        EXPECT_TRUE(open.placeholders().isEmpty());
    }
}

// Blanks are settled by the neighbours, not copied from the marker. For "{count} files" the stored
// piece is "{count} " with no blank in front, yet "Es gibt {0} Dateien" must end up with one blank
// on either side. Where the source has placeholders, a marker that is missing, repeated or out of
// range drops the whole text.
TEST(PlaceholderMarkers, UnmasksOnlyTextsWithEveryMarkerOnce)
{
    const QString tags = s(u"Click <b>here</b>");
    struct Case
    {
        const char* name;
        QString source; // masked for the placeholders and the masked text
        QString received;
        QString expected; // null: dropped
    } const cases[] = {
        {"marker with its blanks", s(u"Hello {name}!"), s(u"Hallo {0} !"), s(u"Hallo {name}!")},
        {"marker without blanks", s(u"Hello {name}!"), s(u"Hallo{0}!"), s(u"Hallo {name}!")},
        {"moved into a sentence", s(u"{count} files"), s(u"Es gibt {0} Dateien"), s(u"Es gibt {count} Dateien")},
        {"blank before a glued character", s(u"{name}:"), s(u"Hallo {0} :"), s(u"Hallo {name}:")},
        {"moved to the start", s(u"Hello {name}!"), s(u"{0} , hallo!"), s(u"{name}, hallo!")},
        {"line break behind the marker", s(u"Hello {name}\nBye"), s(u"Hallo {0}\nTschuess"),
         s(u"Hallo {name}\nTschuess")},
        {"marker blank before a line break", s(u"Hello {name}\nBye"), s(u"Hallo {0} \nTschuess"),
         s(u"Hallo {name}\nTschuess")},
        {"tab behind the source's piece", s(u"{a}\tb"), s(u" {0} \tb"), s(u"{a}\tb")},
        {"source's blank at the end stays", s(u"Hello {name} "), s(u"Hallo {0} "), s(u"Hallo {name} ")},
        {"pieces that touched", s(u"{a}{b}"), s(u" {0}  {1} "), s(u"{a}{b}")},
        {"pieces a blank apart", s(u"{a} {b}"), s(u" {0}  {1} "), s(u"{a} {b}")},
        {"source's line break comes back", s(u"a\n{x}"), s(u"b {0} "), s(u"b\n{x}")},
        {"two markers in another order", tags, s(u"Klicke {1} hier {0} "), s(u"Klicke</b> hier <b>")},
        {"marker 1 twice", tags, s(u" {0} a {1} b {1} "), QString()},
        {"marker 2 of two", tags, s(u" {0} {1} {2} "), QString()},
        {"marker 0 missing", tags, s(u"a {1} "), QString()},
        {"empty text with placeholders", tags, s(u""), QString()},
        {"huge marker number", tags, s(u" {99999999999999999999} "), QString()},
        {"braces that are no marker", tags, s(u"Klicke {0} {x} hier {1} "), s(u"Klicke <b>{x} hier</b>")},
        {"blank before a brace that is no marker, and one at the end", tags, s(u"a {b {0} c {1} {"),
         s(u"a {b <b>c</b> {")},
        {"no placeholders: unchanged", s(u"keep as is"), s(u"keep {0} as is"), s(u"keep {0} as is")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList placeholders;
        const QString masked = PlaceholderMarkers().mask(c.source, placeholders);
        const QString result = PlaceholderMarkers().unmask(c.received, placeholders, masked);
        // QString's comparison treats null and empty as equal, so a dropped text has to be told
        // from an empty one separately.
        EXPECT_EQ(result.isNull(), c.expected.isNull());
        EXPECT_EQ(result, c.expected);
    }
}

// A percent sign within a placeholder is not one of the source's own: "%{n} off" masks to " {0}
// off", so the fullwidth sign in the reply stays. With "50% off" it becomes the ASCII sign, unless
// the reply already has one.
TEST(TranslationResult, RepairsFirstLetterAndPercentSignsThenUnmasks)
{
    struct Case
    {
        const char* name;
        QString source;
        QString origin;
        QString received;
        QStringList expected;
    } const cases[] = {
        {"upper-cases the first letter", s(u"Save file"), s(u"google"), s(u"datei speichern"), {s(u"Datei speichern")}},
        {"never lower-cases", s(u"save"), s(u"google"), s(u"Datei"), {s(u"Datei")}},
        {"lower source keeps it", s(u"save"), s(u"google"), s(u"datei"), {s(u"datei")}},
        {"fullwidth percent", s(u"50% off"), s(u"google"), s(u"50\uff05 Rabatt"), {s(u"50% Rabatt")}},
        {"both percent signs", s(u"50% off"), s(u"google"), s(u"50\uff05 %"), {s(u"50\uff05 %")}},
        {"percent inside a placeholder does not count", s(u"%{n} off"), s(u"google"), s(u" {0} \uff05"),
         {s(u"%{n} \uff05")}},
        {"dropped text", s(u"Hello {name}!"), s(u"google"), s(u"Hallo!"), {}},
        {"openai gets the repairs only", s(u"Hello {name}"), s(u"openai"), s(u"hallo {name}"), {s(u"Hallo {name}")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TranslationResult result(request(c.source, c.origin));
        result.addTranslation(c.received);
        EXPECT_EQ(result.translations(), c.expected);
        EXPECT_EQ(result.translationCount(), c.expected.size());
    }
}

TEST(TranslationRequest, EqualityHashAndOrderFollowWhatTheServiceSees)
{
    auto make = [](const QString& id, const QString& target, const QString& origin, const QString& formality,
                   Translation* translation) {
        return TranslationRequest(id, QStringLiteral("Text"), QStringLiteral("en"), target, origin, 1, formality,
                                  QStringLiteral("ctx"), translation);
    };
    // An address made up for comparison; the test never dereferences it.
    auto* pointer = reinterpret_cast<Translation*>(0x10);
    const TranslationRequest a = make(QStringLiteral("a"), QStringLiteral("de"), QStringLiteral("google"), QString(),
                                      nullptr);
    const TranslationRequest otherPointer =
        make(QStringLiteral("a"), QStringLiteral("de"), QStringLiteral("google"), QString(), pointer);
    EXPECT_EQ(a, otherPointer);
    EXPECT_EQ(qHash(a, 7), qHash(otherPointer, 7));
    EXPECT_EQ(otherPointer.translation(), pointer);

    const TranslationRequest formal =
        make(QStringLiteral("a"), QStringLiteral("de"), QStringLiteral("google"), QStringLiteral("more"), nullptr);
    EXPECT_NE(a, formal);
    // Equal requests must have equal hashes, but unequal ones may share one. The formality is left
    // out of the hash, so these two collide and equality tells them apart.
    EXPECT_EQ(qHash(a, 7), qHash(formal, 7));
    const size_t seed = 42;
    EXPECT_EQ(qHash(a, seed), qHash(a.sourceText(), seed) ^ qHash(a.sourceLanguage(), seed)
                                  ^ qHash(a.targetLanguage(), seed));

    // id, then target, then service, by code units: upper case first.
    const TranslationRequest b = make(QStringLiteral("a"), QStringLiteral("de"), QStringLiteral("deepl"), QString(),
                                      nullptr);
    const TranslationRequest c = make(QStringLiteral("a"), QStringLiteral("DE"), QStringLiteral("google"), QString(),
                                      nullptr);
    const TranslationRequest d = make(QStringLiteral("B"), QStringLiteral("zz"), QStringLiteral("zz"), QString(),
                                      nullptr);
    // b comes before a by service. c wins on the target, D (0x44) against d (0x64), although
    // google sorts behind deepl. d wins on the id, B (0x42) against a (0x61), although its other
    // two fields are zz.
    EXPECT_TRUE(b < a);
    EXPECT_TRUE(c < b);
    EXPECT_TRUE(d < c);
    EXPECT_FALSE(a < a);

    // The results start out equal although their requests hold different pointers; one added
    // translation must be enough to part them.
    TranslationResult left(a);
    TranslationResult right(otherPointer);
    EXPECT_EQ(left, right);
    right.addTranslation(QStringLiteral("Text"));
    EXPECT_NE(left, right);
    EXPECT_EQ(right.translation(0), QStringLiteral("Text"));
}

// Short texts over the characters the expressions care about, with
// whitespace that is and is not \s and letters of other scripts.
TEST(PlaceholderMarkers, MasksAsTheFourExpressionsMatch)
{
    // The accented and Cyrillic letters and the last three characters, which Unicode counts as
    // white space, lie outside the ASCII classes of the expressions. A mask built on
    // QChar::isSpace() or isLetter() would differ here.
    const QString alphabet = s(u" \t\n\v\f\r%{}<>&#;:aZ0_\u00e9\u0416\u00a0\u0085\u3000");
    // A fixed start value gives the same texts in each run, so a failing text turns up again.
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // With an odd factor and addend the lowest bit just alternates between 0 and 1; the shift
        // drops the low bits, whose periods are short.
        return state >> 8;
    };
    for (int n = 0; n < 20000; ++n) {
        QString text;
        const int length = int(next() % 12);
        for (int i = 0; i < length; ++i)
            text += alphabet.at(qsizetype(next() % alphabet.size()));
        QStringList placeholders;
        QStringList expectedPlaceholders;
        const QString masked = PlaceholderMarkers().mask(text, placeholders);
        const QString expected = referenceMask(text, expectedPlaceholders);
        // ASSERT ends the test at the first text that differs and prints it.
        ASSERT_EQ(masked, expected) << "text: " << text.toStdString();
        ASSERT_EQ(placeholders, expectedPlaceholders) << "text: " << text.toStdString();
    }
}
