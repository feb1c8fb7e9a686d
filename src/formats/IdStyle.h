#pragma once

#include <QString>
#include <QStringList>

// The guess whether a file's IDs are natural-language source texts or keys.
// The values are stored in usage statistics, so they keep their numbers.
enum class IdStyle {
    PlainText = 0, // at least one ID reads like text
    KeyBased = 1,  // none reads like text, at least one contains the delimiter
    Undecided = 2, // none reads like text and none contains the delimiter; also for no IDs
};

// Scans the IDs in order and stops at the first one that reads like text:
// one with a character above U+007F, a space, the delimiter twice in a row,
// or a final '.', '!' or '?'. The delimiter is compared case-sensitively.
// An empty delimiter is never found in an ID. Pure function, any thread.
IdStyle looksLikeKeyBasedIds(const QStringList& ids, const QString& delimiter);
