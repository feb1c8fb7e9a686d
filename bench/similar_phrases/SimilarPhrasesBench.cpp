// The similar-phrases panel searches the whole project on every focus change.
// Measures one search of a 32-character query over 50,000 generated phrases
// (1 to 12 words from a word list with some non-ASCII words, about 1% small
// edits of the query), run the way the service runs it: on the global pool,
// followed by a QFutureWatcher while the calling thread waits in an event
// loop. Beside it, as an anchor, the plain single-threaded loop of the same
// rule; both must find the same matches.

#include "BenchTiming.h"
#include "services/translation/SimilarPhrasesAlgorithm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QStringList>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using SimilarPhrasesAlgorithm::MatchedPhrase;

namespace {

// Builds one fixed phrase list, then times two searches over it in turn for 20 rounds and reports
// the median of each. serviceSearch runs SimilarPhrasesAlgorithm::findSimilarPhrases on a pool
// thread, while anchorSearch scores lower-case UTF-8 bytes with plainJaro on the calling thread.
// sameMatches compares the results of the last round, and the figures are printed only if they
// agree.
constexpr int s_phrases = 50000;
constexpr int s_runs = 20;

QList<QString> generatePhrases(const QString& query)
{
    const QStringList words = {
        QStringLiteral("open"),    QStringLiteral("file"),     QStringLiteral("save"),   QStringLiteral("the"),
        QStringLiteral("selected"), QStringLiteral("editor"),  QStringLiteral("in"),     QStringLiteral("project"),
        QStringLiteral("close"),   QStringLiteral("window"),   QStringLiteral("export"), QStringLiteral("language"),
        QStringLiteral("settings"), QStringLiteral("über"),    QStringLiteral("Größe"),  QStringLiteral("café"),
        QStringLiteral("déjà"),    QStringLiteral("naïve"),    QStringLiteral("Straße"), QStringLiteral("ошибка"),
        QStringLiteral("translation"), QStringLiteral("missing"), QStringLiteral("text"), QStringLiteral("add"),
    };
    // A fixed seed, with plain remainders instead of library distributions, gives the same phrases
    // on every run, so figures from two builds compare.
    std::mt19937 random(20260);
    QList<QString> phrases;
    phrases.reserve(s_phrases);
    for (int i = 0; i < s_phrases; ++i) {
        if (random() % 100 == 0) {
            QString variant = query;
            // Gives 0 to size - 1, so the query must not be empty: the remainder would divide by
            // zero.
            const int at = int(random() % unsigned(variant.size()));
            switch (random() % 3) {
            case 0:
                variant.remove(at, 1);
                break;
            case 1:
                variant[at] = QChar(u'a' + char16_t(random() % 26));
                break;
            default:
                // Differs from the query only in case, which lowering both sides undoes, so it
                // scores as an exact match.
                variant = variant.toUpper();
            }
            phrases.append(variant);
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

// Jaro similarity over bytes, from 0 for nothing in common to about 1 for equal strings. A
// non-ASCII letter counts as its two or more UTF-8 bytes. For "martha" and "marhta" the window is
// 2, all 6 bytes match and 2 differ in order, giving (1 + 1 + 5/6) / 3, about 0.944.
double plainJaro(const std::string& s1, const std::string& s2)
{
    const int len1 = int(s1.size());
    const int len2 = int(s2.size());
    if (len1 == 0 || len2 == 0)
        return 0;
    // How far apart two equal bytes may stand and still match: 15 for lengths 32 and 31. The outer
    // max keeps short strings, where the formula gives -1, at 0.
    const int d = std::max(0, std::max(len1, len2) / 2 - 1);
    std::vector<bool> matched1(size_t(len1), false), matched2(size_t(len2), false);
    int m = 0;
    for (int i = 0; i < len1; ++i) {
        // The window has moved past the end of s2, and it only moves further right from here.
        if (i - d >= len2)
            break;
        for (int j = std::max(0, i - d); j <= std::min(len2 - 1, i + d); ++j) {
            // Each byte of s2 is used once, by the first byte of s1 that reaches it.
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
        // Needs no bound: both flag lists hold exactly m set entries, so each matched byte of s1
        // has a partner left in s2.
        while (!matched2[size_t(j)])
            ++j;
        differing += s1[size_t(i)] != s2[size_t(j)];
        ++j;
    }
    const double third = 0.3333333333333333;
    const double x = m * third;
    // Two differing places make one transposition, halved in whole numbers. Scores are later
    // compared exactly, so rearranging this arithmetic can change the last bit and cause a
    // mismatch.
    return x / len2 + x / len1 + (m - differing / 2) * third / m;
}

std::string lowerUtf8(const QString& text)
{
    const QByteArray bytes = text.toLower().toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QList<MatchedPhrase> anchorSearch(const QString& text, const QList<QString>& phrases)
{
    QList<MatchedPhrase> matches;
    const std::string needle = lowerUtf8(text);
    for (int i = 0; i < phrases.size(); ++i) {
        const float score = float(plainJaro(needle, lowerUtf8(phrases.at(i))));
        if (score > 0.75f)
            matches.append(MatchedPhrase{i, score});
    }
    // Best score first. Equal scores land in no fixed order, which is why sameMatches sorts again
    // by index.
    std::sort(matches.begin(), matches.end(),
              [](const MatchedPhrase& a, const MatchedPhrase& b) { return a.score > b.score; });
    return matches;
}

QList<MatchedPhrase> serviceSearch(const QString& text, const QList<QString>& phrases)
{
    QList<MatchedPhrase> (*const find)(const QString&, const QList<QString>&) =
        &SimilarPhrasesAlgorithm::findSimilarPhrases;
    QFutureWatcher<QList<MatchedPhrase>> watcher;
    QEventLoop loop;
    // Connected before setFuture, so that a search that ends at once cannot finish unheard. The
    // watcher signals through events of this thread, which loop.exec() then delivers.
    QObject::connect(&watcher, &QFutureWatcher<QList<MatchedPhrase>>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(), find, text, phrases));
    loop.exec();
    return watcher.future().result();
}

// Takes copies because it sorts them. An index occurs at most once in a list, so ordering by it
// lines up the same phrases; the scores must then be equal to the last bit.
bool sameMatches(QList<MatchedPhrase> a, QList<MatchedPhrase> b)
{
    const auto byIndex = [](const MatchedPhrase& x, const MatchedPhrase& y) { return x.index < y.index; };
    std::sort(a.begin(), a.end(), byIndex);
    std::sort(b.begin(), b.end(), byIndex);
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i).index != b.at(i).index || a.at(i).score != b.at(i).score)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString query = QStringLiteral("Open the selected file in editor");
    const QList<QString> phrases = generatePhrases(query);

    QList<MatchedPhrase> found;
    QList<MatchedPhrase> anchored;
    std::vector<double> searchTimes;
    std::vector<double> anchorTimes;
    for (int run = 0; run < s_runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        found = serviceSearch(query, phrases);
        searchTimes.push_back(BenchTiming::elapsedMs(timer));
        timer.restart();
        anchored = anchorSearch(query, phrases);
        anchorTimes.push_back(BenchTiming::elapsedMs(timer));
    }
    if (!sameMatches(found, anchored)) {
        std::fprintf(stderr, "mismatch: search found %lld, anchor %lld\n", qlonglong(found.size()),
                     qlonglong(anchored.size()));
        return 1;
    }
    std::printf("matches %lld of %d\n", qlonglong(found.size()), s_phrases);
    std::printf("search_ms %.2f\n", BenchTiming::median(searchTimes));
    std::printf("anchor_ms %.2f\n", BenchTiming::median(anchorTimes));
    std::printf("cores %d\n", QThread::idealThreadCount());
    return 0;
}
