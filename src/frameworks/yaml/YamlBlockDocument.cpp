#include "frameworks/yaml/YamlBlockDocument.h"

#include "core/WorkPulse.h"
#include "frameworks/yaml/YamlScalarReading.h"

#include <algorithm>
#include <utility>

using YamlScalarReading::aliasList;
using YamlScalarReading::BlockHeader;
using YamlScalarReading::blockScalar;
using YamlScalarReading::flowItems;
using YamlScalarReading::flowPairs;
using YamlScalarReading::inlineScalar;
using YamlScalarReading::isAnchorName;
using YamlScalarReading::isIndex;
using YamlScalarReading::isRefused;
using YamlScalarReading::isScriptWhitespace;
using YamlScalarReading::onlyComment;
using YamlScalarReading::quotedScalar;
using YamlScalarReading::readsAsItself;
using YamlScalarReading::readsAsItselfInBlock;
using YamlScalarReading::splitKey;
using YamlScalarReading::SplitKey;
using YamlScalarReading::splitName;
using YamlScalarReading::stripped;
using YamlScalarReading::strippedValue;

namespace {

bool isDash(const QString& body)
{
    return body == QLatin1String("-") || body.startsWith(QLatin1String("- "));
}


// A script object lists the keys that are array indexes first, in
// ascending order, then the others in the order they were added.
QStringList objectOrder(const QStringList& keys)
{
    QList<std::pair<quint32, QString>> indexes;
    QStringList others;
    for (const QString& key : keys) {
        bool ok = false;
        const qulonglong value = key.toULongLong(&ok);
        if (ok && isIndex(key) && value <= 4294967294ULL)
            indexes.append({quint32(value), key});
        else
            others << key;
    }
    if (indexes.isEmpty())
        return keys;
    std::stable_sort(indexes.begin(), indexes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList result;
    result.reserve(keys.size());
    for (const auto& index : std::as_const(indexes))
        result << index.second;
    return result + others;
}

} // namespace

int YamlBlockDocument::childOf(int parent, const QString& key) const
{
    return m_byLink.value(Link{parent, key}, -1);
}

int YamlBlockDocument::depthOf(int index) const
{
    return index < 0 ? 0 : m_entries.at(index).depth;
}

QStringList YamlBlockDocument::pathOf(const Entry& entry) const
{
    QStringList path(entry.depth);
    const Entry* at = &entry;
    for (qsizetype n = entry.depth - 1; n >= 0; --n) {
        path[n] = at->key;
        if (at->parent >= 0)
            at = &m_entries.at(at->parent);
    }
    return path;
}

QStringList YamlBlockDocument::pathOf(int index) const
{
    return index < 0 ? QStringList() : pathOf(m_entries.at(index));
}

bool YamlBlockDocument::add(Entry entry)
{
    const Link link{entry.parent, entry.key};
    const auto existing = m_byLink.constFind(link);
    m_addFailure = "a key given twice in one map";
    if (existing != m_byLink.constEnd()) {
        // What it would drop of the copies counted is not known.
        if (m_counting) {
            m_addFailure = "more entries from aliases or merge keys than the file writes out";
            return false;
        }
        // A key of the map's own takes the place of one a merge key gave it,
        // and of one given before where the last value wins.
        if (entry.copied)
            return false;
        if (!m_entries.at(*existing).copied) {
            if (!m_lastWins || entry.line < 0)
                return false;
            // What an anchor names stays what it was after its key is given
            // again, which the tables here, holding one value a path, do not.
            const QStringList entryPath = pathOf(*existing);
            for (const int anchored : std::as_const(m_anchors)) {
                const QStringList anchoredPath = pathOf(anchored);
                if (anchoredPath.size() >= entryPath.size() && anchoredPath.mid(0, entryPath.size()) == entryPath) {
                    m_addFailure = "a key given twice whose first value holds an anchor";
                    return false;
                }
            }
            m_keyRepeated = true;
            if (m_keyGivenTwice.line < 0 || (m_keyGivenTwice.open && entry.col > m_keyGivenTwice.col))
                m_keyGivenTwice = {entry.line, entry.col, true};
        }
        dropCopied(*existing);
    } else {
        m_children[entry.parent] << int(m_entries.size());
    }
    m_byLink.insert(link, int(m_entries.size()));
    const bool copied = entry.copied;
    m_entries.append(std::move(entry));
    if (!copied)
        return true;
    // Checked on every copy: past the bound copyTree() makes no more copies
    // but counts them, so an alias fan does not fill memory. Copies that a
    // key of the map's own drops again still count: a file near the bound
    // that way is declined all the same, for the script reader to settle.
    ++m_copiedEntries;
    // A fan below the bound still takes a moment: the window repaints. No
    // cancel here, whose throw would unwind through the script engine.
    if (m_copiedEntries % 1024 == 0)
        WorkPulse::beatWithoutCancel();
    m_addFailure = "more entries from aliases or merge keys than the file writes out";
    if (m_entries.size() > aliasFreeEntries() && m_copiedEntries > m_entries.size() - m_copiedEntries)
        m_counting = true;
    return true;
}

qsizetype YamlBlockDocument::subtreeSize(int index)
{
    const auto known = m_subtreeSizes.constFind(index);
    if (known != m_subtreeSizes.constEnd())
        return *known;
    qsizetype size = 1;
    if (m_entries.at(index).nested) {
        for (const QString& name : childKeysOf(index))
            size += subtreeSize(childOf(index, name));
    }
    m_subtreeSizes.insert(index, size);
    return size;
}

qsizetype YamlBlockDocument::entryLimit(const QString& text)
{
    qsizetype lines = 0;
    qsizetype commas = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            ++lines;
        else if (c == QLatin1Char(','))
            ++commas;
    }
    return std::max(aliasFreeEntries(), 2 * (3 * (lines + 1) + commas));
}

