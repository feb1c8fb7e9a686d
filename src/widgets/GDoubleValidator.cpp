/*
 * Judges typed text in two steps: a complete number is checked against the range, and other text
 * is kept only while it can still grow into a number. Both patterns are rebuilt when percent mode
 * is set.
 */
#include "widgets/GDoubleValidator.h"

#include <QLocale>

namespace {

QString withoutPercent(const QString& text)
{
    QString rest = text;
    rest.remove(QLatin1Char('%'));
    return rest.trimmed();
}

} // namespace

// The second initialiser reads m_decimalPoint, which must therefore stay declared before
// m_otherSeparator.
GDoubleValidator::GDoubleValidator(bool percent)
    : m_decimalPoint(QLocale::c().decimalPoint())
    , m_otherSeparator(m_decimalPoint == QStringLiteral(".") ? QStringLiteral(",") : QStringLiteral("."))
{
    setPercentMode(percent);
}

void GDoubleValidator::setPercentMode(bool percent)
{
    m_percent = percent;
    const QString tail = percent ? QStringLiteral(" ?%?") : QString();
    // Lets through unfinished texts such as "-", "5." or an empty field.
    m_partialPattern.setPattern(QStringLiteral("^-?[0-9]*([%1][0-9]*)?%2$").arg(m_decimalPoint, tail));
    m_fullPattern.setPattern(QStringLiteral("^-?[0-9]+([%1][0-9]+)?%2$").arg(m_decimalPoint, tail));
}

void GDoubleValidator::setRange(double bottom, double top)
{
    m_bottom = bottom;
    m_top = top;
}

double GDoubleValidator::toDouble(const QString& text) const
{
    return (m_percent ? withoutPercent(text) : text).toDouble();
}

QValidator::State GDoubleValidator::validate(QString& input, int&) const
{
    input.replace(m_otherSeparator, m_decimalPoint);
    if (m_fullPattern.match(input).hasMatch()) {
        bool fits = false;
        const double number = (m_percent ? withoutPercent(input) : input).toDouble(&fits);
        if (!fits)
            return Intermediate;
        // Out of range is not refused outright: with a range of 10 to 100, the "5" of "50" must be
        // typeable.
        return m_bottom <= number && number <= m_top ? Acceptable : Intermediate;
    }
    return m_partialPattern.match(input).hasMatch() ? Intermediate : Invalid;
}
