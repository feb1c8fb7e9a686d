/*
 * Reads a finished reply in one forward pass over its bytes and gives up at the first thing it
 * does not accept. readFinished() walks the top-level object and hands each array element to
 * readItem(); both drive one Scanner, whose cursor is the only parsing state. Strings are first
 * checked and kept as Spans, pointers into the body, and turned into QString only once they are
 * known to be needed. A Scanner method that returns false may leave the cursor in the middle of a
 * value, so a failed read ends the whole attempt, while take() and peek() may also be used as
 * plain tests.
 */
#include "services/translation/BatchReplyReader.h"

#include "services/translation/BatchTranslationResult.h"

#include <QStringView>

#include <cstring>
#include <utility>

namespace {

// Containers deeper than this are left to QJsonDocument, which has its own
// limit.
constexpr int s_maxDepth = 64;
// Longer numbers are left to QJsonDocument: it refuses those that overflow.
constexpr qsizetype s_maxNumberLength = 15;

// True for the bytes 10xxxxxx that follow the lead byte of a UTF-8 character.
bool isContinuation(uchar byte)
{
    return (byte & 0xc0) == 0x80;
}

// A cursor over bytes it does not own: the buffer must outlive the scanner and the Spans taken
// from it. The cursor only moves forward and never passes m_end, which each read checks for first.
class Scanner
{
public:
    explicit Scanner(const QByteArray& body)
        : m_at(body.constData())
        , m_end(body.constData() + body.size())
    {
    }

    // Scans a part of a buffer; text() uses it to walk one string again.
    Scanner(const char* begin, const char* end)
        : m_at(begin)
        , m_end(end)
    {
    }

    bool atEnd() const { return m_at == m_end; }

    void skipSpace()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    // The next character after whitespace is c; it is consumed.
    bool take(char c)
    {
        // The whitespace stays consumed even when the character does not match, so a failed take()
        // can be followed by a test for another character.
        skipSpace();
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }

    // Like take(), but leaves the character in place for the method that reads the value.
    bool peek(char c)
    {
        skipSpace();
        return m_at != m_end && *m_at == c;
    }

    // The characters between a string's quotes, checked: plain when they
    // are ASCII without escapes, so they are the text itself.
    struct Span
    {
        // Both pointers lie in the scanned buffer, begin behind the opening quote and end on the
        // closing one, so equal pointers mean an empty string.
        const char* begin = nullptr;
        const char* end = nullptr;
        bool ascii = true;
        bool escaped = false;
    };

    // A string, its opening quote next after whitespace.
    bool string(Span& span)
    {
        if (!take('"'))
            return false;
        // Callers may pass a span that was used before; its flags must not carry over.
        span = Span();
        span.begin = m_at;
        while (true) {
            if (m_at == m_end)
                return false;
            // Where char is signed, a byte from 0x80 up would be negative and be taken for a
            // control character below.
            const uchar byte = uchar(*m_at);
            if (byte == '"')
                break;
            // JSON allows control characters in a string only as escapes.
            if (byte < 0x20)
                return false;
            if (byte == '\\') {
                span.escaped = true;
                ++m_at;
                // Checks the escape without decoding it. It also steps over an escaped quote,
                // which would otherwise end the string here.
                if (!escape(nullptr))
                    return false;
            } else if (byte >= 0x80) {
                if (!utf8Character())
                    return false;
                span.ascii = false;
            } else {
                ++m_at;
            }
        }
        // The end stays on the closing quote while the cursor moves behind it.
        span.end = m_at++;
        return true;
    }

    // Checks and decodes in one call; out is left untouched on failure.
    bool string(QString& out)
    {
        Span span;
        if (!string(span))
            return false;
        out = text(span);
        return true;
    }