void YamlBlockDocument::dropCopied(int index)
{
    // What stands at each key below now, which a key given again may have
    // taken over from the entry the list names.
    for (const int child : m_children.take(index)) {
        const int current = childOf(index, m_entries.at(child).key);
        if (current >= 0)
            dropCopied(current);
    }
    m_objectOrdered.remove(index);
    m_mergeSources.remove(index);
    m_byLink.remove(Link{m_entries.at(index).parent, m_entries.at(index).key});
}

void YamlBlockDocument::countCopies(qsizetype copies)
{
    // The entries of the map's own (but merge keys) and the copies, as the
    // script reader counts the entries of the value it loaded.
    const qsizetype before = m_countedCopies;
    m_countedCopies += copies;
    if (m_expansionLine == 0 && m_byLink.size() - m_mergeKeys + m_countedCopies > m_limit)
        m_expansionLine = m_readingLine + 1;
    if ((before >> 10) != (m_countedCopies >> 10))
        WorkPulse::beatWithoutCancel();
}

bool YamlBlockDocument::copyTree(int source, int parent, const QString& key)
{
    if (m_counting) {
        countCopies(subtreeSize(source));
        return true;
    }
    const Entry& from = m_entries.at(source);
    Entry copy;
    copy.parent = parent;
    copy.key = key;
    copy.depth = depthOf(parent) + 1;
    copy.text = from.text;
    copy.col = from.col;
    copy.nested = from.nested;
    copy.sequence = from.sequence;
    copy.copied = true;
    const int target = int(m_entries.size());
    if (!add(std::move(copy)))
        return false;
    if (!m_entries.at(source).nested)
        return true;
    // An alias is the very object it names, whose keys come in its order.
    if (!m_entries.at(source).sequence)
        m_objectOrdered.insert(target);
    for (const QString& name : childKeysOf(source)) {
        if (!copyTree(childOf(source, name), target, name))
            return false;
    }
    return true;
}

