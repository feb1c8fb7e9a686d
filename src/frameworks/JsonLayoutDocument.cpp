/*
 * Reads JSON text into flat lists of nodes and members that hold positions in the text, and writes
 * changed texts back so that untouched values keep their bytes. parse fills the lists, and the
 * deliver methods walk them from the root and feed the importer. save and saveArb parse the old
 * file, build a tree of Out values that either point to old nodes or carry new raw JSON, and let
 * Writer turn it into the file. false or nullopt leaves the work to the modules' scripts.
 * scalarsOf, savedScalar and withScalars replace single values without building that tree.
 */
#include "frameworks/JsonLayoutDocument.h"

#include "core/StringTools.h"
#include "frameworks/TranslationImporterObject.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Deeper files go to the script, which reads them as it always did.
constexpr int s_maxDepth = 256;
// An array index beyond this is laid out by the script (it writes every
// item up to the index).
constexpr int s_maxIndex = 100000;

// Just the four characters JSON allows between tokens. A no-break space or a form feed is not one
// of them, so the parser stops there and the read fails.
bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r';
}

// ASCII digits only; QChar::isDigit would also take the decimal digits of other scripts, which no
// JSON number may hold.
bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The length of the JSON number at from (the modules' number pattern), 0
// for none.
int numberLength(QStringView text, int from)
{
    const int size = int(text.size());
    int at = from;
    if (at < size && text[at] == u'-')
        ++at;
    if (at >= size || !isDigit(text[at]))
        return 0;
    // A leading zero ends the whole part. For "012" the length is 1: the parser then meets "1"
    // where it wants a comma or a bracket and gives up, and isJsonNumber sees 1 against a size of
    // 3.
    if (text[at] == u'0') {
        ++at;
    } else {
        while (at < size && isDigit(text[at]))
            ++at;
    }
    // A point belongs to the number only with a digit behind it, so "1." has length 1 and the
    // point is left over for the caller to refuse.
    if (at + 1 < size && text[at] == u'.' && isDigit(text[at + 1])) {
        at += 2;
        while (at < size && isDigit(text[at]))
            ++at;
    }
    // The exponent is tried with a cursor of its own, and the main one follows only when a digit
    // is found: "1e5" has length 3, but "1e+" has length 1.
    if (at < size && (text[at] == u'e' || text[at] == u'E')) {
        int exponent = at + 1;
        if (exponent < size && (text[exponent] == u'+' || text[exponent] == u'-'))
            ++exponent;
        if (exponent < size && isDigit(text[exponent])) {
            at = exponent;
            while (at < size && isDigit(text[at]))
                ++at;
        }
    }
    return at - from;
}

// The pattern must cover the whole text: "1.50" and "-0" pass, while "+1", " 1" and "1." do not.
// textNode and savedScalar use this to decide whether an edited text may stay a bare number.
bool isJsonNumber(const QString& text)
{
    return !text.isEmpty() && numberLength(text, 0) == text.size();
}

// Accepts the one usual spelling of an index, "0" or "10" but not "01" or an empty key, so two
// different keys cannot mean the same array item. There is no upper limit here: childNode checks
// that toInt worked, and arrayOf limits the length first.
bool isIndex(const QString& key)
{
    if (key.isEmpty() || (key.size() > 1 && key.at(0) == u'0'))
        return false;
    for (const QChar c : key) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

// Whether the UTF-16 unit at i is half of a surrogate pair without its other half.
bool isLoneSurrogate(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    return false;
}

bool holdsLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isSurrogate() && isLoneSurrogate(text, i))
            return true;
    }
    return false;
}

// quoteString of lib/json.mjs: only the escapes JSON needs, and a lone
// surrogate as its escape, since no Unicode encoding can hold it raw and
// JSON readers take "\\uDFAA" (as the file had it) back.
QString quoteString(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // Everything JSON can hold as it is goes out raw, so a slash or an accented letter that
        // the file spelled as an escape comes out plain once its string is written anew.
        if (u >= 32 && u != u'"' && u != u'\\' && !(c.isSurrogate() && isLoneSurrogate(text, i))) {
            out += c;
            continue;
        }
        switch (u) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case 8: out += QStringLiteral("\\b"); break;
        case 9: out += QStringLiteral("\\t"); break;
        case 10: out += QStringLiteral("\\n"); break;
        case 12: out += QStringLiteral("\\f"); break;
        case 13: out += QStringLiteral("\\r"); break;
        default: out += QStringLiteral("\\u") + QString::number(u, 16).rightJustified(4, u'0'); break;
        }
    }
    out += u'"';
    return out;
}

} // namespace

// A recursive-descent reader of the grammar lib/json.mjs reads; any fault
// ends the read (the script then reports it).
class JsonLayoutDocument::Parser
{
public:
    // Works on the document's own text through a reference, so parse has to set that text before
    // the parser is made and must not change it while the parser runs.
    explicit Parser(JsonLayoutDocument& document)
        : m_document(document)
        , m_text(document.m_text)
        , m_size(int(m_text.size()))
    {
    }

    // Head, root value and tail together cover the whole text, which is what lets writtenFile put
    // a file back around its value. For a space, "{}", a space and a line feed, the head is {0,
    // 1}, the root runs from 1 to 3 and the tail is {3, 2}. m_root is set last, so after a fault
    // it is still -1.
    bool parseDocument()
    {
        skipSpace();
        if (m_pos >= m_size)
            return false;
        m_document.m_head = {0, m_pos};
        const int root = parseValue(0);
        if (root < 0)
            return false;
        const int end = m_pos;
        skipSpace();
        if (m_pos < m_size)
            return false;
        m_document.m_root = root;
        m_document.m_tail = {end, m_size - end};
        return true;
    }

private:
    void skipSpace()
    {
        while (m_pos < m_size && isSpace(m_text[m_pos]))
            ++m_pos;
    }

    // Skips white space like skipSpace, but reports the range passed over, which may have length
    // 0, so that it can be written back later.
    Span space()
    {
        const int start = m_pos;
        skipSpace();
        return {start, m_pos - start};
    }

    // Takes the current position as the end, so it must be called once the value has been read
    // completely. Nodes are therefore stored children first, and the root is the last one.
    int addNode(Kind kind, int start)
    {
        Node node;
        node.kind = kind;
        node.start = start;
        node.end = m_pos;
        m_document.m_nodes.append(node);
        return int(m_document.m_nodes.size()) - 1;
    }

    // Moves past the string at m_pos; false for one the script refuses
    // (unterminated, a control character, an unknown escape).
    bool scanString(bool& escaped)
    {
        escaped = false;
        // m_pos stands on the opening quote, which the callers have checked; on success it ends up
        // just behind the closing one.
        ++m_pos;
        while (m_pos < m_size) {
            const char16_t u = m_text[m_pos].unicode();
            if (u == u'"') {
                ++m_pos;
                return true;
            }
            if (u < 32)
                return false;
            if (u == u'\\') {
                escaped = true;
                if (m_pos + 1 >= m_size)
                    return false;
                const char16_t next = m_text[m_pos + 1].unicode();
                if (next == u'u') {
                    // The backslash is at m_pos and the four hex digits at m_pos + 2 to m_pos + 5,
                    // so the last of them must still lie inside the text.
                    if (m_pos + 5 >= m_size)
                        return false;
                    for (int i = 2; i < 6; ++i) {
                        if (hexDigitValue(m_text[m_pos + i]) < 0)
                            return false;
                    }
                    m_pos += 6;
                    continue;
                }
                if (next != u'"' && next != u'\\' && next != u'/' && next != u'b' && next != u'f' && next != u'n'
                    && next != u'r' && next != u't')
                    return false;
                // Both characters are passed in one step; otherwise the quote of an escaped quote
                // would be taken for the end of the string.
                m_pos += 2;
                continue;
            }
            ++m_pos;
        }
        return false;
    }

    // Returns the index of the new node, or -1 for a fault, which each caller passes straight up.
    // depth counts the collections around the value: the root has 0, and a value inside 257 of
    // them is refused. The limit also bounds the recursion of the walks that later follow these
    // nodes.
    int parseValue(int depth)
    {
        if (depth > s_maxDepth || m_pos >= m_size)
            return -1;
        const int start = m_pos;
        const QChar c = m_text[m_pos];
        if (c == u'{' || c == u'[')
            return parseCollection(c == u'{', depth);
        if (c == u'"') {
            bool escaped = false;
            if (!scanString(escaped))
                return -1;
            const int index = addNode(Kind::String, start);
            m_document.m_nodes[index].escaped = escaped;
            return index;
        }
        static const struct
        {
            const char16_t* word;
            int length;
            Kind kind;
        } words[] = {{u"true", 4, Kind::Boolean}, {u"false", 5, Kind::Boolean}, {u"null", 4, Kind::Null}};
        for (const auto& word : words) {
            // mid stops at the end of the text, so a cut-off "tru" just does not match. Letters
            // directly after a word are not looked at here; the caller fails on them because it
            // expects a comma, a bracket or the end.
            if (QStringView(m_text).mid(m_pos, word.length) == QStringView(word.word, word.length)) {
                m_pos += word.length;
                return addNode(word.kind, start);
            }
        }
        // Whatever starts neither a collection, a string nor a word must be a number; a length of
        // 0 is how a stray character is refused.
        const int length = numberLength(m_text, m_pos);
        if (length == 0)
            return -1;
        m_pos += length;
        return addNode(Kind::Number, start);
    }

    // Splits a collection into spans without gaps, so that writing them in order gives the same
    // text again. In { "a" : 1 , "b":2 } the first member has the space as lead, "a" with its
    // quotes as key, the colon with the blanks around it as gap, and the space before the comma as
    // trail. The blank before the closing brace goes to close.
    int parseCollection(bool isObject, int depth)
    {
        const int start = m_pos;
        const char16_t closing = isObject ? u'}' : u']';
        ++m_pos;
        Span lead = space();
        // The members are collected here and stored in one run when the
        // collection ends, after those of the collections inside it.
        std::vector<Member> members;
        Span close;
        Span inside;
        // A collection without members has a single run of white space, kept in inside; close
        // stays unset, and Writer tells the two cases apart by that.
        if (m_pos < m_size && m_text[m_pos] == closing) {
            ++m_pos;
            inside = lead;
        } else {
            for (;;) {
                Member member;
                member.lead = lead;
                if (isObject) {
                    if (m_pos >= m_size || m_text[m_pos] != u'"')
                        return -1;
                    const int keyStart = m_pos;
                    if (!scanString(member.keyEscaped))
                        return -1;
                    // The key's span includes both quotes, so Writer can copy it as spelled, while
                    // comparisons have to cut one character at each end.
                    member.key = {keyStart, m_pos - keyStart};
                    const int keyEnd = m_pos;
                    skipSpace();
                    if (m_pos >= m_size || m_text[m_pos] != u':')
                        return -1;
                    ++m_pos;
                    skipSpace();
                    member.gap = {keyEnd, m_pos - keyEnd};
                }
                member.value = parseValue(depth + 1);
                if (member.value < 0)
                    return -1;
                const Span after = space();
                if (m_pos >= m_size)
                    return -1;
                const QChar c = m_text[m_pos];
                ++m_pos;
                if (c == closing) {
                    // White space before the closing bracket belongs to the collection and not to
                    // its last member. Another entry can then become the last one without taking
                    // the bracket's line break with it.
                    close = after;
                    members.push_back(member);
                    break;
                }
                if (c != u',')
                    return -1;
                member.trail = after;
                members.push_back(member);
                // A comma must be followed by another member: for [1,] the next parseValue meets
                // the bracket and returns -1, and an object misses the quote of the next key.
                lead = space();
            }
        }
        const int index = addNode(isObject ? Kind::Object : Kind::Array, start);
        Node& node = m_document.m_nodes[index];
        // Inner collections have stored their members by now, so this run is contiguous. In
        // {"a":[1,2],"b":3} the array's members get places 0 and 1 and the object's get 2 and 3,
        // so the object has first 2 and count 2.
        node.first = int(m_document.m_members.size());
        node.count = int(members.size());
        node.close = close;
        node.inside = inside;
        m_document.m_members.append(QList<Member>(members.begin(), members.end()));
        return index;
    }

