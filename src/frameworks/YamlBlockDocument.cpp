#include "frameworks/YamlBlockDocument.h"

#include <QSet>

namespace {

const QChar s_separator(0);

QString pathKey(const QStringList& keys)
{
    return keys.join(s_separator);
}

// What String.prototype.trim takes away besides the blank: the module's
// line scan trims with it, the YAML parser only drops blanks, so a line
// where the two differ is left to the script.
bool isScriptWhitespace(QChar c)
{
    const ushort u = c.unicode();
    return u == 0x0b || u == 0x0c || u == 0xa0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200a) || u == 0x2028
           || u == 0x2029 || u == 0x202f || u == 0x205f || u == 0x3000 || u == 0xfeff;
}

// Characters the YAML parser refuses or reads as something other than text
// (YAML 1.2, 5.1), and the tab and carriage return, which the subset leaves
// to the script.
bool isRefused(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const ushort u = text.at(i).unicode();
        if (u == '\n')
            continue;
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0xfeff || u == 0xfffe || u == 0xffff)
            return true;
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return true;
            ++i;
        } else if (QChar::isLowSurrogate(u)) {
            return true;
        }
    }
    return false;
}

// Strips blanks; nullopt where other whitespace would then stand at an end.
std::optional<QString> stripped(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    if (from < to && (isScriptWhitespace(text.at(from)) || isScriptWhitespace(text.at(to - 1))))
        return std::nullopt;
    return text.mid(from, to - from);
}

// A plain scalar that the modules' load schema reads as its own text: no
// indicator first, no comment, mapping colon or tab, no spelling of null.
bool readsAsItself(const QString& plain)
{
    if (plain.isEmpty())
        return false;
    const QChar first = plain.at(0);
    const ushort f = first.unicode();
    const bool firstOk = (f >= 'A' && f <= 'Z') || (f >= 'a' && f <= 'z') || (f >= '0' && f <= '9') || f == '_'
                         || (f >= 0xa1 && f <= 0xd7ff);
    if (!firstOk || plain.contains(QLatin1Char('\t')))
        return false;
    if (plain.contains(QLatin1String(": ")) || plain.contains(QLatin1String(" #")))
        return false;
    if (plain.endsWith(QLatin1Char(':')) || plain.endsWith(QLatin1Char(' ')))
        return false;
    return plain != QLatin1String("null") && plain != QLatin1String("Null") && plain != QLatin1String("NULL");
}

// The text of a one-line scalar: plain as readsAsItself takes it,
// single-quoted, or double-quoted without escapes, alone on its line.
std::optional<QString> lexicalScalar(const QString& text)
{
    if (text.startsWith(QLatin1Char('\''))) {
        if (text.size() < 2 || !text.endsWith(QLatin1Char('\'')))
            return std::nullopt;
        QString inner = text.mid(1, text.size() - 2);
        if (QString(inner).remove(QLatin1String("''")).contains(QLatin1Char('\'')))
            return std::nullopt;
        return inner.replace(QLatin1String("''"), QLatin1String("'"));
    }
    if (text.startsWith(QLatin1Char('"'))) {
        if (text.size() < 2 || !text.endsWith(QLatin1Char('"')))
            return std::nullopt;
        const QString inner = text.mid(1, text.size() - 2);
        if (inner.contains(QLatin1Char('"')) || inner.contains(QLatin1Char('\\')))
            return std::nullopt;
        return inner;
    }
    if (!readsAsItself(text))
        return std::nullopt;
    return text;
}

struct SplitKey
{
    QString key;  // the key as the parser reads it
    QString part; // as written, before the colon
    QString rest; // after the colon
};

