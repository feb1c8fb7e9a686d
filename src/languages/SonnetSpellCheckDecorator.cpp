/*
 * Takes over the context menu events of a text edit and puts spelling suggestions in front of its
 * standard menu. eventFilter brings the click into viewport coordinates, and createContextMenu
 * finds the word there, asks the loader about it and adds an action per suggestion. The field is
 * held by a guarded pointer, which is tested before a late event or a chosen action touches it.
 */
#include "languages/SonnetSpellCheckDecorator.h"

#include "languages/SonnetHighlighterBase.h"
#include "languages/SonnetLoader.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextEdit>

namespace Sonnet {

namespace {

constexpr int s_maxSuggestions = 8;

} // namespace

SpellCheckDecorator::SpellCheckDecorator(QTextEdit* textEdit, const QString& language)
    : m_textEdit(textEdit)
    , m_viewport(textEdit->viewport())
    , m_language(language)
{
    // Mouse menus arrive at the viewport, the menu key at the field.
    textEdit->installEventFilter(this);
    textEdit->viewport()->installEventFilter(this);
}

SpellCheckDecorator::~SpellCheckDecorator()
{
    if (m_textEdit)
        m_textEdit->removeEventFilter(this);
    if (m_viewport)
        m_viewport->removeEventFilter(this);
}

QMenu* SpellCheckDecorator::createContextMenu(const QPoint& position)
{
    QMenu* menu = m_textEdit->createStandardContextMenu(position);
    Loader* loader = Loader::instance();
    if (m_textEdit->isReadOnly() || !loader->canCheck(m_language))
        return menu;

    const QTextCursor at = m_textEdit->cursorForPosition(position);
    const QTextBlock block = at.block();
    const int offset = at.position() - block.position();
    for (const auto& [start, length] : wordRanges(block.text())) {
        // Both ends count as a hit, so a click right behind the last letter still finds the word:
        // start 4 and length 3 accept offsets 4 to 7.
        if (offset < start || offset > start + length)
            continue;
        const QString word = block.text().mid(start, length);
        if (loader->isCorrect(m_language, word))
            break;
        // Every insertion goes before this same action, which keeps the suggestions in the
        // dictionary's order. It is null for an empty menu, and insertAction then appends.
        QAction* first = menu->actions().value(0);
        const QStringList suggestions = loader->suggestions(m_language, word).mid(0, s_maxSuggestions);
        if (suggestions.isEmpty()) {
            QAction* none = new QAction(tr("No suggestions"), menu);
            none->setEnabled(false);
            menu->insertAction(first, none);
        }
        // Word ranges count from the block, cursors from the document: a block at 100 with a word
        // at 4 gives 104.
        const int wordStart = block.position() + start;
        // A copy: C++17 lambdas cannot capture a structured binding.
        const int wordLength = length;
        for (const QString& suggestion : suggestions) {
            QAction* action = new QAction(suggestion, menu);
            connect(action, &QAction::triggered, this, [this, wordStart, wordLength, suggestion] {
                if (!m_textEdit)
                    return;
                QTextCursor cursor(m_textEdit->document());
                cursor.setPosition(wordStart);
                // Keeps the anchor at the word's start, so the word is selected and insertText
                // replaces it.
                cursor.setPosition(wordStart + wordLength, QTextCursor::KeepAnchor);
                cursor.insertText(suggestion);
            });
            menu->insertAction(first, action);
        }
        menu->insertSeparator(first);
        break;
    }
    return menu;
}

bool SpellCheckDecorator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu || !m_textEdit)
        return QObject::eventFilter(watched, event);
    auto* menuEvent = static_cast<QContextMenuEvent*>(event);
    // The menu key event carries the field's coordinates, while cursorForPosition expects the
    // viewport's.
    const QPoint position = watched == m_textEdit->viewport()
        ? menuEvent->pos()
        : m_textEdit->viewport()->mapFrom(m_textEdit, menuEvent->pos());
    QMenu* menu = createContextMenu(position);
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(menuEvent->globalPos());
    // Stops the event here; otherwise the field would open its own menu too.
    return true;
}

} // namespace Sonnet