    JsonLayoutDocument& m_document;
    const QString& m_text;
    const int m_size;
    int m_pos = 0;
};

// Accepts only an object at the top. After a false result the text and the nodes read so far are
// still there, so the caller has to call clear or throw the document away. The reserved sizes are
// a guess that saves growing the lists and limit nothing.
bool JsonLayoutDocument::parse(const QString& text)
{
    m_text = text;
    m_nodes.clear();
    m_members.clear();
    m_root = -1;
    m_nodes.reserve(text.size() / 24);
    m_members.reserve(text.size() / 24);
    Parser parser(*this);
    return parser.parseDocument() && m_nodes.at(m_root).kind == Kind::Object;
}

void JsonLayoutDocument::clear()
{
    m_text.clear();
    m_nodes.clear();
    m_members.clear();
    m_root = -1;
}

bool JsonLayoutDocument::read(const QString& text)
{
    bool ok = parse(text);
    if (ok) {
        // The modules report what the program's JSON check refuses.
        QJsonParseError error;
        // The parsed value is dropped; just the error counts. A text has to pass both readers, as
        // the one here and Qt's need not agree on each input.
        QJsonDocument::fromJson(text.toUtf8(), &error);
        ok = error.error == QJsonParseError::NoError;
    }
    // Without a root the query and deliver methods return empty results, so a document that failed
    // to read acts like one that was never filled.
    if (!ok)
        clear();
    return ok;
}

// start and end enclose the quotes. No bounds are checked inside, as scanString has already
// refused cut-off and unknown escapes; calling this for a range it has not passed could read past
// the end.
QString JsonLayoutDocument::decoded(int start, int end, bool escaped) const
{
    if (!escaped)
        return m_text.mid(start + 1, end - start - 2);
    QString out;
    out.reserve(end - start);
    for (int at = start + 1; at < end - 1; ++at) {
        const QChar c = m_text[at];
        if (c != u'\\') {
            out += c;
            continue;
        }
        // Moves on to the character after the backslash, so that an escaped backslash is used up
        // here and does not begin another escape in the next round.
        const char16_t next = m_text[++at].unicode();
        switch (next) {
        case u'b': out += QChar(8); break;
        case u'f': out += QChar(12); break;
        case u'n': out += QChar(10); break;
        case u'r': out += QChar(13); break;
        case u't': out += QChar(9); break;
        case u'u': {
            int value = 0;
            for (int i = 1; i <= 4; ++i)
                value = value * 16 + hexDigitValue(m_text[at + i]);
            // Each escape gives one UTF-16 unit. A character beyond U+FFFF, spelled as two
            // escapes, comes together as its two halves are appended, and a half without its
            // partner stays in the text as it is.
            out += QChar(char16_t(value));
            // Leaves at on the last hex digit; the loop's own increment steps past it.
            at += 4;
            break;
        }
        default: out += QChar(next); break;
        }
    }
    return out;
}

QString JsonLayoutDocument::keyOf(const Member& member) const
{
    return decoded(member.key.start, member.key.start + member.key.length, member.keyEscaped);
}

// Numbers keep their spelling, so 1.50 is delivered as "1.50" and not as 1.5. null, and a
// collection if one is passed, gives an empty string that is not a null QString.
QString JsonLayoutDocument::scalarText(const Node& node) const
{
    switch (node.kind) {
    case Kind::String:
        return decoded(node.start, node.end, node.escaped);
    case Kind::Number:
    case Kind::Boolean:
        return m_text.mid(node.start, node.end - node.start);
    default:
        return QStringLiteral("");
    }
}

QString JsonLayoutDocument::indentUnit() const
{
    // The first "\n" followed by blanks and then something that is no
    // white space (detectIndent of lib/json.mjs).
    const int size = int(m_text.size());
    for (int at = int(m_text.indexOf(u'\n')); at >= 0; at = int(m_text.indexOf(u'\n', at + 1))) {
        int end = at + 1;
        while (end < size && (m_text[end] == u' ' || m_text[end] == u'\t'))
            ++end;
        // A line of nothing but blanks is passed over, since the character after its blanks is
        // white space again. In a file with an empty line followed by four blanks and a key, the
        // four blanks are the unit. Line feeds inside strings cannot mislead this, because the
        // parser refuses raw control characters.
        if (end > at + 1 && end < size && !isSpace(m_text[end]))
            return m_text.mid(at + 1, end - at - 1);
    }
    // A file on one line, or without any indentation, has no unit of its own; writtenFile then
    // stays with the default it was given.
    return QString();
}

// Such a member is not delivered as a text, and savers copy its value as it stands. Testing
// keyEscaped first spares decoding the many keys spelled without escapes.
bool JsonLayoutDocument::isKeptAside(const Member& member) const
{
    return member.keyEscaped && holdsLoneSurrogate(keyOf(member));
}

// A key given twice is listed twice. The list runs in step with rootCollections, which leaves out
// the same members, so an index into one is good for the other.
QStringList JsonLayoutDocument::rootKeys() const
{
    QStringList keys;
    if (m_root < 0)
        return keys;
    const Node& root = m_nodes.at(m_root);
    keys.reserve(root.count);
    for (int i = 0; i < root.count; ++i) {
        if (!isKeptAside(m_members.at(root.first + i)))
            keys << keyOf(m_members.at(root.first + i));
    }
    return keys;
}

QList<bool> JsonLayoutDocument::rootCollections() const
{
    QList<bool> collections;
    if (m_root < 0)
        return collections;
    const Node& root = m_nodes.at(m_root);
    for (int i = 0; i < root.count; ++i) {
        if (isKeptAside(m_members.at(root.first + i)))
            continue;
        const Kind kind = m_nodes.at(m_members.at(root.first + i).value).kind;
        collections << (kind == Kind::Object || kind == Kind::Array);
    }
    return collections;
}

// True for an empty object and false without a document. Members that rootKeys leaves out count
// here, too.
bool JsonLayoutDocument::rootHoldsOnlyStrings() const
{
    if (m_root < 0)
        return false;
    const Node& root = m_nodes.at(m_root);
    for (int i = 0; i < root.count; ++i) {
        if (m_nodes.at(m_members.at(root.first + i).value).kind != Kind::String)
            return false;
    }
    return true;
}

// Walks the values in file order and builds the ID path on the way down. With "." as delimiter,
// {"a.b":{"c":"x"}} gives the path a, b, c for "flat", the single segment "a.b.c" for "plain", and
// a.b, c for any other format. The warnings follow after the last text.
void JsonLayoutDocument::deliver(const QString& format, const QString& delimiter,
                                 TranslationImporterObject* importer) const
{
    if (m_root < 0 || !importer)
        return;
    const bool flat = format == QLatin1String("flat");
    const bool plain = format == QLatin1String("plain");
    QStringList path;
    int keptAside = 0;
    int firstKeptAside = -1;
    // deliver() of lib/json-frameworks.mjs: a flat key splits at the
    // delimiter, plain formats keep the whole key as one segment.
    const auto walk = [&](const auto& self, int index) -> void {
        const Node& node = m_nodes.at(index);
        if (node.kind == Kind::Object || node.kind == Kind::Array) {
            for (int i = 0; i < node.count; ++i) {
                const Member& member = m_members.at(node.first + i);
                if (node.kind == Kind::Object && isKeptAside(member)) {
                    // Counts the texts below the member and not the member itself, so a kept-aside
                    // object with three values adds 3 and an empty one adds nothing.
                    keptAside += scalarCount(member.value);
                    if (firstKeptAside < 0)
                        firstKeptAside = member.key.start;
                    continue;
                }
                const QString key = node.kind == Kind::Object ? keyOf(member) : QString::number(i);
                // A flat key may add several segments at once, so the path is cut back to the
                // length it had before instead of losing one element.
                const qsizetype depth = path.size();
                if (flat)
                    path += key.split(delimiter);
                else
                    path << key;
                self(self, member.value);
                path.resize(depth);
            }
            return;
        }
        // The text must go first: setEntryLine speaks about the entry delivered last.
        importer->addTranslation(plain ? QStringList{path.join(delimiter)} : path, scalarText(node));
        // Only an entry of a blank ID is named by its line, which takes a
        // count of the line feeds before it.
        if (std::all_of(path.cbegin(), path.cend(), [](const QString& key) { return key.trimmed().isEmpty(); }))
            importer->setEntryLine(int(QStringView(m_text).left(node.start).count(QLatin1Char('\n'))) + 1);
    };
    walk(walk, m_root);
    for (const int line : repeatedKeyLines())
        importer->addFileWarning(repeatedKeyWarning(), line);
    if (keptAside > 0) {
        // One warning covers all kept-aside texts of the file and names the line of the first such
        // key.
        const int line = int(QStringView(m_text).left(firstKeptAside).count(u'\n')) + 1;
        importer->addFileWarning(keptAsideWarning(keptAside), line);
    }
}

// One line for each repeat: a key given three times in one object yields the lines of its second
// and third copy. The same key in two different objects is no repeat. Values of repeated members
// are searched as well, whereas kept-aside members are passed over with all they hold.
QList<int> JsonLayoutDocument::repeatedKeyLines() const
{
    QList<int> starts;
    if (m_root < 0)
        return starts;
    const auto walk = [&](const auto& self, int index) -> void {
        const Node& node = m_nodes.at(index);
        // A set of its own for each object, as a repeat matters only among direct members. For an
        // array it stays empty.
        QSet<QString> seen;
        for (int i = 0; i < node.count; ++i) {
            const Member& member = m_members.at(node.first + i);
            if (node.kind == Kind::Object) {
                if (isKeptAside(member))
                    continue;
                const QString key = keyOf(member);
                if (seen.contains(key))
                    starts << member.key.start;
                else
                    seen.insert(key);
            }
            const Kind kind = m_nodes.at(member.value).kind;
            if (kind == Kind::Object || kind == Kind::Array)
                self(self, member.value);
        }
    };
    walk(walk, m_root);
    // Members are stored inner collections first: the lines go in file order.
    std::sort(starts.begin(), starts.end());
    QList<int> lines;
    lines.reserve(starts.size());
    int line = 1;
    int from = 0;
    for (const int start : std::as_const(starts)) {
        line += int(QStringView(m_text).mid(from, start - from).count(u'\n'));
        from = start;
        lines << line;
    }
    return lines;
}

QString JsonLayoutDocument::repeatedKeyWarning()
{
    // The modules' script reader gives the same words.
    return QStringLiteral("a key is given twice in one object; its last value is read, as JSON.parse reads it");
}

// Counts values that are not collections, at any depth. null counts as one, an empty object or
// array as none.
int JsonLayoutDocument::scalarCount(int index) const
{
    const Node& node = m_nodes.at(index);
    if (node.kind != Kind::Object && node.kind != Kind::Array)
        return 1;
    int count = 0;
    for (int i = 0; i < node.count; ++i)
        count += scalarCount(m_members.at(node.first + i).value);
    return count;
}