// A key line's key, as the modules' scan splits it; nullopt for any key
// that is not plain, or quoted without escapes.
std::optional<SplitKey> splitKey(const QString& body)
{
    if (body.isEmpty())
        return std::nullopt;
    const QChar first = body.at(0);
    qsizetype colon = -1;
    if (first == QLatin1Char('"') || first == QLatin1Char('\'')) {
        qsizetype close = -1;
        for (qsizetype i = 1; i < body.size(); ++i) {
            if (body.at(i) != first)
                continue;
            // A doubled quote stands for one inside single quotes.
            if (first == QLatin1Char('\'') && i + 1 < body.size() && body.at(i + 1) == first) {
                ++i;
                continue;
            }
            close = i;
            break;
        }
        if (close < 0)
            return std::nullopt;
        qsizetype i = close + 1;
        while (i < body.size() && body.at(i) == QLatin1Char(' '))
            ++i;
        if (i >= body.size() || body.at(i) != QLatin1Char(':'))
            return std::nullopt;
        colon = i;
    } else {
        for (qsizetype i = 0; i < body.size(); ++i) {
            const QChar c = body.at(i);
            if (c == QLatin1Char('#') && i > 0 && body.at(i - 1) == QLatin1Char(' '))
                return std::nullopt;
            if (c == QLatin1Char(':') && (i + 1 == body.size() || body.at(i + 1) == QLatin1Char(' '))) {
                colon = i;
                break;
            }
        }
        if (colon < 0)
            return std::nullopt;
    }
    if (colon + 1 < body.size() && body.at(colon + 1) != QLatin1Char(' '))
        return std::nullopt;
    SplitKey result;
    result.part = body.left(colon);
    result.rest = body.mid(colon + 1);
    const std::optional<QString> raw = stripped(result.part);
    if (!raw)
        return std::nullopt;
    if (raw->startsWith(QLatin1Char('"')) || raw->startsWith(QLatin1Char('\''))) {
        const std::optional<QString> quoted = lexicalScalar(*raw);
        if (!quoted || raw->size() < 2 || raw->back() != raw->front())
            return std::nullopt;
        result.key = *quoted;
    } else if (readsAsItself(*raw)) {
        result.key = *raw;
    } else {
        return std::nullopt;
    }
    return result;
}

bool isPluralCategory(const QString& name)
{
    static const QStringList categories = {QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("two"),
                                           QStringLiteral("few"),  QStringLiteral("many"), QStringLiteral("other")};
    return categories.contains(name);
}

QString spaces(int count)
{
    return QString(count, QLatin1Char(' '));
}

struct SaveEntry
{
    QStringList keys;
    QString text;
};

// The texts to write as a tree of keys in the order first given.
struct TreeNode
{
    QList<int> children;
    QHash<QString, int> byName;
    QString name;
    QString text;
    bool hasText = false;
};

} // namespace

