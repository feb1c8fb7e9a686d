/*
 * Judges the text of an integer field in two stages: patterns built from the range's sign and the
 * percent mode decide whether the characters can form a number, then toInt gives the number to
 * compare with the range. The power-of-two mode affects only that number, not the patterns.
 */
#include "widgets/GIntValidator.h"

#include "widgets/PowerOfTwo.h"

namespace {

QString withoutPercent(const QString& text)
{
    QString rest = text;
    rest.remove(QLatin1Char('%'));
    return rest.trimmed();
}

} // namespace

GIntValidator::GIntValidator(bool percent, bool powerOfTwo)
    : m_percent(percent)
    , m_powerOfTwo(powerOfTwo)
{
    updatePatterns();
}

void GIntValidator::setRange(int bottom, int top)
{
    m_bottom = bottom;
    m_top = top;
    updatePatterns();
}

void GIntValidator::updatePatterns()
{
    const QString sign = m_bottom < 0 ? QStringLiteral("-?") : QString();
    const QString tail = m_percent ? QStringLiteral(" ?%?") : QString();
    // In percent mode "50", "50%" and "50 %" match both patterns; an empty text matches only this
    // one and so stays intermediate.
    m_partialPattern.setPattern(QStringLiteral("^%1[0-9]*%2$").arg(sign, tail));
    m_fullPattern.setPattern(QStringLiteral("^%1[0-9]+%2$").arg(sign, tail));
}

int GIntValidator::toInt(const QString& text) const
{
    // Tested first, so with both modes set no snapping takes place.
    if (m_percent)
        return withoutPercent(text).toInt(nullptr, 10);
    if (m_powerOfTwo)
        return nearestPowerOfTwo(text.toInt(nullptr, 10));
    return text.toInt(nullptr, 10);
}

QValidator::State GIntValidator::validate(QString& input, int&) const
{
    if (m_fullPattern.match(input).hasMatch()) {
        // Too many digits for an int would read as 0, which the range may hold.
        bool fits = false;
        (m_percent ? withoutPercent(input) : input).toInt(&fits, 10);
        if (!fits)
            return Intermediate;
        // In power-of-two mode the snapped number, not the typed one, must lie inside the range.
        const int number = toInt(input);
        return m_bottom <= number && number <= m_top ? Acceptable : Intermediate;
    }
    return m_partialPattern.match(input).hasMatch() ? Intermediate : Invalid;
}