bool YamlBlockDocument::read(const QString& text, KeysGivenTwice keysGivenTwice)
{
    auto refuse = [this](const char* reason) {
        m_declineReason = QString::fromUtf8(reason);
        m_entries.clear();
        m_text.clear();
        m_lineStarts.clear();
        m_byLink.clear();
        m_children.clear();
        m_anchors.clear();
        m_mergeSources.clear();
        m_objectOrdered.clear();
        m_header.clear();
        m_trailer.clear();
        m_indent = 0;
        m_indentlessSequences = false;
        m_keyGivenTwice = KeyGivenTwice();
        m_keyRepeated = false;
        m_counting = false;
        m_countedCopies = 0;
        m_mergeKeys = 0;
        m_subtreeSizes.clear();
        m_expansionLine = 0;
        return false;
    };
    refuse("");
    m_lastWins = keysGivenTwice == KeysGivenTwice::LastWins;
    m_finalNewline = true;
    m_copiedEntries = 0;
    m_limit = entryLimit(text);
    if (isRefused(text))
        return refuse("a character the subset leaves to the script (a tab, a carriage return, a control character)");

    m_text = text;
    QList<QStringView> lines = QStringView(m_text).split(QLatin1Char('\n'));
    m_lineStarts.reserve(lines.size());
    for (const QStringView line : std::as_const(lines))
        m_lineStarts.append(line.data() - m_text.constData());
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    else
        m_finalNewline = false;
    // About an entry a line: growing the lists and tables of a large file
    // step by step costs more than the read itself.
    m_entries.reserve(lines.size());
    m_byLink.reserve(lines.size());
    auto refuseAdded = [&]() { return refuse(m_addFailure); };

    struct Frame
    {
        int col;
        int owner; // the entry whose collection it is, -1 for the top
        bool sequence;
        int count;
    };
    QList<Frame> stack;
    QList<QStringView> pending;
    int last = -1;
    bool header = false;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QStringView line = lines.at(n);
        m_readingLine = int(n);
        int col = 0;
        while (col < line.size() && line.at(col) == QLatin1Char(' '))
            ++col;
        QString body = line.mid(col).toString();
        if (body.isEmpty()) {
            pending << line;
            continue;
        }
        if (isScriptWhitespace(body.at(0)))
            return refuse("whitespace other than blanks before a line's content");
        if (body.at(0) == QLatin1Char('#')) {
            pending << line;
            continue;
        }
        if (col == 0
            && (body.startsWith(QLatin1String("---")) || body.startsWith(QLatin1String("..."))
                || body.startsWith(QLatin1Char('%')))) {
            // One document start before the content, kept as the file's header.
            if (line != QLatin1String("---") || header || last >= 0)
                return refuse("a document marker or directive other than one \"---\" first");
            header = true;
            for (const QStringView before : std::as_const(pending))
                m_header << before.toString();
            m_header << line.toString();
            pending.clear();
            continue;
        }

        bool dash = isDash(body);
        if (m_keyGivenTwice.open && col <= m_keyGivenTwice.col)
            m_keyGivenTwice.open = false;
        while (!stack.isEmpty() && stack.last().col > col)
            stack.removeLast();
        // A sequence written at its key's column ends at the next key there.
        if (!stack.isEmpty() && stack.last().col == col && stack.last().sequence && !dash)
            stack.removeLast();
        if (stack.isEmpty()) {
            if (last >= 0 || col != 0 || dash)
                return refuse("content before or beside the top-level map");
            stack.append(Frame{0, -1, false, 0});
        } else if (stack.last().col < col
                   || (!stack.last().sequence && dash && m_entries.at(last).col == col && m_entries.at(last).open)) {
            // Opens the collection of the entry before, which must have been
            // given no value.
            Entry& owner = m_entries[last];
            if (owner.col > col || !owner.open || owner.nested || owner.item)
                return refuse("a collection below an entry that has a value");
            if (owner.col == col)
                m_indentlessSequences = true;
            else if (m_indent == 0)
                m_indent = col - owner.col;
            owner.nested = true;
            owner.sequence = dash;
            stack.append(Frame{col, last, dash, 0});
        }
        if (stack.last().sequence != dash)
            return refuse("a list item among map keys, or a key among list items");
        if (dash) {
            // "- key: value": a map starts on the dash line; its further keys
            // stand at the column of the first.
            qsizetype from = 1;
            while (from < body.size() && body.at(from) == QLatin1Char(' '))
                ++from;
            const QString inner = body.mid(from);
            if (from > 1 && !inner.isEmpty() && inner.at(0) != QLatin1Char('#') && splitKey(inner)) {
                Frame& sequence = stack.last();
                Entry item;
                item.parent = sequence.owner;
                item.key = QString::number(sequence.count++);
                item.depth = depthOf(sequence.owner) + 1;
                item.restLength = int(line.size() - col - 1);
                item.leadingLines = int(pending.size());
                item.line = int(n);
                item.col = col;
                item.nested = true;
                item.item = true;
                pending.clear();
                last = int(m_entries.size());
                if (!add(std::move(item)))
                    return refuseAdded();
                col += int(from);
                body = inner;
                dash = false;
                stack.append(Frame{col, last, false, 0});
            }
        }
        Frame& frame = stack.last();
        Entry entry;
        entry.parent = frame.owner;
        entry.depth = depthOf(frame.owner) + 1;
        entry.col = col;
        bool merge = false;
        if (dash) {
            entry.item = true;
            entry.key = QString::number(frame.count++);
            entry.restLength = int(line.size() - col - 1);
        } else {
            const std::optional<SplitKey> key = splitKey(body);
            if (!key)
                return refuse("a key that is neither plain nor quoted");
            entry.key = key->key;
            // Both are pieces of body, which is the line from col on.
            entry.keyLength = int(key->part.size());
            entry.restLength = int(key->rest.size());
            merge = key->merge;
        }
        entry.leadingLines = int(pending.size());
        entry.line = int(n);
        pending.clear();

        const std::optional<QString> strippedRest = strippedValue(line.right(entry.restLength).toString());
        if (!strippedRest)
            return refuse("blanks other than spaces around a value");
        QString valueText = *strippedRest;
        const QString* value = &valueText;
        QString anchor;
        if (value->startsWith(QLatin1Char('&'))) {
            // An anchor on a collection or a text.
            const auto named = splitName(*value);
            if (!named || merge || named->second.startsWith(QLatin1Char('*'))
                || named->second.startsWith(QLatin1Char('&')))
                return refuse("an anchor on a merge key or before an alias or anchor");
            anchor = named->first;
            valueText = named->second;
        }
        // "!!str" before a one-line scalar; other tags are the script's.
        bool tagged = false;
        if (value->startsWith(QLatin1Char('!'))) {
            if (!value->startsWith(QLatin1String("!!str ")))
                return refuse("a tag other than \"!!str\"");
            valueText = valueText.mid(6);
            while (valueText.startsWith(QLatin1Char(' ')))
                valueText.remove(0, 1);
            if (value->isEmpty() || QStringLiteral("#|>[{*&!").contains(value->at(0)))
                return refuse("a tagged value that is not a one-line scalar");
            tagged = true;
        }
        int aliasOf = -1;
        QList<int> merged;
        QList<std::pair<QString, QString>> items; // of a flow collection: names and texts
        // The node an alias names; a node inside itself is the script's.
        auto aliased = [&](const QString& name) {
            const auto target = m_anchors.constFind(name);
            if (target == m_anchors.constEnd())
                return -1;
            QStringList path = pathOf(frame.owner);
            path << entry.key;
            const QStringList targetPath = pathOf(*target);
            if (path.mid(0, targetPath.size()) == targetPath)
                return -1;
            return *target;
        };
        if (value->startsWith(QLatin1Char('*'))) {
            const auto named = splitName(*value);
            if (!named || !anchor.isEmpty() || !(named->second.isEmpty() || named->second.startsWith(QLatin1Char('#'))))
                return refuse("an alias with something after it");
            aliasOf = aliased(named->first);
            if (aliasOf < 0)
                return refuse("an alias to an unknown anchor or to its own parent");
            entry.text = m_entries.at(aliasOf).text;
            entry.nested = m_entries.at(aliasOf).nested;
            entry.sequence = m_entries.at(aliasOf).sequence;
            entry.aliasOf = aliasOf;
            if (merge)
                merged << aliasOf;
        } else if (merge) {
            // "<<: [*a, *b]" merges the maps in turn.
            const std::optional<QStringList> names = aliasList(*value);
            if (!names)
                return refuse("a merge key that names no aliases");
            for (const QString& name : *names) {
                merged << aliased(name);
                if (merged.last() < 0)
                    return refuse("a merge key that names an unknown anchor");
            }
            entry.nested = true;
        } else if (value->isEmpty() || value->startsWith(QLatin1Char('#'))) {
            // Nothing, or a collection on the lines below.
            entry.open = true;
        } else if (value->startsWith(QLatin1Char('|')) || value->startsWith(QLatin1Char('>'))) {
            // An indentation indicator counts from the key's column; an
            // item's is left to the script.
            const std::optional<BlockHeader> blockHeader = YamlScalarReading::blockHeader(*value);
            if (!blockHeader || (blockHeader->indentation > 0 && dash))
                return refuse("a block text header the subset does not read");
            // The further lines are those indented deeper, with the blank
            // lines between them; blank lines after them belong to what follows.
            // A line of blanks is an empty line, or one of the text's
            // lines where it holds more blanks than the text's indentation
            // (YAML 1.2, 8.1.1.2), after the text's last line too.
            qsizetype end = n;
            qsizetype next = n + 1;
            int contentCol = blockHeader->indentation > 0 ? col + blockHeader->indentation : -1;
            for (; next < lines.size(); ++next) {
                const QStringView further = lines.at(next);
                int furtherCol = 0;
                while (furtherCol < further.size() && further.at(furtherCol) == QLatin1Char(' '))
                    ++furtherCol;
                if (furtherCol == further.size()) {
                    if (contentCol < 0 && !further.isEmpty())
                        return refuse("a line of blanks before a block text's first line");
                    if (contentCol >= 0 && furtherCol > contentCol)
                        end = next;
                    continue;
                }
                if (furtherCol <= col)
                    break;
                if (contentCol < 0)
                    contentCol = furtherCol;
                end = next;
            }
            // A "+" scalar's empty lines after its last line are its final
            // line breaks, which stay with it.
            const qsizetype kept = blockHeader->chomping == QLatin1Char('+') ? next - 1 - end : 0;
            end += kept;
            entry.contLines = int(end - n);
            const std::optional<QString> block = blockScalar(
                *blockHeader, lines.mid(n + 1, end - n), blockHeader->indentation > 0 ? col + blockHeader->indentation : -1);
            if (!block)
                return refuse("a block text line less indented than the first, or a folded line indented further");
            entry.text = *block + QString(kept, QLatin1Char('\n'));
            n = end;
        } else if (value->startsWith(QLatin1Char('['))) {
            const std::optional<QStringList> flow = flowItems(*value);
            if (!flow)
                return refuse("a flow list holding something other than one-line scalars");
            for (const QString& item : *flow)
                items.append({QString::number(items.size()), item});
            entry.nested = true;
            entry.sequence = true;
            entry.flow = true;
        } else if (value->startsWith(QLatin1Char('{'))) {
            const auto pairs = flowPairs(*value);
            if (!pairs)
                return refuse("a flow map holding something other than one-line scalars");
            items = *pairs;
            entry.nested = true;
            entry.flow = true;
        } else {
            const bool plain = !value->startsWith(QLatin1Char('\'')) && !value->startsWith(QLatin1Char('"'));
            std::optional<QString> scalar = inlineScalar(*value, tagged);
            if (!scalar && plain)
                return refuse("a plain text that the parser reads as something else");
            // A plain text, or a quoted one left open on its line, may go on,
            // folded, on the lines indented deeper; a comment line ends it.
            qsizetype end = n;
            for (qsizetype next = n + 1; plain && next < lines.size(); ++next) {
                const QStringView further = lines.at(next);
                if (further.isEmpty())
                    continue;
                int furtherCol = 0;
                while (furtherCol < further.size() && further.at(furtherCol) == QLatin1Char(' '))
                    ++furtherCol;
                // Inside quotes a line of blanks is an empty line.
                if (!plain && furtherCol == further.size())
                    continue;
                if (furtherCol <= col || furtherCol == further.size() || further.at(furtherCol) == QLatin1Char('#'))
                    break;
                end = next;
            }
            if (tagged && (!scalar || end > n))
                return refuse("a tagged text over lines");
            qsizetype closed = 0;
            if (!scalar && quotedScalar(*value, 0, &closed))
                return refuse("a quoted text followed by more on its line");
            if (!scalar) {
                // A quoted text runs on over the lines below, whatever their
                // indentation and whatever they start with, up to the line
                // where its quote closes (Ruby's and the modules' parsers
                // read it so); a few dozen lines at most.
                // The blanks stripped from the first line's end may be
                // escaped ones ("\\ ").
                qsizetype blanks = 0;
                while (blanks < line.size() && line.at(line.size() - 1 - blanks) == QLatin1Char(' '))
                    ++blanks;
                QString whole = *value;
                whole += line.right(blanks);
                const QChar quote = value->at(0);
                qsizetype close = 0;
                for (qsizetype next = n + 1; next < lines.size() && next <= n + 100; ++next) {
                    whole += QLatin1Char('\n');
                    whole += lines.at(next);
                    if (!lines.at(next).contains(quote))
                        continue;
                    scalar = quotedScalar(whole, 0, &close);
                    if (scalar) {
                        end = next;
                        break;
                    }
                }
                if (!scalar)
                    return refuse("a quoted text not closed on its lines");
                if (close <= whole.lastIndexOf(QLatin1Char('\n')) || !onlyComment(whole, close))
                    return refuse("a quoted text with an escape the subset does not read, or followed by more");
                entry.contLines = int(end - n);
                n = end;
            }
            entry.text = *scalar;
            if (end > n) {
                if (value->contains(QLatin1String(" #")) || entry.text.isEmpty())
                    return refuse("a plain text over lines after a comment or a null");
                entry.contLines = int(end - n);
                int emptyLines = 0;
                for (const QStringView further : lines.mid(n + 1, end - n)) {
                    if (further.isEmpty()) {
                        ++emptyLines;
                        continue;
                    }
                    const std::optional<QString> part = stripped(further.toString());
                    if (!part || !readsAsItself(*part))
                        return refuse("a plain text over lines whose further lines read as something else");
                    entry.text += emptyLines == 0 ? QString(QLatin1Char(' ')) : QString(emptyLines, QLatin1Char('\n'));
                    entry.text += *part;
                    emptyLines = 0;
                }
                n = end;
            }
        }
        last = int(m_entries.size());
        if (merge) {
            // "<<: *name": the named maps' keys the map lacks so far, after
            // those it has. The key itself is no text; a quoted "<<" beside
            // it is refused as a twice-given key.
            const Link mergeKey{frame.owner, entry.key};
            const auto before = m_byLink.constFind(mergeKey);
            if (before != m_byLink.constEnd() && keyPart(m_entries.at(*before)).trimmed() != QLatin1String("<<"))
                return refuse("a merge key beside a quoted \"<<\" key");
            // What a merge past the bound would copy depends on the keys
            // the map has.
            if (m_counting)
                return refuse("more entries from aliases or merge keys than the file writes out");
            if (before == m_byLink.constEnd())
                ++m_mergeKeys;
            m_byLink.insert(mergeKey, last);
            m_entries.append(std::move(entry));
            m_mergeSources[frame.owner] += merged;
            for (const int source : std::as_const(merged)) {
                // Merging a text or a list fails in the modules' parser.
                if (!m_entries.at(source).nested || m_entries.at(source).sequence)
                    return refuse("a merge of a text or a list");
                for (const QString& name : childKeysOf(source)) {
                    if (childOf(frame.owner, name) < 0 && !copyTree(childOf(source, name), frame.owner, name))
                        return refuseAdded();
                }
            }
            m_objectOrdered.insert(frame.owner);
            continue;
        }
        if (!add(std::move(entry)))
            return refuseAdded();
        if (!anchor.isEmpty()) {
            // Its copies would hold what was counted below it, not made.
            if (m_counting)
                return refuse("more entries from aliases or merge keys than the file writes out");
            m_anchors.insert(anchor, last);
        }
        if (aliasOf >= 0 && m_entries.at(aliasOf).nested && m_counting) {
            // Past the bound only the count matters: what the alias's
            // children hold, the alias itself not counted.
            countCopies(subtreeSize(aliasOf) - 1);
        } else if (aliasOf >= 0 && m_entries.at(aliasOf).nested) {
            if (!m_entries.at(aliasOf).sequence)
                m_objectOrdered.insert(last);
            for (const QString& name : childKeysOf(aliasOf)) {
                if (!copyTree(childOf(aliasOf, name), last, name))
                    return refuseAdded();
            }
        }
        for (const auto& [name, itemText] : std::as_const(items)) {
            Entry item;
            item.parent = last;
            item.key = name;
            item.depth = depthOf(last) + 1;
            item.text = itemText;
            item.col = col;
            item.inFlow = true;
            if (!add(std::move(item)))
                return refuseAdded();
        }
        // The parser's object lists a flow map's index-like keys first.
        if (!items.isEmpty() && !m_entries.at(last).sequence)
            m_objectOrdered.insert(last);
    }
    if (m_entries.isEmpty())
        return refuse("no entries");
    if (m_counting) {
        const int verdict = m_expansionLine;
        refuse("more entries from aliases or merge keys than the file writes out");
        m_expansionLine = verdict;
        return false;
    }
    m_declineReason.clear();
    // The document is kept for the saves: the room reserved for a line each
    // (or grown past it by aliases) goes back.
    m_entries.squeeze();
    m_byLink.squeeze();
    for (QList<int>& children : m_children)
        children.squeeze();
    for (const QStringView after : std::as_const(pending))
        m_trailer << after.toString();
    return true;
}

