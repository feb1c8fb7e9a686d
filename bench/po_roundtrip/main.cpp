// Times the read + write of one large PO file against gettext's msgcat on the
// same file, as whole processes: a warm process that reads the file five times
// flatters whichever side caches best, and a user's save starts cold.
//
//   bench_po_roundtrip [work folder]
//   bench_po_roundtrip --round-trip <in.po> <out.po>   (one run, used by the first form)
//
// The inputs are generated from a fixed seed at 10,000, 50,000 and 200,000
// entries and normalised once with msgcat, so both sides start from a file in
// the tool's own layout. For each size the two sides run three times, taking
// turns, and the medians of wall time and peak resident memory are reported
// with their ratio, and the growth factor of our time from one size to the
// next. Each run of ours must give the file back byte for byte.
// Needs msgcat on the PATH (Debian package gettext).

#include "core/Error.h"
#include "core/FileTools.h"
#include "formats/PoParser.h"
#include "formats/PoWriter.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

using BenchTiming::median;

const int sizes[] = {10000, 50000, 200000};
const int runs = 3;

const char* const words[] = {
    "file",     "window",  "project",  "translation", "error",   "cannot",   "open",
    "save",     "the",     "a",        "of",          "to",      "and",      "with",
    "settings", "folder",  "language", "selected",    "message", "changes",  "before",
    "after",    "while",   "export",   "import",      "dialog",  "preview",  "default",
    "Größe",    "Übersicht", "prüfen", "naïve",       "café",    "déjà",     "façade",
    "日本語",    "設定",      "ファイル", "Привет",      "файл",     "ελληνικά", "señal",
    "could",    "not",     "be",       "found",       "please",  "try",      "again",
    "later",    "server",  "returned", "unexpected",  "response", "disk",    "full",
};

class Generator
{
public:
    explicit Generator(unsigned seed) : m_random(seed) {}

    int below(int n) { return int(m_random() % unsigned(n)); }

    QString sentence(int minWords, int maxWords)
    {
        const int count = minWords + below(maxWords - minWords + 1);
        QStringList parts;
        for (int i = 0; i < count; ++i)
            parts.append(QString::fromUtf8(words[below(int(std::size(words)))]));
        if (below(6) == 0)
            parts.insert(below(int(parts.size())), QStringLiteral("%d"));
        if (below(9) == 0)
            parts.insert(below(int(parts.size())), QStringLiteral("%s"));
        QString text = parts.join(QLatin1Char(' '));
        if (below(10) == 0)
            text.insert(below(int(text.size())), QLatin1Char('\n'));
        if (below(12) == 0)
            text += QLatin1Char('\n');
        if (below(20) == 0)
            text += QStringLiteral(" \"quoted\"");
        return text;
    }

    // Strings go out on one line: msgcat does the wrapping.
    static QByteArray quoted(const QString& text)
    {
        QString escaped = text;
        escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        escaped.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        return '"' + escaped.toUtf8() + '"';
    }

    QByteArray file(int entryCount)
    {
        QByteArray out =
            "# Generated catalogue for the round-trip benchmark.\n"
            "#\n"
            "msgid \"\"\n"
            "msgstr \"\"\n"
            "\"Project-Id-Version: bench 1.0\\n\"\n"
            "\"Language: pl\\n\"\n"
            "\"MIME-Version: 1.0\\n\"\n"
            "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
            "\"Content-Transfer-Encoding: 8bit\\n\"\n"
            "\"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
            "n%100>=20) ? 1 : 2);\\n\"\n\n";
        for (int i = 0; i < entryCount; ++i) {
            if (below(4) == 0)
                out += "# " + sentence(2, 6).toUtf8().replace('\n', ' ') + "\n";
            if (below(5) == 0)
                out += "#. " + sentence(2, 8).toUtf8().replace('\n', ' ') + "\n";
            const int references = below(3);
            for (int r = 0; r < references; ++r)
                out += "#: src/module" + QByteArray::number(below(40)) + "/file" + QByteArray::number(i)
                    + ".cpp:" + QByteArray::number(below(3000)) + "\n";
            QByteArrayList flags;
            if (below(8) == 0)
                flags.append("fuzzy");
            if (below(3) == 0)
                flags.append("c-format");
            if (!flags.isEmpty())
                out += "#, " + flags.join(", ") + "\n";
            if (i % 7 == 0)
                out += "msgctxt " + quoted(sentence(1, 3)) + "\n";
            // A running number keeps every msgid unique.
            const bool longText = below(10) == 0;
            const QString msgid = QStringLiteral("%1 #%2").arg(sentence(longText ? 12 : 2, longText ? 30 : 7)).arg(i);
            out += "msgid " + quoted(msgid) + "\n";
            if (i % 4 == 0) {
                out += "msgid_plural " + quoted(msgid + QStringLiteral(" (plural)")) + "\n";
                for (int form = 0; form < 3; ++form)
                    out += "msgstr[" + QByteArray::number(form) + "] " + quoted(sentence(2, 10)) + "\n";
            } else {
                out += "msgstr " + quoted(below(15) == 0 ? QString() : sentence(longText ? 12 : 2, longText ? 30 : 8)) + "\n";
            }
            out += "\n";
        }
        return out;
    }

private:
    std::mt19937 m_random;
};