QString JsonLayoutDocument::keptAsideWarning(int count)
{
    // The modules' script reader gives the same words.
    return QStringLiteral("%1 text(s) kept aside: their keys hold half of a UTF-16 surrogate pair (an escape "
                          "such as \\uDFAA without its other half), which no translation ID can hold. They are "
                          "not shown and stay in the file as they are.")
        .arg(count);
}

namespace {

using Document = JsonLayoutDocument;
using Kind = JsonLayoutDocument::Kind;

// The texts of a save as a tree of keys, in the order first given
// (OrderedTree of lib/json-frameworks.mjs).
struct SaveTree
{
    // keys and children run in step: children.at(i) is the place in SaveTree::nodes of the node
    // below keys.at(i). Whoever adds to one must add to the other and to index.
    struct Node
    {
        QStringList keys;
        QList<int> children;
        QHash<QString, int> index; // key -> its place in keys
        QString text;
        bool hasText = false;
        int lastChild = -1; // saves come in runs below one parent
    };
    // Node 0 is the root and exists from the start. Nodes name each other by index, since the
    // vector moves its elements when it grows.
    std::vector<Node> nodes{Node()};

    // Finds the child of that key or makes it. An ID given twice ends at the same node, so the
    // later text replaces the earlier one while the key keeps its first place. The last child is
    // tried before the hash, which pays off when many IDs below one parent come in a row.
    int child(int parent, const QString& key)
    {
        Node* node = &nodes[parent];
        if (node->lastChild >= 0 && node->keys.at(node->lastChild) == key)
            return node->children.at(node->lastChild);
        const auto found = node->index.constFind(key);
        if (found != node->index.constEnd()) {
            node->lastChild = found.value();
            return node->children.at(found.value());
        }
        const int created = int(nodes.size());
        nodes.emplace_back();
        // emplace_back may have moved the nodes, so the pointer taken above is no longer valid and
        // has to be fetched again.
        node = &nodes[parent];
        node->lastChild = int(node->keys.size());
        node->index.insert(key, node->lastChild);
        node->keys << key;
        node->children << created;
        return created;
    }

    // The child of that key, or -1.
    int find(int parent, const QString& key) const
    {
        const int at = nodes[parent].index.value(key, -1);
        return at < 0 ? -1 : nodes[parent].children.at(at);
    }
};

// A value to write: an existing node as it stands in the file, a new
// scalar, or an object or array built anew (layoutOf: the existing one
// whose closing white space it keeps, -1 none).
struct Out;

// One member of a collection to be written. The value sits in a vector because Out is still
// incomplete here and itself contains OutMembers; member() puts in the one element that the
// readers take with front().
struct OutMember
{
    QString key;
    int memberOf = -1; // the existing member whose key spelling and layout it keeps
    std::vector<Out> value; // one element
};

struct Out
{
    // With an index here the other fields do not matter: Writer copies the bytes of that node from
    // the file. Comparing it with the old value's index is also how the savers notice that nothing
    // has changed.
    int existing = -1;
    Kind kind = Kind::Null;
    QString raw;
    std::vector<OutMember> members;
    int layoutOf = -1;

    static Out of(int node)
    {
        Out out;
        out.existing = node;
        return out;
    }
    // raw is written without further treatment, so it must already be valid JSON; a string has to
    // come from quoteString.
    static Out scalar(Kind kind, const QString& raw)
    {
        Out out;
        out.kind = kind;
        out.raw = raw;
        return out;
    }
};

OutMember member(const QString& key, int memberOf, Out value)
{
    OutMember result;
    result.key = key;
    result.memberOf = memberOf;
    result.value.push_back(std::move(value));
    return result;
}

// The nodes of an existing file as the modules' writers look at them.
class ExistingNodes
{
public:
    // The document is borrowed and must outlive this object. It must not change in the meantime
    // either, as m_indexes keeps member positions for the objects already looked through.
    explicit ExistingNodes(const Document* document)
        : m_document(document)
    {
    }

    const Document::Node& node(int index) const { return m_document->nodes().at(index); }
    const QList<Document::Member>& members() const { return m_document->members(); }

    // Tells which values hold nothing: "", null, {} and []. A string of length 2 consists of its
    // quotes. Numbers and booleans count as content, 0 and false included.
    bool isEmptyValue(const Document::Node& value) const
    {
        switch (value.kind) {
        case Kind::String:
            return value.end - value.start == 2;
        case Kind::Null:
            return true;
        case Kind::Object:
        case Kind::Array:
            return value.count == 0;
        default:
            return false;
        }
    }

    // For string nodes only, since the outer characters are cut off as quotes. Without escapes the
    // comparison runs on the file's text in place and copies nothing.
    bool sameText(const Document::Node& value, const QString& text) const
    {
        if (value.escaped)
            return m_document->decoded(value.start, value.end, true) == text;
        return QStringView(m_document->text()).mid(value.start + 1, value.end - value.start - 2) == text;
    }

    // sameText for a translation, which the project reads with its line
    // and paragraph separators (and U+FDD0, U+FDD1) as line feeds: the value
    // that gave the text keeps its bytes.
    bool sameTranslation(const Document::Node& value, const QString& text) const
    {
        if (sameText(value, text))
            return true;
        const QString old = m_document->decoded(value.start, value.end, value.escaped);
        return old.size() == text.size() && JsonLayoutDocument::readsAsText(old, text);
    }

    QStringView rawOf(const Document::Node& value) const
    {
        return QStringView(m_document->text()).mid(value.start, value.end - value.start);
    }

    // textNode of lib/json.mjs: a number, boolean or null keeps its type
    // while the text is still one of that type; the rest become strings.
    Out textNode(const QString& text, int existing)
    {
        // The old type decides what the text may become. Over the number 1.50, the text "1.50"
        // keeps the node, "2" is written as a bare 2, and "two" as a string. An empty text leaves
        // null as null, and a collection is replaced by a string.
        if (existing >= 0) {
            const Document::Node& old = node(existing);
            switch (old.kind) {
            case Kind::Number:
                if (isJsonNumber(text))
                    return rawOf(old) == text ? Out::of(existing) : Out::scalar(Kind::Number, text);
                break;
            case Kind::Boolean:
                if (text == QLatin1String("true") || text == QLatin1String("false"))
                    return rawOf(old) == text ? Out::of(existing) : Out::scalar(Kind::Boolean, text);
                break;
            case Kind::Null:
                if (text.isEmpty())
                    return Out::of(existing);
                break;
            case Kind::String:
                if (sameTranslation(old, text))
                    return Out::of(existing);
                break;
            default:
                break;
            }
        }
        return Out::scalar(Kind::String, quoteString(text));
    }

    // The member of that key (the last when the key repeats), or -1.
    int findEntry(int object, const QString& key)
    {
        // A small object is looked through: an index of its own would cost
        // more than the look.
        const Document::Node& small = node(object);
        if (small.count <= 8) {
            // Runs backwards so that the last copy of a repeated key is found first. That agrees
            // with the index further down, where a later insert replaces an earlier one.
            for (int i = small.first + small.count - 1; i >= small.first; --i) {
                const Document::Member& entry = members().at(i);
                if (entry.keyEscaped ? m_document->keyOf(entry) == key
                                     : m_document->view({entry.key.start + 1, entry.key.length - 2}) == key)
                    return i;
            }
            return -1;
        }
        // Built at the first look into a large object and kept for the rest of the save. The
        // values are places in the document's whole member list, not counted from the object's
        // first member.
        auto found = m_indexes.find(object);
        if (found == m_indexes.end()) {
            QHash<QString, int> index;
            const Document::Node& value = node(object);
            for (int i = 0; i < value.count; ++i)
                index.insert(m_document->keyOf(members().at(value.first + i)), value.first + i);
            found = m_indexes.insert(object, index);
        }
        return found->value(key, -1);
    }

    // Goes one step down in the old file beside the new tree: by key in an object, by index in an
    // array. The result is -1 where there is nothing to compare with: no old value, a scalar, a
    // missing key, an index past the end, or one too large for an int.
    int childNode(int existing, const QString& key)
    {
        if (existing < 0)
            return -1;
        const Document::Node& value = node(existing);
        if (value.kind == Kind::Object) {
            const int entry = findEntry(existing, key);
            return entry >= 0 ? members().at(entry).value : -1;
        }
        if (value.kind == Kind::Array && isIndex(key)) {
            bool ok = false;
            const int at = key.toInt(&ok);
            return ok && at < value.count ? members().at(value.first + at).value : -1;
        }
        return -1;
    }

protected:
    const Document* m_document;
    QHash<int, QHash<QString, int>> m_indexes;
};

// Merges the tree of saved texts with the nodes of the old file. treeToNode goes down both
// together and reuses old nodes where nothing changed, while keptValue decides what remains of
// entries without a text. The caller must look at declined afterwards, because the value returned
// is of no use once it is set.
class Saver : public ExistingNodes
{
public:
    Saver(const Document* document, const SaveTree& tree, const QString& format, const QString& delimiter)
        : ExistingNodes(document)
        , m_tree(tree)
        , m_format(format)
        , m_delimiter(delimiter)
    {
    }

    // Set when an array index is too large to lay out here; save then returns nullopt.
    bool declined = false;

    // isSetAsideEntry of lib/json-frameworks.mjs: whether an existing entry
    // the project saves nothing at is one the program set aside when it read
    // the file, as every key from the top down to it is blank.
    bool isSetAsideEntry(const QString& key, Kind kind, bool blankPath, bool isRoot) const
    {
        // blankPath says that the keys above this one are all blank. save starts with true at the
        // root, where there are none yet.
        if (!blankPath)
            return false;
        const auto blank = [](const QString& part) { return part.trimmed().isEmpty(); };
        if (m_format == QLatin1String("plain"))
            return isRoot && blank(key) && kind != Kind::Object && kind != Kind::Array;
        if (m_format == QLatin1String("flat")) {
            // The parts are tested one by one: with "." as delimiter the key "." splits into two
            // empty parts and counts as blank, while "a." does not.
            const QStringList parts = key.split(m_delimiter);
            return std::all_of(parts.cbegin(), parts.cend(), blank);
        }
        return blank(key);
    }

