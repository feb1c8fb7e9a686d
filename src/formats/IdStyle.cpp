/*
 * Classifies a list of IDs in one pass. A single text-like ID settles the result at once, while a
 * delimiter is only remembered, because a later ID can still read like text.
 */
#include "formats/IdStyle.h"

namespace {

bool readsLikeText(const QString& id, const QString& doubledDelimiter)
{
    for (const QChar c : id) {
        if (c.unicode() > 0x7F)
            return true;
    }
    if (id.contains(QLatin1Char(' ')))
        return true;
    if (!doubledDelimiter.isEmpty() && id.contains(doubledDelimiter))
        return true;
    return id.endsWith(QLatin1Char('.')) || id.endsWith(QLatin1Char('!'))
        || id.endsWith(QLatin1Char('?'));
}

} // namespace

IdStyle looksLikeKeyBasedIds(const QStringList& ids, const QString& delimiter)
{
    const QString doubledDelimiter = delimiter.isEmpty() ? QString() : delimiter + delimiter;
    bool sawDelimiter = false;
    for (const QString& id : ids) {
        // With delimiter ".", "menu.file" alone gives KeyBased; followed by "Open file", whose
        // space reads like text, the list gives PlainText.
        if (readsLikeText(id, doubledDelimiter))
            return IdStyle::PlainText;
        // QString::contains("") is true for every string; an empty delimiter
        // would make every list of IDs look key-based.
        if (!sawDelimiter && !delimiter.isEmpty() && id.contains(delimiter))
            sawDelimiter = true;
    }
    return sawDelimiter ? IdStyle::KeyBased : IdStyle::Undecided;
}
