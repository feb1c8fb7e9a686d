/*
 * Builds the full text of a JSON file from IDs and their texts, and reuses what the existing file
 * holds. save() parses the file, gathers the texts in a SaveTree and lets Saver walk that tree
 * beside the existing nodes. The walk yields Out values, which either stand for an existing node
 * kept whole or describe a new one with the layout of an old one, and writtenFile turns the root
 * Out into text. Entries of the file that get no text stay only if the keeping rules of Saver
 * allow it. A file or index this code doesn't handle ends in nullopt.
 */
#include "frameworks/json/JsonLayoutDocument.h"

#include "frameworks/json/JsonSaveNodes.h"

#include <QHash>

#include <algorithm>
#include <vector>

using namespace JsonSaveNodes;

namespace {

// The texts of a save as a tree of keys, in the order first given
// (OrderedTree of lib/json-frameworks.mjs).
struct SaveTree
{
    // keys and children run parallel, and both index and lastChild give a place in them, not a
    // position in nodes.
    struct Node
    {
        QStringList keys;
        QList<int> children;
        QHash<QString, int> index; // key -> its place in keys
        QString text;
        bool hasText = false;
        int lastChild = -1; // saves come in runs below one parent
    };
    // Node 0 is the root and exists from the start, so save() can begin each ID there.
    std::vector<Node> nodes{Node()};

    // Returns the child's position in nodes and creates the child if the key is new. Keys below
    // one parent are therefore unique, which holdsKeysInOrder relies on.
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
        // emplace_back may move the whole vector, which leaves the earlier pointer dangling, so it
        // is taken again.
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

// Serves a single save: declined is never reset, and the tree is held by reference, so it must
// outlive the Saver.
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

    // Set by arrayOf for an index that is too large. The walk still runs to its end, but its
    // result then has an empty Out in place of the array and must not be written.
    bool declined = false;

    // isSetAsideEntry of lib/json-frameworks.mjs: whether an existing entry
    // the project saves nothing at is one the program set aside when it read
    // the file, as every key from the top down to it is blank.
    bool isSetAsideEntry(const QString& key, Kind kind, bool blankPath, bool isRoot) const
    {
        if (!blankPath)
            return false;
        const auto blank = [](const QString& part) { return part.trimmed().isEmpty(); };
        if (m_format == QLatin1String("plain"))
            return isRoot && blank(key) && kind != Kind::Object && kind != Kind::Array;
        if (m_format == QLatin1String("flat")) {
            // With the delimiter ".", the key " . " splits into two blank parts and counts as set
            // aside, while "a." doesn't.
            const QStringList parts = key.split(m_delimiter);
            return std::all_of(parts.cbegin(), parts.cend(), blank);
        }
        return blank(key);
    }