    // Gives the value to write for one tree node over the old value at the same place, -1 for
    // none. A node without keys becomes its text, except for the root, which is an object even
    // when nothing is saved. blankPath is handed down for isSetAsideEntry.
    Out treeToNode(int treeIndex, int existing, bool isRoot, bool blankPath = false)
    {
        const SaveTree::Node& tree = m_tree.nodes[treeIndex];
        if (tree.keys.isEmpty() && !isRoot)
            return textNode(tree.hasText ? tree.text : QStringLiteral(""), existing);
        const Document::Node* old = existing >= 0 ? &node(existing) : nullptr;
        // An old array remains one while the saved keys are all indices, even with holes, such as
        // "2" alone. An old object remains an object, even with the keys "0" and "1". Elsewhere an
        // array is made only for exactly "0", "1", "2" and so on in this order. The root never
        // becomes an array.
        bool asArray = false;
        if (!isRoot && old && old->kind == Kind::Array)
            asArray = std::all_of(tree.keys.begin(), tree.keys.end(), isIndex);
        else if (!isRoot && !(old && old->kind == Kind::Object))
            asArray = isIndexSequence(tree.keys);
        if (asArray)
            return arrayOf(tree, old ? existing : -1, old && old->kind == Kind::Array);

        const int existingObject = old && old->kind == Kind::Object ? existing : -1;
        if (existingObject >= 0 && holdsKeysInOrder(*old, tree.keys)) {
            // Every entry saved again in its place: nothing to look up or keep.
            Out out;
            out.kind = Kind::Object;
            out.layoutOf = existingObject;
            // Stays true while each child comes back as its own old node. The object is then
            // returned as the old one and its bytes are copied in one piece.
            bool same = true;
            for (int i = 0; i < tree.keys.size(); ++i) {
                const int memberIndex = old->first + i;
                const int value = members().at(memberIndex).value;
                // Kind::Object stands for a step down here: it makes the plain format answer no,
                // so that blank keys count at the top level alone, while the other formats look
                // just at the key.
                Out child = treeToNode(tree.children.at(i), value, false,
                                       isSetAsideEntry(tree.keys.at(i), Kind::Object, blankPath, isRoot));
                same = same && child.existing == value;
                out.members.push_back(member(tree.keys.at(i), memberIndex, std::move(child)));
            }
            return same ? Out::of(existingObject) : out;
        }
        // The general case, where keys were added, removed or reordered. The entries are made in
        // the order of the save, and withKeptEntries then puts the file's remaining ones between
        // them.
        std::vector<OutMember> entries;
        entries.reserve(tree.keys.size());
        for (int i = 0; i < tree.keys.size(); ++i) {
            const QString& key = tree.keys.at(i);
            const int memberOf = existingObject >= 0 ? findEntry(existingObject, key) : -1;
            Out child = treeToNode(tree.children.at(i), childNode(existing, key), false,
                                   isSetAsideEntry(key, Kind::Object, blankPath, isRoot));
            entries.push_back(member(key, memberOf, std::move(child)));
        }
        Out out;
        out.kind = Kind::Object;
        // With no old object there is no layout to follow and no entry to keep, so the members are
        // complete.
        if (existingObject < 0) {
            out.members = std::move(entries);
            return out;
        }
        out.layoutOf = existingObject;
        out.members = withKeptEntries(std::move(entries), *old, blankPath, isRoot);
        return out;
    }

    // keptValue of lib/json-frameworks.mjs: what an existing value keeps
    // when the project gives no text for it; nullopt when nothing stays.
    std::optional<Out> keptValue(int index)
    {
        const Document::Node& value = node(index);
        // Works from the inside out. Of {"a":"","b":"x","c":{"d":null}} the entries a and c stay
        // and b goes, because a text the project no longer gives was removed there.
        if (isEmptyValue(value))
            return Out::of(index);
        if (value.kind == Kind::Array) {
            // An array stays whole or not at all: dropping one item would move those behind it to
            // other indices.
            for (int i = 0; i < value.count; ++i) {
                const int item = members().at(value.first + i).value;
                const std::optional<Out> kept = keptValue(item);
                if (!kept || kept->existing != item)
                    return std::nullopt;
            }
            return Out::of(index);
        }
        if (value.kind != Kind::Object)
            return std::nullopt;
        Out out;
        out.kind = Kind::Object;
        out.layoutOf = index;
        bool whole = true;
        for (int i = 0; i < value.count; ++i) {
            const int memberIndex = value.first + i;
            const Document::Member& entry = members().at(memberIndex);
            // The project never received the texts under such a key, so a missing text says
            // nothing about them and the value stays whatever it holds.
            std::optional<Out> kept = m_document->isKeptAside(entry) ? Out::of(entry.value) : keptValue(entry.value);
            whole = whole && kept && kept->existing == entry.value;
            if (kept)
                out.members.push_back(member(m_document->keyOf(entry), memberIndex, std::move(*kept)));
        }
        if (whole)
            return Out::of(index);
        // An object that loses all its members goes as well, whereas one that was empty in the
        // file was kept further up.
        if (out.members.empty())
            return std::nullopt;
        return out;
    }

private:
    // An empty list is no sequence, so a node without keys does not turn into an array by this
    // test.
    static bool isIndexSequence(const QStringList& keys)
    {
        for (int i = 0; i < keys.size(); ++i) {
            if (keys.at(i) != QString::number(i))
                return false;
        }
        return !keys.isEmpty();
    }

    Out arrayOf(const SaveTree::Node& tree, int existing, bool existingIsArray)
    {
        int last = -1;
        for (const QString& key : tree.keys) {
            // The length test comes first, so toInt sees at most six digits and cannot overflow.
            // The keys have passed isIndex or isIndexSequence and hold nothing but digits.
            if (key.size() > 6 || key.toInt() > s_maxIndex) {
                declined = true;
                return Out();
            }
            last = std::max(last, key.toInt());
        }
        const Document::Node* old = existingIsArray ? &node(existing) : nullptr;
        const int oldCount = old ? old->count : 0;
        // Old items behind the last saved index lengthen the array only where they hold something
        // to keep. With ["a","b","","d"] and just index 0 saved, last goes from 0 to 2 and the
        // result is ["a",null,""].
        for (int i = last + 1; i < oldCount; ++i) {
            if (keptValue(members().at(old->first + i).value))
                last = i;
        }
        // The array is built anew even when no item changed. Writer gives each item the white
        // space of the old item at its index, so an unchanged array still comes out with the same
        // bytes.
        Out out;
        out.kind = Kind::Array;
        out.layoutOf = old ? existing : -1;
        out.members.reserve(last + 1);
        for (int i = 0; i <= last; ++i) {
            const QString key = QString::number(i);
            const int at = tree.index.value(key, -1);
            const int child = at < 0 ? -1 : tree.children.at(at);
            const int item = i < oldCount ? members().at(old->first + i).value : -1;
            if (child >= 0) {
                out.members.push_back(member(key, -1, treeToNode(child, item, false)));
                continue;
            }
            std::optional<Out> kept = item >= 0 ? keptValue(item) : std::nullopt;
            // A hole is filled with null, as leaving it out would shift the items behind it.
            out.members.push_back(member(key, -1, kept ? std::move(*kept) : Out::scalar(Kind::Null, QStringLiteral("null"))));
        }
        return out;
    }

    // Compares keys place by place. An object that gives a key twice cannot pass, since the keys
    // of a tree node are distinct and the counts must agree.
    bool holdsKeysInOrder(const Document::Node& object, const QStringList& keys) const
    {
        if (object.count != keys.size())
            return false;
        for (int i = 0; i < keys.size(); ++i) {
            const Document::Member& entry = members().at(object.first + i);
            if (entry.keyEscaped) {
                if (m_document->keyOf(entry) != keys.at(i))
                    return false;
            } else if (QStringView(m_document->text()).mid(entry.key.start + 1, entry.key.length - 2) != keys.at(i)) {
                return false;
            }
        }
        return true;
    }

    // withKeptEntries of lib/kept-entries.mjs over the existing object's
    // entries: those that hold nothing on purpose stay after the saved
    // entry they follow in the file.
    std::vector<OutMember> withKeptEntries(std::vector<OutMember> saved, const Document::Node& object,
                                           bool blankPath, bool isRoot)
    {
        QHash<QString, int> savedKeys;
        for (int i = 0; i < int(saved.size()); ++i)
            savedKeys.insert(saved[i].key, i);
        QHash<QString, int> lastCopy;
        for (int i = 0; i < object.count; ++i)
            lastCopy.insert(m_document->keyOf(members().at(object.first + i)), object.first + i);
        // Fewer distinct keys than members means that the file repeats a key; a place after "the"
        // entry of that key would then be unclear.
        if (lastCopy.size() < object.count)
            return withRepeatedKeys(std::move(saved), savedKeys, lastCopy, object, blankPath, isRoot);
        // The saved order leads, and a kept entry goes behind the saved one that stands before it
        // in the file. With a, an empty b and c in the file and c, a saved, b is put behind a,
        // which gives c, a, b. Kept entries before the first saved one go to the front.
        std::vector<OutMember> result;
        std::vector<std::vector<OutMember>> after(saved.size());
        int last = -1;
        for (int i = 0; i < object.count; ++i) {
            const int memberIndex = object.first + i;
            const Document::Member& entry = members().at(memberIndex);
            const QString key = m_document->keyOf(entry);
            const auto found = savedKeys.constFind(key);
            if (found != savedKeys.constEnd()) {
                last = found.value();
                continue;
            }
            std::optional<Out> kept = keptEntry(key, entry, blankPath, isRoot);
            if (!kept)
                continue;
            OutMember keptMember = member(key, memberIndex, std::move(*kept));
            if (last < 0)
                result.push_back(std::move(keptMember));
            else
                after[last].push_back(std::move(keptMember));
        }
        result.reserve(result.size() + saved.size());
        for (int i = 0; i < int(saved.size()); ++i) {
            result.push_back(std::move(saved[i]));
            for (OutMember& kept : after[i])
                result.push_back(std::move(kept));
        }
        return result;
    }

    // What a file entry the project saves nothing at keeps (see withKeptEntries).
    std::optional<Out> keptEntry(const QString& key, const Document::Member& entry, bool blankPath, bool isRoot)
    {
        // Entries the project never took in stay as they are, even with a text inside. For others
        // a missing text means removal, and keptValue finds what is left.
        return isSetAsideEntry(key, node(entry.value).kind, blankPath, isRoot) || m_document->isKeptAside(entry)
            ? std::optional<Out>(Out::of(entry.value))
            : keptValue(entry.value);
    }

    // withRepeatedKeys of lib/json-frameworks.mjs, for an object that gives
    // a key twice: the file's order stays. A saved key takes the place of
    // its last copy, the one JSON.parse reads; its earlier copies stay as
    // they stand; a key the file lacks follows the saved key before it.
    std::vector<OutMember> withRepeatedKeys(std::vector<OutMember> saved, const QHash<QString, int>& savedKeys,
                                            const QHash<QString, int>& lastCopy, const Document::Node& object,
                                            bool blankPath, bool isRoot)
    {
        // Works out behind which saved key each new one goes. With the file's keys a, b, a and a,
        // n, b saved, n hangs on a, and the result is the old first a, then b, then the saved a
        // followed by n. New keys before the first known one go to the top.
        std::vector<std::vector<int>> newAfter(saved.size());
        std::vector<int> newFirst;
        int anchor = -1;
        for (int i = 0; i < int(saved.size()); ++i) {
            if (lastCopy.contains(saved[i].key)) {
                anchor = i;
            } else if (anchor < 0) {
                newFirst.push_back(i);
            } else {
                newAfter[anchor].push_back(i);
            }
        }
        std::vector<OutMember> result;
        for (const int i : newFirst)
            result.push_back(std::move(saved[i]));
        for (int i = 0; i < object.count; ++i) {
            const int memberIndex = object.first + i;
            const Document::Member& entry = members().at(memberIndex);
            const QString key = m_document->keyOf(entry);
            const auto found = savedKeys.constFind(key);
            if (found == savedKeys.constEnd()) {
                if (std::optional<Out> kept = keptEntry(key, entry, blankPath, isRoot))
                    result.push_back(member(key, memberIndex, std::move(*kept)));
                continue;
            }
            if (lastCopy.value(key) != memberIndex) {
                result.push_back(member(key, memberIndex, Out::of(entry.value)));
                continue;
            }
            // Moving is sound because this point is reached once for a key, at its last copy; the
            // earlier copies went out above as old nodes.
            result.push_back(std::move(saved[found.value()]));
            for (const int added : newAfter[found.value()])
                result.push_back(std::move(saved[added]));
        }
        return result;
    }

