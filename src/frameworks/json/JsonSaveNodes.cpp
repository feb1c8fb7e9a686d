/*
 * Turns the tree of values a save has built into the text of the file, taking its white space from
 * the existing file where there is some to take. writtenFile() settles the indent unit and puts
 * the text around the top-level value, and Writer goes down the tree, appending to one string.
 * Existing nodes are copied byte for byte; objects and arrays built anew combine the layout of the
 * members they keep with copies of it for new ones. Writer holds only a pointer and references, so
 * the document, unit and output must outlive it.
 */
#include "frameworks/json/JsonSaveNodes.h"

namespace JsonSaveNodes {

namespace {

// stringifyJson of lib/json.mjs over the values of a save.
class Writer
{
public:
    Writer(const Document* document, const QString& unit, QString& out)
        : m_document(document)
        , m_unit(unit)
        , m_out(out)
    {
    }

    // current is the indent of the line the value starts on, lines tells whether members go on
    // lines of their own when no kept member shows a layout, and gap is the colon with its white
    // space for an object without a kept member. The views may point into the caller's
    // defaultLead, which lives until this call returns.
    void write(const Out& value, QStringView current, bool lines, QStringView gap)
    {
        // An existing node goes first and whole, with everything below it; the other fields of
        // value are not looked at.
        if (value.existing >= 0) {
            const Document::Node& node = m_document->nodes().at(value.existing);
            m_out += QStringView(m_document->text()).mid(node.start, node.end - node.start);
            return;
        }
        if (value.kind != Kind::Object && value.kind != Kind::Array) {
            m_out += value.raw;
            return;
        }
        const bool isObject = value.kind == Kind::Object;
        const Document::Node* layout = value.layoutOf >= 0 ? &m_document->nodes().at(value.layoutOf) : nullptr;
        const std::vector<OutMember>& members = value.members;
        if (members.empty()) {
            m_out += isObject ? u'{' : u'[';
            // An existing "{ }" keeps its space; without such a range the brackets close directly.
            if (layout && !layout->inside.isNull())
                m_out += m_document->view(layout->inside);
            m_out += isObject ? u'}' : u']';
            return;
        }
        // A member's own layout: an object's from the entry it keeps, an
        // array's from the existing item at its index.
        const auto ownMember = [&](int i) -> const Document::Member* {
            if (isObject)
                return members[i].memberOf >= 0 ? &m_document->members().at(members[i].memberOf) : nullptr;
            return layout && i < layout->count ? &m_document->members().at(layout->first + i) : nullptr;
        };
        // The lead a new member copies: the last line break of its
        // neighbour's lead and what follows it, a range of the file itself.
        const auto copiedLead = [](QStringView lead) {
            // A lead of "\n\n    " is copied as "\n    ", so a blank line above one member is not
            // repeated for new ones. A lead without a line feed is copied whole, which keeps a
            // one-line array on its line.
            const qsizetype at = lead.lastIndexOf(u'\n');
            return at < 0 ? lead : lead.mid(at);
        };
        QString defaultLead;
        QStringView lead;
        bool hasLead = false;
        QStringView memberGap = gap;
        // Looks ahead to the first kept member, so that new members standing before it already get
        // its layout.
        for (int i = 0; i < int(members.size()) && !hasLead; ++i) {
            if (const Document::Member* own = ownMember(i)) {
                lead = copiedLead(m_document->view(own->lead));
                if (isObject)
                    memberGap = m_document->view(own->gap);
                hasLead = true;
            }
        }
        if (!hasLead) {
            // With a current indent of two spaces and a unit of two, members start with "\n" and
            // four spaces. When lines is false the lead stays empty and they follow each other on
            // one line.
            if (lines)
                defaultLead = QStringLiteral("\n") + current.toString() + m_unit;
            lead = defaultLead;
        }
        const bool ownLines = lead.contains(u'\n');
        m_out += isObject ? u'{' : u'[';
        for (int i = 0; i < int(members.size()); ++i) {
            const Document::Member* own = ownMember(i);
            QStringView written = lead;
            if (own) {
                written = m_document->view(own->lead);
                // A kept member is written with its own lead and becomes the pattern for the new
                // members after it.
                lead = copiedLead(written);
                if (isObject)
                    memberGap = m_document->view(own->gap);
            }
            m_out += written;
            if (isObject) {
                if (own)
                    m_out += m_document->view(own->key);
                else
                    m_out += quoteString(members[i].key);
                m_out += memberGap;
            }
            // The indent handed down is what follows the last line feed of this member's lead.
            // Without a line feed the member shares the parent's line, so the parent's indent
            // stays and new objects below it are laid out on one line too.
            const qsizetype at = written.lastIndexOf(u'\n');
            write(members[i].value.front(), at < 0 ? current : written.mid(at + 1), at >= 0, memberGap);
            if (i + 1 < int(members.size())) {
                // The trail is the white space before a comma, so a member that is now the last
                // one goes without it.
                if (own && !own->trail.isNull())
                    m_out += m_document->view(own->trail);
                m_out += u',';
            }
        }
        // The existing closing white space is kept if there is some; otherwise the bracket gets
        // its own line only if the members had theirs.
        if (layout && !layout->close.isNull())
            m_out += m_document->view(layout->close);
        else if (ownLines)
            m_out += QStringLiteral("\n") + current.toString();
        m_out += isObject ? u'}' : u']';
    }

private:
    const Document* m_document;
    const QString& m_unit;
    QString& m_out;
};

} // namespace

QString writtenFile(const Document& document, bool isNew, const Out& root, const QString& defaultIndent)
{
    QString unit = defaultIndent;
    if (!isNew) {
        const QString fileUnit = document.indentUnit();
        if (!fileUnit.isEmpty())
            unit = fileUnit;
    }
    QString out;
    out.reserve(document.text().size() + document.text().size() / 8 + 64);
    if (!isNew)
        out += document.view(document.head());
    const QString gap = QStringLiteral(": ");
    Writer(&document, unit, out).write(root, QStringView(), true, gap);
    // Only a new file gets a final line feed; an existing one ends as it did before.
    if (isNew)
        out += u'\n';
    else
        out += document.view(document.tail());
    return out;
}

} // namespace JsonSaveNodes
