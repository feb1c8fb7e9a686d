/*
 * Joins the parts of an error that are present into one text.
 */
#include "property/Error.h"

Error::Error(const QString& message, const QString& fileName, int line)
    : m_message(message)
    , m_fileName(fileName)
    , m_line(line)
{
}

Error::~Error() = default;

QString Error::toString() const
{
    if (m_fileName.isNull())
        return m_message;
    // One arg() call fills all three places, so a "%1" inside the file name stays as it is.
    if (m_line > 0)
        return QStringLiteral("%1:%2: %3").arg(m_fileName, QString::number(m_line), m_message);
    return QStringLiteral("%1: %2").arg(m_fileName, m_message);
}
