#pragma once

#include "formats/PoCatalog.h"
#include "formats/PoFormatDirectives.h"
#include "frameworks/FileTraits.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QStringView>

// Writes a PoCatalog as a PO or POT file: header, entries in catalog order,
// the obsolete blocks where they stood among them (blocks of no place after
// the last entry). What was read from a file and not changed is
// written as it stood, with the blank lines before it, and so are the lines
// after the last entry; anything else stands after one empty line. Strings of
// changed and new entries are escaped and, when the catalog has a wrap width,
// wrapped to it by display width and line-break rules, never inside an escape
// or a format directive of the entry's format flags. The text is encoded in
// the header's charset.
// A save builds the file in one text buffer; the line lists below serve
// callers that look at single lines. One writer per save.
class PoWriter
{
    Q_DECLARE_TR_FUNCTIONS(PoWriter)

public:
    // Encodes the whole file first and replaces it atomically, so nothing is
    // written when encoding fails and a failed write leaves the old file. Throws
    // EncoderError "Failed to save file '<file>' with encoding '<charset>': ..."
    // when the charset cannot hold a text or cannot be used, and the Error of
    // FileTools::writeFileAtomic. traits are those of the file read before
    // (line ends, final line end); a new file takes none.
    void save(const QString& fileName, const PoCatalog& catalog, const FileTraits& traits = FileTraits());
    // The bytes save would write; fileName only names the file in the message.
    QByteArray encodeCatalog(const QString& fileName, const PoCatalog& catalog);
    // The lines encodeCatalog writes for one entry of a UTF-8 catalog wrapped
    // at width, joined by line feeds, without the blank lines before it and
    // without a final line feed.
    QByteArray encodeUtf8Entry(const PoEntry& entry, int width);

    // Whether the header is written where the catalog read it
    // (PoCatalog::headerEntryPosition()) rather than first. A save writes it
    // first; the check that a file reads back byte for byte keeps its place,
    // so that edits of other entries can be written into the file as it
    // stands. Off by default.
    void setKeepsHeaderPlace(bool keeps) { m_keepsHeaderPlace = keeps; }

    // The lines of the whole file, which end with an empty line unless the
    // catalog is empty.
    QStringList writeCatalog(const PoCatalog& catalog);
    void writeEntry(const PoEntry& entry, int width);

    // The lines of one keyword and its string; width -1 does not wrap.
    QStringList formatString(const QString& prefix, const QString& text, int width) const;
    static QStringList commentLines(const QString& marker, const QStringList& items);
    // Pieces that each end after a line feed, except an unterminated last one; a
    // text whose only line feed is its end is one piece.
    static QStringList splitAfterNewlines(const QString& text);
    QStringList breakLine(const QString& escapedText, int width) const;
    // Marks "x" where the escaped text must not be broken: inside escapes, inside
    // the directives of the entry's format flags, before a final "\n".
    void buildNoBreakMask(const QString& escapedText, QByteArray& mask) const;
    static QStringList wrappedLines(const QString& prefix, const QStringList& segments);

private:
    // Where lines go: the list of writeCatalog or the text of encodeCatalog.
    class LineSink;

    void writeCatalogTo(LineSink& sink, const PoCatalog& catalog);
    // fromLines: an entry that has its source lines is written from them.
    void writeEntryTo(LineSink& sink, const PoEntry& entry, int width, bool fromLines = true);
    void formatStringTo(LineSink& sink, QStringView prefix, const QString& text, int width) const;
    QByteArray noBreakMask(const QString& escapedText) const;

    QString m_encoding;
    bool m_cjk = false;
    QStringList m_flags;
    // Worked out once per entry from m_flags.
    PoFormatDirectives::Language m_language = PoFormatDirectives::Language::None;
    bool m_noWrap = false;
    bool m_keepsHeaderPlace = false;
    QStringList m_lines;
};