    // A reference, so the tree has to outlive the saver and must not grow while treeToNode holds
    // references to its nodes.
    const SaveTree& m_tree;
    QString m_format;
    QString m_delimiter;
};

// stringifyJson of lib/json.mjs over the values of a save.
class Writer
{
public:
    // The unit and the output string are held by reference and must live as long as the writer,
    // which appends to the output and leaves what is already there.
    Writer(const Document* document, const QString& unit, QString& out)
        : m_document(document)
        , m_unit(unit)
        , m_out(out)
    {
    }

    // Appends one value. current is the indentation of the line the value stands on, lines tells
    // whether its member began on a line of its own, and gap is what to put between key and value
    // where no old member shows it. A collection built anew takes its layout from these three.
    void write(const Out& value, QStringView current, bool lines, QStringView gap)
    {
        if (value.existing >= 0) {
            const Document::Node& node = m_document->nodes().at(value.existing);
            m_out += QStringView(m_document->text()).mid(node.start, node.end - node.start);
            return;
        }
        if (value.kind != Kind::Object && value.kind != Kind::Array) {
            m_out += value.raw;
            return;
        }
        const bool isObject = value.kind == Kind::Object;
        const Document::Node* layout = value.layoutOf >= 0 ? &m_document->nodes().at(value.layoutOf) : nullptr;
        const std::vector<OutMember>& members = value.members;
        if (members.empty()) {
            m_out += isObject ? u'{' : u'[';
            // An object that was empty before keeps the white space between its brackets; one that
            // had members and lost them is written without any.
            if (layout && !layout->inside.isNull())
                m_out += m_document->view(layout->inside);
            m_out += isObject ? u'}' : u']';
            return;
        }
        // A member's own layout: an object's from the entry it keeps, an
        // array's from the existing item at its index.
        const auto ownMember = [&](int i) -> const Document::Member* {
            if (isObject)
                return members[i].memberOf >= 0 ? &m_document->members().at(members[i].memberOf) : nullptr;
            return layout && i < layout->count ? &m_document->members().at(layout->first + i) : nullptr;
        };
        // The lead a new member copies: the last line break of its
        // neighbour's lead and what follows it, a range of the file itself.
        const auto copiedLead = [](QStringView lead) {
            const qsizetype at = lead.lastIndexOf(u'\n');
            return at < 0 ? lead : lead.mid(at);
        };
        // Declared out here because lead may be a view of it until the last member is written.
        QString defaultLead;
        QStringView lead;
        bool hasLead = false;
        QStringView memberGap = gap;
        // Finds the first member with a layout of its own, so that new members standing before it
        // already look like their neighbours. Later members take over the layout of the nearest
        // old one before them.
        for (int i = 0; i < int(members.size()) && !hasLead; ++i) {
            if (const Document::Member* own = ownMember(i)) {
                lead = copiedLead(m_document->view(own->lead));
                if (isObject)
                    memberGap = m_document->view(own->gap);
                hasLead = true;
            }
        }
        // Nothing to copy from. A collection on its own line gets one member per line, one unit
        // deeper than current; a collection within a line is written without breaks, as lead stays
        // empty.
        if (!hasLead) {
            if (lines)
                defaultLead = QStringLiteral("\n") + current.toString() + m_unit;
            lead = defaultLead;
        }
        const bool ownLines = lead.contains(u'\n');
        m_out += isObject ? u'{' : u'[';
        for (int i = 0; i < int(members.size()); ++i) {
            const Document::Member* own = ownMember(i);
            // An old member gets its full white space back, blank lines included, while lead takes
            // just the last line break and the indentation for new members after it. A blank line
            // before one entry is therefore not repeated for the next.
            QStringView written = lead;
            if (own) {
                written = m_document->view(own->lead);
                lead = copiedLead(written);
                if (isObject)
                    memberGap = m_document->view(own->gap);
            }
            m_out += written;
            if (isObject) {
                if (own)
                    m_out += m_document->view(own->key);
                else
                    m_out += quoteString(members[i].key);
                m_out += memberGap;
            }
            // The text behind the last line break of the lead is this member's indentation: after
            // a line feed and four blanks, a new collection in this place indents its members by
            // the four blanks plus one unit. Without a line break the value stays on the current
            // line, and lines is false.
            const qsizetype at = written.lastIndexOf(u'\n');
            write(members[i].value.front(), at < 0 ? current : written.mid(at + 1), at >= 0, memberGap);
            if (i + 1 < int(members.size())) {
                // White space before a comma is written only while a comma still follows; a member
                // that used to be the last one has none.
                if (own && !own->trail.isNull())
                    m_out += m_document->view(own->trail);
                m_out += u',';
            }
        }
        // The old white space before the bracket wins. A new collection whose members stand on
        // their own lines closes on a new line at the indentation it began with; otherwise the
        // bracket follows directly.
        if (layout && !layout->close.isNull())
            m_out += m_document->view(layout->close);
        else if (ownLines)
            m_out += QStringLiteral("\n") + current.toString();
        m_out += isObject ? u'}' : u']';
    }

private:
    const Document* m_document;
    const QString& m_unit;
    QString& m_out;
};

// writeFile of lib/json.mjs: the existing file's white space around its
// value and its indent unit for what is new; a new file gets defaultIndent
// and a final line break.
QString writtenFile(const Document& document, bool isNew, const Out& root, const QString& defaultIndent)
{
    QString unit = defaultIndent;
    if (!isNew) {
        const QString fileUnit = document.indentUnit();
        if (!fileUnit.isEmpty())
            unit = fileUnit;
    }
    QString out;
    out.reserve(document.text().size() + document.text().size() / 8 + 64);
    if (!isNew)
        out += document.view(document.head());
    const QString gap = QStringLiteral(": ");
    // The root starts without indentation and may break lines. A new file with a = x and two
    // blanks as unit becomes a brace, a line with two blanks and "a": "x", a closing brace, and
    // the final line break added below.
    Writer(&document, unit, out).write(root, QStringView(), true, gap);
    if (isNew)
        out += u'\n';
    else
        out += document.view(document.tail());
    return out;
}

// Unlike isIndex this takes leading zeros as well, so "007" counts as digits.
bool isDigits(const QString& key)
{
    return !key.isEmpty() && std::all_of(key.begin(), key.end(), isDigit);
}

// A key the script engine would not keep in its place in an object: digits
// come first there, "__proto__" is no key at all.
bool reorderedByScripts(const QString& key)
{
    return isDigits(key) || key == QLatin1String("__proto__");
}

// "@title" names the block of the message title, while "@@locale" is an entry about the file and
// has no message.
bool isArbBlockKey(const QString& key)
{
    return key.startsWith(u'@') && !key.startsWith(QLatin1String("@@"));
}

// JSON.stringify of a finite number: the shortest digits that read back as
// it, laid out as script engines write numbers.
QString scriptNumberText(double value)
{
    // Catches -0 as well, which JSON.stringify writes as 0 without a sign.
    if (value == 0)
        return QStringLiteral("0");
    const QString exponential = QString::number(std::abs(value), 'e', QLocale::FloatingPointShortest);
    const qsizetype at = exponential.indexOf(u'e');
    QString digits = exponential.left(at);
    digits.remove(u'.');
    const int k = int(digits.size());
    // digits holds the k significant digits, and n tells behind how many of them the decimal point
    // goes. 1234.5 comes as 1.2345e+03, which gives the digits 12345, k = 5 and n = 4, so the
    // point goes behind the fourth digit.
    const int n = exponential.mid(at + 1).toInt() + 1;
    QString out = value < 0 ? QStringLiteral("-") : QString();
    // Four layouts by the place of the point: 1e20 has n = 21 and is written out with twenty
    // zeros, 1e21 has n = 22 and becomes 1e+21. On the small side 0.00001 has n = -4 and is
    // written out, while 1e-7 has n = -6 and keeps its exponent.
    if (k <= n && n <= 21) {
        out += digits + QString(n - k, u'0');
    } else if (0 < n && n <= 21) {
        out += digits.left(n) + u'.' + digits.mid(n);
    } else if (-6 < n && n <= 0) {
        out += QStringLiteral("0.") + QString(-n, u'0') + digits;
    } else {
        out += digits.left(1);
        if (k > 1)
            out += u'.' + digits.mid(1);
        out += (n - 1 < 0 ? QStringLiteral("e-") : QStringLiteral("e+")) + QString::number(std::abs(n - 1));
    }
    return out;
}

// The parameters of one message as the module sees them: one per name, in
// the order the names first come, with the attributes of the last; empty
// with ok false where the script engine would order them otherwise.
struct ArbParameters
{
    // Runs in step with attributes: the entry at one index belongs to the name at the same index.
    QStringList names;
    QList<QJsonObject> attributes;
};

// Looks through arrays and nested objects at any depth; a single key that reorderedByScripts names
// is enough for false. Scalars have no keys and pass.
bool keysKeepTheirPlace(const QJsonValue& value)
{
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::all_of(array.begin(), array.end(), [](const QJsonValue& item) { return keysKeepTheirPlace(item); });
    }
    if (!value.isObject())
        return true;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (reorderedByScripts(it.key()) || !keysKeepTheirPlace(it.value()))
            return false;
    }
    return true;
}

std::optional<ArbParameters> arbParameters(const QList<ConceptParameter>& parameters)
{
    ArbParameters result;
    for (const ConceptParameter& parameter : parameters) {
        if (reorderedByScripts(parameter.name()) || !keysKeepTheirPlace(parameter.attributes()))
            return std::nullopt;
        // With the names a, b, a the result has a and b in this order, and a carries the
        // attributes that came last.
        const qsizetype at = result.names.indexOf(parameter.name());
        if (at >= 0) {
            result.attributes[at] = parameter.attributes();
            continue;
        }
        result.names << parameter.name();
        result.attributes << parameter.attributes();
    }
    return result;
}

// The module's getSaveFile (arb.mjs) over an existing file: messages are
// written as texts, their "@key" blocks (of the primary language) from the
// project's comment and parameters, everything else stays in its place.
class ArbSaver : public ExistingNodes
{
public:
    explicit ArbSaver(const Document* document)
        : ExistingNodes(document)
    {
    }

