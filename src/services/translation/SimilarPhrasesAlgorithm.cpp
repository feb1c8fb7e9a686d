#include "services/translation/SimilarPhrasesAlgorithm.h"

#include <QByteArray>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <vector>

namespace SimilarPhrasesAlgorithm {

namespace {

// Below this many phrases per part, handing work to another thread costs more
// than it saves.
constexpr int s_minPartSize = 2048;

// Buffers one thread reuses for every comparison, so that comparing a phrase
// allocates nothing once they have grown to the longest phrase.
struct Scratch
{
    Scratch() { std::fill(std::begin(head), std::end(head), -1); }

    std::string candidate;
    std::vector<unsigned char> matched1;
    std::vector<unsigned char> matched2;
    // For each byte value, the first position of s2 holding it that no earlier
    // byte of s1 has taken or passed; next chains the positions of one value.
    // Every entry is -1 between comparisons.
    int head[256];
    std::vector<int> next;
};

// Jaro over raw bytes. Instead of scanning the whole window for each byte of
// s1, it keeps per byte value a cursor into that value's positions in s2: the
// windows only move right, so a position left of the window, or one already
// taken, can never be taken later, and the first position from the cursor on
// is exactly the first free equal byte the window scan would find. That makes
// a comparison linear in the lengths rather than length times window, which
// matters for the long texts some projects hold.
double jaro(const unsigned char* s1, int len1, const unsigned char* s2, int len2, Scratch& scratch)
{
    if (len1 == 0 || len2 == 0)
        return 0;
    const int d = std::max(0, std::max(len1, len2) / 2 - 1);

    scratch.next.resize(size_t(len2));
    int* const head = scratch.head;
    int* const next = scratch.next.data();
    for (int j = len2 - 1; j >= 0; --j) {
        next[j] = head[s2[j]];
        head[s2[j]] = j;
    }
    scratch.matched1.assign(size_t(len1), 0);
    scratch.matched2.assign(size_t(len2), 0);
    unsigned char* const matched1 = scratch.matched1.data();
    unsigned char* const matched2 = scratch.matched2.data();

    int m = 0;
    for (int i = 0; i < len1; ++i) {
        const int low = i - d;
        if (low >= len2)
            break;
        int& cursor = head[s1[i]];
        while (cursor >= 0 && cursor < low)
            cursor = next[cursor];
        if (cursor >= 0 && cursor <= i + d) {
            matched1[i] = 1;
            matched2[cursor] = 1;
            ++m;
            cursor = next[cursor];
        }
    }
    // Only values that occur in s2 ever left -1.
    for (int j = 0; j < len2; ++j)
        head[s2[j]] = -1;
    if (m == 0)
        return 0;

    int differing = 0;
    for (int i = 0, j = 0; i < len1; ++i) {
        if (!matched1[i])
            continue;
        while (!matched2[j])
            ++j;
        if (s1[i] != s2[j])
            ++differing;
        ++j;
    }
    const int t = differing / 2;
    const double third = 0.3333333333333333;
    const double x = m * third;
    return x / len2 + x / len1 + (m - t) * third / m;
}

// With m at most the shorter length a, the score is at most (2 + a/b) / 3 for
// the longer length b, so a pair with 4a <= b cannot exceed 0.75; rounding to
// float can only bring such a score to 0.75, never above it.
bool mayExceedThreshold(qint64 len1, qint64 len2)
{
    return 4 * std::min(len1, len2) > std::max(len1, len2);
}

// QString::toLower followed by toUtf8, without the two temporary strings.
// Outside the surrogates, the full lower-casing of a UTF-16 unit is its simple
// mapping except for U+0130, whose lower case is two code points; the tests
// check that for every unit. Surrogates and U+0130 take the slow path.
void lowerUtf8(const QString& text, std::string& out)
{
    const qsizetype size = text.size();
    const QChar* const data = text.constData();
    out.resize(size_t(3 * size));
    char* bytes = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        char16_t unit = data[i].unicode();
        if (unit < 0x80) {
            *bytes++ = char(unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit);
            continue;
        }
        if (QChar::isSurrogate(unit) || unit == 0x130) {
            const QByteArray encoded = text.toLower().toUtf8();
            out.assign(encoded.constData(), size_t(encoded.size()));
            return;
        }
        unit = char16_t(QChar::toLower(char32_t(unit)));
        if (unit < 0x80) {
            *bytes++ = char(unit);
        } else if (unit < 0x800) {
            *bytes++ = char(0xC0 | (unit >> 6));
            *bytes++ = char(0x80 | (unit & 0x3F));
        } else {
            *bytes++ = char(0xE0 | (unit >> 12));
            *bytes++ = char(0x80 | ((unit >> 6) & 0x3F));
            *bytes++ = char(0x80 | (unit & 0x3F));
        }
    }
    out.resize(size_t(bytes - out.data()));
}

struct Part
{
    int begin;
    int end;
};

QList<MatchedPhrase> matchPart(const std::string& needle, const QList<QString>& phrases, Part part)
{
    QList<MatchedPhrase> matches;
    Scratch scratch;
    const auto* const s1 = reinterpret_cast<const unsigned char*>(needle.data());
    const int len1 = int(needle.size());
    for (int i = part.begin; i < part.end; ++i) {
        const QString& phrase = phrases.at(i);
        // A UTF-16 unit becomes one to three bytes, so the byte length lies in
        // [units, 3 * units]; skip before encoding when no length there can
        // match (a match needs len1 / 4 < bytes < 4 * len1).
        const qint64 units = phrase.size();
        if (units == 0 || units >= 4 * qint64(len1) || 12 * units <= len1)
            continue;
        lowerUtf8(phrase, scratch.candidate);
        const int len2 = int(scratch.candidate.size());
        if (!mayExceedThreshold(len1, len2))
            continue;
        const auto* const s2 = reinterpret_cast<const unsigned char*>(scratch.candidate.data());
        const float score = float(jaro(s1, len1, s2, len2, scratch));
        if (score > 0.75f)
            matches.append(MatchedPhrase{i, score});
    }
    return matches;
}

} // namespace

