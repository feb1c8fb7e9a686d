/*
 * Rewrites the text of a bound text field through commands that share one path. setTextEdit
 * chooses the field; a triggered action then reads the selection or the whole text with
 * currentText, transforms that string and hands it to replaceText, which puts it back in the same
 * place. Both helpers accept a missing field, so a command without one changes nothing.
 */
#include "ui/mainwindow/TextEditTools.h"

#include "widgets/GAction.h"

#include <QKeySequence>
#include <QTextEdit>

#include <functional>

namespace {

QAction* makeAction(QObject* parent, const QString& text, const char* shortcut, std::function<void()> command)
{
    auto* action = new GAction(text, parent);
    action->setShortcut(QKeySequence(QString::fromLatin1(shortcut), QKeySequence::NativeText));
    QObject::connect(action, &QAction::triggered, parent, std::move(command));
    return action;
}

} // namespace

// The commands can capture this during construction because they run only when an action is
// triggered.
TextEditTools::TextEditTools()
    : m_uppercaseFirstLetterAction(
        makeAction(this, QObject::tr("Uppercase first letter"), "Shift+Ctrl+U", [this] { uppercaseFirstLetter(); }))
    , m_uppercaseAction(makeAction(this, QObject::tr("Uppercase"), "Shift+Ctrl+Alt+U", [this] { toUppercase(); }))
    , m_lowercaseAction(makeAction(this, QObject::tr("Lowercase"), "Shift+Ctrl+L", [this] { toLowercase(); }))
    , m_trimAction(makeAction(this, QObject::tr("Trim"), "Shift+Ctrl+T", [this] { trim(); }))
    , m_trimLinesAction(makeAction(this, QObject::tr("Trim line by line"), "Shift+Ctrl+Alt+T", [this] { trimLineByLine(); }))
    , m_simplifyAction(makeAction(this, QObject::tr("Simplify"), "Shift+Ctrl+Y", [this] { simplify(); }))
{
}

TextEditTools::~TextEditTools() = default;

QList<QAction*> TextEditTools::caseActions() const
{
    return {m_uppercaseFirstLetterAction, m_uppercaseAction, m_lowercaseAction};
}

QList<QAction*> TextEditTools::whitespaceActions() const
{
    return {m_trimAction, m_trimLinesAction, m_simplifyAction};
}

// Read-only is tested at this call only, so a field whose state changes has to be set again. When
// the bound field is destroyed, the QPointer turns null by itself.
void TextEditTools::setTextEdit(QTextEdit* editor)
{
    // A read-only field stays unbound: its text is the source language's.
    m_textEdit = editor && !editor->isReadOnly() ? editor : nullptr;
    for (QAction* action : caseActions() + whitespaceActions())
        action->setEnabled(m_textEdit != nullptr);
}

QString TextEditTools::currentText() const
{
    if (!m_textEdit)
        return QString();
    const QTextCursor cursor = m_textEdit->textCursor();
    return cursor.hasSelection() ? cursor.selectedText() : m_textEdit->toPlainText();
}

void TextEditTools::replaceText(const QString& text)
{
    if (!m_textEdit)
        return;
    QTextCursor cursor = m_textEdit->textCursor();
    const int start = cursor.selectionStart();
    if (cursor.hasSelection()) {
        cursor.insertText(text);
        // Inserting leaves the cursor behind the new text. The two moves select it again by its
        // new length, so a further command acts on the same part: trimming " ab ", selected at 4,
        // leaves "ab" selected from 4 to 6.
        cursor.setPosition(start);
        cursor.setPosition(start + int(text.size()), QTextCursor::KeepAnchor);
    } else {
        // Plain text: markup in it stays literal.
        m_textEdit->setPlainText(text);
        cursor = m_textEdit->textCursor();
        // The text may have shrunk: a cursor at 10 in a text trimmed to 7 characters goes to 7,
        // its end.
        cursor.setPosition(qMin(start, int(text.size())));
    }
    m_textEdit->setTextCursor(cursor);
}

void TextEditTools::uppercaseFirstLetter()
{
    QString text = currentText();
    for (QChar& c : text) {
        // Digits, spaces and signs before the first letter are passed over, so "1. abc" becomes
        // "1. Abc". The loop ends at that letter even when it is uppercase already.
        if (c.isLetter()) {
            c = c.toUpper();
            break;
        }
    }
    replaceText(text);
}

void TextEditTools::toUppercase()
{
    replaceText(currentText().toUpper());
}

void TextEditTools::toLowercase()
{
    replaceText(currentText().toLower());
}

void TextEditTools::trim()
{
    replaceText(currentText().trimmed());
}

void TextEditTools::trimLineByLine()
{
    // A selection over paragraphs comes with U+2029 and is one line here.
    QStringList lines = currentText().split(QLatin1Char('\n'));
    // Lines that end up empty are kept, so the number of lines stays the same.
    for (QString& line : lines)
        line = line.trimmed();
    replaceText(lines.join(QLatin1Char('\n')));
}

void TextEditTools::simplify()
{
    // Line breaks count as white space here: the two lines "a  b" and " c" become the single line
    // "a b c".
    replaceText(currentText().simplified());
}
