/*
 * Rebuilds a YAML file as a whole from a read of its present text and a list of IDs with their
 * texts. The list is settled first: each ID takes the key path it already has in the file, plural
 * forms are merged or dropped, and the file's empty entries that were not listed come back in. The
 * result becomes a tree of keys, which a few lambdas that call one another walk from the root,
 * appending to one shared list of lines. At each node they look up the file's entry at the same
 * path, copy what still holds and spell the rest anew. These phases depend on their order, since
 * each works on the list the one before it left.
 */
#include "frameworks/yaml/YamlWholeFileWriter.h"

#include "frameworks/yaml/YamlScalarReading.h"
#include "frameworks/yaml/YamlScalarSpelling.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>

using YamlScalarReading::isIndex;

namespace {

using Entry = YamlBlockDocument::Entry;

// Stands between keys when a path becomes one hash key. A dot would not do, as keys may hold dots:
// {"a.b", "c"} and {"a", "b.c"} must stay apart.
const QChar s_separator(0);

// The prefix loops in save build the same string key by key, so both have to join in the same way.
QString pathKey(const QStringList& keys)
{
    return keys.join(s_separator);
}

void appendLines(QStringList* out, const QList<QStringView>& lines)
{
    for (const QStringView line : lines)
        *out << line.toString();
}

// Whether an entry's value is nothing or a comment, so a collection may
// follow on the lines below it.
bool opens(const YamlBlockDocument& document, const YamlBlockDocument::Entry& entry)
{
    // A flow collection or a value running on over further lines is a value in its own right,
    // whatever its first line looks like.
    if (entry.flow || entry.contLines > 0)
        return false;
    // Any other content, an anchor included, counts as a value, so writeMap then writes the bare
    // key and colon.
    const QStringView value = document.rest(entry).trimmed();
    return value.isEmpty() || value.startsWith(QLatin1Char('#'));
}

// A new text for a value written plain as a boolean, number or symbol,
// written plain again where it is of the same kind, so the application
// reads that kind as before (a quoted "false" is a text Ruby takes as
// true); rest is the value as written after "key:" or "-". The modules'
// writer holds the same rule (plainOfTheKind).
std::optional<QString> plainOfTheKind(const QString& rest, const QString& text)
{
    // Quotes and blanks are not in this set, so an old value written in quotes is not taken for a
    // plain one.
    static const QRegularExpression simple(QStringLiteral("^[-+:.0-9A-Za-z_,]+$"));
    // A comment starts only at a # after a blank. From " 12 # max" the part before index 3 is kept
    // and trimmed to "12"; the comment serves no further purpose here.
    const qsizetype hash = rest.indexOf(QLatin1String(" #"));
    const QString old = (hash >= 0 ? rest.left(hash) : rest).trimmed();
    const YamlScalarSpelling::RubyKind kind = YamlScalarSpelling::rubyKindOf(old);
    // With old "12", a new "15" is of the same kind and comes back plain, while "twelve" gives
    // nullopt and leaves the spelling to the caller.
    if (kind == YamlScalarSpelling::RubyKind::Other || !simple.match(old).hasMatch()
        || !simple.match(text).hasMatch() || YamlScalarSpelling::rubyKindOf(text) != kind)
        return std::nullopt;
    return text;
}

// The match is exact and case-sensitive. A single sibling outside these names makes save treat the
// whole group as ordinary keys.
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

// One text and the path it is written to. Within save the path lacks the locale until just before
// the tree is built, when it is put in front.
struct SaveEntry
{
    QStringList keys;
    QString text;
};

// The texts to write as a tree of keys in the order first given.
struct TreeNode
{
    // Indexes into the list of nodes rather than pointers, because that list grows while the tree
    // is built. byName holds the same indexes for lookup.
    QList<int> children;
    QHash<QString, int> byName;
    QString name;
    QString text;
    // Set on a node that ends a path, and cleared once a later path runs through it.
    bool hasText = false;
};

} // namespace

