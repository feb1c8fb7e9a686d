// Our PO writer against gettext's own: generated entries are written unwrapped,
// normalised by msgcat, and msgcat's output must come back byte for byte from
// our read and write. The inputs come from our writer, which writes no octal
// or hex escapes, so escapes of bytes the charset cannot decode are not among
// them (msgcat would drop those bytes; the parser tests cover them).

#include "formats/PoParser.h"
#include "formats/PoWriter.h"

#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

// Pieces of text of every kind the wrapping has to handle.
const char* const words[] = {
    "the", "package", "diverted", "version", "of", "file", "cannot", "be", "opened", "because", "it", "is",
    "already", "in", "use", "by", "another", "process", "Gr\u00f6\u00dfe", "\u00e9t\u00e9", "na\u00efve",
    "\u65e5\u672c\u8a9e", "\u4e2d\u6587\u5b57\u7b26", "\uc548\ub155", "\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432",
    "\u03b1\u03b2\u03b3", "\u00b7", "\u2014", "(package:", "'", "\"quoted\"", "back\\slash", "tab\there",
    "https://example.org/a/very/long/path/that/does/not/break/anywhere/at/all/index.html",
    "--option=value", "a/b/c", "x-y-z", "e.g.", "%", "100%", "50%.", "{0}", "{name}", "%(name)s", "$1",
    "$HOME", "${USER}", "${a-b}", "$", "${}", "$_x1",
};
// Besides complete directives there are bare ones such as %1, %123 and %0, which have no
// conversion letter, so both writers must also agree on where a format's parser gives up.
const char* const directives[] = {
    "%s", "%d", "%.250s", "%.100s", "%1$s", "%2$d", "%5.2f", "%-10s", "%lu", "%zu", "%%", "% d", "%'d",
    "%#x", "%+.3e", "%c", "%p", "%ld", "%lld", "%hhd", "%jd", "%td", "%Lf", "%*d", "%.*s", "%i", "%o", "%X",
    "%g", "%G", "%E", "%a", "%1", "%2", "%L1", "%10", "%123", "%0",
};
// Rows are filled up with nullptr, which entry() skips; the last row yields an entry without
// flags.
const char* const flagSets[][3] = {
    {"c-format", nullptr, nullptr},
    {"c-format", "fuzzy", nullptr},
    {"no-c-format", nullptr, nullptr},
    {"python-format", nullptr, nullptr},
    {"php-format", nullptr, nullptr},
    {"qt-format", nullptr, nullptr},
    {"kde-format", nullptr, nullptr},
    {"sh-format", nullptr, nullptr},
    {"fuzzy", nullptr, nullptr},
    {nullptr, nullptr, nullptr},
};

// Makes pseudo-random catalogs from a seed. Every choice draws from the one engine, so the result
// depends on the order of the calls: a draw added or removed anywhere changes all the text after
// it. A seed repeats its catalog with the same standard library, but the distribution's results
// may differ in another.
class Generator
{
public:
    explicit Generator(unsigned seed)
        : m_random(seed)
    {
    }

    // Gives 0 to count - 1, so count must be at least 1; pick(8) == 0 is therefore true one time
    // in eight.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

    // Joins 1 to maxPieces pieces with blanks. The result is not empty, but it may hold line
    // breaks, also at its end, and double blanks, as these affect where lines are wrapped.
    QString text(int maxPieces)
    {
        QString result;
        const int pieces = 1 + pick(maxPieces);
        for (int i = 0; i < pieces; ++i) {
            if (i > 0)
                result += pick(12) == 0 ? QStringLiteral("  ") : QStringLiteral(" ");
            // Three values of ten choose a directive, the other seven a word.
            const int kind = pick(10);
            if (kind < 3)
                result += QString::fromUtf8(directives[pick(int(std::size(directives)))]);
            else
                result += QString::fromUtf8(words[pick(int(std::size(words)))]);
            if (pick(25) == 0)
                result += QLatin1Char('\n');
            // A directive glued to a word, as in "'%.250s'".
            if (pick(8) == 0)
                result += QString::fromUtf8(directives[pick(int(std::size(directives)))]);
        }
        if (pick(6) == 0)
            result += QLatin1Char('\n');
        return result;
    }

