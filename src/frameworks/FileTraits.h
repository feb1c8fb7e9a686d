#pragma once

#include <QByteArray>
#include <QString>

// How an existing translation file is laid out beyond the content its reader
// parses: a UTF-8 byte-order mark, CRLF or LF line ends, a final line end or
// none, and for XML files the declaration as written and whether empty
// elements end in " />" or "/>". Reading takes them off, so every reader
// parses LF text without a mark; writing puts them back on what the writer
// built, so an unedited save gives the file's own bytes. A file that does not
// exist yet, or is empty, has no traits and is written as its writer built it.
//
// Files are read in binary. A CR that is not part of the file's line-end style
// stays in the content, for the format's reader to treat as it does (kept in
// PO strings, a line break to XML and YAML readers).
// A plain value; the functions throw the Error of FileTools.
class FileTraits
{
public:
    // Whether a UTF-8 byte-order mark is taken off the content. PO files keep
    // it, so their reader refuses such a file as gettext's own tools do.
    enum class ByteOrderMark { TakeOff, Keep };

    FileTraits() = default;

    // The traits of bytes; content receives the bytes with the traits taken off.
    static FileTraits fromBytes(const QByteArray& bytes, QByteArray& content,
                                ByteOrderMark byteOrderMark = ByteOrderMark::TakeOff);
    // FileTools::readFile in binary, then fromBytes.
    static FileTraits readFile(const QString& path, QByteArray& content,
                               ByteOrderMark byteOrderMark = ByteOrderMark::TakeOff);

    // The content as the file's own layout has it; unchanged without traits.
    QByteArray apply(const QByteArray& content) const;
    // apply, then FileTools::writeFileAtomic in binary.
    void writeFile(const QString& path, const QByteArray& content) const;

    bool isKnown() const { return m_known; }
    bool hasByteOrderMark() const { return m_byteOrderMark; }
    bool usesCrLf() const { return m_crLf; }
    // Whether a file of CRLF line ends has line feeds without a CR too:
    // the content does not tell those from the others.
    bool hasLoneLineFeeds() const { return m_loneLineFeeds; }
    bool endsWithLineBreak() const { return m_finalLineBreak; }
    // Empty when the file is no XML file or declares nothing.
    const QByteArray& xmlDeclaration() const { return m_xmlDeclaration; }
    bool spacesEmptyElements() const { return m_spacedEmptyElements; }

private:
    bool m_known = false;
    bool m_byteOrderMark = false;
    bool m_crLf = false;
    bool m_loneLineFeeds = false;
    bool m_finalLineBreak = false;
    bool m_xml = false;
    QByteArray m_xmlDeclaration;
    // Only set when the file shows a spelling; otherwise the writer's stays.
    bool m_spacedEmptyElements = false;
    bool m_unspacedEmptyElements = false;
};
