#pragma once

#include <QString>
#include <QStringList>

// One message of a PO file. String fields hold unescaped text; comment texts,
// references and previous-message lines are kept as they stand after their
// marker. Null strings mean "absent": a message without plural or context has
// a null msgidPlural or msgctxt, while an empty msgctxt is a context.
// A singular message keeps its translation at msgstrs()[0]; a plural one keeps
// one element per form, element i written as msgstr[i].
//
// An entry read from a file keeps the lines it was read from, so a save
// writes what nobody changed exactly as it stood (wrapping, comment spacing,
// flag spelling); every setter drops them, and the writer then formats the
// entry by its rules. A change of its strings or flags keeps its comment
// lines as they were read ("#:file.c:1" without its blank is a reference
// to gettext, and would turn into a translator comment if it were written
// from the parts); a change of the comments drops them too. The blank lines
// before the entry stay either way.
class PoEntry
{
public:
    PoEntry() = default;
    // The plural flag is set when msgidPlural is not null.
    PoEntry(const QString& msgid, const QString& msgidPlural, const QString& msgctxt,
            const QStringList& msgstrs, const QStringList& flags, const QStringList& references,
            const QStringList& translatorComments, const QStringList& extractedComments,
            const QStringList& previous);

    const QString& msgid() const { return m_msgid; }
    const QString& msgidPlural() const { return m_msgidPlural; }
    const QString& msgctxt() const { return m_msgctxt; }
    QStringList msgstrs() const { return m_msgstrs; }
    QStringList flags() const { return m_flags; }
    QStringList references() const { return m_references; }
    QStringList translatorComments() const { return m_translatorComments; }
    QStringList extractedComments() const { return m_extractedComments; }
    QStringList previous() const { return m_previous; }

    void setMsgid(const QString& msgid) { m_msgid = msgid; dropSourceLines(); m_idLines.clear(); }
    void setMsgctxt(const QString& msgctxt) { m_msgctxt = msgctxt; dropSourceLines(); m_idLines.clear(); }
    // Also sets the plural flag, even for a null text.
    void setMsgidPlural(const QString& msgidPlural);
    bool isPlural() const { return m_plural; }

    void addMsgstr(const QString& msgstr) { m_msgstrs.append(msgstr); dropSourceLines(); }
    void setMsgstrs(const QStringList& msgstrs) { m_msgstrs = msgstrs; dropSourceLines(); }
    bool hasMsgstr() const { return !m_msgstrs.isEmpty(); }

    // Flags compare case-sensitively; addFlag never adds a duplicate and
    // removeFlag removes the first equal one.
    void addFlag(const QString& flag);
    bool hasFlag(const QString& flag) const { return m_flags.contains(flag); }
    void removeFlag(const QString& flag);

    void addReference(const QString& reference) { m_references.append(reference); dropCommentLines(); }
    void addTranslatorComment(const QString& comment) { m_translatorComments.append(comment); dropCommentLines(); }
    void addExtractedComment(const QString& comment) { m_extractedComments.append(comment); dropCommentLines(); }
    void addPrevious(const QString& line) { m_previous.append(line); dropCommentLines(); }

    // The lines the entry was read from, without the blank lines before it;
    // empty for an entry built or changed since.
    const QStringList& sourceLines() const { return m_sourceLines; }
    // The blank lines that stood before the entry in its file.
    const QStringList& leadingLines() const { return m_leadingLines; }
    bool isFromFile() const { return m_fromFile; }
    // The 1-based line of the file the entry starts at; 0 when not read.
    int lineNumber() const { return m_lineNumber; }
    // Set by the reader once the entry is complete.
    void setSourceLines(const QStringList& leadingLines, const QStringList& lines, int lineNumber);
    // Whether the first of the source lines is the last one of the entry
    // before, which ends on the line this one starts on ('msgstr "A" msgid
    // "b"'): the writer writes that line once, and formats both entries when
    // either changed.
    bool sharesFirstLine() const { return m_sharesFirstLine; }
    void setSharesFirstLine(bool shares) { m_sharesFirstLine = shares; }

    // After a change of the strings or flags of an entry read from a file:
    // its comment lines as read, to be written instead of the comment parts.
    bool keepsCommentLines() const { return m_keepsCommentLines; }
    const QStringList& commentLines() const { return m_commentLines; }
    // Whether the flags differ from those the kept comment lines hold.
    bool flagsChanged() const { return m_flagsChanged; }
    // After a change of the translations of an entry read from a file: the
    // msgctxt, msgid and msgid_plural lines as read, to be written instead
    // of formatting those strings again ('msgid ""' with the text on the
    // line below stays so). Empty when they changed, or when the lines held
    // them together with a msgstr or a comment among them.
    const QStringList& idLines() const { return m_idLines; }
    // The lines before the first keyword line of lines; false when a comment
    // line stands further down.
    static bool leadingCommentLines(const QStringList& lines, QStringList& comments);

    // The header entry: an empty msgid without plural and without context.
    bool isHeaderEntry() const;

    void clear();
    bool isEmpty() const;

private:
    // Drops the source lines, keeping the comment lines among them.
    void dropSourceLines();
    // Drops the source lines and the kept comment lines.
    void dropCommentLines();

    QString m_msgid;
    QString m_msgidPlural;
    bool m_plural = false;
    QString m_msgctxt;
    QStringList m_msgstrs;
    QStringList m_flags;
    QStringList m_references;
    QStringList m_translatorComments;
    QStringList m_extractedComments;
    QStringList m_previous;
    QStringList m_sourceLines;
    QStringList m_leadingLines;
    QStringList m_commentLines;
    QStringList m_idLines;
    bool m_fromFile = false;
    bool m_sharesFirstLine = false;
    bool m_keepsCommentLines = false;
    bool m_flagsChanged = false;
    int m_lineNumber = 0;
};

// Implicitly shared members only: a growing catalogue moves its entries
// without copying them.
Q_DECLARE_TYPEINFO(PoEntry, Q_RELOCATABLE_TYPE);