    // The arg() call applies only to the literal " #%1", not to the generated text before it,
    // whose own %1 or %2 must reach the writer unchanged.
    PoEntry entry(int index)
    {
        PoEntry entry;
        // Unique, so msgcat merges nothing.
        entry.setMsgid(text(30) + QStringLiteral(" #%1").arg(index));
        if (pick(8) == 0)
            entry.setMsgctxt(text(3));
        for (const char* flag : flagSets[pick(int(std::size(flagSets)))]) {
            if (flag)
                entry.addFlag(QString::fromUtf8(flag));
        }
        // simplified() turns line breaks, tabs and runs of blanks into single blanks, which keeps
        // the comment on one line.
        if (pick(10) == 0)
            entry.addTranslatorComment(text(5).simplified());
        if (pick(5) == 0)
            entry.addReference(QStringLiteral("src/file%1.c:%2").arg(pick(20)).arg(pick(900)));
        if (pick(6) == 0) {
            entry.setMsgidPlural(text(20));
            // Three forms, to match nplurals=3 in the generated header.
            entry.setMsgstrs({text(30), text(30), text(30)});
        } else {
            // One singular entry in ten is left untranslated.
            entry.setMsgstrs({pick(10) == 0 ? QString(QLatin1String("")) : text(40)});
        }
        return entry;
    }

    PoCatalog catalog(int entries)
    {
        PoCatalog catalog;
        PoEntry header;
        header.setMsgid(QStringLiteral(""));
        QString files = QStringLiteral("Files:");
        // The limit is drawn again at each test, so the list gets 12 to 23 names. Even 12 make a
        // line of over 300 characters, which has to be wrapped several times.
        for (int i = 0; i < 12 + pick(12); ++i)
            files += QStringLiteral(" src/module%1/file-name%2.c").arg(pick(30)).arg(pick(300));
        // arg() fills the lowest-numbered marker first, here %1 and then %2. The n%10 and n%100 of
        // the plural formula also look like marker %10 and survive only because there is no third
        // arg() call.
        header.addMsgstr(QStringLiteral("Project-Id-Version: generated %1\n"
                                        "Content-Type: text/plain; charset=UTF-8\n"
                                        "Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && "
                                        "(n%100<10 || n%100>=20) ? 1 : 2);\n%2\n")
                             .arg(pick(1000))
                             .arg(files));
        catalog.header() = PoHeader(header);
        for (int i = 0; i < entries; ++i)
            catalog.addEntry(entry(i));
        return catalog;
    }

private:
    std::mt19937 m_random;
};

// The entries of the first differing line, for the message.
std::string firstDifference(const QByteArray& expected, const QByteArray& actual)
{
    const QList<QByteArray> e = expected.split('\n');
    const QList<QByteArray> a = actual.split('\n');
    // value() gives an empty array past the end, so the lists may differ in length.
    for (qsizetype i = 0; i < qMax(e.size(), a.size()); ++i) {
        if (e.value(i) != a.value(i)) {
            std::string context;
            for (qsizetype k = qMax<qsizetype>(0, i - 6); k <= qMin(i + 3, e.size() - 1); ++k)
                context += "\n  msgcat: " + e.at(k).toStdString();
            return "line " + std::to_string(i + 1) + "\n  ours:   " + a.value(i).toStdString() + context;
        }
    }
    // Reached when the data differ only in empty lines at the end: "a\n" splits into "a" and "",
    // and "a" alone reads as the same.
    return "no line differs";
}

} // namespace