QList<MatchedPhrase> findSimilarPhrases(const QString& text, const QList<QString>& phrases)
{
    QList<MatchedPhrase> matches;
    std::string needle;
    lowerUtf8(text, needle);
    if (needle.empty() || phrases.isEmpty())
        return matches;

    const int count = int(phrases.size());
    QThreadPool* const pool = QThreadPool::globalInstance();
    const int threads = std::max(1, pool->maxThreadCount());
    const int parts = std::min(count / s_minPartSize, 4 * threads);
    if (parts <= 1) {
        matches = matchPart(needle, phrases, Part{0, count});
    } else {
        // The calling thread (a pool task itself) works through the parts and
        // helpers join only where the pool has a free thread right now. A
        // blocking mapped-reduce would instead queue its work behind the
        // caller and, on a pool of one thread, wait for it forever.
        std::vector<QList<MatchedPhrase>> results(static_cast<size_t>(parts));
        std::atomic<int> nextPart{0};
        const auto work = [&] {
            for (int p = nextPart.fetch_add(1); p < parts; p = nextPart.fetch_add(1)) {
                const Part part{int(qint64(count) * p / parts), int(qint64(count) * (p + 1) / parts)};
                results[size_t(p)] = matchPart(needle, phrases, part);
            }
        };
        QSemaphore helpersDone;
        int helpers = 0;
        while (helpers < std::min(parts, threads) - 1 && pool->tryStart([&] {
                   work();
                   helpersDone.release();
               }))
            ++helpers;
        work();
        // Every helper runs already, so this waits for nothing queued.
        helpersDone.acquire(helpers);
        for (const QList<MatchedPhrase>& some : results)
            matches += some;
    }
    // Stable, so equal scores keep the phrase order and repeated searches agree.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const MatchedPhrase& a, const MatchedPhrase& b) { return a.score > b.score; });
    return matches;
}

double jaroSimilarity(const std::string& s1, const std::string& s2)
{
    Scratch scratch;
    return jaro(reinterpret_cast<const unsigned char*>(s1.data()), int(s1.size()),
                reinterpret_cast<const unsigned char*>(s2.data()), int(s2.size()), scratch);
}

} // namespace SimilarPhrasesAlgorithm
