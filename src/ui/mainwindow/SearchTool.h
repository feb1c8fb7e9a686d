#pragma once

#include "core/StringTools.h"

#include <QObject>
#include <QString>

class ConceptNode;
class ITranslationIterator;
class Translation;

// One hit of the editor search.
class SearchMatch
{
public:
    SearchMatch() = default;
    SearchMatch(ConceptNode* concept, Translation* translation, int position, int length)
        : m_concept(concept)
        , m_translation(translation)
        , m_position(position)
        , m_length(length)
    {
    }

    ConceptNode* concept() const { return m_concept; }
    Translation* translation() const { return m_translation; }
    int position() const { return m_position; }
    int length() const { return m_length; }

private:
    ConceptNode* m_concept = nullptr;
    Translation* m_translation = nullptr;
    int m_position = 0;
    int m_length = 0;
};

// Finds the next or the previous occurrence of a text, ignoring case, in the
// translations an iterator walks, from a translation and position on, once
// around at most. The start translation's part before the position (after it,
// backwards) is searched last, so a miss means no listed translation holds
// the text. GUI thread only.
class SearchTool : public QObject
{
    Q_OBJECT

public:
    SearchTool();
    ~SearchTool() override;

    // Not owned.
    void setIterator(ITranslationIterator* iterator);
    void setSearchText(const QString& text);
    bool hasSearchText() const { return !m_searchText.isEmpty(); }
    // Without a start (or with one the iterator does not list) the search
    // goes on from the iterator's position and the end of the last hit.
    void findNext(Translation* start, int position);
    // As findNext, towards the start; standing at the end of the last hit it
    // passes over that hit, so the hit before it comes next.
    void findPrevious(Translation* start, int position);

    SearchMatch lastMatch() const { return m_lastMatch; }

signals:
    void hasMatch(const SearchMatch& match);
    // A search for a text found nothing; not emitted without an iterator or
    // a text.
    void noMatch();

private:
    void find(Translation* start, int position, bool backward);

    QString m_searchText;
    ITranslationIterator* m_iterator = nullptr;
    SearchMatch m_lastMatch;
    int m_searchPosition = 0;
};

Q_DECLARE_METATYPE(SearchMatch)
