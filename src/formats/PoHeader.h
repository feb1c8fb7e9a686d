#pragma once

#include "formats/PoEntry.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The header entry of a PO file with its "Key: value" fields, parsed from the
// first msgstr. Keys compare case-sensitively; lookups take the first pair of a
// key and duplicates stay separate pairs. The header text is rebuilt only by
// setField and setCharset; until then msgstrs() stays exactly as read. A
// rebuild writes every field as "Key: value" and keeps lines without ":" where
// they stood.
class PoHeader : public PoEntry
{
public:
    PoHeader() = default;
    explicit PoHeader(const PoEntry& entry);

    QString field(const QString& key, const QString& defaultValue = QString()) const;
    QList<QPair<QString, QString>> fields() const;
    QStringList fieldNames() const;
    // The "Language" field, empty when there is none.
    QString language() const;

    // Replaces the first pair of the key or appends one at the end, then
    // rebuilds the header text.
    void setField(const QString& key, const QString& value);

    // From Content-Type: the name after "charset=" that follows the ";" (with or
    // without blanks), trimmed; "UTF-8" when there is none or it is the template
    // placeholder "CHARSET". Latin-1 aliases read as "ISO-8859-1".
    QString charset() const;
    // Content-Type becomes "text/plain; charset=<name>"; the rest of its old
    // value is dropped.
    void setCharset(const QString& name);

    // The header of a file the project writes whole with nothing of an
    // earlier one to keep: MIME-Version, Content-Type with charset,
    // Content-Transfer-Encoding, Language (language, a code such as "pt-BR",
    // written "pt_BR") and the language's Plural-Forms. msgfmt refuses
    // msgstr[1] without Plural-Forms, so a language it does not know gets
    // the two forms of English.
    static PoHeader forNewFile(const QString& language, const QString& charset);
    // "nplurals=N; plural=EXPR;" for the language (the gettext manual's
    // table of plural forms, by code with or without its region); empty for
    // a language it does not name.
    static QString pluralFormsOf(const QString& language);

    bool isEmpty() const { return PoEntry::isEmpty() && m_lines.isEmpty(); }
    void clear();

private:
    struct Line
    {
        QString key;
        QString value;
        QString text; // a line without ":", kept verbatim
        bool isField = true;
    };

    void rebuildText();

    QList<Line> m_lines;
};
