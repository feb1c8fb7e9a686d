/*
 * Reads JSON text into flat lists of nodes and members that store positions in the text instead of
 * copies, so the original spelling and spacing can be reproduced later. Parser walks the text once
 * and fills both lists, and keyOf and scalarText decode strings on demand. On top of parse, read
 * adds a check by Qt's own parser, and readArb a check of the "@key" blocks. The read functions
 * clear the document on failure, whereas parse may leave it partly filled.
 */
#include "frameworks/json/JsonLayoutDocument.h"

#include "core/StringTools.h"
#include "frameworks/json/JsonTokens.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>

#include <cmath>

using namespace JsonTokens;

// A recursive-descent reader of the grammar lib/json.mjs reads; any fault
// ends the read (the script then reports it).
class JsonLayoutDocument::Parser
{
public:
    // The document's text must be set before this runs: m_text is a reference to it and m_size is
    // measured once.
    explicit Parser(JsonLayoutDocument& document)
        : m_document(document)
        , m_text(document.m_text)
        , m_size(int(m_text.size()))
    {
    }

    // Anything but white space after the first value fails the read. For a space, {"a":1} and a
    // line feed, the head is {0, 1} and the tail {8, 1}.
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

    Span space()
    {
        const int start = m_pos;
        skipSpace();
        return {start, m_pos - start};
    }

    // The end is taken from m_pos, so the caller must already have moved past the value.
    // Collections are added once they close, which puts children before their parent in the list.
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
                    // The four hex digits must lie inside the text, the last of them at m_pos + 5.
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
                // Both characters are skipped together, so an escaped quote doesn't end the string
                // and an escaped backslash doesn't escape what follows it.
                m_pos += 2;
                continue;
            }
            ++m_pos;
        }
        return false;
    }

    int parseValue(int depth)
    {
        // The depth limit bounds the recursion, so deeply nested input fails the read instead of
        // exhausting the stack.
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
            // Just the prefix is compared. In "truex" the word matches, and the x then fails in
            // the caller, which expects a comma, a closing bracket or the end of the text.
            if (QStringView(m_text).mid(m_pos, word.length) == QStringView(word.word, word.length)) {
                m_pos += word.length;
                return addNode(word.kind, start);
            }
        }
        const int length = numberLength(m_text, m_pos);
        if (length == 0)
            return -1;
        m_pos += length;
        return addNode(Kind::Number, start);
    }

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
        if (m_pos < m_size && m_text[m_pos] == closing) {
            ++m_pos;
            // Space in an empty collection belongs to no member, so it is kept on the node itself.
            inside = lead;
        } else {
            for (;;) {
                Member member;
                member.lead = lead;
                if (isObject) {
                    // This also refuses a trailing comma, as in {"a":1,}: the closing brace is
                    // accepted only right after the opening one or after a value.
                    if (m_pos >= m_size || m_text[m_pos] != u'"')
                        return -1;
                    const int keyStart = m_pos;
                    if (!scanString(member.keyEscaped))
                        return -1;
                    member.key = {keyStart, m_pos - keyStart};
                    const int keyEnd = m_pos;
                    skipSpace();
                    if (m_pos >= m_size || m_text[m_pos] != u':')
                        return -1;
                    ++m_pos;
                    skipSpace();
                    // The gap runs from the end of the key to the start of the value and so
                    // contains the colon with the space on both sides.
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
                    // Space before the closing bracket is stored on the collection and space
                    // before a comma on the member. In [1 , 2 ] the 1 has the trail {2, 1}, the 2
                    // has the lead {4, 1}, and close is {6, 1}.
                    close = after;
                    members.push_back(member);
                    break;
                }
                if (c != u',')
                    return -1;
                member.trail = after;
                members.push_back(member);
                lead = space();
            }
        }
        const int index = addNode(isObject ? Kind::Object : Kind::Array, start);
        // The reference is taken after all children were added, because appending to m_nodes could
        // move the nodes; from here on only m_members grows.
        Node& node = m_document.m_nodes[index];
        // Members of one collection have to be contiguous for first and count to work. In
        // {"a":[1,2],"b":3} the array's members take 0 and 1, and the object's start at 2.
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

bool JsonLayoutDocument::parse(const QString& text)
{
    m_text = text;
    m_nodes.clear();
    m_members.clear();
    m_root = -1;
    m_nodes.reserve(text.size() / 24);
    m_members.reserve(text.size() / 24);
    Parser parser(*this);
    // A valid document whose root isn't an object is refused too, though m_root is already set by
    // then.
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
        QJsonDocument::fromJson(text.toUtf8(), &error);
        ok = error.error == QJsonParseError::NoError;
    }
    if (!ok)
        clear();
    return ok;
}

// start and end include the quotes. The escapes are not checked again, since scanString has
// already refused malformed ones.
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
        const char16_t next = m_text[++at].unicode();
        switch (next) {
        case u'b': out += QChar(8); break;
        case u'f': out += QChar(12); break;
        case u'n': out += QChar(10); break;
        case u'r': out += QChar(13); break;
        case u't': out += QChar(9); break;
        case u'u': {
            int value = 0;
            // at stands on the u, so the digits are the next four characters: 0041 adds up to 65,
            // the letter A. Each escape gives one UTF-16 unit, so a surrogate pair written as two
            // escapes comes out whole.
            for (int i = 1; i <= 4; ++i)
                value = value * 16 + hexDigitValue(m_text[at + i]);
            out += QChar(char16_t(value));
            at += 4;
            break;
        }
        // The escapes left are the quote, the backslash and the slash, which stand for themselves.
        default: out += QChar(next); break;
        }
    }
    return out;
}

QString JsonLayoutDocument::keyOf(const Member& member) const
{
    return decoded(member.key.start, member.key.start + member.key.length, member.keyEscaped);
}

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

// With placeholders set, the check covers all levels and also refuses keys that scripts would
// move. Without it, just the value's own keys are checked for duplicates.
bool JsonLayoutDocument::takesArbValue(int index, bool placeholders) const
{
    const Node& node = m_nodes.at(index);
    // A number such as 1e999 is valid JSON but overflows to infinity as a double, which has no
    // JSON spelling to write back.
    if (node.kind == Kind::Number)
        return !placeholders || std::isfinite(m_text.mid(node.start, node.end - node.start).toDouble());
    if (node.kind != Kind::Object && node.kind != Kind::Array)
        return true;
    QSet<QString> keys;
    for (int i = 0; i < node.count; ++i) {
        const Member& member = m_members.at(node.first + i);
        if (node.kind == Kind::Object) {
            const QString key = keyOf(member);
            // Keys are compared decoded, so two spellings of the same key count as duplicates.
            if (keys.contains(key) || (placeholders && reorderedByScripts(key)))
                return false;
            keys.insert(key);
        }
        if (placeholders && !takesArbValue(member.value, true))
            return false;
    }
    return true;
}

// Needs a successful parse, as it starts from m_root. Blocks whose value isn't an object are
// skipped, matching messageAttributes, which ignores such values.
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

// Unlike read, this skips the check by Qt's parser, so the grammar of Parser alone decides.
bool JsonLayoutDocument::readSaved(const QString& text)
{
    if (parse(text))
        return true;
    clear();
    return false;
}

bool JsonLayoutDocument::readArb(const QString& text)
{
    if (!read(text))
        return false;
    if (takesArbBlocks())
        return true;
    clear();
    return false;
}