struct ProcessRun
{
    bool ok = false;
    double milliseconds = 0;
    double peakMb = 0;
};

// Runs a program to its end; wall time and the child's own peak resident set.
ProcessRun runProcess(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        return run;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.ok)
        std::fprintf(stderr, "%s failed (status %d)\n", argv[0], status);
    return run;
}

// Warnings and errors go to stderr, so two builds can be compared on them too.
int roundTrip(const QString& input, const QString& output)
{
    try {
        PoParser parser;
        const PoCatalog& catalog = parser.parseFile(input);
        for (const VerbaWarning& warning : parser.warnings())
            std::fprintf(stderr, "warning: %s\n", qPrintable(warning.toString()));
        PoWriter().save(output, catalog, parser.fileTraits());
    } catch (const Error& error) {
        std::fprintf(stderr, "error: %s\n", qPrintable(error.toString()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--round-trip") == 0)
        return roundTrip(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir().mkpath(folder);
    const std::string self = QCoreApplication::applicationFilePath().toStdString();

    std::printf("%8s %9s | %12s %9s | %12s %9s | %6s %6s | %6s\n", "entries", "MB", "ours ms", "ours MB",
                "msgcat ms", "msgcat MB", "time", "memory", "growth");
    double previousMs = 0;
    int previousSize = 0;
    bool allSame = true;
    for (const int size : sizes) {
        const QString stem = folder + QStringLiteral("/e%1").arg(size);
        const std::string raw = (stem + QStringLiteral("-raw.po")).toStdString();
        const std::string input = (stem + QStringLiteral("-in.po")).toStdString();
        const std::string ours = (stem + QStringLiteral("-ours.po")).toStdString();
        const std::string theirs = (stem + QStringLiteral("-msgcat.po")).toStdString();
        FileTools::writeFile(QString::fromStdString(raw), Generator(20240601).file(size));
        if (!runProcess({"msgcat", raw, "-o", input}).ok)
            return 1;
        const QByteArray original = FileTools::readFile(QString::fromStdString(input));

        std::vector<double> ourMs, ourMb, toolMs, toolMb;
        for (int run = 0; run < runs; ++run) {
            QFile::remove(QString::fromStdString(ours));
            const ProcessRun mine = runProcess({self, "--round-trip", input, ours});
            const ProcessRun tool = runProcess({"msgcat", input, "-o", theirs});
            if (!mine.ok || !tool.ok)
                return 1;
            allSame = allSame && FileTools::readFile(QString::fromStdString(ours)) == original;
            ourMs.push_back(mine.milliseconds);
            ourMb.push_back(mine.peakMb);
            toolMs.push_back(tool.milliseconds);
            toolMb.push_back(tool.peakMb);
        }
        const double ms = median(ourMs);
        char growth[32] = "-";
        if (previousSize > 0)
            std::snprintf(growth, sizeof growth, "%.2f/%.0f", ms / previousMs, double(size) / previousSize);
        std::printf("%8d %9.1f | %12.1f %9.1f | %12.1f %9.1f | %5.2fx %5.2fx | %s\n", size,
                    double(original.size()) / 1e6, ms, median(ourMb), median(toolMs), median(toolMb),
                    ms / median(toolMs), median(ourMb) / median(toolMb), growth);
        std::fflush(stdout);
        previousMs = ms;
        previousSize = size;
    }
    std::printf("medians of %d whole-process runs each; time and memory are ours / msgcat; growth is\n"
                "our time against the size before, over the factor of entries\n",
                runs);
    std::printf("output equals input byte for byte in every run: %s\n", allSame ? "yes" : "NO");
    return allSame ? 0 : 2;
}
