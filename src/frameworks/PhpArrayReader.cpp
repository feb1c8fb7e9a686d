/*
 * Reads a narrow form of PHP array file by recursive descent over a single cursor, m_pos in
 * m_text. read() checks the frame around the array, readArray() builds a temporary tree of items
 * and calls itself for nested arrays, and collect() flattens that tree into leaves with their full
 * key paths. Each parsing step moves the cursor past what it accepts and returns false for
 * anything else. A false ends the whole read, so no step puts the cursor back. The results are
 * filled only after the text has been accepted to its end.
 */
#include "frameworks/PhpArrayReader.h"

#include <QHash>

namespace {

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

} // namespace

// False means text outside the subset (an attribute or an unclosed block comment), not that there
// was nothing to skip. True may leave m_pos at the end of the text, so callers test the bound
// before they read a character.
bool PhpArrayReader::skipSpace()
{
    while (m_pos < m_text.size()) {
        const QChar c = m_text.at(m_pos);
        if (isSpace(c)) {
            ++m_pos;
        } else if (c == QLatin1Char('#') || (c == QLatin1Char('/') && m_text.mid(m_pos, 2) == QLatin1String("//"))) {
            // "#[" starts an attribute, not a comment.
            if (c == QLatin1Char('#') && m_text.mid(m_pos, 2) == QLatin1String("#["))
                return false;
            const qsizetype end = m_text.indexOf(QLatin1Char('\n'), m_pos);
            m_pos = end < 0 ? m_text.size() : end + 1;
        } else if (c == QLatin1Char('/') && m_text.mid(m_pos, 2) == QLatin1String("/*")) {
            const qsizetype end = m_text.indexOf(QLatin1String("*/"), m_pos + 2);
            if (end < 0)
                return false;
            m_pos = end + 2;
        } else {
            break;
        }
    }
    return true;
}

// On success m_pos stands behind the closing quote; on failure value may hold part of the text.
// Line breaks inside the quotes are taken as they are.
bool PhpArrayReader::readString(QString& value)
{
    if (m_pos >= m_text.size())
        return false;
    const QChar quote = m_text.at(m_pos);
    if (quote != QLatin1Char('\'') && quote != QLatin1Char('"'))
        return false;
    value.clear();
    for (qsizetype i = m_pos + 1; i < m_text.size(); ++i) {
        const QChar c = m_text.at(i);
        if (c == quote) {
            m_pos = i + 1;
            return true;
        }
        // Either character would need interpolation or escape decoding, so the string is refused
        // rather than read wrongly.
        if (quote == QLatin1Char('"') && (c == QLatin1Char('$') || c == QLatin1Char('\\')))
            return false;
        // In single quotes only \' and \\ are escapes.
        if (c == QLatin1Char('\\') && i + 1 < m_text.size()
            && (m_text.at(i + 1) == QLatin1Char('\'') || m_text.at(i + 1) == QLatin1Char('\\'))) {
            // 'it\'s' gives it's, while in 'a\n' the backslash and the n both stay.
            value += m_text.at(++i);
            continue;
        }
        value += c;
    }
    return false;
}

