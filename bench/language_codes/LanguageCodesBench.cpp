// LanguageCatalog::languageCodeFromPath, the guess of a file's language that
// runs for every file an import or a framework scan finds. The paths are
// generated from a fixed seed: codes of the catalogue in the spellings files
// use ("de-DE", "de_de", "de", "pt_BR"), in the places frameworks put them,
// below roots of some depth, and a quarter of paths without any code.
// Prints the time per path at 10,000, 50,000 and 200,000 paths, and a hash of
// all answers, so two builds can be checked to give the same ones.

#include "model/LanguageCatalog.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using BenchTiming::median;

const int sizes[] = {10000, 50000, 200000};
constexpr int s_runs = 3;

const char* const templates[] = {
    "%r/src/main/resources/i18n/messages_%c.properties",
    "%r/locales/%c/common.json",
    "%r/config/locales/%c.yml",
    "%r/app/src/main/res/values-%c/strings.xml",
    "%r/translations/validators.%c.xlf",
    "%r/lang/%c/auth.php",
    "%r/src/assets/i18n/%c.json",
    "%r/Resources/Strings.%c.resx",
    "%r/po/%c.po",
    "%r/modules/module%n/l10n/%c/LC_MESSAGES/module%n.po",
};

const char* const plainPaths[] = {
    "%r/src/components/widgets/module%n/index.json",
    "%r/node_modules/package%n/package.json",
    "%r/build/generated/sources/module%n/strings.xml",
    "%r/docs/chapter%n/images/figure.svg.json",
};

const char* const roots[] = {
    "/home/user/projects/webshop",
    "/srv/build/workspace/mobile-app-release",
    "C:\\Users\\dev\\source\\repos\\Desktop",
    "/work/a",
};

class Generator
{
public:
    explicit Generator(unsigned seed)
        : m_random(seed)
    {
    }

    int below(int n) { return int(m_random() % unsigned(n)); }

    QString spelling(const QString& code)
    {
        switch (below(5)) {
        case 0: return code;
        case 1: return code.toLower();
        case 2: return QString(code).replace(QLatin1Char('-'), QLatin1Char('_'));
        case 3: return code.section(QLatin1Char('-'), 0, 0);
        default: return QString(code).replace(QLatin1Char('-'), QStringLiteral("-r"));
        }
    }

    QString path(const QStringList& codes, QString& root)
    {
        root = QString::fromUtf8(roots[below(int(std::size(roots)))]);
        const bool plain = below(4) == 0;
        QString path = QString::fromUtf8(plain ? plainPaths[below(int(std::size(plainPaths)))]
                                               : templates[below(int(std::size(templates)))]);
        path.replace(QStringLiteral("%r"), root);
        path.replace(QStringLiteral("%n"), QString::number(below(500)));
        path.replace(QStringLiteral("%c"), spelling(codes.at(below(int(codes.size())))));
        if (root.contains(QLatin1Char('\\')))
            path.replace(QLatin1Char('/'), QLatin1Char('\\'));
        // Some callers pass no root, some one the path does not start with.
        if (below(3) == 0)
            root.clear();
        return path;
    }

private:
    std::mt19937 m_random;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const LanguageCatalog catalog;
    const QStringList codes = catalog.languageCodes();

    std::printf("%8s | %10s %10s | %6s | %s\n", "paths", "total ms", "us/path", "growth", "answers");
    double previousMs = 0;
    int previousSize = 0;
    for (const int size : sizes) {
        Generator generator(20240601);
        QStringList paths;
        QStringList rootsOfPaths;
        for (int i = 0; i < size; ++i) {
            QString root;
            paths.append(generator.path(codes, root));
            rootsOfPaths.append(root);
        }
        std::vector<double> times;
        std::uint64_t hash = 1469598103934665603ULL;
        int found = 0;
        for (int run = 0; run < s_runs; ++run) {
            QStringList answers;
            answers.reserve(size);
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < size; ++i)
                answers.append(catalog.languageCodeFromPath(paths.at(i), rootsOfPaths.at(i)));
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            hash = 1469598103934665603ULL;
            found = 0;
            for (const QString& answer : answers) {
                found += answer.isEmpty() ? 0 : 1;
                for (const QChar c : answer)
                    hash = (hash ^ c.unicode()) * 1099511628211ULL;
                hash = (hash ^ 0xFFFF) * 1099511628211ULL;
            }
        }
        const double ms = median(times);
        char growth[32] = "-";
        if (previousSize > 0)
            std::snprintf(growth, sizeof growth, "%.2f/%.0f", ms / previousMs, double(size) / previousSize);
        std::printf("%8d | %10.1f %10.2f | %6s | %d with a language, hash %016llx\n", size, ms, 1000.0 * ms / size,
                    growth, found, static_cast<unsigned long long>(hash));
        std::fflush(stdout);
        previousMs = ms;
        previousSize = size;
    }
    std::printf("medians of %d runs with one catalogue\n", s_runs);
    return 0;
}