    // Decodes a span that string() has accepted. It checks nothing again, so a span from elsewhere
    // must not be passed in.
    static QString text(const Span& span)
    {
        if (!span.escaped) {
            // ASCII bytes mean the same in Latin-1 and UTF-8, so the simpler conversion gives the
            // same text.
            return span.ascii ? QString::fromLatin1(span.begin, span.end - span.begin)
                              : QString::fromUtf8(span.begin, span.end - span.begin);
        }
        // Checked already: only the pieces between the escapes are needed.
        Scanner inner(span.begin, span.end);
        QString decoded;
        // Start of the piece not yet copied. For a\nb the loop appends "a", then the line feed
        // from escape(), and the "b" is appended after the loop.
        const char* run = span.begin;
        while (inner.m_at != inner.m_end) {
            // Stepping by single bytes is enough: no byte of a multi-byte UTF-8 character equals a
            // backslash, so a piece never ends inside a character.
            if (*inner.m_at != '\\') {
                ++inner.m_at;
                continue;
            }
            decoded += QString::fromUtf8(run, inner.m_at - run);
            ++inner.m_at;
            inner.escape(&decoded);
            run = inner.m_at;
        }
        decoded += QString::fromUtf8(run, span.end - run);
        return decoded;
    }

    static bool spells(const Span& span, QLatin1String word)
    {
        if (span.escaped)
            return text(span) == word;
        return span.end - span.begin == word.size() && std::memcmp(span.begin, word.data(), size_t(word.size())) == 0;
    }

    // Any value, checked and dropped.
    bool skipValue(int depth)
    {
        // Values in the top-level object start at depth 1, those in an item at 2, and each
        // container adds one. At depth 64 an empty container still passes, but a value inside it
        // is refused. The limit also bounds the recursion.
        if (depth > s_maxDepth)
            return false;
        skipSpace();
        if (m_at == m_end)
            return false;
        switch (*m_at) {
        case '"': {
            Span ignored;
            return string(ignored);
        }
        case '{':
            ++m_at;
            // The empty object needs its own test, because the loop below demands a member first
            // and again after each comma; that is also how a trailing comma is refused.
            if (take('}'))
                return true;
            do {
                Span ignored;
                if (!string(ignored) || !take(':') || !skipValue(depth + 1))
                    return false;
            } while (take(','));
            return take('}');
        case '[':
            ++m_at;
            if (take(']'))
                return true;
            do {
                if (!skipValue(depth + 1))
                    return false;
            } while (take(','));
            return take(']');
        case 't':
            // What follows the word is not looked at here: in "truex" the caller finds neither a
            // comma nor a closing bracket and fails.
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            // Takes any other first character; number() refuses it unless it is a digit or a minus
            // sign.
            return number();
        }
    }

private:
    // Behind a backslash; appends the character to decoded unless null.
    bool escape(QString* decoded)
    {
        // Used in two passes: string() calls it with null to check, text() with a target to
        // decode. Both move the cursor behind the whole escape.
        if (m_at == m_end)
            return false;
        const char c = *m_at++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            append(decoded, QLatin1Char(c));
            return true;
        case 'b':
            append(decoded, QLatin1Char('\b'));
            return true;
        case 'f':
            append(decoded, QLatin1Char('\f'));
            return true;
        case 'n':
            append(decoded, QLatin1Char('\n'));
            return true;
        case 'r':
            append(decoded, QLatin1Char('\r'));
            return true;
        case 't':
            append(decoded, QLatin1Char('\t'));
            return true;
        case 'u': {
            // Checked once for all four digits, so the loop can read without testing for the end.
            if (m_end - m_at < 4)
                return false;
            char16_t unit = 0;
            for (int i = 0; i < 4; ++i) {
                const char h = *m_at++;
                int digit;
                if (h >= '0' && h <= '9')
                    digit = h - '0';
                else if (h >= 'a' && h <= 'f')
                    digit = h - 'a' + 10;
                else if (h >= 'A' && h <= 'F')
                    digit = h - 'A' + 10;
                else
                    return false;
                // Each digit shifts the earlier ones up by four bits: 00e9 goes 0, 0, 14, 14 * 16
                // + 9 = 233, which is U+00E9.
                unit = char16_t(unit * 16 + digit);
            }
            // Pairs and halves are QJsonDocument's to judge.
            if (unit >= 0xd800 && unit <= 0xdfff)
                return false;
            append(decoded, QChar(unit));
            return true;
        }
        default:
            return false;
        }
    }

