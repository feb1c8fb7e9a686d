#include "formats/PoParser.h"

#include "core/StringTools.h"
#include "core/WorkPulse.h"
#include "formats/GStringConverter.h"
#include "formats/PoEscapes.h"
#include "model/VerbaError.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

namespace {

const int parseErrorCode = 9;
// No language has near this many forms; a stray huge index must not make the
// entry hold millions of empty ones.
const int maxPluralFormIndex = 99;
// The empty string of a present field (an empty msgctxt is a context) must not
// turn into the null string of an absent one.
QString present(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

bool isPluralMsgstrKeyword(QStringView keyword)
{
    if (!keyword.startsWith(QLatin1String("msgstr[")) || !keyword.endsWith(QLatin1Char(']')))
        return false;
    // ASCII digits answer at once; the pattern also takes other decimal digits.
    const QStringView digits = keyword.mid(7, keyword.size() - 8);
    if (!digits.isEmpty()
        && std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return true;
    static const QRegularExpression pattern(QStringLiteral("^msgstr\\[\\d+\\]$"));
    return pattern.match(keyword.toString()).hasMatch();
}

bool isKeyword(QStringView word)
{
    return word == QLatin1String("msgctxt") || word == QLatin1String("msgid") || word == QLatin1String("msgid_plural")
        || word == QLatin1String("msgstr") || isPluralMsgstrKeyword(word);
}

// The value of a keyword or continuation line read as gettext's lexer reads
// it: quoted strings, each with its escapes, side by side ('"a" "b"' is
// "ab"), and after them perhaps the next keyword on the same line
// ('msgid "b" msgstr "B"'), which rest then starts at. False when the value
// is not of that form; the caller then reads it as one string between its
// first and last quote.
bool splitStrings(QStringView value, QList<QStringView>& strings, QStringView& rest)
{
    strings.clear();
    rest = QStringView();
    const qsizetype n = value.size();
    qsizetype i = 0;
    auto skipBlanks = [&]() {
        while (i < n && value.at(i).isSpace())
            ++i;
    };
    skipBlanks();
    while (i < n && value.at(i) == QLatin1Char('"')) {
        qsizetype j = i + 1;
        while (j < n && value.at(j) != QLatin1Char('"'))
            j += value.at(j) == QLatin1Char('\\') ? 2 : 1;
        if (j >= n)
            return false;
        strings.append(value.mid(i + 1, j - i - 1));
        i = j + 1;
        skipBlanks();
    }
    if (strings.isEmpty())
        return false;
    if (i == n)
        return true;
    qsizetype end = i;
    while (end < n && !value.at(end).isSpace())
        ++end;
    if (end == n || !isKeyword(value.mid(i, end - i)))
        return false;
    rest = value.mid(i);
    return true;
}

// Whether a trimmed value is one string with its closing quote: a last quote
// behind an odd run of backslashes is escaped, and gettext's lexer then
// runs into the end of the line ("end-of-line within string").
bool isClosedString(QStringView quoted)
{
    if (quoted.size() < 2 || !quoted.startsWith(QLatin1Char('"')) || !quoted.endsWith(QLatin1Char('"')))
        return false;
    qsizetype backslashes = 0;
    for (qsizetype i = quoted.size() - 2; i >= 1 && quoted.at(i) == QLatin1Char('\\'); --i)
        ++backslashes;
    return backslashes % 2 == 0;
}

bool isOctalDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '7';
}

// Pieces only ever read; they wait for nothing, so the threads of a parse
// that waits for its pieces (a prefetch on the global pool) are never needed
// by them.
QThreadPool& piecePool()
{
    static QThreadPool pool;
    return pool;
}

// Whether a line of bytes starts, after blanks, with a quote: a continuation
// line of the string before it.
bool startsQuoted(const char* line, const char* end)
{
    while (line < end && (*line == ' ' || *line == '\t'))
        ++line;
    return line < end && *line == '"';
}

} // namespace

const PoCatalog& PoParser::parseFile(const QString& fileName)
{
    // A byte-order mark stays in the content: gettext refuses such files, and
    // so does the first pass, at line 1.
    QByteArray content;
    m_fileTraits = FileTraits::readFile(fileName, content, FileTraits::ByteOrderMark::Keep);
    return parseData(content, fileName);
}

const PoCatalog& PoParser::parseData(const QByteArray& bytes, const QString& fileName)
{
    m_fileName = fileName;
    m_warnings.clear();
    m_firstPass = true;
    parse(bytes, QStringLiteral("ISO-8859-1"));
    const QString charset = m_catalog.charset();
    m_firstPass = false;
    if (!parseInPieces(bytes, charset))
        parse(bytes, charset);
    return m_catalog;
}

QList<qsizetype> PoParser::pieceStarts(const QByteArray& bytes) const
{
    QList<qsizetype> starts;
    const qsizetype size = bytes.size();
    if (m_pieceBytes <= 0 || size < 2 * m_pieceBytes)
        return starts;
    const qsizetype pieces = std::min<qsizetype>(std::max(1, QThread::idealThreadCount()), size / m_pieceBytes);
    const char* const data = bytes.constData();
    qsizetype from = 0;
    for (qsizetype k = 1; k < pieces; ++k) {
        // An empty line after the last line of a msgstr (a keyword line and
        // its continuations): the message has ended there, and the reading
        // of the lines that follow starts as it would at the file's start.
        qsizetype at = std::max(from + 1, size / pieces * k);
        qsizetype start = -1;
        while (start < 0) {
            const qsizetype newline = bytes.indexOf("\n\n", at);
            if (newline < 0)
                break;
            at = newline + 1;
            qsizetype lineEnd = newline;
            for (;;) {
                const char* const end = data + lineEnd;
                const qsizetype lineStart = lineEnd > 0 ? bytes.lastIndexOf('\n', lineEnd - 1) + 1 : 0;
                if (lineStart <= from)
                    break;
                const char* const line = data + lineStart;
                if (startsQuoted(line, end)) {
                    lineEnd = lineStart - 1;
                    continue;
                }
                if (end - line >= 6 && std::memcmp(line, "msgstr", 6) == 0)
                    start = newline + 1;
                break;
            }
        }
        if (start < 0 || start >= size - 1)
            break;
        starts.append(start);
        from = start;
    }
    return starts;
}

bool PoParser::parseInPieces(const QByteArray& bytes, const QString& encoding)
{
    // Where the reader decodes a piece at a time: a line feed byte is a line
    // feed, and no charset state crosses it.
    if (encoding.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) != 0
        && !GStringDecoder(encoding).isPassThrough())
        return false;
    const QList<qsizetype> starts = pieceStarts(bytes);
    if (starts.isEmpty())
        return false;