    // Turns one tree node into an Out, set against the existing node at that place or -1. A leaf
    // becomes a text; other nodes become an array or an object and call this again for their
    // children. The root is an object even when no key was saved, so that its kept entries still
    // get their turn.
    Out treeToNode(int treeIndex, int existing, bool isRoot, bool blankPath = false)
    {
        const SaveTree::Node& tree = m_tree.nodes[treeIndex];
        if (tree.keys.isEmpty() && !isRoot)
            return textNode(tree.hasText ? tree.text : QStringLiteral(""), existing);
        const Document::Node* old = existing >= 0 ? &node(existing) : nullptr;
        // An existing array stays one as long as all keys are indexes, gaps included, and an
        // existing object stays an object even with the keys 0 and 1. Where neither exists, only
        // the keys 0, 1, 2 and so on, in that order, make an array.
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
            bool same = true;
            for (int i = 0; i < tree.keys.size(); ++i) {
                const int memberIndex = old->first + i;
                const int value = members().at(memberIndex).value;
                // Kind::Object stands for "has entries below". In the plain format this makes the
                // answer false, so there the blank path ends at the root; the other formats look
                // at the key alone.
                Out child = treeToNode(tree.children.at(i), value, false,
                                       isSetAsideEntry(tree.keys.at(i), Kind::Object, blankPath, isRoot));
                same = same && child.existing == value;
                out.members.push_back(member(tree.keys.at(i), memberIndex, std::move(child)));
            }
            // If each child is the very node that stood there, the object itself is unchanged and
            // is handed back as the existing node, not as a rebuilt one.
            return same ? Out::of(existingObject) : out;
        }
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
        // Without an existing object there are no old entries to weigh, so the saved ones are the
        // whole result.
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
        if (isEmptyValue(value))
            return Out::of(index);
        // An array stays whole or not at all, since dropping one item would move the later ones to
        // other indexes. An item that stays only in part counts as lost too.
        if (value.kind == Kind::Array) {
            for (int i = 0; i < value.count; ++i) {
                const int item = members().at(value.first + i).value;
                const std::optional<Out> kept = keptValue(item);
                if (!kept || kept->existing != item)
                    return std::nullopt;
            }
            return Out::of(index);
        }
        // A scalar that isn't empty goes: having no text for it means its entry was removed.
        if (value.kind != Kind::Object)
            return std::nullopt;
        Out out;
        out.kind = Kind::Object;
        out.layoutOf = index;
        // Stays true while each entry is kept as the very node it was. An object without entries
        // leaves it true and so stays as well.
        bool whole = true;
        for (int i = 0; i < value.count; ++i) {
            const int memberIndex = value.first + i;
            const Document::Member& entry = members().at(memberIndex);
            std::optional<Out> kept = m_document->isKeptAside(entry) ? Out::of(entry.value) : keptValue(entry.value);
            whole = whole && kept && kept->existing == entry.value;
            if (kept)
                out.members.push_back(member(m_document->keyOf(entry), memberIndex, std::move(*kept)));
        }
        if (whole)
            return Out::of(index);
        // An object that loses all its entries goes too, instead of staying behind as an empty
        // one.
        if (out.members.empty())
            return std::nullopt;
        return out;
    }

private:
    // The keys come in the order first given, so "1", "0" is no sequence. An empty list is none
    // either.
    static bool isIndexSequence(const QStringList& keys)
    {
        for (int i = 0; i < keys.size(); ++i) {
            if (keys.at(i) != QString::number(i))
                return false;
        }
        return !keys.isEmpty();
    }

    // Fills each index from 0 to the last one needed, as an array can't leave any out. An index
    // without a text takes what keptValue leaves of the old item, or null. The keys must have
    // passed isIndex or isIndexSequence.
    Out arrayOf(const SaveTree::Node& tree, int existing, bool existingIsArray)
    {
        int last = -1;
        for (const QString& key : tree.keys) {
            // The length is tested first so that toInt can't overflow. 100000 passes; 100001 fails
            // on its value and 1000000 on its length.
            if (key.size() > 6 || key.toInt() > s_maxIndex) {
                declined = true;
                return Out();
            }
            last = std::max(last, key.toInt());
        }
        const Document::Node* old = existingIsArray ? &node(existing) : nullptr;
        const int oldCount = old ? old->count : 0;
        // Old items past the last saved index lengthen the array only as far as one of them keeps
        // something. With 0 and 1 saved and only old item 3 kept, last becomes 3 and item 2 is
        // written as null.
        for (int i = last + 1; i < oldCount; ++i) {
            if (keptValue(members().at(old->first + i).value))
                last = i;
        }
        Out out;
        out.kind = Kind::Array;
        out.layoutOf = old ? existing : -1;
        out.members.reserve(last + 1);
        for (int i = 0; i <= last; ++i) {
            const QString key = QString::number(i);
            // Looked up by number because the tree may hold the indexes in any order, such as 2
            // before 0.
            const int at = tree.index.value(key, -1);
            const int child = at < 0 ? -1 : tree.children.at(at);
            const int item = i < oldCount ? members().at(old->first + i).value : -1;
            if (child >= 0) {
                // blankPath falls back to false here, so blank keys below an array item don't
                // count as set aside.
                out.members.push_back(member(key, -1, treeToNode(child, item, false)));
                continue;
            }
            std::optional<Out> kept = item >= 0 ? keptValue(item) : std::nullopt;
            out.members.push_back(member(key, -1, kept ? std::move(*kept) : Out::scalar(Kind::Null, QStringLiteral("null"))));
        }
        return out;
    }

