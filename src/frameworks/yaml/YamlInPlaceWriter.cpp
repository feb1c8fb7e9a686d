#include "frameworks/yaml/YamlInPlaceWriter.h"

#include "frameworks/yaml/YamlScalarSpelling.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

using YamlScalarSpelling::FlowScalar;
using YamlScalarSpelling::flowScalars;
using YamlScalarSpelling::flowSpelling;
using YamlScalarSpelling::indentOf;
using YamlScalarSpelling::keySpelling;
using YamlScalarSpelling::LineViews;
using YamlScalarSpelling::Place;
using YamlScalarSpelling::spell;
using YamlScalarSpelling::Spelling;
using YamlScalarSpelling::spellingOf;
using YamlScalarSpelling::Style;
using YamlScalarSpelling::stylesFor;

namespace {

using Entry = YamlBlockDocument::Entry;
using Change = YamlFileRecord::Change;

QString spaces(int count)
{
    return QString(count, QLatin1Char(' '));
}

bool isPluralCategory(const QString& name)
{
    static const QSet<QString> categories = {QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("two"),
                                             QStringLiteral("few"),  QStringLiteral("many"), QStringLiteral("other")};
    return categories.contains(name);
}
// A replacement of the lines [from, to) by lines; from == to inserts.
struct Splice
{
    int from = 0;
    int to = 0;
    QStringList lines;
    int order = 0;
    // The entry whose own lines this writes anew with text, where nothing
    // else reads them; -1 for any other change.
    int entry = -1;
    QString text;
};

// A key no ID spells, standing for the line that ends an entry.
const QString s_nextKey = QStringLiteral("verbatrix-next-key");

// Whether the lines a splice writes for an entry of its own (no item, no
// alias) read as the entry's key holding text, in their place: from the
// key's column on, the entry reads from its own lines and the blank and
// deeper lines after them, up to the first line at the key's column or
// less, which ends it whatever it holds. Those lines alone are read; the
// rest of the file is as it was.
bool readsInPlace(const LineViews& lines, const Splice& splice, const Entry& entry)
{
    const int col = entry.col;
    QString snippet;
    const auto take = [&](QStringView line) {
        if (indentOf(line) >= col)
            snippet += line.mid(col);
        else if (!line.trimmed().isEmpty() || line.contains(QLatin1Char('\t')))
            return false;
        snippet += QLatin1Char('\n');
        return true;
    };
    for (const QString& line : splice.lines) {
        if (!take(line))
            return false;
    }
    int next = splice.to;
    while (next < lines.size() && (lines.at(next).trimmed().isEmpty() || indentOf(lines.at(next)) > col)) {
        if (!take(lines.at(next)))
            return false;
        ++next;
    }
    const bool ended = next < lines.size();
    if (ended)
        snippet += s_nextKey + QStringLiteral(": x\n");
    YamlBlockDocument read;
    if (!read.read(snippet))
        return false;
    const QString& key = entry.key;
    if (read.rootKeys() != (ended ? QStringList{key, s_nextKey} : QStringList{key}))
        return false;
    const int at = read.find({key});
    if (at < 0 || read.entries().at(at).nested || read.entries().at(at).text != splice.text)
        return false;
    const int end = ended ? read.find({s_nextKey}) : -1;
    return !ended || (end >= 0 && read.entries().at(end).text == QLatin1String("x"));
}
} // namespace

