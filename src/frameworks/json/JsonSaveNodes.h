#pragma once

#include "frameworks/json/JsonLayoutDocument.h"
#include "frameworks/json/JsonTokens.h"

#include <QHash>
#include <QString>

#include <vector>

// What the savers of JsonLayoutDocument (the whole-file save and the ARB
// save) build and write: the values of the saved file over the nodes of the
// existing one.
namespace JsonSaveNodes {

using Document = JsonLayoutDocument;
using Kind = JsonLayoutDocument::Kind;
using namespace JsonTokens;

// A value to write: an existing node as it stands in the file, a new
// scalar, or an object or array built anew (layoutOf: the existing one
// whose closing white space it keeps, -1 none).
struct Out;

struct OutMember
{
    QString key;
    int memberOf = -1; // the existing member whose key spelling and layout it keeps
    std::vector<Out> value; // one element
};

struct Out
{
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
    static Out scalar(Kind kind, const QString& raw)
    {
        Out out;
        out.kind = kind;
        out.raw = raw;
        return out;
    }
};

inline OutMember member(const QString& key, int memberOf, Out value)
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
    explicit ExistingNodes(const Document* document)
        : m_document(document)
    {
    }

    const Document::Node& node(int index) const { return m_document->nodes().at(index); }
    const QList<Document::Member>& members() const { return m_document->members(); }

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
            for (int i = small.first + small.count - 1; i >= small.first; --i) {
                const Document::Member& entry = members().at(i);
                if (entry.keyEscaped ? m_document->keyOf(entry) == key
                                     : m_document->view({entry.key.start + 1, entry.key.length - 2}) == key)
                    return i;
            }
            return -1;
        }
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

// writeFile of lib/json.mjs: the existing file's white space around its
// value and its indent unit for what is new; a new file gets defaultIndent
// and a final line break.
QString writtenFile(const Document& document, bool isNew, const Out& root, const QString& defaultIndent);

} // namespace JsonSaveNodes
