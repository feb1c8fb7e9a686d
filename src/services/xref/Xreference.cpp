/*
 * Builds, compares, orders and prints references. Equality looks at every field while the ordering
 * looks at path and position only, so two references can be unequal although neither sorts before
 * the other.
 */
#include "services/xref/Xreference.h"

#include <QDebug>

namespace {

// Registered at start-up: references travel through queued slots and the
// scan's future before anything else names the type.
[[maybe_unused]] const int s_metaTypeId = qRegisterMetaType<Xreference>("Xreference");

} // namespace

Xreference::Xreference(const QString& filePath, int position, int line, int lineCount, const QString& context,
                       const QString& matchedText, int matchOffset)
    : m_filePath(filePath)
    , m_line(line)
    , m_lineCount(lineCount)
    , m_position(position)
    , m_context(context)
    , m_matchedText(matchedText)
    , m_matchOffset(matchOffset)
{
}

bool Xreference::operator==(const Xreference& other) const
{
    return m_filePath == other.m_filePath && m_line == other.m_line && m_lineCount == other.m_lineCount
        && m_position == other.m_position && m_context == other.m_context && m_matchedText == other.m_matchedText
        && m_matchOffset == other.m_matchOffset;
}

bool operator<(const Xreference& a, const Xreference& b)
{
    // One comparison serves both the test and the result. "a.cpp" at position 90 sorts before
    // "b.cpp" at 10, because positions count only when the paths are equal.
    const int byPath = QString::compare(a.filePath(), b.filePath(), Qt::CaseSensitive);
    if (byPath != 0)
        return byPath < 0;
    return a.position() < b.position();
}

QDebug operator<<(QDebug debug, const Xreference& reference)
{
    // Restores the caller's stream settings on return; without it, nospace() would stay in force
    // for whatever is streamed next.
    QDebugStateSaver saver(debug);
    debug.nospace() << "Xreference(" << reference.filePath() << ':' << reference.line() << '+'
                    << reference.lineCount() << " @" << reference.position() << ' ' << reference.matchedText() << " @"
                    << reference.matchOffset() << ')';
    return debug;
}
