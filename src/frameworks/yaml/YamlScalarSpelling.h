#pragma once

#include "frameworks/yaml/YamlBlockDocument.h"
#include "frameworks/yaml/YamlScalarReading.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

// How the in-place writer spells a text into an entry's lines: in the style
// the entry was read in (plain, quoted, literal or folded with its chomping,
// indentation and line width), or the nearest one that holds the text, so
// that Ruby's reader and the modules' parser read the new text back. A
// value Ruby read as a boolean, number or symbol stays plain where the new
// text is of the same kind; U+2028, U+2029 and U+0085 only ever stand
// escaped in double quotes.
// Plain functions on values; any thread.
namespace YamlScalarSpelling {

// The lines of a text as views, without their line feeds: what
// QString::split gives, without a string for each line. A final line feed
// ends the last line (finalNewline) and starts none.
class LineViews
{
public:
    explicit LineViews(const QString& text)
        : m_text(text)
    {
        m_starts.reserve(std::size_t(text.size() / 32 + 2));
        m_starts.push_back(0);
        for (qsizetype at = text.indexOf(QLatin1Char('\n')); at >= 0; at = text.indexOf(QLatin1Char('\n'), at + 1))
            m_starts.push_back(at + 1);
        m_finalNewline = m_starts.back() == text.size();
        // Each line's start, and one past the line feed of the last.
        if (!m_finalNewline)
            m_starts.push_back(text.size() + 1);
    }

    qsizetype size() const { return qsizetype(m_starts.size()) - 1; }
    bool isEmpty() const { return size() == 0; }
    QStringView at(qsizetype i) const
    {
        return QStringView(m_text).mid(m_starts[std::size_t(i)],
                                       m_starts[std::size_t(i) + 1] - m_starts[std::size_t(i)] - 1);
    }
    bool finalNewline() const { return m_finalNewline; }
    // Where line i starts in the text, taking every line as ending in a line
    // feed; i may be size().
    qsizetype start(qsizetype i) const { return m_starts[std::size_t(i)]; }

private:
    const QString& m_text;
    std::vector<qsizetype> m_starts;
    bool m_finalNewline = false;
};

// The number of blanks a line starts with.
int indentOf(QStringView line);

// What Ruby's reader (Psych's scalar scanner) makes of a plain scalar,
// among the kinds an application's code takes (Rails' date and number
// formats read booleans, integers, floats and symbols); Other for texts and
// everything else.
enum class RubyKind { Other, Boolean, Integer, Float, Symbol };
RubyKind rubyKindOf(const QString& plain);

// A key as a new line spells it: plain where that reads as the key, else quoted.
QString keySpelling(const QString& key);

enum class Style { Null, Plain, Single, Double, Literal, Folded, Alias };

// How an entry's value is written: its line up to the value (key, colon,
// blanks, anchor or tag), the value's style, and what follows it on its last
// line (blanks and a comment).
struct Spelling
{
    QString stem;
    Style style = Style::Null;
    YamlScalarReading::BlockHeader header;
    QString headerText;
    QString aliasName;
    QString tail;
    int contentIndent = -1; // of a block's lines, or of a text's further lines
    int width = 0;          // the longest line of a text over several lines; 0 for one line
    // A one-line plain value Ruby reads as other than a text: a new text of
    // that kind stays plain, so the application reads it as before.
    RubyKind kind = RubyKind::Other;
    bool blankLines = false; // a block holding lines of blanks past its indentation
};
// The spelling of the value on entry's lines; nullopt for an entry without
// lines of its own or a value the writer cannot respell.
std::optional<Spelling> spellingOf(const LineViews& lines, const YamlBlockDocument::Entry& entry);

// One scalar of a one-line flow collection: where its spelling stands in
// the line, its text (a key's, for a map) and whether it is plain.
struct FlowScalar
{
    qsizetype from = 0;
    qsizetype length = 0;
    QString key;
    bool plain = false;
};

// The values of the flow collection starting at from in line, as the
// native reader takes them; nullopt where it does not scan as one.
std::optional<QList<FlowScalar>> flowScalars(QStringView line, qsizetype from);
// A text spelled as a scalar of a flow collection, in the style of the one
// it replaces where that holds it.
QString flowSpelling(const QString& text, const QString& oldSpelling, bool oldPlain);

// What stands around the lines a value is written into.
struct Place
{
    int keyCol = 0;
    int indent = 2;          // of nested collections
    bool item = false;       // a sequence item, which takes no indentation indicator
    bool nextLineEmpty = false;
    bool nextLineDeeper = false; // a further line would read as part of a block
};

// The styles to try for a text, its entry's own first.
QList<Style> stylesFor(Style own, const QString& text);
// The lines of text in the first of styles that holds it (the first line
// keeps old's stem and tail); nullopt where none does.
std::optional<QStringList> spell(const QList<Style>& styles, const Spelling& old, const QString& text,
                                 const Place& place);

} // namespace YamlScalarSpelling