    // Decides whether treeToNode may pair saved keys and file entries by position. The saved keys
    // are unique, so an object that repeats a key can't match.
    bool holdsKeysInOrder(const Document::Node& object, const QStringList& keys) const
    {
        if (object.count != keys.size())
            return false;
        for (int i = 0; i < keys.size(); ++i) {
            const Document::Member& entry = members().at(object.first + i);
            // Only an escaped key has to be decoded; others are compared in place, without their
            // quotes.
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
        // A later insert replaces an earlier one, so each key ends up with the member index of its
        // last copy. Fewer keys than entries then means that some key is repeated.
        for (int i = 0; i < object.count; ++i)
            lastCopy.insert(m_document->keyOf(members().at(object.first + i)), object.first + i);
        if (lastCopy.size() < object.count)
            return withRepeatedKeys(std::move(saved), savedKeys, lastCopy, object, blankPath, isRoot);
        std::vector<OutMember> result;
        std::vector<std::vector<OutMember>> after(saved.size());
        // The place in saved of the latest saved entry met in the file, or -1 before the first
        // one, when kept entries go to the front. For a file with a, x, b and the saved order b,
        // a, a kept x follows a, which gives b, a, x.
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
        // An entry set aside stays whole, whatever it holds; keptValue would drop its text or thin
        // it out.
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
        // For a file with a, b, a and the saved keys a, c, the result is the first a as it stands,
        // b if it keeps anything, then the saved a and c after it.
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
        // New keys given before any key the file knows have no anchor, so they open the object.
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
            // Only the last copy gets this far, and each new key is in just one list, so no saved
            // entry is moved from twice.
            result.push_back(std::move(saved[found.value()]));
            for (const int added : newAfter[found.value()])
                result.push_back(std::move(saved[added]));
        }
        return result;
    }

    const SaveTree& m_tree;
    QString m_format;
    QString m_delimiter;
};

} // namespace

// Pairs idPaths and texts by position; what one list has beyond the other is ignored. Returns
// nullopt when the file can't be parsed or the save is declined, and writes nothing then.
std::optional<QString> JsonLayoutDocument::save(const QString& existing, const QList<QStringList>& idPaths,
                                                const QStringList& texts, const QString& format,
                                                const QString& delimiter, const QString& defaultIndent)
{
    JsonLayoutDocument document;
    // The modules take a file of white space only as new; what counts as
    // white space there differs from here beyond JSON's own four.
    const bool isNew = std::all_of(existing.begin(), existing.end(), isSpace);
    // trimmed() also strips spaces such as U+00A0, so a file of only those is not new and yet
    // trims to nothing.
    if (!isNew && existing.trimmed().isEmpty())
        return std::nullopt;
    if (!isNew && !document.parse(existing))
        return std::nullopt;

    SaveTree tree;
    const bool nested = format == QLatin1String("nested");
    // Maps a joined ID to the keys it has in the file, so a plain ID found nested there goes back
    // to the same place. Other plain IDs become a single key at the root, as flat ones do.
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
        // An ID given twice keeps the place of its first mention and the text of its last.
        tree.nodes[at].text = texts.at(i);
        tree.nodes[at].hasText = true;
    }

    Saver saver(&document, tree, format, delimiter);
    // No key lies above the root, so its path counts as blank; isSetAsideEntry narrows that
    // further with each key on the way down.
    const Out root = saver.treeToNode(0, isNew ? -1 : document.m_root, true, true);
    if (saver.declined)
        return std::nullopt;

    return writtenFile(document, isNew, root, defaultIndent);
}
