/*
 * Builds each list or pattern on the first call and hands every caller a reference to that one
 * static object. The escape and unescape patterns form pairs over the same characters.
 */
#include "model/ModelConstants.h"

namespace ModelConstants {

const QStringList& pluralCategories()
{
    static const QStringList categories = {QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("few"),
                                           QStringLiteral("many"), QStringLiteral("other")};
    return categories;
}

const QRegularExpression& textEscapePattern()
{
    static const QRegularExpression pattern(QStringLiteral("([\\\\|])"));
    return pattern;
}

const QRegularExpression& idSegmentEscapePattern()
{
    static const QRegularExpression pattern(QStringLiteral("([\\\\|@])"));
    return pattern;
}

const QRegularExpression& textUnescapePattern()
{
    // The match takes the backslash and its character together, so in two backslashes and a bar
    // the first two pair up and the bar stays unescaped.
    static const QRegularExpression pattern(QStringLiteral("\\\\([\\\\|])"));
    return pattern;
}

const QRegularExpression& idSegmentUnescapePattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\\\([\\\\|@])"));
    return pattern;
}

} // namespace ModelConstants
