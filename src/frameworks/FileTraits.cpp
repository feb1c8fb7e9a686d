#include "frameworks/FileTraits.h"

#include "core/FileTools.h"

#include <QList>

namespace {

const QByteArray utf8ByteOrderMark("\xEF\xBB\xBF");

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The position of the "/" of every empty-element tag ("<x/>", "<x a='1' />"),
// skipping comments, CDATA sections, processing instructions, the document
// type and quoted attribute values, in which "/>" means nothing. A linear scan
// with no nesting, so a hostile file costs one pass.
QList<qsizetype> emptyElementEnds(const QByteArray& xml)
{
    QList<qsizetype> ends;
    const qsizetype n = xml.size();
    qsizetype i = 0;
    auto skipPast = [&](qsizetype from, const char* terminator) {
        const qsizetype end = xml.indexOf(terminator, from);
        return end < 0 ? n : end + qsizetype(qstrlen(terminator));
    };
    while (i < n) {
        const qsizetype open = xml.indexOf('<', i);
        if (open < 0)
            break;
        const QByteArray head = xml.mid(open, 9);
        if (head.startsWith("<!--")) {
            i = skipPast(open + 4, "-->");
        } else if (head.startsWith("<![CDATA[")) {
            i = skipPast(open + 9, "]]>");
        } else if (head.startsWith("<?")) {
            i = skipPast(open + 2, "?>");
        } else {
            // A tag, or a declaration like the document type whose internal
            // subset may hold ">" between brackets.
            const bool declaration = head.startsWith("<!");
            qsizetype j = open + 1;
            char quote = 0;
            int brackets = 0;
            for (; j < n; ++j) {
                const char c = xml.at(j);
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (declaration && c == '[') {
                    ++brackets;
                } else if (declaration && c == ']') {
                    --brackets;
                } else if (c == '>' && brackets <= 0) {
                    break;
                }
            }
            if (!declaration && j < n && j - 1 > open + 1 && xml.at(j - 1) == '/')
                ends.append(j - 1);
            i = j + 1;
        }
    }
    return ends;
}

// The declaration "<?xml ...?>" at the very start, as written; empty without one.
QByteArray leadingXmlDeclaration(const QByteArray& xml)
{
    if (!xml.startsWith("<?xml") || xml.size() < 6 || !isXmlSpace(xml.at(5)))
        return QByteArray();
    const qsizetype end = xml.indexOf("?>");
    return end < 0 ? QByteArray() : xml.left(end + 2);
}

bool looksLikeXml(const QByteArray& content)
{
    for (const char c : content) {
        if (!isXmlSpace(c))
            return c == '<';
    }
    return false;
}

} // namespace

FileTraits FileTraits::fromBytes(const QByteArray& bytes, QByteArray& content, ByteOrderMark byteOrderMark)
{
    FileTraits traits;
    content = bytes;
    // An empty file shows no layout: it is written like a new one.
    if (bytes.isEmpty())
        return traits;
    traits.m_known = true;
    if (byteOrderMark == ByteOrderMark::TakeOff && content.startsWith(utf8ByteOrderMark)) {
        traits.m_byteOrderMark = true;
        content.remove(0, utf8ByteOrderMark.size());
    }

    // The style most line ends have: a file that mixes them keeps its odd
    // ones where the reader sees them, but is written in its main style.
    qsizetype crLf = 0;
    qsizetype lf = 0;
    for (qsizetype i = content.indexOf('\n'); i >= 0; i = content.indexOf('\n', i + 1)) {
        if (i > 0 && content.at(i - 1) == '\r')
            ++crLf;
        else
            ++lf;
    }
    traits.m_crLf = crLf > lf;
    traits.m_loneLineFeeds = traits.m_crLf && lf > 0;
    if (traits.m_crLf)
        content.replace("\r\n", "\n");
    traits.m_finalLineBreak = content.endsWith('\n');

    traits.m_xml = looksLikeXml(content);
    if (traits.m_xml) {
        traits.m_xmlDeclaration = leadingXmlDeclaration(content);
        qsizetype spaced = 0;
        qsizetype unspaced = 0;
        for (const qsizetype slash : emptyElementEnds(content)) {
            if (isXmlSpace(content.at(slash - 1)))
                ++spaced;
            else
                ++unspaced;
        }
        traits.m_spacedEmptyElements = spaced > unspaced;
        traits.m_unspacedEmptyElements = unspaced > 0 && unspaced >= spaced;
    }
    return traits;
}

FileTraits FileTraits::readFile(const QString& path, QByteArray& content, ByteOrderMark byteOrderMark)
{
    return fromBytes(FileTools::readFile(path, false), content, byteOrderMark);
}

QByteArray FileTraits::apply(const QByteArray& content) const
{
    if (!m_known)
        return content;
    QByteArray out = content;

    if (m_xml && looksLikeXml(out)) {
        const QByteArray written = leadingXmlDeclaration(out);
        if (!written.isEmpty() && written != m_xmlDeclaration) {
            qsizetype length = written.size();
            // A file that declared nothing gets no declaration, nor the line
            // break the writer put after it.
            if (m_xmlDeclaration.isEmpty() && out.mid(length, 1) == "\n")
                ++length;
            out.replace(0, length, m_xmlDeclaration);
        }
        if (m_spacedEmptyElements || m_unspacedEmptyElements) {
            const QList<qsizetype> ends = emptyElementEnds(out);
            QByteArray respelled;
            respelled.reserve(out.size() + ends.size());
            qsizetype from = 0;
            for (const qsizetype slash : ends) {
                qsizetype cut = slash;
                while (m_unspacedEmptyElements && cut > from && isXmlSpace(out.at(cut - 1)))
                    --cut;
                respelled.append(out.constData() + from, cut - from);
                if (m_spacedEmptyElements && !isXmlSpace(out.at(slash - 1)))
                    respelled.append(' ');
                from = slash;
            }
            respelled.append(out.constData() + from, out.size() - from);
            out = respelled;
        }
    }

    if (m_finalLineBreak && !out.isEmpty() && !out.endsWith('\n'))
        out.append('\n');
    else if (!m_finalLineBreak && out.endsWith('\n'))
        out.chop(1);

    if (m_crLf) {
        QByteArray crLf;
        crLf.reserve(out.size() + out.count('\n'));
        for (qsizetype i = 0; i < out.size(); ++i) {
            const char c = out.at(i);
            if (c == '\n' && (i == 0 || out.at(i - 1) != '\r'))
                crLf.append('\r');
            crLf.append(c);
        }
        out = crLf;
    }
    if (m_byteOrderMark)
        out.prepend(utf8ByteOrderMark);
    return out;
}

void FileTraits::writeFile(const QString& path, const QByteArray& content) const
{
    FileTools::writeFileAtomic(path, apply(content), false);
}