    static void append(QString* decoded, QChar c)
    {
        if (decoded)
            decoded->append(c);
    }

    // One well-formed UTF-8 character of two to four bytes (no overlong
    // form, no surrogate, nothing past U+10FFFF, no noncharacter U+xFFFE or
    // U+xFFFF and none of U+FDD0..U+FDEF).
    bool utf8Character()
    {
        // Gives 0 past the end. That is neither a lead nor a continuation byte, so a character cut
        // off by the end of the buffer is refused without a separate length check.
        const auto byteAt = [this](qsizetype i) { return i < m_end - m_at ? uchar(m_at[i]) : uchar(0); };
        const uchar lead = byteAt(0);
        char32_t point = 0;
        int length = 0;
        // 0xc0 and 0xc1 could only begin overlong forms of ASCII, so they are left out here and
        // two-byte characters need no check for that below.
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            point = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            point = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        for (int i = 1; i < length; ++i) {
            const uchar next = byteAt(i);
            if (!isContinuation(next))
                return false;
            // Each continuation byte adds six bits: e2 82 ac starts with 0x2, becomes 0x82 and
            // then 0x20ac, the euro sign.
            point = (point << 6) | (next & 0x3f);
        }
        if ((length == 3 && point < 0x800) || (length == 4 && (point < 0x10000 || point > 0x10ffff)))
            return false;
        // The last test masks out the plane, so it finds the final two code points of each one:
        // 0x1ffff & 0xfffe is 0xfffe.
        if ((point >= 0xd800 && point <= 0xdfff) || (point >= 0xfdd0 && point <= 0xfdef) || (point & 0xfffe) == 0xfffe)
            return false;
        // The cursor moves only after every check has passed.
        m_at += length;
        return true;
    }

    // Matches the bytes exactly, case included, and without skipping whitespace.
    bool literal(const char* word)
    {
        for (const char* c = word; *c; ++c) {
            if (m_at == m_end || *m_at != *c)
                return false;
            ++m_at;
        }
        return true;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)? with no exponent, short enough to be exact.
    bool number()
    {
        const char* const start = m_at;
        const auto digit = [this] { return m_at != m_end && *m_at >= '0' && *m_at <= '9'; };
        if (m_at != m_end && *m_at == '-')
            ++m_at;
        if (!digit())
            return false;
        // A zero must stand alone before the point: for "01" the cursor stops on the 1, and the
        // test for a leftover digit below refuses it.
        if (*m_at++ != '0') {
            while (digit())
                ++m_at;
        }
        if (m_at != m_end && *m_at == '.') {
            ++m_at;
            // The point needs at least one digit behind it, so "1." is refused.
            if (!digit())
                return false;
            while (digit())
                ++m_at;
        }
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E' || (*m_at >= '0' && *m_at <= '9')))
            return false;
        // The sign and the point count too: "-12345678901234" has 15 characters and passes, one
        // more digit does not.
        return m_at - start <= s_maxNumberLength;
    }

    const char* m_at;
    // One past the last byte; never read.
    const char* const m_end;
};

