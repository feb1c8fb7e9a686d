// Times parse + save of a large PO file against gettext's msgcat on the same
// file, and checks that our save gives the file back byte for byte.
//
//   bench_po_roundtrip [work folder]
//
// The input is generated from a fixed seed (about 50,000 entries, 10 MB) and
// normalised once with msgcat, so both sides start from a file in the tool's
// own layout. Each side runs five times; the medians are reported.

#include "app/FileTools.h"
#include "formats/PoParser.h"
#include "formats/PoWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

const int entryCount = 50000;
const int runs = 5;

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

    QByteArray file()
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool runMsgcat(const QString& input, const QString& output)
{
    QProcess process;
    process.start(QStringLiteral("msgcat"), {input, QStringLiteral("-o"), output});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        std::fprintf(stderr, "msgcat failed: %s\n%s\n", qPrintable(process.errorString()),
                     process.readAllStandardError().constData());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir().mkpath(folder);
    const QString raw = folder + QStringLiteral("/raw.po");
    const QString input = folder + QStringLiteral("/in.po");
    const QString ours = folder + QStringLiteral("/ours.po");
    const QString theirs = folder + QStringLiteral("/msgcat.po");

    FileTools::writeFile(raw, Generator(20240601).file());
    if (!runMsgcat(raw, input))
        return 1;
    const QByteArray original = FileTools::readFile(input);

    std::vector<double> ourTimes;
    std::vector<double> toolTimes;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        {
            PoParser parser;
            const PoCatalog& catalog = parser.parseFile(input);
            PoWriter().save(ours, catalog);
        }
        ourTimes.push_back(double(timer.nsecsElapsed()) / 1e6);

        timer.restart();
        if (!runMsgcat(input, theirs))
            return 1;
        toolTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    PoParser parser;
    const PoCatalog& catalog = parser.parseFile(input);
    const bool same = FileTools::readFile(ours) == original;
    std::printf("input: %lld bytes, %lld entries, wrap width %d\n", qlonglong(original.size()),
                qlonglong(catalog.entryCount()), catalog.wrapWidth());
    std::printf("parse + save: median %.1f ms of %d runs\n", median(ourTimes), runs);
    std::printf("msgcat:       median %.1f ms of %d runs\n", median(toolTimes), runs);
    std::printf("ratio (ours / msgcat): %.2f\n", median(ourTimes) / median(toolTimes));
    std::printf("output equals input byte for byte: %s\n", same ? "yes" : "NO");
    return same ? 0 : 2;
}