QStringView YamlBlockDocument::keyPart(const Entry& entry) const
{
    if (entry.line < 0)
        return {};
    return QStringView(m_text).mid(m_lineStarts.at(entry.line) + entry.col, entry.keyLength);
}

QStringView YamlBlockDocument::rest(const Entry& entry) const
{
    if (entry.line < 0)
        return {};
    const qsizetype next = entry.line + 1 < m_lineStarts.size() ? m_lineStarts.at(entry.line + 1) - 1 : m_text.size();
    return QStringView(m_text).mid(next - entry.restLength, entry.restLength);
}

QList<QStringView> YamlBlockDocument::cont(const Entry& entry) const
{
    QList<QStringView> result;
    if (entry.line < 0)
        return result;
    result.reserve(entry.contLines);
    for (int n = entry.line + 1; n <= entry.line + entry.contLines; ++n) {
        const qsizetype end = n + 1 < m_lineStarts.size() ? m_lineStarts.at(n + 1) - 1 : m_text.size();
        result.append(QStringView(m_text).mid(m_lineStarts.at(n), end - m_lineStarts.at(n)));
    }
    return result;
}

QList<QStringView> YamlBlockDocument::leading(const Entry& entry) const
{
    QList<QStringView> result;
    if (entry.line < 0)
        return result;
    result.reserve(entry.leadingLines);
    for (int n = entry.line - entry.leadingLines; n < entry.line; ++n)
        result.append(QStringView(m_text).mid(m_lineStarts.at(n), m_lineStarts.at(n + 1) - 1 - m_lineStarts.at(n)));
    return result;
}

