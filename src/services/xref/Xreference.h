#pragma once

#include <QMetaType>
#include <QString>

class QDebug;

// One place in a source file where a translation ID is used. A plain value:
// it holds no pointers, so copies may cross threads inside the implicitly
// shared containers that carry a scan's result. One usage match that carries
// several IDs gives one reference per ID, sharing everything but matchedText
// and matchOffset. Invariant: the file text from matchOffset over the length
// of matchedText equals matchedText.
class Xreference
{
public:
    Xreference() = default;
    // Note the order: the position comes before the line numbers, unlike the fields.
    Xreference(const QString& filePath, int position, int line, int lineCount, const QString& context,
               const QString& matchedText, int matchOffset);

    // Absolute, as the file watcher lists it.
    QString filePath() const { return m_filePath; }
    // 1-based line of the match's first character: line feeds before it, plus 1.
    int line() const { return m_line; }
    // Lines the whole match covers: line feeds inside it, plus 1. There is no column.
    int lineCount() const { return m_lineCount; }
    // Offset of the match's first character in UTF-16 code units.
    int position() const { return m_position; }
    // The whole text the usage expression matched.
    QString context() const { return m_context; }
    // The captured ID, the key the reference is stored under.
    QString matchedText() const { return m_matchedText; }
    // Offset of the captured ID in UTF-16 code units.
    int matchOffset() const { return m_matchOffset; }

    // All seven fields, strings compared exactly.
    bool operator==(const Xreference& other) const;
    bool operator!=(const Xreference& other) const { return !(*this == other); }

private:
    QString m_filePath;
    int m_line = 0;
    int m_lineCount = 0;
    int m_position = 0;
    QString m_context;
    QString m_matchedText;
    int m_matchOffset = 0;
};

// The order the index sorts with: file path by UTF-16 code units (case
// matters), then position. No other field counts, so the IDs of one usage
// match are equivalent and keep no defined order among themselves.
bool operator<(const Xreference& a, const Xreference& b);

// Path, line, position, ID and offset, for logs and failed comparisons.
QDebug operator<<(QDebug debug, const Xreference& reference);

// Strings and numbers only: lists of references grow by moving bytes.
Q_DECLARE_TYPEINFO(Xreference, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(Xreference)