    const qsizetype count = starts.size() + 1;
    std::vector<std::unique_ptr<PoParser>> pieces;
    // One release per piece that ended, so the wait for them can beat.
    QSemaphore ended;
    std::vector<QFuture<void>> running;
    std::vector<std::exception_ptr> errors(static_cast<size_t>(count));
    // Every piece has ended before the bytes or the parsers go, also when
    // the first piece's reading is cancelled or throws.
    struct Wait {
        std::vector<QFuture<void>>& running;
        ~Wait()
        {
            for (QFuture<void>& future : running)
                future.waitForFinished();
        }
    } wait{running};
    const char* const data = bytes.constData();
    int lineOffset = 0;
    qsizetype from = 0;
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype end = k < starts.size() ? starts.at(k) : bytes.size();
        auto piece = std::make_unique<PoParser>();
        piece->m_fileName = m_fileName;
        piece->m_isPiece = true;
        piece->m_lineOffset = lineOffset;
        pieces.push_back(std::move(piece));
        lineOffset += int(std::count(data + from, data + end, '\n'));
        from = end;
    }
    for (qsizetype k = 1; k < count; ++k) {
        const qsizetype start = starts.at(k - 1);
        const qsizetype end = k < starts.size() ? starts.at(k) : bytes.size();
        const QByteArray text = QByteArray::fromRawData(data + start, end - start);
        PoParser* piece = pieces[size_t(k)].get();
        std::exception_ptr* error = &errors[size_t(k)];
        running.push_back(QtConcurrent::run(&piecePool(), [piece, text, encoding, error, &ended]() {
            try {
                piece->parse(text, encoding);
            } catch (...) {
                *error = std::current_exception();
            }
            ended.release();
        }));
    }
    // The first piece on this thread, which may beat a pulse.
    m_reader.releaseText();
    pieces.front()->parse(QByteArray::fromRawData(data, starts.constFirst()), encoding);
    // On a busy machine the other pieces may take a while longer, and only
    // the thread of the window beats. Elsewhere the wait may run a piece
    // that has not started yet, on the waiting thread.
    const QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread()) {
        while (!ended.tryAcquire(int(running.size()), 5))
            WorkPulse::beat();
    }
    for (QFuture<void>& future : running)
        future.waitForFinished();
    // The first error in the file, as one pass would have stopped at.
    for (const std::exception_ptr& error : errors) {
        if (error)
            std::rethrow_exception(error);
    }

    m_encoding = encoding;
    m_catalog.clear();
    qsizetype entryCount = 0;
    for (const auto& piece : pieces)
        entryCount += piece->m_catalog.entryCount();
    m_catalog.reserveEntries(entryCount);
    m_measure = PoLineReader::LineMeasure();
    m_hadInvalidBytes = false;
    m_invalidEscapeLine = 0;
    for (const auto& piece : pieces) {
        PoCatalog& catalog = piece->m_catalog;
        // A piece's blocks after its last entry stand before the next
        // piece's first one; only the last piece's stay after every entry.
        const qsizetype before = m_catalog.entryCount();
        // A header entry after the first is dropped.
        if (m_catalog.header().isEmpty() && !catalog.header().isEmpty()) {
            m_catalog.header() = catalog.header();
            m_catalog.setHeaderPlace(before + catalog.headerEntryPosition(),
                                     m_catalog.obsoleteBlockCount() + catalog.headerBlockPosition());
        }
        const bool last = &piece == &pieces.back();
        for (qsizetype i = 0; i < catalog.obsoleteBlockCount(); ++i) {
            const qsizetype position = catalog.obsoleteBlockPosition(i);
            m_catalog.addObsoleteBlock(catalog.obsoleteBlock(i), catalog.obsoleteLeadingLines(i),
                                       catalog.isObsoleteBlockFromFile(i),
                                       position >= 0 ? before + position
                                                     : (last ? -1 : before + catalog.entryCount()));
        }
        // Tens of thousands of entries take a while to join.
        for (qsizetype i = 0; i < catalog.entryCount(); ++i) {
            m_catalog.addEntry(std::move(catalog.entry(i)));
            WorkPulse::beat();
        }
        // The widest line that could be broken is the widest of any piece;
        // the lines of that width and the wrapped ones add up.
        const PoLineReader::LineMeasure measure = piece->m_measure;
        if (measure.widest > m_measure.widest) {
            m_measure.widest = measure.widest;
            m_measure.atWidest = 0;
        }
        if (measure.widest == m_measure.widest)
            m_measure.atWidest += measure.atWidest;
        m_measure.wrappedLines += measure.wrappedLines;
        m_hadInvalidBytes = m_hadInvalidBytes || piece->m_hadInvalidBytes;
        if (m_invalidEscapeLine == 0)
            m_invalidEscapeLine = piece->m_invalidEscapeLine;
    }
    // The pieces before the last end at an empty line that the next one
    // starts with: only the last one's lines trail the file.
    m_catalog.setTrailingLines(pieces.back()->m_catalog.trailingLines());
    m_catalog.setWrapWidth(m_measure.wrappedLines > 0 ? m_measure.widest : -1);
    warnAboutInvalidBytes();
    warnAboutInvalidEscapes();
    return true;
}

