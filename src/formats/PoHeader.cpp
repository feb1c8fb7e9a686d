/*
 * Splits the first msgstr of a header entry into a list of lines, some of them key and value
 * pairs, and answers lookups from that list rather than from the text. Changes go the other way:
 * setField edits the list and then writes the whole msgstr anew from it, so the list and the
 * entry's text must be kept in step. The charset and language lookups are built on field, and
 * setCharset on setField. A static table of plural rules serves forNewFile, which fills an empty
 * header one field at a time.
 */
#include "formats/PoHeader.h"

#include <QHash>
#include <QRegularExpression>

// Only the first ":" of a line divides it, so a time such as "10:30" stays whole in the value. "A:
// b\n\nfoo\n" splits into four parts: a field, an empty text line, the text line "foo" and an
// empty rest that is skipped. An entry without msgstr gives no lines.
PoHeader::PoHeader(const PoEntry& entry)
    : PoEntry(entry)
{
    const QStringList parts = msgstrs().value(0).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            m_lines.append({part.left(colon).trimmed(), part.mid(colon + 1).trimmed(), QString(), true});
        } else if (i + 1 < parts.size() || !part.isEmpty()) {
            // The empty rest after the final line feed is no line of its own.
            m_lines.append({QString(), QString(), part, false});
        }
    }
}

// The default stands in only for a missing key; a field that is present with an empty value
// returns that empty value.
QString PoHeader::field(const QString& key, const QString& defaultValue) const
{
    for (const Line& line : m_lines) {
        if (line.isField && line.key == key)
            return line.value;
    }
    return defaultValue;
}

QList<QPair<QString, QString>> PoHeader::fields() const
{
    QList<QPair<QString, QString>> result;
    for (const Line& line : m_lines) {
        if (line.isField)
            result.append({line.key, line.value});
    }
    return result;
}

QStringList PoHeader::fieldNames() const
{
    QStringList names;
    for (const Line& line : m_lines) {
        if (line.isField)
            names.append(line.key);
    }
    return names;
}

QString PoHeader::language() const
{
    return field(QStringLiteral("Language"), QStringLiteral(""));
}

void PoHeader::setField(const QString& key, const QString& value)
{
    bool replaced = false;
    for (Line& line : m_lines) {
        if (line.isField && line.key == key) {
            line.value = value;
            replaced = true;
            // Later duplicates keep their old value, yet field() finds the new one, since it also
            // stops at the first match.
            break;
        }
    }
    if (!replaced)
        m_lines.append({key, value, QString(), true});
    rebuildText();
}

QString PoHeader::charset() const
{
    const QString contentType = field(QStringLiteral("Content-Type"));
    // Producers write "text/plain;charset=latin1" as well as the usual
    // "; charset="; missing the first would read a Latin-1 file as UTF-8.
    static const QRegularExpression marker(QStringLiteral(";\\s*charset="));
    const QRegularExpressionMatch match = marker.match(contentType);
    if (!match.hasMatch())
        return QStringLiteral("UTF-8");
    // Everything after the marker counts as the name, up to the end of the value.
    const QString name = contentType.mid(match.capturedEnd()).trimmed();
    if (name == QLatin1String("CHARSET"))
        return QStringLiteral("UTF-8");
    // Name Latin-1 one way, so that messages show the name users know.
    static const char* const latin1Aliases[] = {"latin1", "latin-1", "l1", "iso8859-1",
                                                "iso_8859-1", "iso-8859-1", "iso88591"};
    for (const char* alias : latin1Aliases) {
        if (name.compare(QLatin1String(alias), Qt::CaseInsensitive) == 0)
            return QStringLiteral("ISO-8859-1");
    }
    return name;
}

void PoHeader::setCharset(const QString& name)
{
    setField(QStringLiteral("Content-Type"), QStringLiteral("text/plain; charset=%1").arg(name));
}

void PoHeader::clear()
{
    // Both have to go: lines left in the list would return to the msgstr at the next setField.
    PoEntry::clear();
    m_lines.clear();
}

