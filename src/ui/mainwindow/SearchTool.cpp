#include "ui/mainwindow/SearchTool.h"

#include "model/ITranslationIterator.h"
#include "model/Translation.h"

namespace {

// Forwards the first hit that starts at or after from; backwards the last one
// that ends at or before it. A plain substring search: no words, no patterns.
qsizetype hitIn(const QString& text, const QString& searchText, qsizetype from, bool backward)
{
    from = qBound<qsizetype>(0, from, text.size());
    if (!backward)
        return text.indexOf(searchText, from, Qt::CaseInsensitive);
    const qsizetype lastStart = from - searchText.size();
    // lastIndexOf counts a negative start from the end of the text.
    return lastStart < 0 ? -1 : text.lastIndexOf(searchText, lastStart, Qt::CaseInsensitive);
}

} // namespace

SearchTool::SearchTool() = default;

SearchTool::~SearchTool() = default;

void SearchTool::setIterator(ITranslationIterator* iterator)
{
    m_iterator = iterator;
    m_searchPosition = 0;
}

void SearchTool::setSearchText(const QString& text)
{
    m_searchText = text;
}

void SearchTool::findNext(Translation* start, int position)
{
    find(start, position, false);
}

void SearchTool::findPrevious(Translation* start, int position)
{
    find(start, position, true);
}

void SearchTool::find(Translation* start, int position, bool backward)
{
    if (!m_iterator || m_searchText.isEmpty())
        return;
    Translation* stop = m_iterator->currentTranslation();
    if (start && (start == stop || m_iterator->setCurrentTranslation(start) >= 0)) {
        m_searchPosition = position;
        stop = start;
    }
    Translation* current = m_iterator->currentTranslation();
    qsizetype from = m_searchPosition;
    if (backward && current && current == m_lastMatch.translation()
        && from == m_lastMatch.position() + m_lastMatch.length())
        from = m_lastMatch.position();
    // The start translation comes round once more for the part not searched
    // at first; a miss reported while a text holds a hit would be wrong.
    bool cameRound = false;
    while (current) {
        const QString text = current->text();
        const qsizetype hit = hitIn(text, m_searchText, from, backward);
        if (hit >= 0) {
            m_lastMatch = SearchMatch(m_iterator->currentConcept(), current, int(hit), int(m_searchText.size()));
            m_searchPosition = int(hit + m_searchText.size());
            emit hasMatch(m_lastMatch);
            return;
        }
        if (cameRound || !(backward ? m_iterator->previous() : m_iterator->next()))
            break;
        current = m_iterator->currentTranslation();
        cameRound = current == stop;
        from = backward ? current->text().size() : 0;
    }
    m_searchPosition = 0;
    emit noMatch();
}
