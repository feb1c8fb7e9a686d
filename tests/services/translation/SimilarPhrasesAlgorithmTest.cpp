/*
 * Checks jaroSimilarity and findSimilarPhrases against fixed values and against a slow reference
 * built here. plainJaro scores two byte strings, plainSearch applies it to a list of phrases, and
 * expectSameMatches sorts both result lists by index before comparing them, so the reference need
 * not rank its matches. Hand-made tables hold the edge cases, while seeded generators supply
 * larger inputs that repeat from run to run. One test narrows the global thread pool and has to
 * put its limit back, because that pool is shared by the whole process.
 */
#include "services/translation/SimilarPhrasesAlgorithm.h"

#include "support/TestSupport.h"

#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using SimilarPhrasesAlgorithm::findSimilarPhrases;
using SimilarPhrasesAlgorithm::jaroSimilarity;
using SimilarPhrasesAlgorithm::MatchedPhrase;

namespace {

// Jaro written the way it is usually taught: scan each window byte by byte.
// The search must give exactly its doubles.
double plainJaro(const std::string& s1, const std::string& s2)
{
    const int len1 = int(s1.size());
    const int len2 = int(s2.size());
    if (len1 == 0 || len2 == 0)
        return 0;
    // Half the longer length less one, but not below 0. Lengths 5 and 8 give 3; two strings of two
    // bytes would give 0 even without the clamp, and single bytes would give -1.
    const int d = std::max(0, std::max(len1, len2) / 2 - 1);
    std::vector<bool> matched1(size_t(len1), false), matched2(size_t(len2), false);
    int m = 0;
    for (int i = 0; i < len1; ++i) {
        for (int j = std::max(0, i - d); j <= std::min(len2 - 1, i + d); ++j) {
            // Each byte of s1 takes the leftmost free equal byte in its window. With repeated
            // bytes another choice could pair them differently and change the count of differing
            // pairs.
            if (!matched2[size_t(j)] && s1[size_t(i)] == s2[size_t(j)]) {
                matched1[size_t(i)] = matched2[size_t(j)] = true;
                ++m;
                break;
            }
        }
    }
    if (m == 0)
        return 0;
    int differing = 0;
    for (int i = 0, j = 0; i < len1; ++i) {
        if (!matched1[size_t(i)])
            continue;
        // Needs no bound: both vectors hold exactly m set flags, so for each matched byte of s1
        // there is still one left in s2.
        while (!matched2[size_t(j)])
            ++j;
        differing += s1[size_t(i)] != s2[size_t(j)];
        ++j;
    }
    // The tests compare these doubles with ASSERT_EQ, so the rounded third and the order of the
    // operations count. An algebraically equal formula may differ in the last bit.
    const double third = 0.3333333333333333;
    const double x = m * third;
    return x / len2 + x / len1 + (m - differing / 2) * third / m;
}

std::string utf8(const QString& text)
{
    // Lower-casing comes before the conversion, so lengths and windows count UTF-8 bytes, not
    // characters. The explicit size in the next line keeps embedded NUL characters.
    const QByteArray bytes = text.toLower().toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// The matches a plain loop finds, ordered by index.
QList<MatchedPhrase> plainSearch(const QString& text, const QList<QString>& phrases)
{
    QList<MatchedPhrase> matches;
    const std::string needle = utf8(text);
    for (int i = 0; i < phrases.size(); ++i) {
        // The score is narrowed to float before the strict comparison, so a double just above 0.75
        // that rounds to 0.75f is no match.
        const float score = float(plainJaro(needle, utf8(phrases.at(i))));
        if (score > 0.75f)
            matches.append(MatchedPhrase{i, score});
    }
    return matches;
}

// Sorts its own copy. Indexes are unique within a result, so the order is fully determined even
// where scores tie.
QList<MatchedPhrase> byIndex(QList<MatchedPhrase> matches)
{
    std::sort(matches.begin(), matches.end(),
              [](const MatchedPhrase& a, const MatchedPhrase& b) { return a.index < b.index; });
    return matches;
}

void expectSameMatches(const QList<MatchedPhrase>& actual, const QList<MatchedPhrase>& expected)
{
    const QList<MatchedPhrase> a = byIndex(actual);
    const QList<MatchedPhrase> e = byIndex(expected);
    // A fatal failure leaves this helper at once, which keeps the loop from reading past the end
    // of the shorter list.
    ASSERT_EQ(a.size(), e.size());
    for (int i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a.at(i).index, e.at(i).index);
        EXPECT_EQ(a.at(i).score, e.at(i).score) << "index " << a.at(i).index;
    }
}

// Phrases of a few words, a share of them small edits of the query.
QList<QString> generatedPhrases(int count, const QString& query, unsigned seed)
{
    static const QStringList words = {
        QStringLiteral("open"),  QStringLiteral("file"),   QStringLiteral("save"),  QStringLiteral("über"),
        QStringLiteral("Größe"), QStringLiteral("editor"), QStringLiteral("café"),  QStringLiteral("the"),
        QStringLiteral("ΣΟΦΙΑ"), QStringLiteral("project"), QStringLiteral("close"), QStringLiteral("selected"),
        QStringLiteral("İSTANBUL"), QStringLiteral("😀 Smile")};
    std::mt19937 random(seed);
    QList<QString> phrases;
    for (int i = 0; i < count; ++i) {
        if (random() % 20 == 0) {
            QString variant = query;
            // Overwrites one random UTF-16 unit with a letter from a to z. The query must not be
            // empty, or the remainder would divide by zero.
            variant[int(random() % unsigned(variant.size()))] = QChar(u'a' + char16_t(random() % 26));
            phrases.append(random() % 2 ? variant.toUpper() : variant);
            continue;
        }
        QStringList phrase;
        const int length = 1 + int(random() % 12);
        for (int w = 0; w < length; ++w)
            phrase << words.at(int(random() % unsigned(words.size())));
        phrases.append(phrase.join(QLatin1Char(' ')));
    }
    return phrases;
}

} // namespace

