#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringView>

// Decodes the bytes of a PO file, hands out its lines one by one and, while
// doing so, measures whether and at which display width its strings were
// wrapped, so that a save can wrap them the same way. One reader per parse.
//
// Lines are views into the decoded text. The current line and the one before
// it stay valid until the next read; older ones may be gone, as ISO-8859-1
// and UTF-8 are decoded a piece at a time as lines are asked for: a pass
// that stops after the header decodes little more than the header, and a
// huge file's text is never held twice.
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
    QStringView readLine(bool noWrap);
    // Drops the text once the lines are no longer needed; the reader is then
    // at its end, its measures and line number kept.
    void releaseText();
    QStringView peekLine() const;
    bool atEnd() const { return m_next < 0; }
    bool isEmpty() const { return m_empty; }
    // After a line was read, its 1-based number.
    int lineNumber() const { return m_position; }

    // The widest measured line when the strings were wrapped, else -1.
    int wrapWidth() const { return m_wrappedLines > 0 ? m_widestLine : -1; }
    // What wrapWidth is made of, counted so that the measure of a file can
    // be worked out again after some of its entries were replaced: the
    // widest line that could have been broken, how many lines have that
    // width, and how many lines show the strings were wrapped.
    struct LineMeasure
    {
        int widest = 0;
        int atWidest = 0;
        int wrappedLines = 0;
    };
    LineMeasure lineMeasure() const { return {m_widestLine, m_atWidest, m_wrappedLines}; }
    bool isCjk() const { return m_cjk; }
    bool hadInvalidBytes() const { return m_invalidBytes; }

private:
    // The line that starts at offset of chunk; moves both to the next line,
    // offset -1 after the last one.
    QStringView lineFrom(qsizetype& chunk, qsizetype& offset) const;
    void decodeNextChunk() const;
    void measure(QStringView line);

    enum class Chunking { None, Latin1, Utf8 };

    // The decoded text in pieces of whole lines; those before
    // m_firstKeptChunk are dropped.
    mutable QList<QString> m_chunks;
    qsizetype m_firstKeptChunk = 0;
    Chunking m_chunking = Chunking::None;
    // The bytes being decoded piece by piece, from m_decoded on.
    QByteArray m_bytes;
    mutable qsizetype m_decoded = 0;
    qsizetype m_chunk = 0;
    qsizetype m_next = -1;
    bool m_empty = true;
    // The line read last and the one before it, for measuring.
    QStringView m_current;
    QStringView m_previous;
    // The line after m_current once peekLine found it.
    mutable bool m_peeked = false;
    mutable QStringView m_peekLine;
    mutable qsizetype m_peekChunk = 0;
    mutable qsizetype m_peekNext = -1;
    int m_position = 0;
    int m_widestLine = 0;
    int m_atWidest = 0;
    int m_wrappedLines = 0;
    bool m_cjk = false;
    bool m_invalidBytes = false;
};
