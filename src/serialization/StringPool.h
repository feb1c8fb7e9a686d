#pragma once

#include <QByteArrayView>
#include <QMultiHash>
#include <QSet>
#include <QString>

// One shared copy of each distinct string value of a read: project files
// repeat the same language codes, plural forms and flags for every ID. A value
// given as UTF-8 bytes is looked up by those bytes, so a value already held
// costs no new string; only a new one is decoded and kept.
//
// The strings are kept as long as the pool lives; one reader, one thread.
// Only short values are pooled: a longer one is mostly a name or a text of
// its own, which a pool would only hash and hold on to.
class StringPool
{
public:
    static constexpr qsizetype maxPooledBytes = 32;

    QString fromUtf8(QByteArrayView utf8);
    QString pooled(const QString& text);

private:
    // By the hash of the UTF-8 bytes, compared against the strings
    // themselves, so no copy of a value's bytes is kept as its key; every
    // string here is in m_texts too.
    QMultiHash<size_t, QString> m_byBytes;
    QSet<QString> m_texts;
};
