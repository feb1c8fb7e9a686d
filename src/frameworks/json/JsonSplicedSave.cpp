/*
 * Replaces single scalar values in a parsed JSON document and leaves the text around them as it
 * stands. scalarsOf and arbMessagesOf turn IDs into node indexes, with -1 for an ID not found and
 * -2 for one that can't be changed in place. savedScalar gives the raw JSON a node needs to hold a
 * text, or a null string when it needs no change. piecesWithScalars cuts the old text around the
 * changed nodes; withScalars joins these pieces and moves the stored positions to match, so the
 * new document needs no parse.
 */
#include "frameworks/json/JsonLayoutDocument.h"

#include "frameworks/json/JsonTokens.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace JsonTokens;

// Walks down from the root, but only into collections that lie on the way to a wanted ID. The
// result runs parallel to ids. If ids holds the same ID twice, the hash keeps the later position
// and the earlier one stays -1.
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
    QSet<QStringList> ways;
    for (int i = 0; i < ids.size(); ++i) {
        const QStringList& id = ids.at(i);
        wanted.insert(id, i);
        if (plain) {
            const QString& joined = id.value(0);
            // With the delimiter "." the ID "a.b.c" gives the ways "a" and "a.b". An empty
            // delimiter gives none, and then only the root's own members are compared.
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
            // One flat key can add several segments, so the path is put back from a copy instead
            // of dropping its last segment.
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
                // Once a slot is -2 it stays so: it is no longer -1, and again needs a slot of at
                // least 0.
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

// Looks at the root's members only, so an ID of several segments, or one that starts with "@",
// stays -1. Unlike scalarsOf, a key given twice is -2 here even within one object.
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
        // The key's span includes its quotes, hence the 1 and the 2. A matching hash only lets the
        // key through to the real lookup below; an escaped key skips this test because its raw
        // spelling hashes differently from its decoded one.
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

// The value keeps its kind where the text allows it: a number given "7" is written as 7, but given
// "seven" it becomes a quoted string. A null string can't be mistaken for a new value, as
// quoteString returns at least the two quotes.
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

// Sorts the caller's changes by position, and returns views into m_text and into each change's raw
// text. Both must stay alive and unaltered while the pieces are in use. Each node may appear only
// once.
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
        // For {"a":1,"b":2} with 1 changed to 10, the pieces are {"a": then 10 then ,"b":2}.
        pieces << QStringView(m_text).mid(copied, node.start - copied) << QStringView(change.raw);
        copied = node.end;
    }
    pieces << QStringView(m_text).mid(copied);
    return pieces;
}

// Takes the changes by value because piecesWithScalars sorts them, and the sums below rely on that
// order.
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
        // In {"a":1,"b":2}, changing 1 to 10 and 2 to 300 gives the ends 6 and 12 and the shifts 1
        // and 3. The 2 at position 11 lies past the first end only, so it moves to 12.
        shift += int(change.raw.size()) - (node.end - node.start);
        ends.push_back(node.end);
        shifts.push_back(shift);
    }
    // Scalars are leaves: no span starts inside one, and a position at or
    // after a change's end moves by the growth up to it.
    const auto moved = [&](int position) {
        const auto after = std::upper_bound(ends.cbegin(), ends.cend(), position);
        return after == ends.cbegin() ? position : position + shifts[std::size_t(after - ends.cbegin() - 1)];
    };
    const auto movedSpan = [&](Span span) { return span.isNull() ? span : Span{moved(span.start), span.length}; };
    out.m_nodes = m_nodes;
    for (Node& node : out.m_nodes) {
        // A changed node's start lies before its own end, so only earlier changes move it. The end
        // of an object or array also takes in the growth of the changes inside it.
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
    // Scalars replace scalars, so members and counts stay valid and only the changed nodes need a
    // new kind. The raw text must be a valid JSON scalar: whatever isn't a string, true, false or
    // null is taken for a number.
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
    out.m_head = m_head;
    out.m_tail = movedSpan(m_tail);
    return out;
}