    // fromValue of lib/json.mjs: a value the program hands over, keeping
    // the spelling and key order of the existing node where it holds the
    // same.
    Out fromValue(const QJsonValue& value, int existing)
    {
        const Document::Node* old = existing >= 0 ? &node(existing) : nullptr;
        switch (value.type()) {
        case QJsonValue::Bool:
            // A boolean is written anew even when unchanged. The bytes are the same, but collapsed
            // then no longer sees the surrounding collection as untouched and has it rebuilt.
            return Out::scalar(Kind::Boolean, value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        case QJsonValue::Double: {
            const double number = value.toDouble();
            // Compared by value and not by spelling, so a 1.0 in the file stays 1.0 when the
            // program hands over 1.
            if (old && old->kind == Kind::Number && rawOf(*old).toDouble() == number)
                return Out::of(existing);
            // JSON has no form for infinity or NaN; null is what JSON.stringify writes for them.
            return Out::scalar(Kind::Number, std::isfinite(number) ? scriptNumberText(number) : QStringLiteral("null"));
        }
        case QJsonValue::String:
            return stringNode(value.toString(), existing);
        case QJsonValue::Array: {
            const QJsonArray array = value.toArray();
            Out out;
            out.kind = Kind::Array;
            const bool oldArray = old && old->kind == Kind::Array;
            out.layoutOf = oldArray ? existing : -1;
            for (int i = 0; i < array.size(); ++i) {
                const int item = oldArray && i < old->count ? members().at(old->first + i).value : -1;
                out.members.push_back(member(QString(), -1, fromValue(array.at(i), item)));
            }
            return collapsed(std::move(out), existing);
        }
        case QJsonValue::Object: {
            const QJsonObject object = value.toObject();
            const bool oldObject = old && old->kind == Kind::Object;
            Out out;
            out.kind = Kind::Object;
            out.layoutOf = oldObject ? existing : -1;
            for (const QString& key : orderedKeys(object, oldObject ? existing : -1)) {
                out.members.push_back(member(key, oldObject ? findEntry(existing, key) : -1,
                                             fromValue(object.value(key), childNode(existing, key))));
            }
            return collapsed(std::move(out), existing);
        }
        default:
            // Takes null and undefined alike; an old null keeps its node so that collapsed can
            // recognise it.
            return old && old->kind == Kind::Null ? Out::of(existing) : Out::scalar(Kind::Null, QStringLiteral("null"));
        }
    }

    // messageAttributes of arb.mjs: the "@key" object from the comment and
    // parameters over the existing value; nullopt when nothing is left.
    std::optional<Out> messageAttributes(const QString& comment, const ArbParameters& parameters, int old)
    {
        // An old value that is no object offers nothing to keep, so the block is then built from
        // the comment and the parameters alone. Entries of other names survive: from
        // {"type":"text","description":"old"} with an empty comment and no parameters, type
        // remains and description goes.
        const int oldObject = old >= 0 && node(old).kind == Kind::Object ? old : -1;
        Out out;
        out.kind = Kind::Object;
        out.layoutOf = oldObject;
        bool hasDescription = false;
        bool hasPlaceholders = false;
        if (oldObject >= 0) {
            const Document::Node& object = node(oldObject);
            for (int i = 0; i < object.count; ++i) {
                const int memberIndex = object.first + i;
                const Document::Member& entry = members().at(memberIndex);
                const Document::Node& value = node(entry.value);
                const QString key = m_document->keyOf(entry);
                if (key == QLatin1String("description")) {
                    hasDescription = true;
                    // An empty comment removes the description, unless the file already had it as
                    // "", in which case it stays that way. placeholders below follows the same
                    // rule with an empty object.
                    if (!comment.isEmpty() || (value.kind == Kind::String && value.end - value.start == 2))
                        out.members.push_back(member(key, memberIndex, stringNode(comment, entry.value)));
                } else if (key == QLatin1String("placeholders")) {
                    hasPlaceholders = true;
                    if (!parameters.names.isEmpty() || (value.kind == Kind::Object && value.count == 0))
                        out.members.push_back(member(key, memberIndex, placeholders(parameters, entry.value)));
                } else {
                    out.members.push_back(member(key, memberIndex, Out::of(entry.value)));
                }
            }
        }
        // Entries the file lacks have fixed places: the description goes first and the
        // placeholders last, around what the old block held.
        if (!hasDescription && !comment.isEmpty()) {
            out.members.insert(out.members.begin(),
                               member(QStringLiteral("description"), -1, stringNode(comment, -1)));
        }
        if (!hasPlaceholders && !parameters.names.isEmpty())
            out.members.push_back(member(QStringLiteral("placeholders"), -1, placeholders(parameters, -1)));
        // A block with nothing left is dropped, but one that stood as {} in the file remains.
        if (out.members.empty() && (oldObject < 0 || node(oldObject).count > 0))
            return std::nullopt;
        return oldObject >= 0 ? collapsed(std::move(out), oldObject) : std::move(out);
    }

    // In contrast to textNode the result is a string whatever the old type was, and the comparison
    // is exact: a line separator in the file does not count as a line feed here.
    Out stringNode(const QString& text, int existing)
    {
        if (existing >= 0 && node(existing).kind == Kind::String && sameText(node(existing), text))
            return Out::of(existing);
        return Out::scalar(Kind::String, quoteString(text));
    }

private:
    Out placeholders(const ArbParameters& parameters, int old)
    {
        const bool oldObject = old >= 0 && node(old).kind == Kind::Object;
        Out out;
        out.kind = Kind::Object;
        out.layoutOf = oldObject ? old : -1;
        for (int i = 0; i < parameters.names.size(); ++i) {
            const QString& name = parameters.names.at(i);
            const int entry = oldObject ? findEntry(old, name) : -1;
            out.members.push_back(member(name, entry, fromValue(parameters.attributes.at(i),
                                                                entry >= 0 ? members().at(entry).value : -1)));
        }
        // collapsed can be called even if old is no object: layoutOf is then -1 and differs from
        // old, so the new value is returned unchanged.
        return collapsed(std::move(out), old);
    }

    // orderedKeys of lib/json.mjs: the existing object's keys that the value
    // has, in the file's order, then the value's others.
    QStringList orderedKeys(const QJsonObject& object, int existing)
    {
        QStringList keys;
        if (existing >= 0) {
            const Document::Node& old = node(existing);
            for (int i = 0; i < old.count; ++i) {
                const QString key = m_document->keyOf(members().at(old.first + i));
                // The second test keeps a key that the file repeats from being listed twice.
                if (object.contains(key) && !keys.contains(key))
                    keys << key;
            }
        }
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (existing < 0 || !keys.contains(it.key()))
                keys << it.key();
        }
        return keys;
    }

    // A rebuilt collection that holds the existing one's members in their
    // places, each unchanged, is the existing one as it stands.
    Out collapsed(Out out, int existing) const
    {
        // Without the same number of members, built over this very node, the two cannot be equal.
        if (existing < 0 || out.layoutOf != existing || int(out.members.size()) != node(existing).count)
            return out;
        const Document::Node& old = node(existing);
        for (int i = 0; i < old.count; ++i) {
            const OutMember& written = out.members[i];
            const Document::Member& entry = members().at(old.first + i);
            // For objects the member must also come from the same place, or a mere change of order
            // would go unnoticed. Array items carry no memberOf and are compared by index alone.
            if (written.value.front().existing != entry.value
                || (old.kind == Kind::Object && written.memberOf != old.first + i))
                return out;
        }
        return Out::of(existing);
    }
};


} // namespace

// Returns the complete new text of the file, or nullopt when the script has to do the save: the
// old text does not parse, or an array index is too large. idPaths and texts belong together by
// position. With "." the path a, b becomes the key a.b in flat and plain files and two levels in
// nested ones.
std::optional<QString> JsonLayoutDocument::save(const QString& existing, const QList<QStringList>& idPaths,
                                                const QStringList& texts, const QString& format,
                                                const QString& delimiter, const QString& defaultIndent)
{
    JsonLayoutDocument document;
    // The modules take a file of white space only as new; what counts as
    // white space there differs from here beyond JSON's own four.
    const bool isNew = std::all_of(existing.begin(), existing.end(), isSpace);
    if (!isNew && existing.trimmed().isEmpty())
        return std::nullopt;
    if (!isNew && !document.parse(existing))
        return std::nullopt;

    SaveTree tree;
    const bool nested = format == QLatin1String("nested");
    // Plain files may hold nested objects all the same. IDs whose text already stands in such a
    // place go back there instead of becoming a new key at the top.
    const QHash<QString, QStringList> placed =
        !isNew && format == QLatin1String("plain") ? document.nestedPlainIds(delimiter) : QHash<QString, QStringList>();
    for (int i = 0; i < idPaths.size() && i < texts.size(); ++i) {
        int at = 0;
        if (nested) {
            for (const QString& segment : idPaths.at(i))
                at = tree.child(at, segment);
        } else if (const QString joined = idPaths.at(i).join(delimiter); placed.contains(joined)) {
            for (const QString& key : placed.value(joined))
                at = tree.child(at, key);
        } else {
            at = tree.child(at, joined);
        }
        // For an ID given twice the later text wins, at the place of the first.
        tree.nodes[at].text = texts.at(i);
        tree.nodes[at].hasText = true;
    }

    Saver saver(&document, tree, format, delimiter);
    // Node 0 is the root of the tree. blankPath starts as true because there is no key yet that
    // could be other than blank.
    const Out root = saver.treeToNode(0, isNew ? -1 : document.m_root, true, true);
    if (saver.declined)
        return std::nullopt;

    return writtenFile(document, isNew, root, defaultIndent);
}

// Refuses what the script engine would hold differently from the file: a repeated key and, with
// placeholders set, also keys it would move and numbers such as 1e999 that read as infinity. With
// placeholders set the whole depth is checked; otherwise just the object's own keys are.
bool JsonLayoutDocument::takesArbValue(int index, bool placeholders) const
{
    const Node& node = m_nodes.at(index);
    if (node.kind == Kind::Number)
        return !placeholders || std::isfinite(m_text.mid(node.start, node.end - node.start).toDouble());
    if (node.kind != Kind::Object && node.kind != Kind::Array)
        return true;
    QSet<QString> keys;
    for (int i = 0; i < node.count; ++i) {
        const Member& member = m_members.at(node.first + i);
        if (node.kind == Kind::Object) {
            const QString key = keyOf(member);
            if (keys.contains(key) || (placeholders && reorderedByScripts(key)))
                return false;
            keys.insert(key);
        }
        if (placeholders && !takesArbValue(member.value, true))
            return false;
    }
    return true;
}

// Needs a parsed document, as the root is used without a test. Blocks that are no objects are
// passed over here, just as deliverArb ignores them.
bool JsonLayoutDocument::takesArbBlocks() const
{
    const Node& root = m_nodes.at(m_root);
    for (int i = 0; i < root.count; ++i) {
        const Member& block = m_members.at(root.first + i);
        const Node& value = m_nodes.at(block.value);
        if (value.kind != Kind::Object || !isArbBlockKey(keyOf(block)))
            continue;
        if (!takesArbValue(block.value, false))
            return false;
        for (int j = 0; j < value.count; ++j) {
            const Member& entry = m_members.at(value.first + j);
            if (keyOf(entry) == QLatin1String("placeholders") && !takesArbValue(entry.value, true))
                return false;
        }
    }
    return true;
}

// Leaves out the second check by Qt's parser that read makes. A text that fails leaves an empty
// document behind and not a half-filled one.
bool JsonLayoutDocument::readSaved(const QString& text)
{
    if (parse(text))
        return true;
    clear();
    return false;
}

// Stricter than read: blocks that takesArbBlocks refuses also fail the read, and the document is
// emptied so that the caller cannot deliver from it by mistake.
bool JsonLayoutDocument::readArb(const QString& text)
{
    if (!read(text))
        return false;
    if (takesArbBlocks())
        return true;
    clear();
    return false;
}

namespace {

// toValue of lib/json.mjs as the program receives it.
QJsonValue jsonValueOf(const JsonLayoutDocument& document, int index)
{
    const JsonLayoutDocument::Node& node = document.nodes().at(index);
    switch (node.kind) {
    case Kind::Object: {
        QJsonObject object;
        for (int i = 0; i < node.count; ++i) {
            const JsonLayoutDocument::Member& member = document.members().at(node.first + i);
            // A repeated key keeps its last value. QJsonObject does not preserve the file's key
            // order, which is why deliverArb passes the parameter names as a list of their own.
            object.insert(document.keyOf(member), jsonValueOf(document, member.value));
        }
        return object;
    }
    case Kind::Array: {
        QJsonArray array;
        for (int i = 0; i < node.count; ++i)
            array.append(jsonValueOf(document, document.members().at(node.first + i).value));
        return array;
    }
    case Kind::String:
        return document.scalarText(node);
    case Kind::Number:
        return document.text().mid(node.start, node.end - node.start).toDouble();
    case Kind::Boolean:
        // The parser lets just true and false become a Boolean node, so the first letter decides.
        return document.text().at(node.start) == u't';
    default:
        return QJsonValue(QJsonValue::Null);
    }
}

} // namespace