std::shared_ptr<YamlFileRecord> YamlInPlaceWriter::edited(const YamlFileRecord& record, const QList<Change>& changes)
{
    const std::optional<QStringList> base = record.base();
    if (!base)
        return nullptr;
    const YamlBlockDocument& document = *record.document();
    const QList<Entry>& entries = document.entries();
    const LineViews lines(record.m_text);
    const bool finalNewline = lines.finalNewline();
    const int indent = document.indent() > 0 ? document.indent() : 2;

    auto entryEnd = [&](const Entry& entry) { return entry.line + 1 + entry.contLines; };
    auto placeOf = [&](const Entry& entry, int end) {
        Place place;
        place.keyCol = entry.col;
        place.indent = indent;
        place.item = entry.item;
        if (end < lines.size()) {
            place.nextLineEmpty = lines.at(end).isEmpty();
            place.nextLineDeeper = !lines.at(end).isEmpty() && indentOf(lines.at(end)) > entry.col;
        }
        return place;
    };
    // An anchor on the entry or a map above it: its aliases would read the
    // edit too.
    auto anchored = [&](const QStringList& path) {
        for (int n = 1; n <= path.size(); ++n) {
            const int index = document.find(path.mid(0, n));
            if (index >= 0 && document.rest(entries.at(index)).trimmed().startsWith(QLatin1Char('&')))
                return true;
        }
        return false;
    };
    // The line before which a new key of the map at path goes: after the
    // map's last line, before the comments and blank lines that lead into
    // what follows it.
    std::function<int(const QStringList&)> endOfMap = [&](const QStringList& path) -> int {
        if (path.isEmpty()) {
            int end = int(lines.size());
            while (end > 0 && (lines.at(end - 1).trimmed().isEmpty() || lines.at(end - 1).trimmed().startsWith(QLatin1Char('#'))))
                --end;
            return end;
        }
        const Entry& map = entries.at(document.find(path));
        const QStringList parent = path.mid(0, path.size() - 1);
        int next = -1;
        for (const QString& sibling : document.childKeys(parent)) {
            const int index = document.find(parent + QStringList{sibling});
            const Entry& entry = entries.at(index);
            if (entry.line > map.line && (next < 0 || entry.line < entries.at(next).line))
                next = index;
        }
        if (next < 0)
            return endOfMap(parent);
        return entries.at(next).line - entries.at(next).leadingLines;
    };
    // The column of the map's keys and its last own text, whose style a new
    // key takes.
    auto keysOf = [&](const QStringList& path, int* col, int* last) {
        *col = -1;
        *last = -1;
        for (const QString& key : document.childKeys(path)) {
            const int index = document.find(path + QStringList{key});
            const Entry& entry = entries.at(index);
            if (entry.line < 0 || entry.inFlow)
                continue;
            if (*col < 0)
                *col = entry.col;
            if (!entry.nested && !entry.item && (*last < 0 || entry.line > entries.at(*last).line))
                *last = index;
        }
        const int merge = document.find(path + QStringList{QStringLiteral("<<")});
        if (*col < 0 && merge >= 0)
            *col = entries.at(merge).col;
    };
    // A key's line of text, spelled as an entry of the file or as the
    // modules spell a new text.
    auto keyLines = [&](int col, const QString& key, const QString& text, const Entry* like,
                        bool nextEmpty) -> std::optional<QStringList> {
        Spelling spelling;
        Style own = Style::Null;
        if (like) {
            if (const std::optional<Spelling> found = spellingOf(lines, *like)) {
                spelling = *found;
                own = spelling.style;
                // A block's header and lines stand only for texts over lines.
                if ((own == Style::Literal || own == Style::Folded) && !text.contains(QLatin1Char('\n')))
                    own = Style::Null;
            }
        }
        const QString stem = spaces(col) + keySpelling(key) + QStringLiteral(": ");
        Spelling fresh;
        fresh.stem = stem;
        fresh.style = own;
        fresh.header = spelling.header;
        if (own == Style::Literal || own == Style::Folded) {
            fresh.headerText = spelling.headerText;
            fresh.contentIndent = spelling.contentIndent - like->col + col;
            fresh.width = spelling.width > 0 ? spelling.width - like->col + col : 0;
        }
        Place place;
        place.keyCol = col;
        place.indent = indent;
        place.nextLineEmpty = nextEmpty;
        return spell(stylesFor(own, text), fresh, text, place);
    };

    QList<Splice> splices;
    QHash<int, QList<std::pair<QString, QString>>> aliasMaps; // alias entry: keys of its own and their texts
    QHash<int, QList<std::pair<QString, QString>>> flowEdits; // flow collection: keys of its items and their texts
    QList<int> flowOrder;
    QList<int> aliasOrder;
    auto add = [&](int from, int to, QStringList newLines, int entry = -1, const QString& text = QString()) {
        splices.append({from, to, std::move(newLines), int(splices.size()), entry, text});
    };

    // The texts an anchor's other users read keep what they read: each
    // user gets the text of its own (setOwn, derived). Found by looking at
    // every entry, which only an edit of an anchored text needs.
    QSet<QString> explicitPaths;
    QSet<QString> derivedPaths;
    QList<std::pair<int, QString>> derivedTexts;
    auto keepForUsers = [&](const Entry& entry) -> bool {
        int anchoredIndex = -1;
        const QStringList entryPath = document.pathOf(entry);
        for (int n = 1; n <= entryPath.size(); ++n) {
            const int index = document.find(entryPath.mid(0, n));
            if (index >= 0 && document.rest(entries.at(index)).trimmed().startsWith(QLatin1Char('&'))) {
                if (anchoredIndex >= 0)
                    return false;
                anchoredIndex = index;
            }
        }
        if (anchoredIndex < 0)
            return true;
        const QStringList below = entryPath.mid(entries.at(anchoredIndex).depth);
        if (below.size() > 1)
            return false;
        for (qsizetype userIndex = 0; userIndex < entries.size(); ++userIndex) {
            const Entry& user = entries.at(userIndex);
            if (user.line < 0 || user.depth == 0)
                continue;
            const bool merge = user.key == QLatin1String("<<") && document.keyPart(user).trimmed() == QLatin1String("<<");
            if (!merge && user.aliasOf != anchoredIndex)
                continue;
            const QStringList userPath = document.pathOf(user);
            // A key given again later is read from there: the earlier one
            // reads nothing.
            if (!merge && document.find(userPath) != userIndex)
                continue;
            const QStringList owner = merge ? userPath.mid(0, userPath.size() - 1) : userPath;
            if (user.aliasOf != anchoredIndex && !(merge && document.mergeSources(owner).contains(anchoredIndex)))
                continue;
            if (anchored(owner))
                return false;
            const QStringList reads = owner + below;
            const int read = document.find(reads);
            if (read < 0)
                return false;
            if (!below.isEmpty()) {
                // A key of the map's own, or one an earlier merge gives,
                // reads nothing of the anchor.
                if (!entries.at(read).copied)
                    continue;
                if (merge) {
                    int giver = -1;
                    for (const int source : document.mergeSources(owner)) {
                        if (document.find(document.pathOf(source) + below) >= 0) {
                            giver = source;
                            break;
                        }
                    }
                    if (giver != anchoredIndex)
                        continue;
                }
            }
            const QString key = reads.join(QChar(0));
            if (explicitPaths.contains(key) || derivedPaths.contains(key))
                continue;
            derivedPaths.insert(key);
            derivedTexts.append({read, entry.text});
        }
        return true;
    };
    // Gives the entry at index the text in its own lines, or in the lines of
    // the map that reads it through an alias or a merge key.
    auto setOwn = [&](int index, const QString& text, bool derived) -> bool {
        const Entry& entry = entries.at(index);
        // A user of an anchor holds the text already, but not in lines of its own.
        if (entry.text == text && !derived)
            return true;
        if (record.m_rails && text.isEmpty() && isPluralCategory(entry.key))
            return false;
        const QStringList entryPath = document.pathOf(entry);
        if (derived ? anchored(entryPath) : !keepForUsers(entry))
            return false;
        if (entry.inFlow) {
            // Written into the collection's line, once for all its items.
            const int collection = document.find(entryPath.mid(0, entryPath.size() - 1));
            if (derived || entry.copied || collection < 0 || entries.at(collection).line < 0
                || entries.at(collection).copied || !entries.at(collection).flow)
                return false;
            if (!flowEdits.contains(collection))
                flowOrder << collection;
            flowEdits[collection].append({entry.key, text});
            return true;
        }
        if (!entry.copied) {
            const std::optional<Spelling> spelling = spellingOf(lines, entry);
            if (!spelling)
                return false;
            Style own = spelling->style;
            Spelling old = *spelling;
            if (own == Style::Alias) {
                // The alias gives way to a text of the key's own, spelled
                // as the anchored one is.
                own = Style::Null;
                if (entry.aliasOf >= 0) {
                    if (const std::optional<Spelling> target = spellingOf(lines, entries.at(entry.aliasOf))) {
                        if (target->style != Style::Literal && target->style != Style::Folded)
                            own = target->style;
                    }
                }
                old.style = Style::Null;
                old.width = 0;
            }
            const std::optional<QStringList> newLines =
                spell(stylesFor(own, text), old, text, placeOf(entry, entryEnd(entry)));
            if (!newLines)
                return false;
            const bool ownLines = !derived && spelling->style != Style::Alias && !entry.item && !entry.inFlow
                                  && entry.aliasOf < 0 && entry.depth > 0;
            add(entry.line, entryEnd(entry), *newLines, ownLines ? index : -1, text);
            return true;
        }
        // Reached through an alias or a merge key: the map that uses it
        // gets the key's own text. Only a key of that very map can.
        const QStringList mapPath = entryPath.mid(0, entryPath.size() - 1);
        const int mapIndex = document.find(mapPath);
        if (mapIndex < 0)
            return false;
        const Entry& map = entries.at(mapIndex);
        if (map.copied || map.line < 0 || map.item || map.flow || anchored(mapPath))
            return false;
        const QString key = entry.key;
        if (map.aliasOf >= 0) {
            if (!aliasMaps.contains(mapIndex))
                aliasOrder << mapIndex;
            aliasMaps[mapIndex].append({key, text});
            return true;
        }
        const QList<int> sources = document.mergeSources(mapPath);
        if (sources.isEmpty())
            return false;
        const Entry* like = nullptr;
        for (const int source : sources) {
            const int given = document.find(document.pathOf(source) + QStringList{key});
            if (given >= 0) {
                like = &entries.at(given);
                break;
            }
        }
        int col = -1;
        int last = -1;
        keysOf(mapPath, &col, &last);
        if (col < 0)
            return false;
        const int at = endOfMap(mapPath);
        const std::optional<QStringList> newLines =
            keyLines(col, key, text, like, at < lines.size() && lines.at(at).isEmpty());
        if (!newLines)
            return false;
        add(at, at, *newLines);
        return true;
    };
    for (const Change& change : changes) {
        const std::optional<int> found = change.removed ? std::nullopt : record.findText(*base, change.idPath);
        if (found && *found >= 0)
            explicitPaths.insert(document.pathOf(*found).join(QChar(0)));
    }

    for (const Change& change : changes) {
        const std::optional<int> found = record.findText(*base, change.idPath);
        if (!found)
            return nullptr;
        if (change.removed) {
            if (*found < 0 || entries.at(*found).text.isEmpty())
                continue;
            const Entry& entry = entries.at(*found);
            const QStringList entryPath = document.pathOf(entry);
            const QStringList parent = entryPath.mid(0, entryPath.size() - 1);
            // Without its last occurrence, Ruby reads a key given twice from the one before.
            const bool givenBefore = document.repeatsKeys()
                                     && std::any_of(entries.begin(), entries.begin() + *found, [&](const Entry& other) {
                                            return !other.copied && other.key == entry.key && other.depth == entry.depth
                                                   && document.pathOf(other) == entryPath;
                                        });
            if (givenBefore || entry.line < 0 || entry.copied || entry.item || entry.inFlow || anchored(entryPath)
                || !lines.at(entry.line).left(entry.col).trimmed().isEmpty() || document.childKeys(parent).size() < 2
                || !document.mergeSources(parent).isEmpty())
                return nullptr;
            add(entry.line, entryEnd(entry), {});
            continue;
        }
        if (*found >= 0) {
            if (!setOwn(*found, change.text, false))
                return nullptr;
            continue;
        }
        // A new ID: below the deepest map of its keys that the file holds.
        const QStringList keys =
            record.m_format == QLatin1String("nested") ? change.idPath : QStringList{change.idPath.join(QLatin1Char('.'))};
        const QStringList full = *base + keys;
        if (record.m_rails && isPluralCategory(keys.last())) {
            const int parent = document.find(full.mid(0, full.size() - 1));
            if (change.text.isEmpty() || (parent >= 0 && !entries.at(parent).nested))
                return nullptr;
        }
        int depth = int(full.size()) - 1;
        while (depth > 0 && document.find(full.mid(0, depth)) < 0)
            --depth;
        const QStringList mapPath = full.mid(0, depth);
        if (depth > 0) {
            const Entry& map = entries.at(document.find(mapPath));
            if (!map.nested || map.sequence || map.flow || map.copied || map.aliasOf >= 0 || map.line < 0
                || anchored(mapPath))
                return nullptr;
        }
        int col = -1;
        int last = -1;
        keysOf(mapPath, &col, &last);
        if (col < 0) {
            if (depth > 0)
                return nullptr;
            col = 0;
        }
        const int at = endOfMap(mapPath);
        QStringList newLines;
        int keyCol = col;
        for (int n = depth; n + 1 < full.size(); ++n) {
            newLines << spaces(keyCol) + keySpelling(full.at(n)) + QLatin1Char(':');
            keyCol += indent;
        }
        const std::optional<QStringList> leaf = keyLines(keyCol, full.last(), change.text,
                                                         last >= 0 ? &entries.at(last) : nullptr,
                                                         at < lines.size() && lines.at(at).isEmpty());
        if (!leaf)
            return nullptr;
        newLines += *leaf;
        add(at, at, newLines);
    }

    for (const auto& [index, text] : std::as_const(derivedTexts)) {
        if (!setOwn(index, text, true))
            return nullptr;
    }

    // "k: *a" with keys of its own becomes a map that merges *a.
    for (const int mapIndex : std::as_const(aliasOrder)) {
        const Entry& map = entries.at(mapIndex);
        const std::optional<Spelling> spelling = spellingOf(lines, map);
        if (!spelling || spelling->style != Style::Alias)
            return nullptr;
        const Entry& target = entries.at(map.aliasOf);
        if (!target.nested || target.sequence)
            return nullptr;
        QString stem = spelling->stem;
        while (stem.endsWith(QLatin1Char(' ')))
            stem.chop(1);
        QStringList newLines{stem + spelling->tail};
        const int col = map.col + indent;
        newLines << spaces(col) + QStringLiteral("<<: *") + spelling->aliasName;
        const int end = entryEnd(map);
        for (const auto& [key, text] : aliasMaps.value(mapIndex)) {
            const int like = document.find(document.pathOf(target) + QStringList{key});
            const std::optional<QStringList> keyText = keyLines(col, key, text, like >= 0 ? &entries.at(like) : nullptr,
                                                                end < lines.size() && lines.at(end).isEmpty());
            if (!keyText)
                return nullptr;
            newLines += *keyText;
        }
        add(map.line, end, newLines);
    }

    // The edited items of a flow collection take new spellings in its line.
    for (const int collection : std::as_const(flowOrder)) {
        const Entry& entry = entries.at(collection);
        if (entry.contLines > 0)
            return nullptr;
        const QStringView line = lines.at(entry.line);
        const qsizetype restAt = line.size() - entry.restLength;
        if (restAt < 0 || line.mid(restAt) != document.rest(entry))
            return nullptr;
        const qsizetype open = line.indexOf(QLatin1Char(entry.sequence ? '[' : '{'), restAt);
        if (open < 0)
            return nullptr;
        const std::optional<QList<FlowScalar>> scalars = flowScalars(line, open);
        if (!scalars)
            return nullptr;
        QString written = line.toString();
        QList<std::pair<FlowScalar, QString>> replaced;
        for (const auto& [key, text] : flowEdits.value(collection)) {
            const auto found = std::find_if(scalars->begin(), scalars->end(),
                                            [&key = key](const FlowScalar& scalar) { return scalar.key == key; });
            if (found == scalars->end())
                return nullptr;
            replaced.append({*found, text});
        }
        // From the right, so the spans to the left stay where they are.
        std::sort(replaced.begin(), replaced.end(),
                  [](const auto& a, const auto& b) { return a.first.from > b.first.from; });
        for (const auto& [scalar, text] : std::as_const(replaced)) {
            const QString old = written.mid(scalar.from, scalar.length);
            written.replace(scalar.from, scalar.length, flowSpelling(text, old, scalar.plain));
        }
        add(entry.line, entry.line + 1, {written});
    }

    // Later lines first, so earlier positions stay; a replacement before an
    // insertion at its first line, insertions at one place in their order.
    std::sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) {
        if (a.from != b.from)
            return a.from > b.from;
        const bool aReplaces = a.to > a.from;
        const bool bReplaces = b.to > b.from;
        if (aReplaces != bReplaces)
            return aReplaces;
        return a.order > b.order;
    });
    for (int i = 0; i + 1 < splices.size(); ++i) {
        // Two changes in the same lines.
        const Splice& later = splices.at(i);
        const Splice& earlier = splices.at(i + 1);
        if (earlier.to > later.from)
            return nullptr;
    }
    if (splices.isEmpty())
        return std::make_shared<YamlFileRecord>(record);
    // Texts written into their entries' own lines need no read of the whole
    // file to be checked: the lines around them read as they did.
    bool inPlace = derivedTexts.isEmpty() && aliasOrder.isEmpty() && flowOrder.isEmpty();
    for (const Splice& splice : std::as_const(splices)) {
        inPlace = inPlace && splice.entry >= 0 && readsInPlace(lines, splice, entries.at(splice.entry));
        if (!inPlace)
            break;
    }
    // The lines between the splices are copied from the text as they stand
    // there: a file of many lines is put together in one pass, not line by
    // line. The lines are taken as each ending in a line feed, the last one
    // too where the file has none (the text then lacks the last).
    const auto starts = [&lines](int i) { return lines.start(i); };
    qsizetype size = record.m_text.size() + 1;
    qsizetype lineCount = lines.size();
    for (const Splice& splice : std::as_const(splices)) {
        size -= starts(splice.to) - starts(splice.from);
        lineCount += splice.lines.size() - (splice.to - splice.from);
        for (const QString& line : splice.lines)
            size += line.size() + 1;
    }
    QString text;
    text.reserve(size);
    // Which runs of the text are copied lines, for a write that copies
    // their bytes.
    QList<YamlFileRecord::Run> runs;
    runs.reserve(splices.size() * 2 + 1);
    const auto copy = [&](qsizetype begin, qsizetype length) {
        runs.append({text.size(), length, begin});
        text += QStringView(record.m_text).mid(begin, length);
    };
    const auto write = [&](QStringView piece) {
        if (runs.isEmpty() || runs.constLast().oldStart >= 0)
            runs.append({text.size(), 0, -1});
        runs.last().length += piece.size();
        text += piece;
    };
    auto copyLines = [&](int from, int to) {
        if (from >= to)
            return;
        const qsizetype begin = starts(from);
        const qsizetype end = starts(to);
        if (end <= record.m_text.size()) {
            copy(begin, end - begin);
        } else {
            copy(begin, record.m_text.size() - begin);
            write(u"\n");
        }
    };
    int copied = 0;
    // Sorted from the last line up, and apart from each other.
    for (auto splice = splices.crbegin(); splice != splices.crend(); ++splice) {
        copyLines(copied, splice->from);
        for (const QString& line : splice->lines) {
            write(line);
            write(u"\n");
        }
        copied = std::max(copied, splice->to);
    }
    copyLines(copied, int(lines.size()));
    if (lineCount == 0) {
        text.clear();
        runs.clear();
    } else if (!finalNewline) {
        text.chop(1);
        if (!runs.isEmpty())
            runs.last().length -= 1;
    }
    if (lineCount == 0 && finalNewline)
        text = QStringLiteral("\n");

    auto result = std::make_shared<YamlFileRecord>(text, record.m_rails, record.m_format);
    result->m_runs = std::move(runs);
    result->m_editedFrom = &record;
    if (inPlace) {
        // The next save reads it, after the user's next edit.
        result->readOnThePool();
        return result;
    }
    // The written file must read to the texts it was meant to hold.
    const std::optional<QStringList> newBase = result->base();
    if (!newBase || *newBase != *base)
        return nullptr;
    for (const Change& change : changes) {
        const std::optional<int> found = result->findText(*newBase, change.idPath);
        if (!found)
            return nullptr;
        if (change.removed) {
            const std::optional<int> before = record.findText(*base, change.idPath);
            const bool kept = before && *before >= 0 && entries.at(*before).text.isEmpty();
            if (kept ? *found < 0 || !result->document()->entries().at(*found).text.isEmpty() : *found >= 0)
                return nullptr;
        } else if (*found < 0 || result->document()->entries().at(*found).text != change.text) {
            return nullptr;
        }
    }
    for (const auto& [index, text] : std::as_const(derivedTexts)) {
        const int found = result->document()->find(document.pathOf(index));
        if (found < 0 || result->document()->entries().at(found).text != text)
            return nullptr;
    }
    return result;
}
