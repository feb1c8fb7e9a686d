#include "model/VerbaError.h"

#include <typeinfo>

const VerbaError noError(0, QStringLiteral("No error"));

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
    QString text = m_message;
    for (qsizetype i = 0; i < m_details.size(); ++i) {
        if (text.contains(QLatin1Char('%') + QString::number(i + 1)))
            text = text.arg(m_details.at(i));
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
