#include "formats/PoEntry.h"

#include <algorithm>

PoEntry::PoEntry(const QString& msgid, const QString& msgidPlural, const QString& msgctxt,
                 const QStringList& msgstrs, const QStringList& flags,
                 const QStringList& references, const QStringList& translatorComments,
                 const QStringList& extractedComments, const QStringList& previous)
    : m_msgid(msgid)
    , m_msgidPlural(msgidPlural)
    , m_plural(!msgidPlural.isNull())
    , m_msgctxt(msgctxt)
    , m_msgstrs(msgstrs)
    , m_flags(flags)
    , m_references(references)
    , m_translatorComments(translatorComments)
    , m_extractedComments(extractedComments)
    , m_previous(previous)
{
}

void PoEntry::setMsgidPlural(const QString& msgidPlural)
{
    m_msgidPlural = msgidPlural;
    m_plural = true;
    dropSourceLines();
    m_idLines.clear();
}

void PoEntry::setSourceLines(const QStringList& leadingLines, const QStringList& lines, int lineNumber)
{
    m_lineNumber = lineNumber;
    m_leadingLines = leadingLines;
    m_sourceLines = lines;
    m_fromFile = true;
    m_commentLines.clear();
    m_idLines.clear();
    m_keepsCommentLines = false;
    m_flagsChanged = false;
}

namespace {

// The lines from the first keyword line up to the first msgstr line: the
// keyword lines of msgctxt, msgid and msgid_plural and the continuation
// lines of their strings, each keyword at the start of its line. Empty when
// the lines hold anything else there (a msgstr after a string on one line,
// a comment) or no msgstr line follows.
QStringList idLinesOf(const QStringList& lines, qsizetype from)
{
    const auto startsWithWord = [](const QString& line, QLatin1String word) {
        return line.startsWith(word) && line.size() > word.size() && line.at(word.size()).isSpace();
    };
    qsizetype to = from;
    for (; to < lines.size(); ++to) {
        const QString& line = lines.at(to);
        if (line.startsWith(QLatin1String("msgstr")))
            break;
        const bool keyword = startsWithWord(line, QLatin1String("msgctxt")) || startsWithWord(line, QLatin1String("msgid"))
            || startsWithWord(line, QLatin1String("msgid_plural"));
        if (!keyword && !line.trimmed().startsWith(QLatin1Char('"')))
            return {};
        if (line.contains(QLatin1String("msgstr")))
            return {};
    }
    if (to == from || to == lines.size())
        return {};
    return lines.mid(from, to - from);
}

} // namespace

bool PoEntry::leadingCommentLines(const QStringList& lines, QStringList& comments)
{
    // The comment lines are the ones before the first keyword line. One
    // further down (the reader takes comments anywhere in an entry) would be
    // lost if only those were kept: such an entry is formatted whole.
    qsizetype count = 0;
    while (count < lines.size()
           && (lines.at(count).startsWith(QLatin1Char('#')) || lines.at(count).trimmed().isEmpty()))
        ++count;
    if (std::any_of(lines.cbegin() + count, lines.cend(),
                    [](const QString& line) { return line.startsWith(QLatin1Char('#')); }))
        return false;
    comments = lines.mid(0, count);
    return true;
}

void PoEntry::dropSourceLines()
{
    if (m_sourceLines.isEmpty())
        return;
    if (!m_sharesFirstLine) {
        m_keepsCommentLines = leadingCommentLines(m_sourceLines, m_commentLines);
        if (m_keepsCommentLines)
            m_idLines = idLinesOf(m_sourceLines, m_commentLines.size());
    }
    m_sourceLines.clear();
}

void PoEntry::dropCommentLines()
{
    m_sourceLines.clear();
    m_commentLines.clear();
    m_idLines.clear();
    m_keepsCommentLines = false;
    m_flagsChanged = false;
}

void PoEntry::addFlag(const QString& flag)
{
    if (!m_flags.contains(flag)) {
        m_flags.append(flag);
        dropSourceLines();
        m_flagsChanged = m_keepsCommentLines;
    }
}

void PoEntry::removeFlag(const QString& flag)
{
    if (m_flags.removeOne(flag)) {
        dropSourceLines();
        m_flagsChanged = m_keepsCommentLines;
    }
}

bool PoEntry::isHeaderEntry() const
{
    return m_msgid.isEmpty() && m_msgidPlural.isNull() && m_msgctxt.isNull();
}

void PoEntry::clear()
{
    *this = PoEntry();
}

bool PoEntry::isEmpty() const
{
    return m_msgid.isNull() && m_msgidPlural.isNull() && m_msgctxt.isNull() && !m_plural
        && m_msgstrs.isEmpty() && m_flags.isEmpty() && m_references.isEmpty()
        && m_translatorComments.isEmpty() && m_extractedComments.isEmpty()
        && m_previous.isEmpty();
}
