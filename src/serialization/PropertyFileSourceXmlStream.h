#pragma once

#include "serialization/PropertyFileSource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

// A PropertyFileSource over a stream reader that stands on the start of the
// element to read, which becomes current and open. The walk reads forward
// only, so the element and all it holds are read once, in document order,
// and no document tree is ever built: a large project file costs the size of
// its property tree, not several times the file's.
//
// Reads what PropertyFileSourceXmlDom over the document loadXmlDocument
// builds would read: text is that of text and CDATA nodes, entity references
// left unresolved give nothing, elements deeper than maxXmlDepth are refused.
// Throws Error with the reader's message when the XML is malformed; the
// reader is not owned and must outlive the source.
//
// With readsAhead, a thread of the source's own runs the reader from the
// construction on and hands the tokens over, so that tokenizing a large file
// overlaps building what it holds; the caller reads the same, and must not
// touch the reader until the source has left the element it started on or
// is destroyed (both end the thread). The caller's thread still beats the
// work pulse once per token, and while a wait for tokens lasts. Given the bytes the reader
// reads as well, the thread reads a document in the plain form this
// program's writer gives (elements without attributes below the document
// element, the predefined entities, comments) from them without the reader,
// which is several times faster, and leaves the reader where it stood;
// anything else in the document is left to the reader. Those bytes must
// outlive the source: names and texts read from them stay views into them.
//
// The thread checks the whole document for that form before its first
// token. With expectsPlain, it hands the tokens over from the start and
// checks as it goes: where the document turns out not to be plain (or not
// well-formed), the walk fails with foundNotPlain() true, and the caller
// reads the document again without expectsPlain. For a file this program
// wrote, which a hand has rarely touched.
class PropertyFileSourceXmlStream : public PropertyFileSource
{
public:
    explicit PropertyFileSourceXmlStream(QXmlStreamReader* reader, bool readsAhead = false,
                                         QByteArrayView document = QByteArrayView(), bool expectsPlain = false);
    ~PropertyFileSourceXmlStream() override;

    // The walk failed because the document is not in the plain form after
    // all (expectsPlain).
    bool foundNotPlain() const { return m_notPlain; }

    // After the document element was left: the rest of the document was read
    // and is well-formed, so the caller need not read on with the reader
    // (which then still stands at the document element).
    bool checkedToEnd() const { return m_checkedToEnd; }

    // A token as the reading thread hands it over: only what the walk uses.
    // Read from the document's bytes, a name and a text without entities
    // are views into them, so the thread makes no string the walk would
    // share with it; read by the reader, they are strings.
    struct Token {
        QXmlStreamReader::TokenType type = QXmlStreamReader::NoToken;
        QString name;
        QXmlStreamAttributes attributes;
        // The text of characters; the message of an error.
        QString text;
        // The name of a start tag or the text of characters, when not null.
        QByteArrayView bytes;
        qint64 line = 0;
    };

    QString tagName() const override;
    bool hasAttribute(const QString& name) const override;
    QString attribute(const QString& name) const override;
    Attributes attributes() const override;
    QString readText() override;
    QString readPooledText(StringPool& pool) override;
    bool enterNextChild() override;
    void leaveElement() override;
    // Only where the thread reads the document's bytes, and only from the
    // block of tokens at hand: an element that straddles two blocks is
    // read as any other.
    bool peekFlatElement(FlatFields& fields) override;
    void leaveFlatElement() override;

private:
    struct OpenElement {
        QString tagName;
        QXmlStreamAttributes attributes;
    };

    struct ReadAhead;
    // The body of the reading thread; throws what running out of memory
    // throws.
    static void readAhead(QXmlStreamReader* reader, ReadAhead* ahead, QByteArrayView content,
                          const QByteArray& rootName, bool expectsPlain);

    // The text of an element as it is read: a single piece of the
    // document's bytes stays a view until it is asked for.
    struct Text {
        QString text;
        QByteArrayView bytes;
        int pieces = 0;
        void append(const Token* token);
        void append(QStringView piece);
        QString toString() const;
    };

    void open();
    QString sharedTagName(QStringView name);
    QString sharedTagName(QByteArrayView utf8);
    void readToken();
    QXmlStreamReader::TokenType tokenType() const;
    // Ends the reading thread, wherever it stands; the reader is the
    // caller's again. atEnd: the walk left the document element, and a
    // thread that checks as it goes finishes its check of what follows.
    void finishReadAhead(bool atEnd = false);
    // Reads to the end of the current element and closes it; text, when
    // given, collects the text of the element and its descendants.
    void closeCurrent(Text* text);
    [[noreturn]] void failTooDeep();
    [[noreturn]] void fail();

    QXmlStreamReader* m_reader;
    QList<OpenElement> m_openElements;
    static constexpr qsizetype maxSharedTagNames = 64;
    QList<QString> m_tagNames;
    // The tag names of tokens read from the bytes, by their bytes.
    QHash<QByteArrayView, QString> m_tagNamesByBytes;
    std::unique_ptr<ReadAhead> m_ahead;
    std::vector<Token> m_block;
    size_t m_next = 0;
    // Behind the end tag of the element peekFlatElement gave.
    size_t m_flatEnd = 0;
    const Token* m_token = nullptr;
    bool m_checkedToEnd = false;
    bool m_notPlain = false;
};