// Delivers each top-level entry whose key does not begin with "@" as a message, followed by the
// comment and parameters from its "@key" block. A message that is an object or array is reported
// as an error, and the walk goes on with the next one.
void JsonLayoutDocument::deliverArb(TranslationImporterObject* importer) const
{
    if (m_root < 0 || !importer)
        return;
    const Node& root = m_nodes.at(m_root);
    QStringList keys;
    keys.reserve(root.count);
    QHash<QString, int> lastOf;
    for (int i = 0; i < root.count; ++i) {
        keys << keyOf(m_members.at(root.first + i));
        // A later insert replaces the earlier, so for a repeated block the last copy is used.
        // Collecting the places first also lets a block stand before its message.
        lastOf.insert(keys.last(), root.first + i);
    }
    // Lines are counted once, up to each message that is no text.
    int line = 1;
    int counted = 0;
    for (int i = 0; i < root.count; ++i) {
        const QString& key = keys.at(i);
        if (key.startsWith(u'@'))
            continue;
        const Node& value = m_nodes.at(m_members.at(root.first + i).value);
        const QStringList path{key};
        if (value.kind == Kind::Object || value.kind == Kind::Array) {
            // Continues from the place counted last, so several errors in one file do not each
            // count from the top.
            line += int(QStringView(m_text).mid(counted, value.start - counted).count(u'\n'));
            counted = value.start;
            importer->addError(QStringLiteral("The message '") + key + QStringLiteral("' is not a string"), line);
            continue;
        }
        importer->addTranslation(path, scalarText(value));
        const int block = lastOf.value(QLatin1Char('@') + key, -1);
        if (block < 0 || m_nodes.at(m_members.at(block).value).kind != Kind::Object)
            continue;
        const Node& attributes = m_nodes.at(m_members.at(block).value);
        for (int j = 0; j < attributes.count; ++j) {
            const Member& entry = m_members.at(attributes.first + j);
            const Node& entryValue = m_nodes.at(entry.value);
            const QString entryKey = keyOf(entry);
            if (entryKey == QLatin1String("description") && entryValue.kind == Kind::String) {
                importer->setComment(path, scalarText(entryValue));
            } else if (entryKey == QLatin1String("placeholders") && entryValue.kind == Kind::Object) {
                QStringList names;
                for (int k = 0; k < entryValue.count; ++k)
                    names << keyOf(m_members.at(entryValue.first + k));
                importer->setParameters(path, jsonValueOf(*this, entry.value).toObject(), names);
            }
        }
    }
}

// Merges the saved messages into the old file and returns its new text, or nullopt for the script
// to do it. With metadata the blocks of saved messages are rebuilt from comments and parameters;
// without it existing blocks are copied and no new ones made. An old file must parse and pass
// takesArbBlocks.
std::optional<QString> JsonLayoutDocument::saveArb(const QString& existing, const QList<QStringList>& idPaths,
                                                   const QStringList& texts, const ArbMetadata* metadata,
                                                   const QString& language)
{
    JsonLayoutDocument document;
    const bool isNew = std::all_of(existing.begin(), existing.end(), isSpace);
    if (!isNew && existing.trimmed().isEmpty())
        return std::nullopt;
    if (!isNew && (!document.parse(existing) || !document.takesArbBlocks()))
        return std::nullopt;

    // The save's messages in the order first given, each with its last
    // text and metadata.
    const int count = int(std::min(idPaths.size(), texts.size()));
    QStringList keys;
    QHash<QString, int> lastEntry;
    for (int i = 0; i < count; ++i) {
        const QStringList& idPath = idPaths.at(i);
        // An ARB file is flat, so longer paths become one key: home, title turns into home.title.
        const QString key = idPath.size() == 1 ? idPath.first() : idPath.join(QLatin1Char('.'));
        if (!lastEntry.contains(key))
            keys << key;
        lastEntry.insert(key, i);
    }
    QHash<QString, ArbParameters> parametersOf;
    if (metadata) {
        for (auto it = lastEntry.cbegin(); it != lastEntry.cend(); ++it) {
            // comments and parameters are looked up with the index of the ID; lists shorter than
            // that index cannot belong to this save.
            if (it.value() >= metadata->parameters.size() || it.value() >= metadata->comments.size())
                return std::nullopt;
            std::optional<ArbParameters> parameters = arbParameters(metadata->parameters.at(it.value()));
            if (!parameters)
                return std::nullopt;
            parametersOf.insert(it.key(), std::move(*parameters));
        }
    }

    ArbSaver saver(&document);
    const int root = isNew ? -1 : document.m_root;
    const Node* rootNode = isNew ? nullptr : &document.m_nodes.at(root);
    const int fileCount = rootNode ? rootNode->count : 0;
    // fileKeys.at(i) belongs to the root member at first + i. fileBlocks holds the names without
    // their "@", so a message can be looked up by its own key.
    QStringList fileKeys;
    QHash<QString, int> fileMessages; // the last member of each message
    QSet<QString> fileBlocks;
    for (int i = 0; i < fileCount; ++i) {
        fileKeys << document.keyOf(document.m_members.at(rootNode->first + i));
        const QString& key = fileKeys.last();
        if (isArbBlockKey(key))
            fileBlocks.insert(key.mid(1));
        else if (!key.startsWith(QLatin1String("@@")))
            fileMessages.insert(key, rootNode->first + i);
    }
    const auto memberValue = [&](int memberIndex) { return document.m_members.at(memberIndex).value; };
    const auto findInRoot = [&](const QString& key) { return root >= 0 ? saver.findEntry(root, key) : -1; };
    // attributesEntry of arb.mjs; nullopt for none.
    const auto attributesEntry = [&](const QString& key, int old) -> std::optional<OutMember> {
        // Without metadata an old block is copied byte for byte, and a message that had none gets
        // none.
        if (!metadata) {
            if (old < 0)
                return std::nullopt;
            return member(fileKeys.at(old - rootNode->first), old, Out::of(memberValue(old)));
        }
        // key must be one of the saved messages, as a missing one would silently read entry 0.
        // Both uses below make sure of that.
        const int entry = lastEntry.value(key);
        std::optional<Out> attributes =
            saver.messageAttributes(metadata->comments.at(entry), parametersOf.value(key), old >= 0 ? memberValue(old) : -1);
        if (!attributes)
            return std::nullopt;
        const QString blockKey = QLatin1Char('@') + key;
        return member(blockKey, findInRoot(blockKey), std::move(*attributes));
    };
    // A message the project does not save stays if it is empty in the file; with content it counts
    // as removed.
    const auto isKeptMessage = [&](const QString& key) {
        const int entry = fileMessages.value(key, -1);
        return entry >= 0 && !lastEntry.contains(key) && saver.isEmptyValue(document.m_nodes.at(memberValue(entry)));
    };

    // One saved key with what is to be written for it: the message and, when the file has no block
    // for it yet, its new block directly behind.
    struct Saved
    {
        QString key;
        std::vector<OutMember> entries;
    };
    std::vector<Saved> saved;
    if (isNew) {
        Saved locale{QStringLiteral("@@locale"), {}};
        // A new file begins with its language, spelled with underscores: pt-BR becomes pt_BR.
        locale.entries.push_back(member(locale.key, -1, saver.stringNode(QString(language).replace(u'-', u'_'), -1)));
        saved.push_back(std::move(locale));
    }
    for (const QString& key : std::as_const(keys)) {
        // Keys beginning with "@" are blocks or entries about the file and never messages;
        // deliverArb passes over them in the same way.
        if (key.startsWith(u'@'))
            continue;
        const int old = findInRoot(key);
        Saved message{key, {}};
        message.entries.push_back(
            member(key, old, saver.textNode(texts.at(lastEntry.value(key)), old >= 0 ? memberValue(old) : -1)));
        // A block the file already has is not added here. The loop over the file's entries
        // rebuilds it and leaves it at its own place, which need not be next to the message.
        if (!fileBlocks.contains(key)) {
            if (std::optional<OutMember> attributes = attributesEntry(key, -1))
                message.entries.push_back(std::move(*attributes));
        }
        saved.push_back(std::move(message));
    }

    // withKeptEntries of lib/kept-entries.mjs with the module's keep().
    QHash<QString, int> savedKeys;
    for (int i = 0; i < int(saved.size()); ++i)
        savedKeys.insert(saved[i].key, i);
    std::vector<OutMember> front;
    std::vector<std::vector<OutMember>> after(saved.size());
    int last = -1;
    // Places the file's other entries behind the saved message they follow. With @@locale, a, @a,
    // b, @b in the file and a saved alone, @@locale goes to the front, @a is rebuilt behind a, and
    // b is dropped together with @b unless b is empty.
    for (int i = 0; i < fileCount; ++i) {
        const int memberIndex = rootNode->first + i;
        const QString& key = fileKeys.at(i);
        const auto found = savedKeys.constFind(key);
        if (found != savedKeys.constEnd()) {
            last = found.value();
            continue;
        }
        std::optional<OutMember> kept;
        const OutMember asItIs = member(key, memberIndex, Out::of(memberValue(memberIndex)));
        if (key.startsWith(QLatin1String("@@"))) {
            kept = asItIs;
        } else if (!key.startsWith(u'@')) {
            if (isKeptMessage(key))
                kept = asItIs;
        } else {
            const QString message = key.mid(1);
            // A block goes when its message goes. One without any message in the file is no
            // leftover of a removal and stays.
            if (fileMessages.contains(message) && !lastEntry.contains(message) && !isKeptMessage(message))
                continue;
            // For a saved message attributesEntry may return nothing, in which case the block
            // disappears from the file.
            kept = lastEntry.contains(message) ? attributesEntry(message, memberIndex) : asItIs;
        }
        if (!kept)
            continue;
        if (last < 0)
            front.push_back(std::move(*kept));
        else
            after[last].push_back(std::move(*kept));
    }
    Out out;
    out.kind = Kind::Object;
    out.layoutOf = root;
    out.members = std::move(front);
    // Each saved message is followed by its new block, if any, and then by the file entries that
    // were hung on it.
    for (int i = 0; i < int(saved.size()); ++i) {
        for (OutMember& entry : saved[i].entries)
            out.members.push_back(std::move(entry));
        for (OutMember& entry : after[i])
            out.members.push_back(std::move(entry));
    }
    return writtenFile(document, isNew, out, QStringLiteral("  "));
}

// Tells whether held, a text as it stands in the file, reads as text once its separators have
// become line feeds. This works in one direction only: U+2028 in held matches a line feed in text,
// but not the other way round. One unit replaces one unit, so different lengths settle it.
bool JsonLayoutDocument::readsAsText(const QString& held, const QString& text)
{
    if (held.size() != text.size())
        return false;
    for (qsizetype i = 0; i < held.size(); ++i) {
        char16_t u = held.at(i).unicode();
        if (u == 0x2028 || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1)
            u = u'\n';
        if (u != text.at(i).unicode())
            return false;
    }
    return true;
}

