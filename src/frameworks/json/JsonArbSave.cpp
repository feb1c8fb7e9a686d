/*
 * Writes messages, and their descriptions and placeholders where metadata is given, into an ARB
 * file while keeping what it can of the existing text. saveArb parses the old file, reduces the
 * save to one entry per key, builds an output tree whose parts either point at nodes of the parsed
 * document or carry new text, and hands the tree to writtenFile. ArbSaver makes those parts by
 * comparing new values with old nodes. Node and member indexes refer to that one document, with -1
 * for "none", so it has to stay alive and unchanged until the text is written.
 */
#include "frameworks/json/JsonLayoutDocument.h"

#include "frameworks/json/JsonSaveNodes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace JsonSaveNodes;

namespace {

// JSON.stringify of a finite number: the shortest digits that read back as
// it, laid out as script engines write numbers.
QString scriptNumberText(double value)
{
    // Negative zero also compares equal to 0, so it is written without a sign.
    if (value == 0)
        return QStringLiteral("0");
    const QString exponential = QString::number(std::abs(value), 'e', QLocale::FloatingPointShortest);
    const qsizetype at = exponential.indexOf(u'e');
    QString digits = exponential.left(at);
    digits.remove(u'.');
    const int k = int(digits.size());
    // The digits are read as 0.digits times ten to the n, so n is where the decimal point falls:
    // 1500 gives "1.5e+03", hence digits "15", k = 2 and n = 4.
    const int n = exponential.mid(at + 1).toInt() + 1;
    QString out = value < 0 ? QStringLiteral("-") : QString();
    // Whole numbers of up to 21 places are padded with n - k zeros: "15" with n = 4 becomes
    // "1500".
    if (k <= n && n <= 21) {
        out += digits + QString(n - k, u'0');
    } else if (0 < n && n <= 21) {
        out += digits.left(n) + u'.' + digits.mid(n);
    } else if (-6 < n && n <= 0) {
        // Small fractions get -n zeros after the point: 0.00025 has digits "25" and n = -3, giving
        // "0.00025".
        out += QStringLiteral("0.") + QString(-n, u'0') + digits;
    } else {
        out += digits.left(1);
        if (k > 1)
            out += u'.' + digits.mid(1);
        // The exponent belongs to a single leading digit, hence n - 1, and it isn't padded: 1.5e21
        // has n = 22 and is written "1.5e+21".
        out += (n - 1 < 0 ? QStringLiteral("e-") : QStringLiteral("e+")) + QString::number(std::abs(n - 1));
    }
    return out;
}

// The parameters of one message as the module sees them: one per name, in
// the order the names first come, with the attributes of the last; empty
// with ok false where the script engine would order them otherwise.
struct ArbParameters
{
    QStringList names;
    QList<QJsonObject> attributes;
};

// Looks through arrays and objects at every depth, because a key that scripts would move can sit
// anywhere inside a parameter's attributes.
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

// A single refused name or attribute key rejects the whole message, and saveArb then gives up the
// whole save, as a partial list would drop parameters from the file.
std::optional<ArbParameters> arbParameters(const QList<ConceptParameter>& parameters)
{
    ArbParameters result;
    for (const ConceptParameter& parameter : parameters) {
        if (reorderedByScripts(parameter.name()) || !keysKeepTheirPlace(parameter.attributes()))
            return std::nullopt;
        // A repeated name keeps its first position but takes the later attributes: a, b, a yields
        // a, b with the third entry's attributes for a. The two lists stay index for index in
        // step.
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
            return Out::scalar(Kind::Boolean, value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        case QJsonValue::Double: {
            const double number = value.toDouble();
            // Numbers are compared by value, not by spelling, so a 1.0 in the file survives when
            // the program hands over 1.
            if (old && old->kind == Kind::Number && rawOf(*old).toDouble() == number)
                return Out::of(existing);
            // JSON has no way to write infinity or NaN, so these become null, as JSON.stringify
            // does.
            return Out::scalar(Kind::Number, std::isfinite(number) ? scriptNumberText(number) : QStringLiteral("null"));
        }
        case QJsonValue::String:
            return stringNode(value.toString(), existing);
        case QJsonValue::Array: {
            const QJsonArray array = value.toArray();
            Out out;
            out.kind = Kind::Array;
            const bool oldArray = old && old->kind == Kind::Array;
            // The old layout is taken over only from a node of the same kind; an object replaced
            // by an array starts without one.
            out.layoutOf = oldArray ? existing : -1;
            for (int i = 0; i < array.size(); ++i) {
                // Array items have no keys, so they are matched to old items by position; items
                // beyond the old count are built without an old node.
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
            return old && old->kind == Kind::Null ? Out::of(existing) : Out::scalar(Kind::Null, QStringLiteral("null"));
        }
    }

    // messageAttributes of arb.mjs: the "@key" object from the comment and
    // parameters over the existing value; nullopt when nothing is left.
    std::optional<Out> messageAttributes(const QString& comment, const ArbParameters& parameters, int old)
    {
        // An existing value that isn't an object counts as absent: none of it is carried over and
        // the block is built anew.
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
                    // An empty comment removes the description, except where the file already
                    // holds an empty string. The length of 2 is the two quotes with nothing
                    // between them.
                    if (!comment.isEmpty() || (value.kind == Kind::String && value.end - value.start == 2))
                        out.members.push_back(member(key, memberIndex, stringNode(comment, entry.value)));
                } else if (key == QLatin1String("placeholders")) {
                    hasPlaceholders = true;
                    // The same rule as for the description: without parameters the entry goes,
                    // unless the file already has an empty object there.
                    if (!parameters.names.isEmpty() || (value.kind == Kind::Object && value.count == 0))
                        out.members.push_back(member(key, memberIndex, placeholders(parameters, entry.value)));
                } else {
                    out.members.push_back(member(key, memberIndex, Out::of(entry.value)));
                }
            }
        }
        // A new description goes before all other members, while new placeholders go after them;
        // existing ones were handled in the loop and stay where they are.
        if (!hasDescription && !comment.isEmpty()) {
            out.members.insert(out.members.begin(),
                               member(QStringLiteral("description"), -1, stringNode(comment, -1)));
        }
        if (!hasPlaceholders && !parameters.names.isEmpty())
            out.members.push_back(member(QStringLiteral("placeholders"), -1, placeholders(parameters, -1)));
        // An object that was already empty in the file stays. One that lost its last member, or
        // was never there, yields no block.
        if (out.members.empty() && (oldObject < 0 || node(oldObject).count > 0))
            return std::nullopt;
        return oldObject >= 0 ? collapsed(std::move(out), oldObject) : std::move(out);
    }

