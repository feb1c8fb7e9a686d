#include "core/Error.h"

#include <QUrl>

namespace {

// One string for every OutOfMemoryError, made before anything can run short.
const QString s_outOfMemoryMessage = QStringLiteral("Out of memory");

} // namespace

Error::Error(const QString& message, const QString& fileName, int line)
    : m_message(message)
    , m_fileName(fileName)
    , m_line(line)
{
}

Error::~Error() = default;

QString Error::toString() const
{
    return formatText(m_message, m_fileName, m_line);
}

QString Error::toHtml() const
{
    return formatHtml(m_message, m_fileName, m_line);
}

QString Error::formatText(const QString& text, const QString& fileName, int line)
{
    if (fileName.isNull())
        return text;
    if (line > 0)
        return QStringLiteral("%1:%2: %3").arg(fileName, QString::number(line), text);
    return QStringLiteral("%1: %2").arg(fileName, text);
}

QString Error::formatHtml(const QString& text, const QString& fileName, int line)
{
    // Escape before the line breaks become <br>, or the breaks would be escaped too.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    if (fileName.isNull())
        return html;

    // Percent-encoding keeps a quote or '<' in the path from ending the attribute.
    const QString href = QString::fromLatin1(QUrl::toPercentEncoding(fileName, QByteArrayLiteral("/")));
    const QString linkText = fileName.toHtmlEscaped();
    // One arg() call for all parts, so a "%1" inside the text stays as it is.
    if (line > 0)
        return QStringLiteral("<a href='file://%1'>%2</a><br> Line %3: %4")
            .arg(href, linkText, QString::number(line), html);
    return QStringLiteral("<a href='file://%1'>%2</a><br> %3").arg(href, linkText, html);
}

ErrorAlreadyExists::ErrorAlreadyExists(const QString& message)
    : Error(message)
{
}

ErrorDoesNotExist::ErrorDoesNotExist(const QString& message)
    : Error(message)
{
}

ErrorTypeConflict::ErrorTypeConflict(const QString& message)
    : Error(message)
{
}

OutOfMemoryError::OutOfMemoryError()
    : Error(s_outOfMemoryMessage)
{
}

Warning::Warning(const QString& message)
    : Error(message)
{
    m_isWarning = true;
}