bool PoParser::parse(const QByteArray& bytes, const QString& encoding)
{
    m_reader.setData(bytes, encoding, m_fileName);
    m_encoding = encoding;
    m_hadInvalidBytes = m_reader.hadInvalidBytes();
    if (!m_isPiece)
        warnAboutInvalidBytes();
    m_catalog.clear();
    m_noWrap = false;
    m_pluralForms.clear();
    m_invalidEscapeLine = 0;
    m_recorded.clear();
    m_lastLineRecorded = false;
    m_rest = QStringView();
    m_sharesLine = false;
    PoEntry entry;
    QStringView line = nextLine();
    for (;;) {
        WorkPulse::beat();
        if (line.isEmpty() && m_reader.atEnd()) {
            m_catalog.setWrapWidth(m_reader.wrapWidth());
            m_measure = m_reader.lineMeasure();
            // Blank lines and comments after the last entry are written back
            // as they stand.
            m_catalog.setTrailingLines(m_recorded);
            m_recorded.clear();
            m_catalog.placeTrailingObsoleteBlocksLast();
            if (!m_isPiece)
                warnAboutInvalidEscapes();
            // The catalog holds copies: a huge file's text need not stay
            // while the caller works with it.
            m_reader.releaseText();
            return true;
        }
        if (line.trimmed().isEmpty()) {
            line = nextLine();
            continue;
        }
        QStringView keyword;
        QStringView value;
        if (!parseLine(line, keyword, value))
            raiseError(tr("Unexpected token: '%1'").arg(excerpt(line)));

        if (keyword == QLatin1String("#")) {
            entry.addTranslatorComment(value.toString());
        } else if (keyword == QLatin1String("#.")) {
            entry.addExtractedComment(value.toString());
        } else if (keyword == QLatin1String("#:")) {
            entry.addReference(value.toString());
        } else if (keyword == QLatin1String("#,")) {
            for (const QStringView flag : value.split(QLatin1Char(',')))
                entry.addFlag(flag.trimmed().toString());
            m_noWrap = entry.hasFlag(QStringLiteral("no-wrap"));
        } else if (keyword == QLatin1String("#|")) {
            entry.addPrevious(value.toString());
        } else if (keyword == QLatin1String("msgctxt")) {
            entry.setMsgctxt(readString(value, line));
        } else if (keyword == QLatin1String("msgid")) {
            entry.setMsgid(readString(value, line));
        } else if (keyword == QLatin1String("msgid_plural")) {
            entry.setMsgidPlural(readString(value, line));
        } else if (keyword == QLatin1String("msgstr")) {
            // gettext reads no message from a msgstr without its msgid.
            if (entry.msgid().isNull())
                raiseError(tr("Unexpected token: '%1'").arg(excerpt(line)));
            if (entry.isPlural())
                raiseError(tr("Singular form msgstr used together with msgid_plural"));
            // A second one would be lost on the next save; gettext refuses it.
            if (entry.hasMsgstr())
                raiseError(tr("Singular form msgstr given twice"));
            entry.addMsgstr(readString(value, line));
        } else if (keyword.startsWith(QLatin1String("msgstr["))) {
            if (entry.msgid().isNull())
                raiseError(tr("Unexpected token: '%1'").arg(excerpt(line)));
            if (!entry.isPlural())
                raiseError(tr("Plural form msgstr used without msgid_plural"));
            storePluralForm(entry, keyword.toString(), readString(value, line));
        } else if (keyword == QLatin1String("#~")) {
            while (!m_reader.atEnd() && m_reader.peekLine().startsWith(QLatin1String("#~")))
                nextLine();
            storeObsoleteBlock();
            entry.clear();
            m_pluralForms.clear();
            m_noWrap = false;
        }

        // The next keyword of this line, else the next line.
        const bool sameLine = !m_rest.isNull();
        line = sameLine ? m_rest : nextLine();
        m_rest = QStringView();
        // An entry ends at the first line after its msgstr lines that is not
        // another msgstr, whatever that line is.
        if (entry.hasMsgstr() && !line.startsWith(QLatin1String("msgstr"))) {
            attachSourceLines(entry, !sameLine && m_lastLineRecorded);
            entry.setSharesFirstLine(m_sharesLine);
            m_sharesLine = false;
            if (sameLine) {
                // The next entry starts on the line this one ends on.
                m_recorded.append(entry.sourceLines().constLast());
                m_sharesLine = true;
            }
            if (!finishEntry(entry))
                return false;
            entry.clear();
            m_pluralForms.clear();
            m_noWrap = false;
        }
    }
}