// texts runs parallel to idPaths, and an ID past its end gets an empty text. spellKey and
// spellValue are called without a check, so both must be set; pluralCategories is needed only with
// rails.
std::optional<QString> YamlWholeFileWriter::save(const YamlBlockDocument& document, const QList<QStringList>& idPaths,
                                                 const QStringList& texts, const Options& options)
{
    const QList<Entry>& fileEntries = document.entries();
    // The leaves below the locale (Rails) or the top.
    const int skip = options.rails ? 1 : 0;
    QString locale;
    if (options.rails) {
        const QStringList roots = document.rootKeys();
        // The size is tested first because first() needs a list that is not empty. Several top
        // keys, or a plain value or list below the one key, give nullopt, since then no single
        // locale map exists to write into.
        if (roots.size() != 1 || !fileEntries.at(document.find({roots.first()})).nested
            || fileEntries.at(document.find({roots.first()})).sequence)
            return std::nullopt;
        locale = roots.first();
    }
    QList<SaveEntry> leaves;
    leaves.reserve(fileEntries.size());
    // With rails, {"en", "a", "b"} is kept as {"a", "b"}, so that it compares with the IDs, which
    // carry no locale.
    for (const int index : document.leaves())
        leaves.append(SaveEntry{document.pathOf(index).mid(skip), fileEntries.at(index).text});

    // Where an ID already stands in the file, it stays there.
    QHash<QString, QStringList> placed;
    for (const SaveEntry& leaf : leaves) {
        const QString key = pathKey(YamlBlockDocument::idPathOf(leaf.keys, options.format));
        // Where two leaves give the same ID, the first one keeps it.
        if (!placed.contains(key))
            placed.insert(key, leaf.keys);
    }
    QList<SaveEntry> entries;
    entries.reserve(idPaths.size());
    for (qsizetype i = 0; i < idPaths.size(); ++i) {
        const auto known = placed.constFind(pathKey(idPaths.at(i)));
        // A new ID {"menu", "open"} becomes two nested keys with the format "nested", and the
        // single key "menu.open" with any other.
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
            // Starts true and falls for good at the first member whose last key is no plural
            // category.
            bool forms = true;
            // Indexes into entries, which therefore must not change until the replacements are
            // applied.
            QList<int> members;
        };
        QHash<QString, int> groupIndex;
        QList<Group> groups;
        for (int i = 0; i < entries.size(); ++i) {
            const QStringList& keys = entries.at(i).keys;
            // A key at the top has no parent that could take a single text in place of a map.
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
        // For an unknown language this is nullopt, and the test for unused categories below then
        // drops nothing.
        const std::optional<QStringList> used = options.pluralCategories(locale);
        // Three states: a path not in here stays as it is, one with an entry is written as that
        // entry, and one with nullopt is left out.
        QHash<QString, std::optional<SaveEntry>> replaced;
        for (const Group& group : groups) {
            if (!group.forms)
                continue;
            const QStringList& first = entries.at(group.members.first()).keys;
            const QStringList parentKeys = first.mid(0, first.size() - 1);
            // The document's own paths begin with the locale, so it has to be added for the
            // lookup.
            const int old = document.find(QStringList{locale} + parentKeys);
            const bool scalar = old >= 0 && !fileEntries.at(old).nested;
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
                // Where the file has "apples: Apples" and only "other" holds a text, that text is
                // written at "apples" itself and the empty forms go. With a text in "one" as well,
                // the forms stay and the value becomes a map.
                if (scalar && !otherForms) {
                    replaced.insert(pathKey(entry.keys), member == other
                                                             ? std::optional<SaveEntry>(SaveEntry{parentKeys, entry.text})
                                                             : std::nullopt);
                } else if (entry.text.isEmpty() && used && !used->contains(entry.keys.last())) {
                    // With the categories one and other, an empty "few" is left out while an empty
                    // "one" is still written.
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
            // Collects the paths above each saved entry but not the entry's own: {"a", "b", "c"}
            // adds a, then a with b.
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
            // A leaf with a text that was not saved is dropped here, which is how removed IDs
            // leave the file.
            if (!leaf.text.isEmpty() || prefixes.contains(key))
                continue;
            bool below = false;
            QString prefix = leaf.keys.size() > 1 ? leaf.keys.first() : QString();
            // Tests each path above the leaf. If one of them is saved, it holds a text now and
            // cannot also hold this leaf.
            for (int n = 1; n < leaf.keys.size() && !below; ++n) {
                below = savedKeys.contains(prefix);
                prefix += s_separator + leaf.keys.at(n);
            }
            if (below)
                continue;
            // An empty leaf is tied to the last saved leaf before it: for a, b, c with b empty and
            // unlisted, b is kept under a and comes out between a and c. One before any saved leaf
            // goes to the front.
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
                    // Erased once used, so a path standing twice in entries does not bring its
                    // followers in twice.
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
    tree.reserve(entries.size() + entries.size() / 8 + 16);
    // Node 0 is the nameless root. Paths that begin alike share nodes, so en.a.x and en.a.y add
    // one node for en, one for a and one for each end.
    for (const SaveEntry& entry : entries) {
        int node = 0;
        for (int i = 0; i < entry.keys.size(); ++i) {
            const QString& name = entry.keys.at(i);
            auto found = tree[node].byName.constFind(name);
            int child;
            if (found == tree[node].byName.constEnd()) {
                // The index is taken before the append that fills it. No reference to a node is
                // held across that append, which may move the nodes.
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
            // A key with keys below it holds no text: after "a", a path "a", "b" clears the text
            // of a.
            if (i + 1 < entry.keys.size()) {
                tree[node].hasText = false;
                tree[node].text.clear();
            }
        }
        // The other way round, a text for "a" is ignored once "a" has children. For a path given
        // twice, the later text wins.
        if (tree.at(node).children.isEmpty()) {
            tree[node].text = entry.text;
            tree[node].hasText = true;
        }
    }

    const int indent = document.indent() > 0 ? document.indent() : 2;
    QStringList out = document.header();
    out.reserve(document.header().size() + fileEntries.size() + entries.size() + document.trailer().size());
    // Set by writeSequence and tested in both loops, so the recursion unwinds without writing
    // more.
    bool unsupported = false;
    // Anchors and aliases are not kept by the modules' writer: an alias to an
    // anchor no longer written would break the file. It looks for them after
    // a blank, and in a flow collection also after its punctuation.
    auto holdsAnchor = [](const QString& rest, bool flow) {
        for (qsizetype i = 0; i + 1 < rest.size(); ++i) {
            const QChar c = rest.at(i);
            if (c != QLatin1Char('&') && c != QLatin1Char('*'))
                continue;
            // The first character counts as standing after a blank. " &base" is found either way,
            // "[a,*b]" only with flow set, and "a & b" not at all, as a blank follows the sign.
            const QChar before = i > 0 ? rest.at(i - 1) : QLatin1Char(' ');
            const bool after = before == QLatin1Char(' ') || before == QLatin1Char('\t')
                               || (flow && (before == QLatin1Char(',') || before == QLatin1Char('[')
                                            || before == QLatin1Char('{')));
            if (after && rest.at(i + 1) != QLatin1Char(' ') && rest.at(i + 1) != QLatin1Char('\t'))
                return true;
        }
        return false;
    };
    // An existing list stays a list while all its keys are indexes; a new
    // map is written as one where its keys count from 0 in order.
    auto isSequence = [&](int nodeIndex, const QStringList& keys) {
        const TreeNode& node = tree.at(nodeIndex);
        if (node.children.isEmpty())
            return false;
        bool ordered = true;
        bool indexes = true;
        for (int i = 0; i < node.children.size(); ++i) {
            const QString& name = tree.at(node.children.at(i)).name;
            ordered = ordered && name == QString::number(i);
            indexes = indexes && isIndex(name);
        }
        // An existing list may have gaps in its indexes, an existing map stays a map even with the
        // keys 0 and 1, and only a path the file lacks is judged by its order.
        const int old = document.find(keys);
        if (old >= 0 && fileEntries.at(old).sequence)
            return indexes;
        return old < 0 && ordered;
    };
    // Whether the tree below a node holds exactly the items of a flow collection.
    auto holdsItems = [&](int nodeIndex, int entryIndex) {
        const TreeNode& node = tree.at(nodeIndex);
        const QStringList entryPath = document.pathOf(entryIndex);
        const QStringList items = document.childKeys(entryPath);
        if (node.children.size() != items.size())
            return false;
        // An item that has children in the tree fails too, so a flow collection with another
        // inside it is written anew in block form.
        for (const QString& name : items) {
            const auto child = node.byName.constFind(name);
            if (child == node.byName.constEnd() || !tree.at(*child).children.isEmpty()
                || tree.at(*child).text != fileEntries.at(document.find(entryPath + QStringList{name})).text)
                return false;
        }
        return true;
    };
    // Tries three ways in turn: the value's lines as they stand, the new text plain in the old
    // kind, then the module's spelling. prefix already holds the indentation and the key with its
    // colon, or the dash; entry is null for a value new to the file.
    auto writeLeaf = [&](const QString& prefix, const Entry* entry, const TreeNode& node, int col) {
        const QString text = node.hasText ? node.text : QString();
        // The column must match because the continuation lines are copied with their old
        // indentation.
        if (entry && !entry->nested && entry->col == col && entry->text == text && !holdsAnchor(document.rest(*entry).toString(), false)) {
            out << prefix + document.rest(*entry).toString();
            appendLines(&out, document.cont(*entry));
            return;
        }
        // A value over several lines is left out, as its first line alone does not tell its kind.
        if (entry && entry->contLines == 0) {
            if (const std::optional<QString> plain = plainOfTheKind(document.rest(*entry).toString(), text)) {
                out << prefix + QLatin1Char(' ') + *plain;
                return;
            }
        }
        const QStringList lines = options.spellValue(text, indent);
        out << prefix + QLatin1Char(' ') + lines.value(0);
        // The module has indented these lines by indent already, so only col is added: with both
        // at 2 the text starts after four blanks. Empty lines get no blanks.
        for (int i = 1; i < lines.size(); ++i)
            out << (lines.at(i).isEmpty() ? QString() : spaces(col) + lines.at(i));
    };
    // Declared ahead of its body because writeMap and writeSequence call it and it calls them. It
    // must be assigned before the first walk.
    std::function<void(int, const QStringList&, int)> writeCollection;
    auto writeMap = [&](int nodeIndex, const QStringList& keys, int col) {
        const QList<int> children = tree.at(nodeIndex).children;
        for (const int childIndex : children) {
            if (unsupported)
                return;
            const TreeNode& child = tree.at(childIndex);
            const QStringList path = keys + QStringList{child.name};
            const int found = document.find(path);
            // A list item or an entry inside a flow collection has no key line of its own to copy,
            // so its key is spelled anew, without leading lines. Entries marked copied are treated
            // the same way.
            const Entry* entry = found >= 0 && !fileEntries.at(found).item && !fileEntries.at(found).inFlow
                                         && !fileEntries.at(found).copied
                                     ? &fileEntries.at(found)
                                     : nullptr;
            if (entry)
                appendLines(&out, document.leading(*entry));
            const QString keyText = spaces(col) + (entry ? document.keyPart(*entry).toString() : options.spellKey(child.name))
                                    + QLatin1Char(':');
            if (child.children.isEmpty()) {
                writeLeaf(keyText, entry, child, col);
                continue;
            }
            if (entry && entry->flow && entry->col == col && !holdsAnchor(document.rest(*entry).toString(), true)
                && holdsItems(childIndex, found)) {
                out << keyText + document.rest(*entry).toString();
                continue;
            }
            // "key: # note" keeps its note above the new lines, while "key: old" loses "old",
            // which could not stand before a nested collection.
            out << keyText + (entry && opens(document, *entry) ? document.rest(*entry).toString() : QString());
            const bool sequence = isSequence(childIndex, path);
            // For a key at column 2 the dashes stand at 2 in a file that does not indent its
            // lists, otherwise at 2 plus indent.
            writeCollection(childIndex, path, sequence && document.indentlessSequences() ? col : col + indent);
        }
    };
    // Items up to the last index written; an index that receives nothing is
    // null, so the later items keep their indexes.
    auto writeSequence = [&](int nodeIndex, const QStringList& keys, int col) {
        const TreeNode& node = tree.at(nodeIndex);
        int lastIndex = -1;
        for (const int childIndex : node.children) {
            bool ok = false;
            const int index = tree.at(childIndex).name.toInt(&ok);
            // Bounds the null items a sparse list can cause. With two children the highest index
            // allowed is 1004; 1005 gives up on the whole file.
            if (!ok || index > 2 * node.children.size() + 1000) {
                unsupported = true;
                return;
            }
            lastIndex = std::max(lastIndex, index);
        }
        // Goes by index, not by the order of the children: 0 and 2 alone give the first item, "-
        // ~" and the third.
        for (int i = 0; i <= lastIndex && !unsupported; ++i) {
            const auto found = node.byName.constFind(QString::number(i));
            if (found == node.byName.constEnd()) {
                out << spaces(col) + QStringLiteral("- ~");
                continue;
            }
            const TreeNode& child = tree.at(*found);
            const QStringList path = keys + QStringList{child.name};
            const int index = document.find(path);
            const Entry* entry = index >= 0 && fileEntries.at(index).item ? &fileEntries.at(index) : nullptr;
            if (entry)
                appendLines(&out, document.leading(*entry));
            if (child.children.isEmpty()) {
                writeLeaf(spaces(col) + QLatin1Char('-'), entry, child, col);
                continue;
            }
            if (entry && entry->flow && entry->col == col && !holdsAnchor(document.rest(*entry).toString(), true)
                && holdsItems(*found, index)) {
                out << spaces(col) + QLatin1Char('-') + document.rest(*entry).toString();
                continue;
            }
            // "- key: value": the collection's first line goes on the dash
            // line, unless it is a comment or blank line.
            const qsizetype start = out.size();
            // Written as if on lines of its own, two columns in, and joined to the dash
            // afterwards. With col 2, "    name: x" turns into "  - name: x"; the dash and its
            // blank take the place of two blanks, so the lines below stay aligned.
            writeCollection(*found, path, col + 2);
            const QString inner = spaces(col + 2);
            // The bounds are tested first, since a nested call that gave up may have added no
            // line.
            if (start < out.size() && out.at(start).startsWith(inner) && out.at(start).size() > col + 2
                && out.at(start).at(col + 2) != QLatin1Char('#') && !out.at(start).trimmed().isEmpty())
                out[start] = spaces(col) + QStringLiteral("- ") + out.at(start).mid(col + 2);
            else
                out.insert(start, spaces(col) + QLatin1Char('-'));
        }
    };
    writeCollection = [&](int nodeIndex, const QStringList& keys, int col) {
        // The top level is a map whatever its keys.
        if (!keys.isEmpty() && isSequence(nodeIndex, keys))
            writeSequence(nodeIndex, keys, col);
        else
            writeMap(nodeIndex, keys, col);
    };
    writeCollection(0, {}, 0);
    // The lines gathered so far are given up here, so a caller gets a full file or none.
    if (unsupported)
        return std::nullopt;
    out += document.trailer();
    return out.join(QLatin1Char('\n')) + (document.finalNewline() ? QStringLiteral("\n") : QString());
}
