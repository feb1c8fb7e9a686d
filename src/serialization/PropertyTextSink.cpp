/*
 * Turns a sequence of calls into the text form, appending each piece as it comes. A stack of open
 * containers decides how entries are separated: beginEntry asks the innermost one whether to start
 * an indented line or put a space. The equals sign after a key is held back until the value is
 * known, because a true boolean has none. A caller therefore writes a key or starts an item, gives
 * it one value, and closes containers in the reverse order of opening.
 */
#include "serialization/PropertyTextSink.h"

#include "core/NumberFormat.h"

PropertyTextSink::PropertyTextSink(QByteArray* output)
    : m_output(output)
{
}

// Gives for example "!ptf-1 Name schema=3 app=2.0". The type and the version go out unquoted, so
// neither may contain white space.
void PropertyTextSink::writeHeader(const QString& documentType, int formatVersion, int schema,
                                   const QString& appVersion)
{
    m_output->append("!ptf-");
    m_output->append(QByteArray::number(formatVersion));
    m_output->append(' ');
    m_output->append(documentType.toUtf8());
    m_output->append(" schema=");
    m_output->append(QByteArray::number(schema));
    if (!appVersion.isEmpty()) {
        m_output->append(" app=");
        m_output->append(appVersion.toUtf8());
    }
    m_output->append('\n');
}

void PropertyTextSink::beginRootObject()
{
    m_output->append('{');
    m_levels.append(Level{Layout::MultiLine, 0, false});
}

void PropertyTextSink::endRootObject()
{
    endObject();
    m_output->append('\n');
}

void PropertyTextSink::indent(int levels)
{
    // Sixteen tabs go out per pass: 20 levels take one run of 16 and one of 4, and level 0 gets
    // the line feed alone.
    static const char tabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    m_output->append('\n');
    for (; levels > 0; levels -= 16)
        m_output->append(tabs, qMin(levels, 16));
}

// In an inline container the first entry follows the bracket directly, unless a type name stands
// there: "{x=1 y=2}" but "{Name x=1 y=2}".
void PropertyTextSink::beginEntry()
{
    if (m_levels.isEmpty())
        return;
    Level& level = m_levels.last();
    if (level.layout == Layout::MultiLine)
        indent(int(m_levels.size()));
    else if (level.count > 0 || level.hasTypeName)
        m_output->append(' ');
    ++level.count;
}

void PropertyTextSink::writePendingEquals()
{
    if (m_pendingEquals) {
        m_output->append('=');
        m_pendingEquals = false;
    }
}

void PropertyTextSink::writeKey(const QString& key)
{
    beginEntry();
    m_output->append(key.toUtf8());
    m_pendingEquals = true;
}

void PropertyTextSink::beginItem()
{
    beginEntry();
    m_pendingEquals = false;
}

void PropertyTextSink::beginObject(Layout layout, const QString& typeName)
{
    writePendingEquals();
    m_output->append('{');
    if (!typeName.isEmpty())
        m_output->append(typeName.toUtf8());
    m_levels.append(Level{layout, 0, !typeName.isEmpty()});
}

void PropertyTextSink::beginList(Layout layout)
{
    writePendingEquals();
    m_output->append('[');
    m_levels.append(Level{layout, 0, false});
}

void PropertyTextSink::endContainer(char bracket)
{
    // The level is taken off first, so the remaining size is the depth of the container's own line
    // and the bracket lines up with it. Without entries the brackets stay together, as "[]".
    const Level level = m_levels.takeLast();
    if (level.count > 0 && level.layout == Layout::MultiLine)
        indent(int(m_levels.size()));
    m_output->append(bracket);
}

void PropertyTextSink::endObject()
{
    endContainer('}');
}

void PropertyTextSink::endList()
{
    endContainer(']');
}

// True needs a key before it; as a list item it would leave no text.
void PropertyTextSink::writeBool(bool value)
{
    if (value) {
        m_pendingEquals = false;
        return;
    }
    writePendingEquals();
    m_output->append("false");
}

void PropertyTextSink::writeNumber(double value)
{
    writeRaw(formatDouble(value));
}

void PropertyTextSink::writeNumber(float value)
{
    writeRaw(formatFloat(value));
}

void PropertyTextSink::writeRaw(const QString& text)
{
    writePendingEquals();
    m_output->append(text.toUtf8());
}

bool PropertyTextSink::needsQuotes(const QString& text)
{
    if (text.isEmpty() || text == QLatin1String("true") || text == QLatin1String("false"))
        return true;
    const QChar first = text.at(0);
    if (first == QLatin1Char('!') || first == QLatin1Char('"') || first == QLatin1Char('[')
        || first == QLatin1Char('{'))
        return true;
    for (const QChar c : text) {
        // Strings with a backslash are quoted too, so that a backslash is
        // always written doubled and a text "\n" never looks like an escape.
        // A control character is quoted: the reader takes a NUL where a
        // value starts for the end of the data.
        if (c.isSpace() || c == QLatin1Char('=') || c == QLatin1Char(']') || c == QLatin1Char('}')
            || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return true;
    }
    // Text that parses as a number, such as "12" or "1e5", is quoted to keep it apart from a
    // number in the file.
    bool isNumber = false;
    text.toDouble(&isNumber);
    return isNumber;
}

void PropertyTextSink::writeString(const QString& text)
{
    writePendingEquals();
    if (!needsQuotes(text)) {
        m_output->append(text.toUtf8());
        return;
    }
    // Backslashes come first: done later, the ones added for the other escapes would be doubled as
    // well. These five escapes are exactly those readQuoted accepts.
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    escaped.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    escaped.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    escaped.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    m_output->append('"');
    m_output->append(escaped.toUtf8());
    m_output->append('"');
}
