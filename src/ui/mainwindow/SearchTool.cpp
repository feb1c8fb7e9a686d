#include "ui/mainwindow/SearchTool.h"

#include "model/ITranslationIterator.h"
#include "model/Translation.h"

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
    if (!m_iterator)
        return;
    Translation* stop = m_iterator->currentTranslation();
    if (start && (start == stop || m_iterator->setCurrentTranslation(start) >= 0)) {
        m_searchPosition = position;
        stop = start;
    }
    for (;;) {
        Translation* current = m_iterator->currentTranslation();
        if (current && !m_searchText.isEmpty()) {
            const qsizetype hit = current->text().indexOf(m_searchText, m_searchPosition, Qt::CaseInsensitive);
            if (hit >= 0) {
                m_lastMatch = SearchMatch(m_iterator->currentConcept(), current, int(hit), int(m_searchText.size()));
                m_searchPosition = int(hit + m_searchText.size());
                emit hasMatch(m_lastMatch);
                return;
            }
        }
        if (!m_iterator->next())
            return;
        if (m_iterator->currentTranslation() == stop) {
            m_searchPosition = 0;
            return;
        }
        m_searchPosition = 0;
    }
}