// Gives for each ID the node of its value, -1 where the file has none, and -2 where the value is a
// collection or the place is not clear. An ID listed twice is answered at its last position only.
// Both negative results mean that the value cannot simply be replaced in place.
QList<int> JsonLayoutDocument::scalarsOf(const QList<QStringList>& ids, const QString& format,
                                         const QString& delimiter) const
{
    // Found twice, or as an object or array.
    constexpr int twice = -2;
    QList<int> found(ids.size(), -1);
    if (m_root < 0)
        return found;
    // The object each found value stands in.
    QList<int> holders(ids.size(), -1);
    const bool flat = format == QLatin1String("flat");
    const bool plain = format == QLatin1String("plain");
    // Plain IDs are one segment, the keys on their way joined with the
    // delimiter.
    QHash<QStringList, int> wanted;
    // Holds the beginnings of the wanted IDs, and only collections on such a way are entered. For
    // the plain ID a.b.c with "." these are a and a.b, so a large branch without a wanted ID is
    // skipped whole.
    QSet<QStringList> ways;
    for (int i = 0; i < ids.size(); ++i) {
        const QStringList& id = ids.at(i);
        wanted.insert(id, i);
        if (plain) {
            const QString& joined = id.value(0);
            for (qsizetype at = joined.indexOf(delimiter); at >= 0 && !delimiter.isEmpty();
                 at = joined.indexOf(delimiter, at + 1))
                ways.insert({joined.left(at)});
        } else {
            for (qsizetype length = 1; length < id.size(); ++length)
                ways.insert(id.mid(0, length));
        }
    }
    QStringList path;
    const auto walk = [&](const auto& self, int index) -> void {
        const Node& node = m_nodes.at(index);
        for (int i = 0; i < node.count; ++i) {
            const Member& member = m_members.at(node.first + i);
            const QString key = node.kind == Kind::Object ? keyOf(member) : QString::number(i);
            // A flat key can add several segments and a plain one rewrites the single segment, so
            // the whole path is saved and put back afterwards.
            const QStringList before = path;
            if (plain)
                path = QStringList{path.isEmpty() ? key : path.constFirst() + delimiter + key};
            else if (flat)
                path += key.split(delimiter);
            else
                path << key;
            const Node& value = m_nodes.at(member.value);
            const bool collection = value.kind == Kind::Object || value.kind == Kind::Array;
            const auto id = wanted.constFind(path);
            if (id != wanted.constEnd()) {
                int& slot = found[id.value()];
                int& holder = holders[id.value()];
                // A key given twice in one object reads as its last copy,
                // as JSON.parse reads it; the same ID in two places is
                // left to the whole save.
                const bool again = slot >= 0 && holder == index;
                // A slot goes from -1 to a node and from there to a later copy in the same object;
                // anything else makes it -2, which it never leaves. In a flat file, "a.b" at the
                // top and b inside a give the same path from two objects, and the result is -2.
                slot = collection || (slot != -1 && !again) ? twice : member.value;
                holder = index;
            }
            if (collection && ways.contains(path))
                self(self, member.value);
            path = before;
        }
    };
    walk(walk, m_root);
    return found;
}

// The counterpart of scalarsOf for ARB files, with the same three results but only for top-level
// keys. IDs of several segments or beginning with "@" stay at -1. A repeated message gives -2 even
// though both copies stand in the same object.
QList<int> JsonLayoutDocument::arbMessagesOf(const QList<QStringList>& ids) const
{
    constexpr int twice = -2;
    QList<int> found(ids.size(), -1);
    if (m_root < 0)
        return found;
    QHash<QString, int> wanted;
    // A key spelled without escapes is looked at in place: a file holds
    // many more keys than a save of a few edits wants.
    QSet<size_t> hashes;
    for (int i = 0; i < ids.size(); ++i) {
        if (ids.at(i).size() == 1 && !ids.at(i).constFirst().startsWith(u'@')) {
            wanted.insert(ids.at(i).constFirst(), i);
            hashes.insert(qHash(QStringView(ids.at(i).constFirst())));
        }
    }
    const Node& root = m_nodes.at(m_root);
    for (int i = 0; i < root.count; ++i) {
        const Member& member = m_members.at(root.first + i);
        // A hash that is not wanted rules a key out without building a string. A match proves
        // nothing yet, so the lookup in wanted still decides, and escaped keys go there directly
        // because their raw spelling differs from the key.
        if (!member.keyEscaped
            && !hashes.contains(qHash(QStringView(m_text).mid(member.key.start + 1, member.key.length - 2))))
            continue;
        const auto id = wanted.constFind(keyOf(member));
        if (id == wanted.constEnd())
            continue;
        const Kind kind = m_nodes.at(member.value).kind;
        int& slot = found[id.value()];
        slot = slot == -1 && kind != Kind::Object && kind != Kind::Array ? member.value : twice;
    }
    return found;
}

// Returns the raw JSON to put in place of the scalar, or a null string when the file can stay as
// it is. Over the number 1, the text "1" gives null, "2" gives a bare 2 and "x" gives a quoted
// string. A changed text is never null, since even an empty one has its quotes.
QString JsonLayoutDocument::savedScalar(int index, const QString& text) const
{
    // textNode of the savers.
    const Node& node = m_nodes.at(index);
    const QStringView raw = QStringView(m_text).mid(node.start, node.end - node.start);
    switch (node.kind) {
    case Kind::Number:
        if (isJsonNumber(text))
            return raw == text ? QString() : text;
        break;
    case Kind::Boolean:
        if (text == QLatin1String("true") || text == QLatin1String("false"))
            return raw == text ? QString() : text;
        break;
    case Kind::Null:
        if (text.isEmpty())
            return QString();
        break;
    case Kind::String: {
        const QString held = decoded(node.start, node.end, node.escaped);
        if (held == text || readsAsText(held, text))
            return QString();
        break;
    }
    default:
        break;
    }
    return quoteString(text);
}

// Cuts the text into unchanged stretches and new values in turn. Replacing 1 by 10 in
// {"a":1,"b":2} gives {"a": then 10 then ,"b":2}. The pieces are views of m_text and of the
// changes, so both must outlive them. The changes are sorted in place and must name different
// scalars, or the stretches would overlap.
QList<QStringView> JsonLayoutDocument::piecesWithScalars(std::vector<ScalarChange>& changes) const
{
    std::sort(changes.begin(), changes.end(), [this](const ScalarChange& a, const ScalarChange& b) {
        return m_nodes.at(a.node).start < m_nodes.at(b.node).start;
    });
    QList<QStringView> pieces;
    pieces.reserve(qsizetype(changes.size()) * 2 + 1);
    int copied = 0;
    for (const ScalarChange& change : changes) {
        const Node& node = m_nodes.at(change.node);
        pieces << QStringView(m_text).mid(copied, node.start - copied) << QStringView(change.raw);
        copied = node.end;
    }
    pieces << QStringView(m_text).mid(copied);
    return pieces;
}

// Makes the document of the changed text without parsing it again: nodes and members keep their
// indices, and their positions are shifted. That holds only while scalars replace scalars, since
// no node or member is added or removed.
JsonLayoutDocument JsonLayoutDocument::withScalars(std::vector<ScalarChange> changes) const
{
    JsonLayoutDocument out;
    const QList<QStringView> pieces = piecesWithScalars(changes);
    qsizetype size = 0;
    for (const QStringView piece : pieces)
        size += piece.size();
    out.m_text.reserve(size);
    for (const QStringView piece : pieces)
        out.m_text += piece;
    // The old end of each change and the growth of the text up to it.
    std::vector<int> ends;
    std::vector<int> shifts;
    ends.reserve(changes.size());
    shifts.reserve(changes.size());
    int shift = 0;
    for (const ScalarChange& change : changes) {
        const Node& node = m_nodes.at(change.node);
        // Sums up the growth of the changes so far, negative where a value became shorter. This
        // relies on piecesWithScalars having sorted the changes by position.
        shift += int(change.raw.size()) - (node.end - node.start);
        ends.push_back(node.end);
        shifts.push_back(shift);
    }
    // Scalars are leaves: no span starts inside one, and a position at or
    // after a change's end moves by the growth up to it.
    const auto moved = [&](int position) {
        // Finds the last change that ends at or before the position. In {"a":1,"b":2} with 1
        // replaced by 10, the change ends at 6 and adds 1: position 5, where the value starts,
        // stays, and 6, the comma, becomes 7.
        const auto after = std::upper_bound(ends.cbegin(), ends.cend(), position);
        return after == ends.cbegin() ? position : position + shifts[std::size_t(after - ends.cbegin() - 1)];
    };
    // Unset spans have to stay unset, as Writer tests them with isNull.
    const auto movedSpan = [&](Span span) { return span.isNull() ? span : Span{moved(span.start), span.length}; };
    out.m_nodes = m_nodes;
    for (Node& node : out.m_nodes) {
        node.start = moved(node.start);
        node.end = moved(node.end);
        node.close = movedSpan(node.close);
        node.inside = movedSpan(node.inside);
    }
    out.m_members = m_members;
    for (Member& member : out.m_members) {
        member.key = movedSpan(member.key);
        member.lead = movedSpan(member.lead);
        member.gap = movedSpan(member.gap);
        member.trail = movedSpan(member.trail);
    }
    // The new value may be of another type than the old one, which its first characters show. raw
    // must therefore be one valid scalar, such as savedScalar returns, for nothing is checked
    // here.
    for (const ScalarChange& change : changes) {
        Node& node = out.m_nodes[change.node];
        node.end = node.start + int(change.raw.size());
        const QStringView raw(change.raw);
        node.escaped = false;
        if (raw.startsWith(u'"')) {
            node.kind = Kind::String;
            node.escaped = raw.contains(u'\\');
        } else if (raw == u"true" || raw == u"false") {
            node.kind = Kind::Boolean;
        } else if (raw == u"null") {
            node.kind = Kind::Null;
        } else {
            node.kind = Kind::Number;
        }
    }
    out.m_root = m_root;
    // The head lies before the first value and cannot move, while the tail shifts by the growth of
    // all changes.
    out.m_head = m_head;
    out.m_tail = movedSpan(m_tail);
    return out;
}

QHash<QString, QStringList> JsonLayoutDocument::nestedPlainIds(const QString& delimiter) const
{
    QHash<QString, QStringList> placed;
    if (m_root < 0)
        return placed;
    const Node& root = m_nodes.at(m_root);
    QSet<QString> rootKeys;
    for (int i = 0; i < root.count; ++i)
        rootKeys.insert(keyOf(m_members.at(root.first + i)));
    QSet<QString> twice;
    QStringList keys;
    const auto walk = [&](const auto& self, int index) -> void {
        const Node& node = m_nodes.at(index);
        for (int i = 0; i < node.count; ++i) {
            const Member& member = m_members.at(node.first + i);
            keys << (node.kind == Kind::Object ? keyOf(member) : QString::number(i));
            const Node& value = m_nodes.at(member.value);
            // An empty collection counts as a value of its own and gets an entry. Values directly
            // at the top need none, since their key is already the whole ID.
            if ((value.kind == Kind::Object || value.kind == Kind::Array) && value.count > 0) {
                self(self, member.value);
            } else if (keys.size() > 1) {
                const QString joined = keys.join(delimiter);
                // Two ways can join to the same ID, as a.b with c below and a with b.c below both
                // give a.b.c. It is noted here and removed after the walk, when all places are
                // known.
                if (placed.contains(joined))
                    twice.insert(joined);
                placed.insert(joined, keys);
            }
            keys.removeLast();
        }
    };
    walk(walk, m_root);
    // A top-level key of that name, or two places, leave the ID to the top.
    for (auto it = placed.begin(); it != placed.end();) {
        if (rootKeys.contains(it.key()) || twice.contains(it.key()))
            it = placed.erase(it);
        else
            ++it;
    }
    return placed;
}