void PoHeader::rebuildText()
{
    QString text;
    for (const Line& line : m_lines) {
        if (line.isField)
            text += line.key + QStringLiteral(": ") + line.value;
        else
            text += line.text;
        // Every line gets its line feed, also a last one that was read without it. The constructor
        // skips the empty rest this leaves, so reading the text again adds no line.
        text += QLatin1Char('\n');
    }
    setMsgstrs(QStringList{text});
}

QString PoHeader::pluralFormsOf(const QString& language)
{
    // The gettext manual, "Plural forms" (Additional functions for plural
    // forms), by language family.
    static const QHash<QString, QString> forms = [] {
        // Filled once, at the first call. Codes must be lower case with "_", as the lookup
        // normalizes the language to that form.
        QHash<QString, QString> table;
        const auto add = [&table](const char* codes, const char* rule) {
            for (const QString& code : QString::fromLatin1(codes).split(QLatin1Char(' ')))
                table.insert(code, QString::fromLatin1(rule));
        };
        add("ja ko vi zh th id ms lo km my ka", "nplurals=1; plural=0;");
        // The blank that ends the first literal keeps "kn" and "gu" apart where the two are
        // joined.
        add("en de nl sv da nb nn no fo es pt it el bg fi et he eo hu tr ca gl eu af sq az ur hi bn ta te ml mr kn "
            "gu pa sw et is fy lb",
            "nplurals=2; plural=n != 1;");
        add("fr pt_br oc", "nplurals=2; plural=n>1;");
        add("lv", "nplurals=3; plural=n%10==1 && n%100!=11 ? 0 : n != 0 ? 1 : 2;");
        add("ga", "nplurals=3; plural=n==1 ? 0 : n==2 ? 1 : 2;");
        add("ro", "nplurals=3; plural=n==1 ? 0 : (n==0 || (n%100 > 0 && n%100 < 20)) ? 1 : 2;");
        add("lt", "nplurals=3; plural=n%10==1 && n%100!=11 ? 0 : n%10>=2 && (n%100<10 || n%100>=20) ? 1 : 2;");
        // 21 gives form 0, 22 gives form 1, and 12 gives form 2 because 12 % 100 lies between 10
        // and 19.
        add("ru uk be sr hr bs",
            "nplurals=3; plural=n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;");
        add("cs sk", "nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;");
        add("pl", "nplurals=3; plural=n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;");
        add("sl", "nplurals=4; plural=n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3;");
        // 103 gives form 3, 111 gives form 4, and 100 gives form 5 because its remainder is 0.
        add("ar",
            "nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5;");
        return table;
    }();
    QString code = language.trimmed().toLower();
    code.replace(QLatin1Char('-'), QLatin1Char('_'));
    // The full code goes first, so "pt-BR" finds "pt_br" with n>1, while "pt_PT" falls through to
    // "pt" with n != 1.
    if (const auto found = forms.constFind(code); found != forms.constEnd())
        return found.value();
    // Cuts the region and then a modifier: "sr@latin" becomes "sr".
    return forms.value(code.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('@'), 0, 0));
}

PoHeader PoHeader::forNewFile(const QString& language, const QString& charset)
{
    PoHeader header;
    // Empty but not null: the parser takes a null msgid for a missing one.
    header.setMsgid(QString(QLatin1String("")));
    header.setField(QStringLiteral("MIME-Version"), QStringLiteral("1.0"));
    header.setCharset(charset.isEmpty() ? QStringLiteral("UTF-8") : charset);
    header.setField(QStringLiteral("Content-Transfer-Encoding"), QStringLiteral("8bit"));
    // The region keeps its case here; pluralFormsOf lowers its own copy.
    QString code = language.trimmed();
    code.replace(QLatin1Char('-'), QLatin1Char('_'));
    header.setField(QStringLiteral("Language"), code);
    const QString plural = pluralFormsOf(language);
    header.setField(QStringLiteral("Plural-Forms"), plural.isEmpty() ? QStringLiteral("nplurals=2; plural=n != 1;")
                                                                    : plural);
    return header;
}