QStringList YamlBlockDocument::keysOf(const QList<int>& children) const
{
    QStringList keys;
    keys.reserve(children.size());
    for (const int child : children)
        keys << m_entries.at(child).key;
    return keys;
}

QStringList YamlBlockDocument::rootKeys() const
{
    return childKeys({});
}

QStringList YamlBlockDocument::childKeys(const QStringList& path) const
{
    const int index = path.isEmpty() ? -1 : find(path);
    if (index < 0 && !path.isEmpty())
        return {};
    return childKeysOf(index);
}

QStringList YamlBlockDocument::childKeysOf(int index) const
{
    // The script reader orders the keys of a file that gives one twice as
    // a script object orders them, every map of it: its line scan, which
    // gives the file's order, gives up on such a file.
    if (m_keyRepeated || m_objectOrdered.contains(index))
        return objectOrder(keysOf(m_children.value(index)));
    return keysOf(m_children.value(index));
}

QList<int> YamlBlockDocument::leaves() const
{
    QList<int> result;
    result.reserve(m_entries.size());
    if (m_objectOrdered.isEmpty() && !m_keyRepeated) {
        // Without merges and aliases the file's order is the parser's.
        for (int i = 0; i < m_entries.size(); ++i) {
            if (!m_entries.at(i).nested)
                result << i;
        }
        return result;
    }
    collectLeaves(-1, &result);
    return result;
}

void YamlBlockDocument::collectLeaves(int parent, QList<int>* result) const
{
    for (const QString& name : childKeysOf(parent)) {
        const int index = childOf(parent, name);
        if (m_entries.at(index).nested)
            collectLeaves(index, result);
        else
            *result << index;
    }
}

int YamlBlockDocument::find(const QStringList& path) const
{
    int index = -1;
    for (const QString& key : path) {
        index = childOf(index, key);
        if (index < 0)
            return -1;
    }
    return index;
}

QList<int> YamlBlockDocument::mergeSources(const QStringList& path) const
{
    const int index = path.isEmpty() ? -1 : find(path);
    if (index < 0 && !path.isEmpty())
        return {};
    return m_mergeSources.value(index);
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
