#include "formats/PoHeader.h"

#include <QRegularExpression>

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
        text += QLatin1Char('\n');
    }
    setMsgstrs(QStringList{text});
}
