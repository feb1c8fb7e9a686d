/*
 * Hands out what a parsed document holds without changing it: the shape of the top level, the
 * texts under their IDs, ARB messages with comment and parameters, and the lines of repeated keys.
 * The walks share one flat storage: a node names its members by first and count in m_members, and
 * a member names its value by its index in m_nodes. Node positions are offsets into m_text, so a
 * line number is the count of line feeds before a position plus one. The methods that start at
 * m_root do nothing, or return an empty list or false, while it is negative.
 */
#include "frameworks/json/JsonLayoutDocument.h"

#include "frameworks/TranslationImporterObject.h"
#include "frameworks/json/JsonTokens.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

using namespace JsonTokens;

QString JsonLayoutDocument::indentUnit() const
{
    // The first "\n" followed by blanks and then something that is no
    // white space (detectIndent of lib/json.mjs).
    const int size = int(m_text.size());
    // Lines of blanks alone are passed over: in "{\n  \n    \"a\"" the first line feed is followed
    // by two spaces and another line feed, so the search goes on and returns the four spaces
    // before the key.
    for (int at = int(m_text.indexOf(u'\n')); at >= 0; at = int(m_text.indexOf(u'\n', at + 1))) {
        int end = at + 1;
        while (end < size && (m_text[end] == u' ' || m_text[end] == u'\t'))
            ++end;
        // At least one blank is needed, so a line that starts in column 0 does not end the search
        // either.
        if (end > at + 1 && end < size && !isSpace(m_text[end]))
            return m_text.mid(at + 1, end - at - 1);
    }
    // Empty when no line is indented; writtenFile() then stays with the default indent.
    return QString();
}

bool JsonLayoutDocument::isKeptAside(const Member& member) const
{
    // A key without a backslash is answered at once, without being decoded.
    return member.keyEscaped && holdsLoneSurrogate(keyOf(member));
}

QStringList JsonLayoutDocument::rootKeys() const
{
    QStringList keys;
    if (m_root < 0)
        return keys;
    const Node& root = m_nodes.at(m_root);
    keys.reserve(root.count);
    // This passes over the same members as rootCollections(), so that an index means the same
    // member in both lists; a repeated key takes a place in both for each copy.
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
        // Only the kind counts, so an empty object or array is true as well.
        collections << (kind == Kind::Object || kind == Kind::Array);
    }
    return collections;
}

// Members kept aside are checked here like the others. An empty top-level object gives true, a
// document that was not read gives false.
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

void JsonLayoutDocument::deliver(const QString& format, const QString& delimiter,
                                 TranslationImporterObject* importer) const
{
    if (m_root < 0 || !importer)
        return;
    // A format that is neither "flat" nor "plain" is walked as nested.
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
                    // Texts are counted, not members: an object with three texts below it adds 3,
                    // an empty one adds 0 and so leads to no warning by itself.
                    keptAside += scalarCount(member.value);
                    if (firstKeptAside < 0)
                        firstKeptAside = member.key.start;
                    continue;
                }
                // An array item has its index as its segment: {"a": ["x", "y"]} gives the paths a,
                // 0 and a, 1.
                const QString key = node.kind == Kind::Object ? keyOf(member) : QString::number(i);
                // A flat key can add several segments ("a.b" split at "." adds two), so the way
                // back cuts the path to its old length instead of removing one segment.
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
        // For {"a": {"b": "x"}} and the delimiter ".", plain hands over the single segment "a.b"
        // and nested the two segments "a" and "b". The line set below goes without an ID, so it
        // has to follow the call for its entry directly.
        importer->addTranslation(plain ? QStringList{path.join(delimiter)} : path, scalarText(node));
        // Only an entry of a blank ID is named by its line, which takes a
        // count of the line feeds before it.
        if (std::all_of(path.cbegin(), path.cend(), [](const QString& key) { return key.trimmed().isEmpty(); }))
            importer->setEntryLine(int(QStringView(m_text).left(node.start).count(QLatin1Char('\n'))) + 1);
    };
    // The lambda gets itself as an argument because a lambda held in an auto variable cannot name
    // itself in its own body.
    walk(walk, m_root);
    for (const int line : repeatedKeyLines())
        importer->addFileWarning(repeatedKeyWarning(), line);
    if (keptAside > 0) {
        const int line = int(QStringView(m_text).left(firstKeptAside).count(u'\n')) + 1;
        importer->addFileWarning(keptAsideWarning(keptAside), line);
    }
}