    Out stringNode(const QString& text, int existing)
    {
        // Reusing the node keeps the file's own escapes when the text hasn't changed; quoting it
        // again could spell the same text differently.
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
        // The result follows the order of the parameters, not of the file, and old placeholders
        // that no parameter names are left out.
        for (int i = 0; i < parameters.names.size(); ++i) {
            const QString& name = parameters.names.at(i);
            const int entry = oldObject ? findEntry(old, name) : -1;
            out.members.push_back(member(name, entry, fromValue(parameters.attributes.at(i),
                                                                entry >= 0 ? members().at(entry).value : -1)));
        }
        return collapsed(std::move(out), old);
    }

    // orderedKeys of lib/json.mjs: the existing object's keys that the value
    // has, in the file's order, then the value's others.
    QStringList orderedKeys(const QJsonObject& object, int existing)
    {
        // With file keys b, x, a and value keys a, b, c the result is b, a, c: x is gone from the
        // value, and c is new and comes last.
        QStringList keys;
        if (existing >= 0) {
            const Document::Node& old = node(existing);
            for (int i = 0; i < old.count; ++i) {
                const QString key = m_document->keyOf(members().at(old.first + i));
                if (object.contains(key) && !keys.contains(key))
                    keys << key;
            }
        }
        // QJsonObject iterates in sorted key order, so new keys are appended sorted.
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
        // layoutOf equals existing only if the old node was of the same kind, which the member
        // comparison below relies on. With equal counts, a match at each position also rules out
        // added, removed or moved members.
        if (existing < 0 || out.layoutOf != existing || int(out.members.size()) != node(existing).count)
            return out;
        const Document::Node& old = node(existing);
        for (int i = 0; i < old.count; ++i) {
            const OutMember& written = out.members[i];
            const Document::Member& entry = members().at(old.first + i);
            // A value built from new text doesn't point at the old node, so one changed item deep
            // inside keeps all collections around it from collapsing. Objects must match by member
            // as well, since the key belongs to the member and not to the value.
            if (written.value.front().existing != entry.value
                || (old.kind == Kind::Object && written.memberOf != old.first + i))
                return out;
        }
        return Out::of(existing);
    }
};

} // namespace