bool YamlBlockDocument::read(const QString& text)
{
    m_entries.clear();
    m_byPath.clear();
    m_children.clear();
    m_trailer.clear();
    m_indent = 0;
    m_finalNewline = true;
    auto refuse = [this]() {
        m_entries.clear();
        m_byPath.clear();
        m_children.clear();
        m_trailer.clear();
        return false;
    };
    if (isRefused(text))
        return refuse();

    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    else
        m_finalNewline = false;

    struct Frame
    {
        int col;
        QStringList path;
    };
    QList<Frame> stack;
    QStringList pending;
    int last = -1;
    for (const QString& line : lines) {
        int col = 0;
        while (col < line.size() && line.at(col) == QLatin1Char(' '))
            ++col;
        const QString body = line.mid(col);
        if (body.isEmpty()) {
            pending << line;
            continue;
        }
        if (isScriptWhitespace(body.at(0)))
            return refuse();
        if (body.at(0) == QLatin1Char('#')) {
            // A comment deeper than a text's key would be read as part of
            // the text by the modules' scan.
            if (last >= 0 && !m_entries.at(last).rest.trimmed().isEmpty() && col > m_entries.at(last).col)
                return refuse();
            pending << line;
            continue;
        }
        const std::optional<SplitKey> key = splitKey(body);
        if (!key)
            return refuse();

        while (!stack.isEmpty() && stack.last().col > col)
            stack.removeLast();
        if (stack.isEmpty()) {
            if (last >= 0 || col != 0)
                return refuse();
            stack.append(Frame{0, {}});
        } else if (stack.last().col < col) {
            // Opens the map of the key before, which must have been given
            // no value.
            Entry& owner = m_entries[last];
            if (owner.col >= col || !owner.rest.trimmed().isEmpty() || owner.nested)
                return refuse();
            owner.nested = true;
            if (m_indent == 0)
                m_indent = col - owner.col;
            stack.append(Frame{col, owner.path});
        }
        Entry entry;
        entry.path = stack.last().path;
        entry.path << key->key;
        entry.keyPart = key->part;
        entry.rest = key->rest;
        entry.col = col;
        entry.leading = pending;
        pending.clear();
        const std::optional<QString> value = stripped(entry.rest);
        if (!value)
            return refuse();
        if (!value->isEmpty()) {
            const std::optional<QString> scalar = lexicalScalar(*value);
            if (!scalar)
                return refuse();
            entry.text = *scalar;
        }
        const QString entryKey = pathKey(entry.path);
        if (m_byPath.contains(entryKey))
            return refuse();
        m_byPath.insert(entryKey, int(m_entries.size()));
        m_children[pathKey(stack.last().path)] << key->key;
        last = int(m_entries.size());
        m_entries.append(entry);
    }
    if (m_entries.isEmpty())
        return refuse();
    // A key whose map never came holds null, which the modules read as "".
    for (Entry& entry : m_entries) {
        if (!entry.nested && entry.rest.trimmed().isEmpty())
            entry.text.clear();
    }
    m_trailer = pending;
    return true;
}

QStringList YamlBlockDocument::rootKeys() const
{
    return m_children.value(QString());
}

QStringList YamlBlockDocument::childKeys(const QStringList& path) const
{
    return m_children.value(pathKey(path));
}

int YamlBlockDocument::find(const QStringList& path) const
{
    return m_byPath.value(pathKey(path), -1);
}

QStringList YamlBlockDocument::idPathOf(const QStringList& keys, const QString& format)
{
    if (format == QLatin1String("plain"))
        return {keys.join(QLatin1Char('.'))};
    if (format == QLatin1String("flat")) {
        QStringList result;
        for (const QString& key : keys)
            result += key.split(QLatin1Char('.'));
        return result;
    }
    return keys;
}