// The caller makes sure that m_pos is inside the text. On success m_pos stands behind the closing
// bracket.
bool PhpArrayReader::readArray(QList<Item>& items)
{
    QChar closer;
    if (m_text.at(m_pos) == QLatin1Char('[')) {
        closer = QLatin1Char(']');
        ++m_pos;
    } else if (m_text.mid(m_pos, 5) == QLatin1String("array")) {
        // A longer name such as array_merge( fails just below, because no "(" follows the five
        // letters.
        m_pos += 5;
        if (!skipSpace() || m_pos >= m_text.size() || m_text.at(m_pos) != QLatin1Char('('))
            return false;
        closer = QLatin1Char(')');
        ++m_pos;
    } else {
        return false;
    }
    // byKey holds the index of the latest item of a key; stale runs parallel to items and marks
    // those a later item replaced.
    QHash<QString, qsizetype> byKey;
    QList<bool> stale;
    bool replaced = false;
    for (;;) {
        if (!skipSpace() || m_pos >= m_text.size())
            return false;
        if (m_text.at(m_pos) == closer) {
            ++m_pos;
            break;
        }
        Item item;
        if (!readString(item.key) || !skipSpace() || m_text.mid(m_pos, 2) != QLatin1String("=>"))
            return false;
        m_pos += 2;
        if (!skipSpace() || m_pos >= m_text.size())
            return false;
        const QChar first = m_text.at(m_pos);
        // The letter is only a hint: readArray checks for the whole word and refuses anything
        // else.
        if (first == QLatin1Char('[') || first == QLatin1Char('a')) {
            item.isArray = true;
            if (!readArray(item.children))
                return false;
        } else if (!readString(item.text)) {
            return false;
        }
        if (!skipSpace() || m_pos >= m_text.size())
            return false;
        const auto earlier = byKey.constFind(item.key);
        if (earlier != byKey.constEnd()) {
            stale[*earlier] = true;
            replaced = true;
        }
        byKey.insert(item.key, items.size());
        items.append(item);
        stale.append(false);
        // A comma before the closer is fine, as the next round meets the closer first. The closer
        // itself is left for that round to consume.
        if (m_text.at(m_pos) == QLatin1Char(',')) {
            ++m_pos;
        } else if (m_text.at(m_pos) != closer) {
            return false;
        }
    }
    if (replaced) {
        // ['a' => '1', 'b' => '2', 'a' => '3'] becomes b = 2, a = 3.
        QList<Item> kept;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (!stale.at(i))
                kept.append(items.at(i));
        }
        items = kept;
    }
    return true;
}

// Depth first, so leaves come in file order. An empty array becomes a leaf of its own, or its key
// would vanish from the result.
void PhpArrayReader::collect(const QList<Item>& items, const QStringList& keys)
{
    for (const Item& item : items) {
        const QStringList path = keys + QStringList{item.key};
        if (!item.isArray)
            m_leaves.append({path, item.text, false});
        else if (item.children.isEmpty())
            m_leaves.append({path, QString(), true});
        else
            collect(item.children, path);
    }
}

bool PhpArrayReader::read(const QString& text)
{
    m_text = text;
    m_pos = 0;
    m_leaves.clear();
    m_rootKeys.clear();
    m_rootCollections.clear();
    QList<Item> items;
    const bool ok = [&]() {
        // A closing tag refuses the text wherever it stands, even inside a string or a comment; so
        // a line comment in skipSpace can run to the line end without looking for one.
        if (!m_text.startsWith(QLatin1String("<?php")) || m_text.size() < 6 || !isSpace(m_text.at(5))
            || m_text.contains(QLatin1String("?>")))
            return false;
        m_pos = 5;
        if (!skipSpace() || m_text.mid(m_pos, 6) != QLatin1String("return") || m_pos + 6 >= m_text.size())
            return false;
        m_pos += 6;
        const QChar after = m_text.at(m_pos);
        // Keeps a longer word such as "returned" from passing as the keyword.
        if (!isSpace(after) && after != QLatin1Char('[') && after != QLatin1Char('/') && after != QLatin1Char('#'))
            return false;
        if (!skipSpace() || m_pos >= m_text.size() || !readArray(items))
            return false;
        if (!skipSpace() || m_pos >= m_text.size() || m_text.at(m_pos) != QLatin1Char(';'))
            return false;
        ++m_pos;
        // Behind the semicolon only blanks and comments may follow.
        return skipSpace() && m_pos == m_text.size();
    }();
    m_text.clear();
    if (!ok) {
        m_leaves.clear();
        return false;
    }
    for (const Item& item : items) {
        m_rootKeys << item.key;
        m_rootCollections << item.isArray;
    }
    collect(items, {});
    return true;
}
