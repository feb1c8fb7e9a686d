#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Where the elements of an XML text stand, so that a save can change a few
// elements and leave every other character of the file as it was written:
// attribute order and quoting, escapes, white space, comments. Offsets are
// indexes into the text given to parse. Built by one parse; a plain value.
class XmlSourceMap
{
public:
    struct Attribute
    {
        QString name;
        QString value;
    };

    struct Element
    {
        QString name;
        QList<Attribute> attributes;
        // The "<" of the start tag, the character after its ">", the "<" of
        // the end tag and the character after the end tag. For an empty
        // element written "<a/>" the last three are equal.
        qsizetype start = 0;
        qsizetype contentStart = 0;
        qsizetype contentEnd = 0;
        qsizetype end = 0;
        int parent = -1;
        QList<int> children;
        // 1-based.
        int line = 0;

        bool isSelfClosing() const { return contentStart == end; }
        QString attribute(const QString& name) const;
        bool hasAttribute(const QString& name) const;
    };

    // False, with the parser's message and 1-based line, when the text is
    // not well-formed XML.
    bool parse(const QString& text, QString* errorMessage = nullptr, int* errorLine = nullptr);

    const QString& text() const { return m_text; }
    const QList<Element>& elements() const { return m_elements; }
    const Element& element(int index) const { return m_elements.at(index); }
    // -1 when there is no document element.
    int root() const { return m_elements.isEmpty() ? -1 : 0; }
    // The element children of index named name, in file order.
    QList<int> children(int index, QStringView name) const;
    int firstChild(int index, QStringView name) const;
    // Every element named name, in file order.
    QList<int> elementsNamed(QStringView name) const;

    // The text between the start and end tag.
    QString content(int index) const;
    // The source text of the whole element.
    QString source(int index) const;
    // The white space that starts the element's line, when only white space
    // stands before it there; empty otherwise.
    QString indentation(int index) const;
    // Where the element's line starts when only white space stands before
    // it, else its start: removing from here to its end leaves no blank line.
    qsizetype lineStart(int index) const;

private:
    QString m_text;
    QList<Element> m_elements;
};

// Replacements in one text, each given in offsets of the original text and
// applied together; ranges must not overlap. Insertions at one offset keep
// the order they were added in.
class XmlTextEdits
{
public:
    void replace(qsizetype start, qsizetype end, const QString& text);
    void insert(qsizetype at, const QString& text) { replace(at, at, text); }
    bool isEmpty() const { return m_edits.isEmpty(); }
    QString apply(const QString& original) const;

private:
    struct Edit
    {
        qsizetype start;
        qsizetype end;
        QString text;
        int order;
    };
    QList<Edit> m_edits;
};

// The XML of a text the project holds as element content: the text itself
// when it is well-formed content (it may hold inline elements), else the
// text with "&", "<" and ">" escaped.
QString xmlContentFor(const QString& text);
// value escaped for an attribute written in double quotes.
QString xmlAttributeValue(const QString& value);
