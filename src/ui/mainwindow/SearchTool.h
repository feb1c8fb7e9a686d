#pragma once

#include "app/StringTools.h"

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

// Finds the next occurrence of a text, ignoring case, in the translations an
// iterator walks, from a translation and position on, once around at most and
// never back into the start translation before that position.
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
    // Without a start the search goes on from the iterator's position.
    void findNext(Translation* start, int position);

    SearchMatch lastMatch() const { return m_lastMatch; }

signals:
    void hasMatch(const SearchMatch& match);

private:
    QString m_searchText;
    ITranslationIterator* m_iterator = nullptr;
    SearchMatch m_lastMatch;
    int m_searchPosition = 0;
};

Q_DECLARE_METATYPE(SearchMatch)
