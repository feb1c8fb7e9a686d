/*
 * Turns a scanner pattern with placeholders into a compiled regular expression. The ID
 * placeholders are expanded kind by kind with one shared counter, then the string placeholder, and
 * the result is compiled and checked. Problems are logged and do not stop the work.
 */
#include "model/SourceScannerExpression.h"

#include "core/GLogStream.h"

namespace {

const QString quotedIdPlaceholder = QStringLiteral("%QUOTEDID%");
const QString idPlaceholder = QStringLiteral("%ID%");
const QString simpleIdPlaceholder = QStringLiteral("%SIMPLEID%");
const QString stringPlaceholder = QStringLiteral("%STRING%");

// The opening quote is an unnamed group, so the closing back-reference counts
// back over the id group to it.
const QString quotedIdFragment = QStringLiteral(R"rx((['"`])(?<id%1>(?:[^\\\n]|\\.)+?)\g{-2})rx");
const QString idFragment = QStringLiteral(R"rx((?<id%1>.+?))rx");
const QString simpleIdFragment = QStringLiteral(R"rx((?<id%1>[A-Za-z0-9_\$]+))rx");
// The quote is the only group here, so \g{-1} finds it. Relative references keep working wherever
// the fragment lands among other groups.
const QString stringFragment = QStringLiteral(R"rx((['"`])(?:[^\\\n]|\\.)+?\g{-1})rx");

// Replaces every occurrence of the placeholder, left to right, by the fragment
// numbered with the next value of counter.
void numberPlaceholders(QString& text, const QString& placeholder, const QString& fragment, int& counter)
{
    qsizetype from = 0;
    while ((from = text.indexOf(placeholder, from, Qt::CaseSensitive)) >= 0) {
        QString numbered = fragment;
        // The number keeps group names unique; a second group of the same name would make the
        // expression invalid.
        numbered.replace(QStringLiteral("%1"), QString::number(++counter));
        text.replace(from, placeholder.size(), numbered);
        // Continues behind the inserted fragment, so that inserted text is not searched again.
        from += numbered.size();
    }
}

} // namespace

QRegularExpression buildScannerExpression(const QString& pattern, const QString& sourceName)
{
    if (!pattern.contains(quotedIdPlaceholder) && !pattern.contains(idPlaceholder)
        && !pattern.contains(simpleIdPlaceholder)) {
        gCritical() << sourceName
                    << "Regular expression for source code scanner must contain %ID% or %QUOTEDID% or %SIMPLEID%"
                    << pattern;
    }

    QString expanded = pattern;
    int counter = 0;
    // The order of these calls fixes the numbers: in "%ID%=%QUOTEDID%" the quoted part becomes id1
    // and the plain one id2, although it stands first.
    numberPlaceholders(expanded, quotedIdPlaceholder, quotedIdFragment, counter);
    numberPlaceholders(expanded, idPlaceholder, idFragment, counter);
    numberPlaceholders(expanded, simpleIdPlaceholder, simpleIdFragment, counter);
    expanded.replace(stringPlaceholder, stringFragment, Qt::CaseSensitive);

    QRegularExpression expression(expanded);
    // Set before optimize(), because changing the options later would call for compiling again.
    // With this option %ID% can also run across line feeds.
    expression.setPatternOptions(QRegularExpression::DotMatchesEverythingOption);
    expression.optimize();
    if (!expression.isValid()) {
        gCritical() << sourceName << expression.errorString();
    }
    return expression;
}
