/*
 * Splits a text block into words and reports each one the loader rejects through setFormat,
 * leaving the marking to whoever is connected.
 */
#include "languages/SonnetHighlighterBase.h"

#include "languages/SonnetLoader.h"

#include <QTextBoundaryFinder>

namespace Sonnet {

HighlighterBase::HighlighterBase(const QString& language, QObject* parent)
    : QObject(parent)
    , m_language(language)
{
    connect(Loader::instance(), &Loader::changed, this, &HighlighterBase::rehighlight);
}

HighlighterBase::~HighlighterBase() = default;

void HighlighterBase::highlightBlock(const QString& text)
{
    Loader* loader = Loader::instance();
    // isCorrect does not look at the enabled switch, so this test is what keeps a switched-off
    // loader silent.
    if (!loader->canCheck(m_language))
        return;
    for (const auto& [start, length] : wordRanges(text)) {
        if (!loader->isCorrect(m_language, text.mid(start, length)))
            emit setFormat(start, length, Misspelled);
    }
}

QList<QPair<int, int>> wordRanges(const QString& text)
{
    QList<QPair<int, int>> ranges;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    int start = 0;
    // For "Hi, you" the pieces are "Hi", ",", " " and "you"; those with a letter remain, as (0, 2)
    // and (4, 3).
    while (finder.toNextBoundary() >= 0) {
        const int end = int(finder.position());
        bool hasLetter = false;
        for (int i = start; i < end && !hasLetter; ++i)
            hasLetter = text.at(i).isLetter();
        if (hasLetter)
            ranges.append({start, end - start});
        start = end;
    }
    return ranges;
}

} // namespace Sonnet