QList<int> JsonLayoutDocument::repeatedKeyLines() const
{
    QList<int> starts;
    if (m_root < 0)
        return starts;
    const auto walk = [&](const auto& self, int index) -> void {
        const Node& node = m_nodes.at(index);
        // One set for each object: the same key in two different objects is no repeat, while a key
        // given three times in one object yields two positions.
        QSet<QString> seen;
        for (int i = 0; i < node.count; ++i) {
            const Member& member = m_members.at(node.first + i);
            if (node.kind == Kind::Object) {
                // What is below a member kept aside is not searched either, in step with
                // deliver(), which hands none of it over.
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
        // Only the line feeds since the previous position are counted, so the text is scanned
        // once; this needs the positions in ascending order. With two line feeds before the first
        // position and three more before the second, the lines are 3 and 6.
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

int JsonLayoutDocument::scalarCount(int index) const
{
    const Node& node = m_nodes.at(index);
    // Every scalar counts, null included, and an empty collection gives 0: {"a": ["x", "y"], "b":
    // null} has 3.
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

using Kind = JsonLayoutDocument::Kind;

// toValue of lib/json.mjs as the program receives it.
QJsonValue jsonValueOf(const JsonLayoutDocument& document, int index)
{
    const JsonLayoutDocument::Node& node = document.nodes().at(index);
    switch (node.kind) {
    case Kind::Object: {
        QJsonObject object;
        for (int i = 0; i < node.count; ++i) {
            const JsonLayoutDocument::Member& member = document.members().at(node.first + i);
            // Inserting a key again replaces its value, so the last copy of a repeated key wins,
            // as in JSON.parse.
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
        // A Boolean node is spelled true or false, so its first letter decides.
        return document.text().at(node.start) == u't';
    default:
        return QJsonValue(QJsonValue::Null);
    }
}

} // namespace

void JsonLayoutDocument::deliverArb(TranslationImporterObject* importer) const
{
    if (m_root < 0 || !importer)
        return;
    const Node& root = m_nodes.at(m_root);
    QStringList keys;
    keys.reserve(root.count);
    // All keys are indexed before any message is delivered, so an "@key" block is found whether it
    // stands before or after its message. A later insert replaces an earlier one, which makes the
    // last of several equal keys the one that counts.
    QHash<QString, int> lastOf;
    for (int i = 0; i < root.count; ++i) {
        keys << keyOf(m_members.at(root.first + i));
        lastOf.insert(keys.last(), root.first + i);
    }
    // Lines are counted once, up to each message that is no text.
    int line = 1;
    int counted = 0;
    for (int i = 0; i < root.count; ++i) {
        const QString& key = keys.at(i);
        // Blocks ("@key") and attributes of the file ("@@key") are no messages.
        if (key.startsWith(u'@'))
            continue;
        const Node& value = m_nodes.at(m_members.at(root.first + i).value);
        // The whole key is one segment, whatever characters it holds.
        const QStringList path{key};
        if (value.kind == Kind::Object || value.kind == Kind::Array) {
            // The count goes on from the previous such message, which works because the top-level
            // members are visited in file order. The line is that of the value's opening bracket,
            // not of the key.
            line += int(QStringView(m_text).mid(counted, value.start - counted).count(u'\n'));
            counted = value.start;
            importer->addError(QStringLiteral("The message '") + key + QStringLiteral("' is not a string"), line);
            continue;
        }
        importer->addTranslation(path, scalarText(value));
        // For the message "hello" this looks up "@hello". Without a block, or with one that is no
        // object, the message is delivered with neither comment nor parameters.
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
                // QJsonObject does not keep the order in which keys were inserted, so the names go
                // along in a list of their own, in file order.
                QStringList names;
                for (int k = 0; k < entryValue.count; ++k)
                    names << keyOf(m_members.at(entryValue.first + k));
                importer->setParameters(path, jsonValueOf(*this, entry.value).toObject(), names);
            }
        }
    }
}

bool JsonLayoutDocument::readsAsText(const QString& held, const QString& text)
{
    // Each replaced character is one UTF-16 unit, as is the line feed it becomes, so texts of
    // different length cannot match.
    if (held.size() != text.size())
        return false;
    for (qsizetype i = 0; i < held.size(); ++i) {
        char16_t u = held.at(i).unicode();
        // Only the held text is mapped, so the arguments cannot be swapped: held "a", U+2028, "b"
        // matches the text "a\nb", but a U+2028 in text matches nothing.
        if (u == 0x2028 || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1)
            u = u'\n';
        if (u != text.at(i).unicode())
            return false;
    }
    return true;
}

QHash<QString, QStringList> JsonLayoutDocument::nestedPlainIds(const QString& delimiter) const
{
    QHash<QString, QStringList> placed;
    if (m_root < 0)
        return placed;
    const Node& root = m_nodes.at(m_root);
    // Members kept aside are not left out here or in the walk below.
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
            // An empty object or array falls through to the branch below and gets an ID like a
            // scalar, though deliver() hands over nothing for it. Top-level values have a single
            // key on the way and are not placed.
            if ((value.kind == Kind::Object || value.kind == Kind::Array) && value.count > 0) {
                self(self, member.value);
            } else if (keys.size() > 1) {
                const QString joined = keys.join(delimiter);
                // With the delimiter ".", {"a": {"b.c": "x", "b": {"c": "y"}}} reaches "a.b.c" by
                // two ways. The insert below overwrites the first place, but the ID is dropped at
                // the end anyway.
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
        // In {"a.b": "x", "a": {"b": "y"}} the nested value joins to "a.b", which is a top-level
        // key, so that ID is dropped.
        if (rootKeys.contains(it.key()) || twice.contains(it.key()))
            it = placed.erase(it);
        else
            ++it;
    }
    return placed;
}
