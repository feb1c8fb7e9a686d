#include "serialization/StringPool.h"

#include <QAnyStringView>
#include <QUtf8StringView>

QString StringPool::fromUtf8(QByteArrayView utf8)
{
    if (utf8.size() > maxPooledBytes)
        return QString::fromUtf8(utf8);
    const size_t hash = qHash(utf8);
    const QUtf8StringView text(utf8.data(), utf8.size());
    for (auto it = m_byBytes.constFind(hash); it != m_byBytes.cend() && it.key() == hash; ++it) {
        if (QAnyStringView::equal(text, *it))
            return *it;
    }
    // Through the text table too: a value read once as bytes and once as a
    // string still gets one storage.
    const QString string = pooled(QString::fromUtf8(utf8));
    m_byBytes.insert(hash, string);
    return string;
}

QString StringPool::pooled(const QString& text)
{
    // A UTF-16 unit is at least one byte of UTF-8.
    if (text.size() > maxPooledBytes)
        return text;
    auto found = m_texts.constFind(text);
    if (found == m_texts.constEnd())
        found = m_texts.insert(text);
    return *found;
}
