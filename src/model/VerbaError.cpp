#include "model/VerbaError.h"

#include <typeinfo>

const VerbaError noError(0, QStringLiteral("No error"));

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

VerbaError::VerbaError()
    : Error(QStringLiteral("Default constructed error"))
{
}

VerbaError::VerbaError(int code, const QString& message, const QString& fileName, int line)
    : Error(message, fileName, line)
    , m_code(code)
{
}

VerbaError::VerbaError(int code, const QString& message, const QStringList& details)
    : Error(message)
    , m_details(details)
    , m_code(code)
{
}

VerbaError::VerbaError(int code, const QString& message, const QStringList& details,
                       const QString& fileName, int line)
    : Error(message, fileName, line)
    , m_details(details)
    , m_code(code)
{
}

VerbaError::VerbaError(const Error& error)
    : Error(error)
{
    if (typeid(error) == typeid(VerbaError)) {
        const auto& other = static_cast<const VerbaError&>(error);
        m_details = other.m_details;
        m_code = other.m_code;
        return;
    }
    // The code follows the exact class, so a subclass (VerbaWarning, say) never
    // passes for its base.
    m_isWarning = false;
    const std::type_info& type = typeid(error);
    if (type == typeid(Warning))
        m_code = 1;
    else if (type == typeid(OutOfMemoryError))
        m_code = 12;
    else if (type == typeid(ErrorTypeConflict))
        m_code = 13;
    else if (type == typeid(ErrorDoesNotExist))
        m_code = 14;
    else if (type == typeid(ErrorAlreadyExists))
        m_code = 15;
    else
        m_code = 16;
}

VerbaError::~VerbaError() = default;

QString VerbaError::formattedMessage() const
{
    // One pass over the message, never over inserted text: a detail holding
    // "%2" (a file name, an ID) stays as it is. QString::arg with several
    // arguments would number the details by the placeholders present, not by
    // their own numbers.
    QString text;
    text.reserve(m_message.size());
    const qsizetype length = m_message.size();
    qsizetype i = 0;
    while (i < length) {
        const QChar c = m_message.at(i);
        if (c != QLatin1Char('%') || i + 1 >= length || !isAsciiDigit(m_message.at(i + 1))) {
            text.append(c);
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        int number = 0;
        while (end < length && end < i + 3 && isAsciiDigit(m_message.at(end))) {
            number = number * 10 + (m_message.at(end).unicode() - '0');
            ++end;
        }
        if (number >= 1 && number <= m_details.size())
            text.append(m_details.at(number - 1));
        else
            text.append(QStringView(m_message).mid(i, end - i));
        i = end;
    }
    return text;
}

QString VerbaError::toString() const
{
    return formatText(formattedMessage(), m_fileName, m_line);
}

QString VerbaError::toHtml() const
{
    return formatHtml(formattedMessage(), m_fileName, m_line);
}