void PoParser::storePluralForm(PoEntry& entry, const QString& keyword, const QString& text)
{
    // Each form at its own index whatever the order of the lines, so that
    // msgstr[1] before msgstr[0] does not swap the texts; a gap is an empty form.
    const QString digits = keyword.mid(7, keyword.size() - 8);
    bool ok = false;
    const int index = digits.toInt(&ok);
    if (!ok || index > maxPluralFormIndex)
        raiseError(tr("Plural form index %1 is out of range").arg(digits));
    if (m_pluralForms.contains(index))
        raiseError(tr("Plural form %1 given twice").arg(keyword));
    m_pluralForms.insert(index);
    QStringList forms = entry.msgstrs();
    while (forms.size() <= index)
        forms.append(QStringLiteral(""));
    forms[index] = text;
    entry.setMsgstrs(forms);
}

bool PoParser::parseLine(QStringView line, QStringView& keyword, QStringView& value)
{
    qsizetype space = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i).isSpace()) {
            space = i;
            break;
        }
    }
    keyword = space < 0 ? line : line.left(space);
    value = space < 0 ? QStringView() : line.mid(space + 1);

    static const char* const markers[] = {"#", "#.", "#,", "#:", "#|", "#~"};
    for (const char* marker : markers) {
        if (keyword == QLatin1String(marker))
            return true;
    }
    if (keyword == QLatin1String("msgctxt") || keyword == QLatin1String("msgid")
        || keyword == QLatin1String("msgid_plural") || keyword == QLatin1String("msgstr")
        || isPluralMsgstrKeyword(keyword)) {
        const QStringView quoted = value.trimmed();
        if (!isClosedString(quoted))
            return false;
        value = quoted.mid(1, quoted.size() - 2);
        return true;
    }
    if (line.startsWith(QLatin1String("#~"))) {
        keyword = line.left(2);
        value = line.mid(2);
        return true;
    }
    if (line.startsWith(QLatin1Char('#'))) {
        // "#,fuzzy" without its blank is a translator comment ",fuzzy".
        keyword = line.left(1);
        value = line.mid(1);
        return true;
    }
    return false;
}