TEST(SimilarPhrasesAlgorithm, JaroSimilarityOfKnownPairs)
{
    const struct
    {
        const char* s1;
        const char* s2;
        double expected;
    } cases[] = {
        {"martha", "marhta", 17.0 / 18},
        // Three differing pairs are one transposition, not one and a half.
        {"abcxyz", "bcaxyz", 17.0 / 18},
        // Up to three bytes the window is 0: only equal positions match.
        {"ab", "ba", 0},
        {"", "abc", 0},
        {"abc", "", 0},
        {"", "", 0},
        {"abcdefgh", "abcdexyz", 0.75},
        {"dixon", "dicksonx", 0.766666666667},
        {"abc", "xyz", 0},
        {"same", "same", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.s1) + " / " + c.s2);
        // The tolerance also absorbs the table's rounding. For dixon and dicksonx the window is 3,
        // which reaches d, i, o and n but not x: (4/5 + 4/8 + 1) / 3 = 0.7666...
        EXPECT_NEAR(jaroSimilarity(c.s1, c.s2), c.expected, 1e-12);
    }
    // The UTF-8 bytes of "über" against "uber": five bytes against four.
    EXPECT_NEAR(jaroSimilarity(utf8(QStringLiteral("über")), "uber"), 0.783333333333, 1e-12);
}

TEST(SimilarPhrasesAlgorithm, JaroSimilarityEqualsTheWindowScanOnRandomBytes)
{
    // A small alphabet gives many repeated bytes, where the choice of which
    // equal byte a window takes decides the transpositions.
    std::mt19937 random(61);
    for (int round = 0; round < 20000; ++round) {
        const int alphabet = 2 + int(random() % 6);
        // One round in a hundred allows up to 400 bytes, for windows up to 199 wide on either
        // side; at 24 bytes the limit is 11. Lengths start at 0, so empty strings occur too.
        const int maxLength = round % 100 == 0 ? 400 : 24;
        auto make = [&] {
            std::string s(random() % unsigned(maxLength + 1), ' ');
            for (char& c : s)
                c = char('a' + random() % unsigned(alphabet));
            return s;
        };
        const std::string s1 = make();
        const std::string s2 = make();
        ASSERT_EQ(jaroSimilarity(s1, s2), plainJaro(s1, s2)) << s1 << " / " << s2;
    }
}

