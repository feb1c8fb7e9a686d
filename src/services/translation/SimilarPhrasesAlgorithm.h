#pragma once

#include <QList>
#include <QString>

#include <string>

// The similarity search behind the similar-phrases panel: a pure function over
// strings, reentrant and safe on any thread.
namespace SimilarPhrasesAlgorithm {

struct MatchedPhrase
{
    // Position of the phrase in the list that was searched.
    int index = 0;
    // The Jaro similarity narrowed to float; always above 0.75.
    float score = 0;
};

// The phrases whose Jaro similarity to text, both lower-cased (full Unicode
// lower-casing) and compared as UTF-8 bytes, exceeds 0.75, highest score
// first; equal scores have no promised order. Every such phrase is returned,
// an exact copy of text included. Large lists are split across the global
// thread pool; the call blocks until all parts are done, and also completes
// when it runs on a pool thread while the pool is full.
QList<MatchedPhrase> findSimilarPhrases(const QString& text, const QList<QString>& phrases);

// The Jaro similarity of two byte strings, in [0, 1]; 0 when either is empty.
// Half the differing pairs, rounded down, count as transpositions.
double jaroSimilarity(const std::string& s1, const std::string& s2);

} // namespace SimilarPhrasesAlgorithm