QString PoParser::readString(QStringView value, QStringView line)
{
    QList<QStringView> strings;
    QStringView rest;
    QString result;
    if (splitStrings(line.mid(value.data() - line.data() - 1), strings, rest)) {
        for (const QStringView piece : std::as_const(strings))
            result += unescape(piece);
        result = present(result);
        if (!rest.isNull()) {
            m_rest = rest;
            return result;
        }
    } else {
        result = present(unescape(value));
    }
    while (!m_reader.atEnd()) {
        const QStringView next = m_reader.peekLine().trimmed();
        // A continuation line whose string is not closed is left for the
        // next step, which refuses it with its line.
        if (!isClosedString(next))
            break;
        nextLine();
        // Each line's piece is unescaped by itself: an escape split over two
        // lines stays a backslash and a letter.
        if (splitStrings(next, strings, rest)) {
            for (const QStringView piece : std::as_const(strings))
                result += unescape(piece);
            if (!rest.isNull()) {
                m_rest = rest;
                break;
            }
        } else {
            result += unescape(next.mid(1, next.size() - 2));
        }
    }
    return result;
}

QString PoParser::unescape(QStringView text)
{
    if (!text.contains(QLatin1Char('\\')))
        return text.toString();
    // Octal and hex escapes stand for bytes in the file's charset, as gettext's
    // own reader takes them; keeping them as text would double their backslash
    // on the next save and change the message.
    QString result;
    QString plain;
    QByteArray bytes;
    qsizetype bytesStart = 0;
    auto flushPlain = [&]() {
        if (!plain.isEmpty()) {
            result += unescapeCString(plain);
            plain.clear();
        }
    };
    qsizetype i = 0;
    auto flushBytes = [&]() {
        if (bytes.isEmpty())
            return;
        bool invalid = false;
        const QString decoded = GStringDecoder(m_encoding).decode(bytes, &invalid);
        if (invalid) {
            // Bytes the charset cannot decode stay the escapes they were.
            result += PoEscapes::keep(text.mid(bytesStart, i - bytesStart).toString());
            if (m_invalidEscapeLine == 0)
                m_invalidEscapeLine = m_lineOffset + m_reader.lineNumber();
        } else {
            result += decoded;
        }
        bytes.clear();
    };
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') || i + 1 == n) {
            flushBytes();
            plain += c;
            ++i;
            continue;
        }
        const QChar next = text.at(i + 1);
        if (isOctalDigit(next)) {
            int byte = 0;
            qsizetype j = i + 1;
            for (; j < n && j < i + 4 && isOctalDigit(text.at(j)); ++j)
                byte = byte * 8 + (text.at(j).unicode() - '0');
            flushPlain();
            if (bytes.isEmpty())
                bytesStart = i;
            bytes.append(char(byte & 0xFF));
            i = j;
        } else if (next == QLatin1Char('x') && i + 2 < n && hexDigitValue(text.at(i + 2)) >= 0) {
            int byte = 0;
            qsizetype j = i + 2;
            for (; j < n && hexDigitValue(text.at(j)) >= 0; ++j)
                byte = (byte * 16 + hexDigitValue(text.at(j))) & 0xFF;
            flushPlain();
            if (bytes.isEmpty())
                bytesStart = i;
            bytes.append(char(byte));
            i = j;
        } else {
            flushBytes();
            plain += c;
            plain += next;
            i += 2;
        }
    }
    flushBytes();
    flushPlain();
    return result;
}