std::optional<QString> JsonLayoutDocument::saveArb(const QString& existing, const QList<QStringList>& idPaths,
                                                   const QStringList& texts, const ArbMetadata* metadata,
                                                   const QString& language)
{
    JsonLayoutDocument document;
    // An empty or blank text is treated as a new file, as all_of is true for an empty range.
    const bool isNew = std::all_of(existing.begin(), existing.end(), isSpace);
    // What remains here is text that Qt trims to nothing but that holds a character isSpace
    // doesn't accept; it is refused rather than overwritten as a new file.
    if (!isNew && existing.trimmed().isEmpty())
        return std::nullopt;
    // parse has to come first, because takesArbBlocks looks up the root node that parse sets.
    if (!isNew && (!document.parse(existing) || !document.takesArbBlocks()))
        return std::nullopt;

    // The save's messages in the order first given, each with its last
    // text and metadata.
    const int count = int(std::min(idPaths.size(), texts.size()));
    QStringList keys;
    QHash<QString, int> lastEntry;
    for (int i = 0; i < count; ++i) {
        const QStringList& idPath = idPaths.at(i);
        // Paths are flattened with dots, so the paths {"a", "b"} and {"a.b"} name the same message
        // "a.b" and the later one wins.
        const QString key = idPath.size() == 1 ? idPath.first() : idPath.join(QLatin1Char('.'));
        if (!lastEntry.contains(key))
            keys << key;
        lastEntry.insert(key, i);
    }
    QHash<QString, ArbParameters> parametersOf;
    if (metadata) {
        // All metadata is checked before anything is built. An entry without its comment or
        // parameters ends the save instead of writing a block with data missing.
        for (auto it = lastEntry.cbegin(); it != lastEntry.cend(); ++it) {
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
    QStringList fileKeys;
    QHash<QString, int> fileMessages; // the last member of each message
    QSet<QString> fileBlocks;
    for (int i = 0; i < fileCount; ++i) {
        fileKeys << document.keyOf(document.m_members.at(rootNode->first + i));
        const QString& key = fileKeys.last();
        // Blocks are stored by message key without the "@" so they can be looked up by message.
        // Keys starting with "@@" go into neither table.
        if (isArbBlockKey(key))
            fileBlocks.insert(key.mid(1));
        else if (!key.startsWith(QLatin1String("@@")))
            fileMessages.insert(key, rootNode->first + i);
    }
    const auto memberValue = [&](int memberIndex) { return document.m_members.at(memberIndex).value; };
    const auto findInRoot = [&](const QString& key) { return root >= 0 ? saver.findEntry(root, key) : -1; };
    // attributesEntry of arb.mjs; nullopt for none.
    const auto attributesEntry = [&](const QString& key, int old) -> std::optional<OutMember> {
        // Without metadata an existing block is passed through untouched and no new one is made.
        if (!metadata) {
            if (old < 0)
                return std::nullopt;
            return member(fileKeys.at(old - rootNode->first), old, Out::of(memberValue(old)));
        }
        // The key must be in lastEntry, which both callers ensure; for an unknown key value()
        // would return 0 and pick the first entry's comment.
        const int entry = lastEntry.value(key);
        std::optional<Out> attributes =
            saver.messageAttributes(metadata->comments.at(entry), parametersOf.value(key), old >= 0 ? memberValue(old) : -1);
        if (!attributes)
            return std::nullopt;
        const QString blockKey = QLatin1Char('@') + key;
        return member(blockKey, findInRoot(blockKey), std::move(*attributes));
    };
    // A message missing from the save normally leaves the file, but one whose value there counts
    // as empty is kept.
    const auto isKeptMessage = [&](const QString& key) {
        const int entry = fileMessages.value(key, -1);
        return entry >= 0 && !lastEntry.contains(key) && saver.isEmptyValue(document.m_nodes.at(memberValue(entry)));
    };

    // A message and, where one is created for it, the "@key" block that must directly follow it.
    struct Saved
    {
        QString key;
        std::vector<OutMember> entries;
    };
    std::vector<Saved> saved;
    if (isNew) {
        Saved locale{QStringLiteral("@@locale"), {}};
        // Locale names take an underscore here: "pt-BR" is written as "pt_BR".
        locale.entries.push_back(member(locale.key, -1, saver.stringNode(QString(language).replace(u'-', u'_'), -1)));
        saved.push_back(std::move(locale));
    }
    for (const QString& key : std::as_const(keys)) {
        // A key starting with "@" would collide with blocks and file-wide entries, so it is not
        // written as a message.
        if (key.startsWith(u'@'))
            continue;
        const int old = findInRoot(key);
        Saved message{key, {}};
        message.entries.push_back(
            member(key, old, saver.textNode(texts.at(lastEntry.value(key)), old >= 0 ? memberValue(old) : -1)));
        // A block is created here only if the file has none. An existing one is rebuilt at its own
        // place in the loop over the file below, and doing both would write it twice.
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
    // Members that aren't saved messages are attached to the last saved message before them in the
    // file, or to the front. With @@locale, a, @a, b in the file and a save of b, a, the result is
    // @@locale, b, a, @a.
    std::vector<OutMember> front;
    std::vector<std::vector<OutMember>> after(saved.size());
    int last = -1;
    for (int i = 0; i < fileCount; ++i) {
        const int memberIndex = rootNode->first + i;
        const QString& key = fileKeys.at(i);
        const auto found = savedKeys.constFind(key);
        // Saved messages already have their new node, so the old member just moves the anchor. A
        // key repeated in the file is therefore written once.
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
            // A block leaves together with its message. One whose message is in neither the file
            // nor the save stays as it is.
            if (fileMessages.contains(message) && !lastEntry.contains(message) && !isKeptMessage(message))
                continue;
            // For a saved message this may yield nothing, when comment and parameters are both
            // gone, and the block is then dropped.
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
    // The save decides the order of the messages; the file's order survives only among the members
    // that follow the same anchor.
    for (int i = 0; i < int(saved.size()); ++i) {
        for (OutMember& entry : saved[i].entries)
            out.members.push_back(std::move(entry));
        for (OutMember& entry : after[i])
            out.members.push_back(std::move(entry));
    }
    return writtenFile(document, isNew, out, QStringLiteral("  "));
}
