#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

// Decodes the bytes of a PO file, hands out its lines one by one and, while
// doing so, measures whether and at which display width its strings were
// wrapped, so that a save can wrap them the same way. One reader per parse.
class PoLineReader
{
    Q_DECLARE_TR_FUNCTIONS(PoLineReader)

public:
    // Throws VerbaError code 9 "Unsupported encoding: <name>" (file name, line -1)
    // when the encoding cannot be used. Bytes that are invalid in it are dropped;
    // hadInvalidBytes() tells.
    void setData(const QByteArray& bytes, const QString& encoding, const QString& fileName);

    // The next line untrimmed (empty at the end). Lines of strings are measured
    // unless the entry they belong to is "no-wrap".
    QString readLine(bool noWrap);
    QString peekLine() const;
    bool atEnd() const { return m_position >= m_lines.size(); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    // After a line was read, its 1-based number.
    int lineNumber() const { return m_position; }

    // The widest measured line when the strings were wrapped, else -1.
    int wrapWidth() const { return m_wrapped ? m_widestLine : -1; }
    bool isCjk() const { return m_cjk; }
    bool hadInvalidBytes() const { return m_invalidBytes; }

private:
    void measure(const QString& line);

    QStringList m_lines;
    int m_position = 0;
    int m_widestLine = 0;
    bool m_wrapped = false;
    bool m_cjk = false;
    bool m_invalidBytes = false;
};
