#pragma once

#include "formats/PoCatalog.h"
#include "formats/PoLineReader.h"
#include "frameworks/FileTraits.h"
#include "model/VerbaWarning.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

// Reads a PO or POT file into a PoCatalog, each entry and obsolete block with
// the lines it was read from, so that a save writes what did not change as it
// stood. The file is read twice: first as
// ISO-8859-1, in which every byte decodes, up to the end of the header entry,
// then in the charset that header names (UTF-8 without one).
//
// Throws what FileTools::readFile throws, and VerbaError code 9 with the file
// name and the 1-based line for a syntax error ("Unexpected token: '<line>'",
// "Singular form msgstr used together with msgid_plural", "Plural form msgstr
// used without msgid_plural") or, with line -1, for a charset that cannot be
// used ("Unsupported encoding: <name>"). After a throw the catalog is partly
// filled: discard the parser.
//
// Bytes that are invalid in the charset do not stop the parse; they are lost
// and warnings() holds a VerbaWarning that says so. Octal and hex escapes of
// such bytes are kept as written (PoEscapes) with a warning, and written back
// unchanged. A singular msgstr given twice, a plural index given twice or
// above 99 are syntax errors; plural forms are stored at their index in any
// order. A message quotes at most 80 characters of an offending line. One parser per file, used
// by one thread at a time.
//
// A large UTF-8 or ISO-8859-1 file is read in pieces on several threads,
// cut at empty lines that follow a complete message, where no state of the
// reading carries over; the pieces' catalogs, measures, warnings and first
// error are joined to what one pass over the whole text gives.
class PoParser
{
    Q_DECLARE_TR_FUNCTIONS(PoParser)

public:
    // The returned catalog lives as long as the parser; callers copy it.
    const PoCatalog& parseFile(const QString& fileName);
    // The same two passes over bytes that were read already; fileName only
    // names the file in messages.
    const PoCatalog& parseData(const QByteArray& bytes, const QString& fileName);

    // One pass in one encoding. True when it reached the end of the text, false
    // when the first pass stopped after the header.
    bool parse(const QByteArray& bytes, const QString& encoding);

    const PoCatalog& catalog() const { return m_catalog; }
    // The layout of the file parseFile read, for writing it back the same way.
    const FileTraits& fileTraits() const { return m_fileTraits; }
    const QList<VerbaWarning>& warnings() const { return m_warnings; }
    // How the last pass measured the wrapping of the strings.
    PoLineReader::LineMeasure lineMeasure() const { return m_measure; }
    // Texts from twice this size on are read in pieces of at least this
    // many bytes; 0 reads every text in one pass.
    void setPieceBytes(qsizetype bytes) { m_pieceBytes = bytes; }

private:
    // The second pass in pieces; false (nothing done) where the text is too
    // small or its charset cannot be cut at line feeds.
    bool parseInPieces(const QByteArray& bytes, const QString& encoding);
    // The places where the pieces of a text start, past 0.
    QList<qsizetype> pieceStarts(const QByteArray& bytes) const;
    // The reader's next line, recorded for the entry being read.
    QStringView nextLine();
    // Hands the lines recorded so far to entry, all but a line read ahead.
    void attachSourceLines(PoEntry& entry, bool keepLastLine);
    // Splits off the blank lines that start lines.
    static QStringList takeLeadingBlankLines(QStringList& lines);
    // Keyword and value of a line; false when the line is no PO line. Both
    // point into the line.
    static bool parseLine(QStringView line, QStringView& keyword, QStringView& value);
    // The quoted value of a keyword line with the continuation lines after
    // it; line is the whole line value stands in. A keyword after the
    // strings is left in m_rest for the next step.
    QString readString(QStringView value, QStringView line);
    QString unescape(QStringView text);
    // False when the first pass has read the header and may stop.
    bool finishEntry(const PoEntry& entry);
    void storePluralForm(PoEntry& entry, const QString& keyword, const QString& text);
    void warnAboutInvalidBytes();
    void warnAboutInvalidEscapes();
    void storeObsoleteBlock();
    [[noreturn]] void raiseError(const QString& message) const;

    QString m_fileName;
    bool m_firstPass = false;
    PoLineReader m_reader;
    PoCatalog m_catalog;
    bool m_noWrap = false;
    QString m_encoding;
    QList<VerbaWarning> m_warnings;
    FileTraits m_fileTraits;
    // The lines read since the last entry or obsolete block ended; whether
    // the last call of nextLine read one.
    QStringList m_recorded;
    bool m_lastLineRecorded = false;
    // The rest of the line read last, from a keyword that followed the
    // strings of the one before; null when there is none.
    QStringView m_rest;
    // Whether the entry being read starts on the line the one before ended.
    bool m_sharesLine = false;
    // The plural indexes the entry being read has.
    QSet<int> m_pluralForms;
    // The first line with an escape of bytes the charset cannot decode.
    int m_invalidEscapeLine = 0;
    PoLineReader::LineMeasure m_measure;
    qsizetype m_pieceBytes = 1024 * 1024;
    // A piece of a text: its lines are counted from after lineOffset lines,
    // and the whole text's parser gives the warnings.
    int m_lineOffset = 0;
    bool m_isPiece = false;
    bool m_hadInvalidBytes = false;
};