void PoParser::warnAboutInvalidBytes()
{
    if (m_firstPass || !m_hadInvalidBytes)
        return;
    //: %1 is the file path, %2 the name of its charset
    m_warnings.append(VerbaWarning(tr("File '%1' contains bytes that are not valid %2; they "
                                      "were replaced and will be lost when the file is saved")
                                       .arg(m_fileName, m_encoding)));
}

void PoParser::warnAboutInvalidEscapes()
{
    if (m_firstPass || m_invalidEscapeLine == 0)
        return;
    //: %1 is the file path, %2 a line number, %3 the name of the file's charset
    m_warnings.append(VerbaWarning(tr("%1:%2: escapes of bytes that are not valid %3 are kept as they are written")
                                       .arg(m_fileName)
                                       .arg(m_invalidEscapeLine)
                                       .arg(m_encoding)));
}

bool PoParser::finishEntry(const PoEntry& entry)
{
    if (!entry.isHeaderEntry()) {
        m_catalog.addEntry(entry);
        return true;
    }
    // A second header entry is dropped.
    if (m_catalog.header().isEmpty()) {
        m_catalog.header() = PoHeader(entry);
        m_catalog.setHeaderPlace(m_catalog.entryCount(), m_catalog.obsoleteBlockCount());
    }
    return !m_firstPass;
}

void PoParser::storeObsoleteBlock()
{
    // The block as it stands, the comment lines before its "#~" lines
    // included: gettext tools write them in many spellings.
    QStringList lines = m_recorded;
    m_recorded.clear();
    const QStringList leading = takeLeadingBlankLines(lines);
    m_catalog.addObsoleteBlock(lines, leading, true, m_catalog.entryCount());
}

QStringView PoParser::nextLine()
{
    const bool wasAtEnd = m_reader.atEnd();
    const QStringView line = m_reader.readLine(m_noWrap);
    m_lastLineRecorded = !wasAtEnd;
    if (m_lastLineRecorded)
        m_recorded.append(line.toString());
    return line;
}

void PoParser::attachSourceLines(PoEntry& entry, bool keepLastLine)
{
    QStringList lines = m_recorded;
    m_recorded.clear();
    if (keepLastLine && !lines.isEmpty())
        m_recorded.append(lines.takeLast());
    const QStringList leading = takeLeadingBlankLines(lines);
    const int lastLine = m_lineOffset + m_reader.lineNumber() - (keepLastLine ? 1 : 0);
    entry.setSourceLines(leading, lines, lastLine - int(lines.size()) + 1);
}

QStringList PoParser::takeLeadingBlankLines(QStringList& lines)
{
    qsizetype blank = 0;
    while (blank < lines.size() && lines.at(blank).trimmed().isEmpty())
        ++blank;
    const QStringList leading = lines.mid(0, blank);
    lines.remove(0, blank);
    return leading;
}

void PoParser::raiseError(const QString& message) const
{
    throw VerbaError(parseErrorCode, message, m_fileName, m_lineOffset + m_reader.lineNumber());
}