// One element of "translations": an object with the four members as
// non-empty strings, none of them twice; other members are skipped.
bool readItem(Scanner& scanner, BatchReplyReader::Item& item)
{
    if (!scanner.take('{'))
        return false;
    enum Field { Id, Text, Language, Origin, FieldCount };
    // Filled in whatever order the members come; nothing is decoded until all four are known to be
    // there.
    Scanner::Span spans[FieldCount];
    bool seen[FieldCount] = {false, false, false, false};
    if (!scanner.peek('}')) {
        do {
            Scanner::Span key;
            if (!scanner.string(key) || !scanner.take(':'))
                return false;
            int field = -1;
            if (Scanner::spells(key, QLatin1String("id")))
                field = Id;
            else if (Scanner::spells(key, QLatin1String("text")))
                field = Text;
            else if (Scanner::spells(key, QLatin1String("language")))
                field = Language;
            else if (Scanner::spells(key, QLatin1String("origin")))
                field = Origin;
            if (field < 0) {
                // The value must be stepped over even though it is dropped, or the cursor would
                // not reach the next comma.
                if (!scanner.skipValue(2))
                    return false;
                // In a do-while loop this goes on to the condition, so the comma is still
                // consumed.
                continue;
            }
            // Every escape stands for a character, so a span is empty only
            // for an empty string.
            Scanner::Span& span = spans[field];
            // The seen flag refuses a repeated member instead of choosing between its two values.
            if (seen[field] || !scanner.peek('"') || !scanner.string(span) || span.begin == span.end)
                return false;
            seen[field] = true;
        } while (scanner.take(','));
    }
    // An empty object passes the loop above and is refused here for its missing members.
    if (!scanner.take('}') || !seen[Id] || !seen[Text] || !seen[Language] || !seen[Origin])
        return false;
    item.text = Scanner::text(spans[Text]);
    const Scanner::Span& id = spans[Id];
    const Scanner::Span& language = spans[Language];
    const Scanner::Span& origin = spans[Origin];
    // One span that needs decoding is enough to send all three through batchKey(), which takes
    // decoded strings.
    if (id.escaped || !id.ascii || language.escaped || !language.ascii || origin.escaped || !origin.ascii) {
        item.key = BatchTranslationResult::batchKey(Scanner::text(id), Scanner::text(language), Scanner::text(origin));
        return true;
    }
    // Plain ASCII, as IDs, codes and service names nearly always are: the
    // key is built from the bytes at once.
    const qsizetype idSize = id.end - id.begin;
    const qsizetype languageSize = language.end - language.begin;
    const qsizetype originSize = origin.end - origin.begin;
    // Uninitialized, so exactly this many characters must be written below: "7", "de" and "deepl"
    // need 1 + 2 + 5 + 2 = 10 for "7/de/deepl". The layout must stay that of batchKey(), or the
    // items would not find their requests.
    item.key = QString(idSize + languageSize + originSize + 2, Qt::Uninitialized);
    QChar* cursor = item.key.data();
    const auto put = [&cursor](const Scanner::Span& span) {
        for (const char* c = span.begin; c != span.end; ++c)
            *cursor++ = QLatin1Char(*c);
    };
    put(id);
    *cursor++ = QLatin1Char('/');
    put(language);
    *cursor++ = QLatin1Char('/');
    put(origin);
    return true;
}

} // namespace

// Succeeds only after the last byte has been read, so no partial list gets out. An empty
// "translations" array gives an empty list, which is not the same as nothing.
std::optional<QList<BatchReplyReader::Item>> BatchReplyReader::readFinished(const QByteArray& body)
{
    Scanner scanner(body);
    if (!scanner.take('{'))
        return std::nullopt;
    // Judged only at the end, since "status" may come after "translations".
    bool statusOk = false;
    bool seenStatus = false;
    bool seenTranslations = false;
    QList<Item> items;
    if (!scanner.peek('}')) {
        do {
            Scanner::Span key;
            if (!scanner.string(key) || !scanner.take(':'))
                return std::nullopt;
            if (Scanner::spells(key, QLatin1String("status"))) {
                QString status;
                if (seenStatus || !scanner.peek('"') || !scanner.string(status))
                    return std::nullopt;
                seenStatus = true;
                statusOk = status == QLatin1String("ok");
            } else if (Scanner::spells(key, QLatin1String("translations"))) {
                if (seenTranslations || !scanner.take('['))
                    return std::nullopt;
                seenTranslations = true;
                if (!scanner.peek(']')) {
                    do {
                        Item item;
                        // One bad item rejects the whole reply, including the items read before
                        // it.
                        if (!readItem(scanner, item))
                            return std::nullopt;
                        items.append(std::move(item));
                    } while (scanner.take(','));
                }
                if (!scanner.take(']'))
                    return std::nullopt;
            } else if (!scanner.skipValue(1)) {
                return std::nullopt;
            }
        } while (scanner.take(','));
    }
    if (!scanner.take('}'))
        return std::nullopt;
    // Whitespace may follow the closing brace; anything else there means the body is not a single
    // JSON object.
    scanner.skipSpace();
    if (!scanner.atEnd() || !statusOk || !seenTranslations)
        return std::nullopt;
    return items;
}