TEST(PoDifferential, MsgcatOutputComesBackByteForByte)
{
    const QString msgcat = QStandardPaths::findExecutable(QStringLiteral("msgcat"));
    if (msgcat.isEmpty())
        GTEST_SKIP() << "msgcat (gettext) is not installed; scripts/deps.sh installs it";
    QTemporaryDir dir;
    int entries = 0;
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        const QString input = QDir(dir.path()).filePath(QStringLiteral("input-%1.po").arg(seed));
        const QString output = QDir(dir.path()).filePath(QStringLiteral("msgcat-%1.po").arg(seed));
        const PoCatalog generated = Generator(seed).catalog(600);
        entries += generated.entryCount();
        TestSupport::writeBytes(input, PoWriter().encodeCatalog(input, generated));

        QProcess process;
        // msgcat reports problems on standard error; merging the channels puts them into the
        // message of the exit code check.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(msgcat, {QStringLiteral("-o"), output, input});
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAll().toStdString();

        const QByteArray expected = TestSupport::readBytes(output);
        PoParser parser;
        const PoCatalog catalog = parser.parseData(expected, output);
        // The parser is not told the width and has to find it from msgcat's line lengths. The
        // writer then wraps by it, so a wrong width here would also explain a difference below.
        EXPECT_EQ(catalog.wrapWidth(), 79);
        const QByteArray saved = PoWriter().encodeCatalog(output, catalog);
        // Compared inside EXPECT_TRUE so that a failure prints the first differing line instead of
        // two whole files.
        EXPECT_TRUE(saved == expected) << firstDifference(expected, saved);
    }
    // Six seeds of 600 entries make 3600; the check fails if the amounts are cut down too far.
    EXPECT_GE(entries, 3000);
}

// Cases the generator found where our writer once broke lines elsewhere than
// msgcat, with msgcat's lines (gettext 0.21, width 79).
TEST(PoDifferential, WrapsFoundCasesAsMsgcatDoes)
{
    // lines holds only the wrapped msgid. In the first case the text up to "%.100s) " has 74
    // characters, 76 with the quotes; "and " would make it 80, over the width of 79, so it moves
    // to the next line.
    const struct {
        const char* name;
        const char* flag;
        const char* msgid;
        QStringList lines;
    } cases[] = {
        {"no break inside or right before a C directive", "c-format",
         "dpkg: warning: the diverted version of '%.250s' is kept (package: %.100s) and the file",
         {"\"dpkg: warning: the diverted version of '%.250s' is kept (package: %.100s) \"", "\"and the file\""}},
        {"an unnumbered directive after a numbered one stops the parser", "c-format",
         "numbered first %1$s then an unnumbered one which is refused xxxxxxxxxxxxxx %+.3e and later %2$s",
         {"\"numbered first %1$s then an unnumbered one which is refused xxxxxxxxxxxxxx %\"",
          "\"+.3e and later %2$s\""}},
        {"an invalid directive leaves the later ones free", "c-format",
         "an invalid directive %y stops the parser, so the later one is free to break %+.3e %s",
         {"\"an invalid directive %y stops the parser, so the later one is free to break %\"", "\"+.3e %s\""}},
        {"Python has no %a", "python-format",
         "Python has no %a conversion in this gettext, the text goes on for a while, 100% after",
         {"\"Python has no %a conversion in this gettext, the text goes on for a while, \"", "\"100% after\""}},
        {"no-c-format names no format", "no-c-format",
         "no-c-format protects nothing at all, so the directive may break here %+.3e right",
         {"\"no-c-format protects nothing at all, so the directive may break here %+.3e \"", "\"right\""}},
        {"C flags belong to the directive", "c-format",
         "a flag in a C directive % d keeps it whole, and so does the grouping flag %'d xxxxx",
         {"\"a flag in a C directive % d keeps it whole, and so does the grouping flag \"", "\"%'d xxxxx\""}},
        {"PHP padding and argument numbers", "php-format",
         "PHP with a padding flag %'*10s and an argument number %1$s yyyyyyyyyyyyyyyyyyyyyyy",
         {"\"PHP with a padding flag %'*10s and an argument number %1$s \"", "\"yyyyyyyyyyyyyyyyyyyyyyy\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PoCatalog catalog;
        // Nothing is parsed here, so the width has to be set by hand.
        catalog.setWrapWidth(79);
        PoEntry entry;
        entry.setMsgid(QString::fromUtf8(c.msgid));
        entry.addFlag(QString::fromUtf8(c.flag));
        entry.addMsgstr(QStringLiteral(""));
        catalog.addEntry(entry);
        // A msgid that needs several lines starts with an empty string on the keyword's line. The
        // flag line comes first because the catalog's header is empty, and an empty line closes
        // the entry.
        QStringList expected = {QStringLiteral("#, ") + QString::fromUtf8(c.flag), QStringLiteral("msgid \"\"")};
        expected << c.lines << QStringLiteral("msgstr \"\"") << QString();
        EXPECT_EQ(PoWriter().writeCatalog(catalog), expected);
    }
}