std::optional<QString> YamlBlockDocument::save(const QList<QStringList>& idPaths, const QStringList& texts,
                                               const SaveOptions& options) const
{
    // The leaves below the locale (Rails) or the top.
    const int skip = options.rails ? 1 : 0;
    QString locale;
    if (options.rails) {
        const QStringList roots = rootKeys();
        if (roots.size() != 1 || !m_entries.at(find({roots.first()})).nested)
            return std::nullopt;
        locale = roots.first();
    }
    QList<SaveEntry> leaves;
    for (const Entry& entry : m_entries) {
        if (!entry.nested)
            leaves.append(SaveEntry{entry.path.mid(skip), entry.text});
    }

    // Where an ID already stands in the file, it stays there.
    QHash<QString, QStringList> placed;
    for (const SaveEntry& leaf : leaves) {
        const QString key = pathKey(idPathOf(leaf.keys, options.format));
        if (!placed.contains(key))
            placed.insert(key, leaf.keys);
    }
    QList<SaveEntry> entries;
    entries.reserve(idPaths.size());
    for (qsizetype i = 0; i < idPaths.size(); ++i) {
        const auto known = placed.constFind(pathKey(idPaths.at(i)));
        QStringList keys = known != placed.constEnd() ? *known
                           : options.format == QLatin1String("nested")
                               ? idPaths.at(i)
                               : QStringList{idPaths.at(i).join(QLatin1Char('.'))};
        entries.append(SaveEntry{keys, texts.value(i)});
    }

    if (options.rails) {
        // Plural forms: a form stands as a map only where the file had a map
        // there or it holds texts in more than one form.
        struct Group
        {
            bool forms = true;
            QList<int> members;
        };
        QHash<QString, int> groupIndex;
        QList<Group> groups;
        for (int i = 0; i < entries.size(); ++i) {
            const QStringList& keys = entries.at(i).keys;
            if (keys.size() < 2)
                continue;
            const QString parent = pathKey(keys.mid(0, keys.size() - 1));
            auto found = groupIndex.find(parent);
            if (found == groupIndex.end()) {
                found = groupIndex.insert(parent, int(groups.size()));
                groups.append(Group{});
            }
            Group& group = groups[*found];
            group.members << i;
            group.forms = group.forms && isPluralCategory(keys.last());
        }
        const std::optional<QStringList> used = options.pluralCategories(locale);
        QHash<QString, std::optional<SaveEntry>> replaced;
        for (const Group& group : groups) {
            if (!group.forms)
                continue;
            const QStringList& first = entries.at(group.members.first()).keys;
            const QStringList parentKeys = first.mid(0, first.size() - 1);
            const int old = find(QStringList{locale} + parentKeys);
            const bool scalar = old >= 0 && !m_entries.at(old).nested;
            int other = -1;
            bool otherForms = false;
            for (const int member : group.members) {
                if (entries.at(member).keys.last() == QLatin1String("other"))
                    other = member;
                else if (!entries.at(member).text.isEmpty())
                    otherForms = true;
            }
            for (const int member : group.members) {
                const SaveEntry& entry = entries.at(member);
                if (scalar && !otherForms) {
                    replaced.insert(pathKey(entry.keys), member == other
                                                             ? std::optional<SaveEntry>(SaveEntry{parentKeys, entry.text})
                                                             : std::nullopt);
                } else if (entry.text.isEmpty() && used && !used->contains(entry.keys.last())) {
                    replaced.insert(pathKey(entry.keys), std::nullopt);
                }
            }
        }
        if (!replaced.isEmpty()) {
            QList<SaveEntry> shaped;
            for (const SaveEntry& entry : entries) {
                const auto found = replaced.constFind(pathKey(entry.keys));
                if (found == replaced.constEnd())
                    shaped.append(entry);
                else if (found->has_value())
                    shaped.append(**found);
            }
            entries = shaped;
        }
    }

    // The file's entries that hold nothing on purpose and receive no text
    // stay in their place; one that a saved entry lies below or above gives way.
    {
        QSet<QString> prefixes;
        QSet<QString> savedKeys;
        for (const SaveEntry& entry : entries) {
            savedKeys.insert(pathKey(entry.keys));
            QString prefix = entry.keys.size() > 1 ? entry.keys.first() : QString();
            for (int n = 1; n < entry.keys.size(); ++n) {
                prefixes.insert(prefix);
                prefix += s_separator + entry.keys.at(n);
            }
        }
        QList<SaveEntry> first;
        QHash<QString, QList<SaveEntry>> after;
        QString lastKey;
        bool haveLast = false;
        for (const SaveEntry& leaf : leaves) {
            const QString key = pathKey(leaf.keys);
            if (savedKeys.contains(key)) {
                lastKey = key;
                haveLast = true;
                continue;
            }
            if (!leaf.text.isEmpty() || prefixes.contains(key))
                continue;
            bool below = false;
            QString prefix = leaf.keys.size() > 1 ? leaf.keys.first() : QString();
            for (int n = 1; n < leaf.keys.size() && !below; ++n) {
                below = savedKeys.contains(prefix);
                prefix += s_separator + leaf.keys.at(n);
            }
            if (below)
                continue;
            if (haveLast)
                after[lastKey].append(SaveEntry{leaf.keys, QString()});
            else
                first.append(SaveEntry{leaf.keys, QString()});
        }
        if (!first.isEmpty() || !after.isEmpty()) {
            QList<SaveEntry> result = first;
            for (const SaveEntry& entry : entries) {
                result.append(entry);
                const auto found = after.find(pathKey(entry.keys));
                if (found != after.end()) {
                    result += *found;
                    after.erase(found);
                }
            }
            entries = result;
        }
    }
    if (entries.isEmpty())
        return std::nullopt;
    if (options.rails) {
        for (SaveEntry& entry : entries)
            entry.keys.prepend(locale);
    }

    // The tree of what to write, in the order first given.
    QList<TreeNode> tree(1);
    for (const SaveEntry& entry : entries) {
        int node = 0;
        for (int i = 0; i < entry.keys.size(); ++i) {
            const QString& name = entry.keys.at(i);
            auto found = tree[node].byName.constFind(name);
            int child;
            if (found == tree[node].byName.constEnd()) {
                child = int(tree.size());
                tree[node].byName.insert(name, child);
                tree[node].children << child;
                TreeNode created;
                created.name = name;
                tree.append(created);
            } else {
                child = *found;
            }
            node = child;
            if (i + 1 < entry.keys.size()) {
                tree[node].hasText = false;
                tree[node].text.clear();
            }
        }
        if (tree.at(node).children.isEmpty()) {
            tree[node].text = entry.text;
            tree[node].hasText = true;
        }
    }

    const int indent = m_indent > 0 ? m_indent : 2;
    QStringList out;
    bool sequence = false;
    // Anchors and aliases are not kept by the modules' writer.
    auto holdsAnchor = [](const QString& rest) {
        for (qsizetype i = 0; i + 1 < rest.size(); ++i) {
            const QChar c = rest.at(i);
            if ((c == QLatin1Char('&') || c == QLatin1Char('*')) && (i == 0 || rest.at(i - 1) == QLatin1Char(' ')
                                                                      || rest.at(i - 1) == QLatin1Char('\t'))
                && rest.at(i + 1) != QLatin1Char(' ') && rest.at(i + 1) != QLatin1Char('\t'))
                return true;
        }
        return false;
    };
    std::function<void(int, const QStringList&, int)> writeMap = [&](int nodeIndex, const QStringList& keys,
                                                                     int col) {
        const QList<int> children = tree.at(nodeIndex).children;
        for (const int childIndex : children) {
            if (sequence)
                return;
            const TreeNode& child = tree.at(childIndex);
            const QStringList path = keys + QStringList{child.name};
            const int found = find(path);
            const Entry* entry = found >= 0 ? &m_entries.at(found) : nullptr;
            if (entry)
                out += entry->leading;
            const QString keyText = spaces(col) + (entry ? entry->keyPart : options.spellKey(child.name))
                                    + QLatin1Char(':');
            if (child.children.isEmpty()) {
                const QString text = child.hasText ? child.text : QString();
                if (entry && !entry->nested && entry->col == col && entry->text == text
                    && !holdsAnchor(entry->rest)) {
                    out << keyText + entry->rest;
                    continue;
                }
                const QStringList lines = options.spellValue(text, indent);
                out << keyText + QLatin1Char(' ') + lines.value(0);
                for (int i = 1; i < lines.size(); ++i)
                    out << (lines.at(i).isEmpty() ? QString() : spaces(col) + lines.at(i));
                continue;
            }
            out << keyText + (entry && entry->rest.trimmed().isEmpty() ? entry->rest : QString());
            // A new map whose keys count from 0 is written as a list, which
            // only the modules' general writer does.
            if (found < 0) {
                bool ordered = true;
                for (int i = 0; i < child.children.size() && ordered; ++i)
                    ordered = tree.at(child.children.at(i)).name == QString::number(i);
                if (ordered) {
                    sequence = true;
                    return;
                }
            }
            writeMap(childIndex, path, col + indent);
        }
    };
    writeMap(0, {}, 0);
    if (sequence)
        return std::nullopt;
    out += m_trailer;
    return out.join(QLatin1Char('\n')) + (m_finalNewline ? QStringLiteral("\n") : QString());
}