TEST(SimilarPhrasesAlgorithm, FindsPhrasesAboveTheThresholdBestFirst)
{
    // Against its first 60000 characters this text scores about (0.6 + 1 + 1) / 3 = 0.87, but
    // against a single q only about 2/3, which is why index 1 is missing from the expected result.
    const QString longText = QString(100000, QLatin1Char('q')) + QStringLiteral("end");
    const QString loneSurrogates = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00);
    const struct
    {
        const char* name;
        QString text;
        QList<QString> phrases;
        QList<int> expectedIndexes;
        // The window scan takes minutes on the long texts.
        bool comparePlain = true;
    } cases[] = {
        {"case is ignored", QStringLiteral("Open File"), {QStringLiteral("open file"), QStringLiteral("zzz")}, {0}},
        {"highest score first", QStringLiteral("martha"),
         {QStringLiteral("dixon"), QStringLiteral("marhta"), QStringLiteral("MARTHA"), QStringLiteral("marthaxx")},
         {2, 1, 3}},
        {"an empty text finds nothing", QString(), {QString(), QStringLiteral("abc")}, {}},
        {"an empty phrase never matches", QStringLiteral("abc"), {QString(), QStringLiteral("abc")}, {1}},
        {"exactly 0.75 is not above it", QStringLiteral("abcdefgh"), {QStringLiteral("abcdexyz")}, {}},
        {"just above 0.75", QStringLiteral("dixon"), {QStringLiteral("dicksonx")}, {0}},
        {"full lower-casing", QStringLiteral("ÜBER ΣΟΦΙΑ"), {QStringLiteral("über σοφια")}, {0}},
        {"a unit lower-cased to two", QStringLiteral("İstanbul 😀"),
         {QStringLiteral("i\u0307stanbul 😀"), QStringLiteral("İSTANBUL 😀"), QStringLiteral("istanbul 😀")}, {0, 1, 2}},
        {"non-ASCII by bytes", QStringLiteral("über"), {QStringLiteral("uber")}, {0}},
        {"lone surrogates", loneSurrogates, {loneSurrogates, QStringLiteral("xyz")}, {0}},
        {"control characters", QStringLiteral("\x01\tline\r\n\x7f"),
         {QStringLiteral("\x01\tLINE\r\n\x7f"), QString(QChar(0))}, {0}},
        {"long texts", longText, {longText, QStringLiteral("q"), longText.left(60000)}, {0, 2}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<MatchedPhrase> matches = findSimilarPhrases(c.text, c.phrases);
        QList<int> indexes;
        for (const MatchedPhrase& match : matches) {
            indexes << match.index;
            EXPECT_GT(match.score, 0.75f);
        }
        // Compares the order as well as the set. For martha the scores are 1 for MARTHA, 17/18 for
        // marhta and (1 + 6/8 + 1) / 3 = 0.917 for marthaxx, hence 2, 1, 3.
        EXPECT_EQ(indexes, c.expectedIndexes);
        if (c.comparePlain)
            expectSameMatches(matches, plainSearch(c.text, c.phrases));
    }
    const QList<MatchedPhrase> exact = findSimilarPhrases(QStringLiteral("Open File"), {QStringLiteral("open file")});
    ASSERT_EQ(exact.size(), 1);
    EXPECT_EQ(exact.at(0).score, 1.0f);
    const QList<MatchedPhrase> umlaut = findSimilarPhrases(QStringLiteral("über"), {QStringLiteral("uber")});
    ASSERT_EQ(umlaut.size(), 1);
    // The bytes b, e and r match within a window of 1, so the score is (3/5 + 3/4 + 1) / 3 =
    // 47/60.
    EXPECT_FLOAT_EQ(umlaut.at(0).score, float(47.0 / 60));
}

TEST(SimilarPhrasesAlgorithm, FullLowerCasingOfAUnitIsItsSimpleMappingSaveOne)
{
    // The search lower-cases unit by unit on that ground, leaving surrogates
    // and U+0130 to QString::toLower.
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        if (QChar::isSurrogate(unit) || unit == 0x130)
            continue;
        const QString full = QString(QChar(char16_t(unit))).toLower();
        const char32_t simple = QChar::toLower(unit);
        ASSERT_TRUE(full.size() == 1 && simple <= 0xFFFF && full.at(0).unicode() == simple) << std::hex << unit;
    }
    EXPECT_EQ(QString(QChar(0x130)).toLower().size(), 2);
}

TEST(SimilarPhrasesAlgorithm, LargeListsGiveThePlainLoopsMatchesInScoreOrder)
{
    const QString query = QStringLiteral("Open the selected file in editor");
    for (const int count : {100, 5000, 30001}) {
        SCOPED_TRACE(count);
        const QList<QString> phrases = generatedPhrases(count, query, unsigned(count));
        const QList<MatchedPhrase> matches = findSimilarPhrases(query, phrases);
        // Without this the order check and the comparison could pass on two empty lists.
        ASSERT_FALSE(matches.isEmpty());
        for (int i = 1; i < matches.size(); ++i)
            EXPECT_GE(matches.at(i - 1).score, matches.at(i).score);
        expectSameMatches(matches, plainSearch(query, phrases));
    }
}

TEST(SimilarPhrasesAlgorithm, CompletesOnThePoolsOnlyThread)
{
    // The service runs the search as a pool task; splitting a large list must
    // not wait for pool threads that a full pool never gives.
    QThreadPool* const pool = QThreadPool::globalInstance();
    const int maxThreads = pool->maxThreadCount();
    // Running tasks must finish before the limit drops to one, so that the search gets the single
    // thread and nothing else competes for it.
    pool->waitForDone();
    pool->setMaxThreadCount(1);
    const QString query = QStringLiteral("Open the selected file in editor");
    const QList<QString> phrases = generatedPhrases(20000, query, 7);
    // Waiting on the future could run the task on this thread instead.
    QList<MatchedPhrase> matches;
    QSemaphore done;
    pool->start([&] {
        matches = findSimilarPhrases(query, phrases);
        done.release();
    });
    // Keeps this frame alive while the task uses its references, and makes the finished matches
    // visible to this thread. A search that waited for a second pool thread would hang here.
    done.acquire();
    pool->setMaxThreadCount(maxThreads);
    expectSameMatches(matches, plainSearch(query, phrases));
}
