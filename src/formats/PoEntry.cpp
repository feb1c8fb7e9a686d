#include "formats/PoEntry.h"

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
    m_sourceLines.clear();
}

void PoEntry::setSourceLines(const QStringList& leadingLines, const QStringList& lines, int lineNumber)
{
    m_lineNumber = lineNumber;
    m_leadingLines = leadingLines;
    m_sourceLines = lines;
    m_fromFile = true;
}

void PoEntry::addFlag(const QString& flag)
{
    if (!m_flags.contains(flag)) {
        m_flags.append(flag);
        m_sourceLines.clear();
    }
}

void PoEntry::removeFlag(const QString& flag)
{
    if (m_flags.removeOne(flag))
        m_sourceLines.clear();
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
