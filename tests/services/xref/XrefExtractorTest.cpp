/*
 * Checks how regular expressions turn source text into references, and how these are gathered into
 * a table over many files. A match yields an ID for each filled group named id and digits; another
 * named group can hand its text to a sub-expression, whose groups are treated the same way, down
 * to a nesting limit. The helpers run this on a string in memory, while the later tests go through
 * files on disk. The updater applies a change set to the previous table and reads only the files
 * named in it.
 */
#include "services/xref/XrefExtractor.h"

#include "core/IAbortCheck.h"
#include "services/xref/XrefUpdater.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using TestSupport::writeBytes;

namespace {

using SubExpressions = QMap<QString, QRegularExpression>;

QRegularExpression rx(const char* pattern)
{
    // With this option a dot matches line feeds too, so a pattern can span lines.
    return QRegularExpression(QString::fromUtf8(pattern), QRegularExpression::DotMatchesEverythingOption);
}

// The IDs with their offsets, "id@offset", in result order.
QStringList idsAt(const QList<Xreference>& references)
{
    QStringList ids;
    for (const Xreference& r : references)
        ids << QStringLiteral("%1@%2").arg(r.matchedText()).arg(r.matchOffset());
    return ids;
}

QList<Xreference> scan(const QRegularExpression& expression, const QString& text, const SubExpressions& subs = {})
{
    // The path only labels the references; no file is read.
    return XrefExtractor(expression, subs, nullptr).scanContent(QStringLiteral("/src/a.js"), text);
}

struct FixedAbort : IAbortCheck {
    int value = 0;
    int abortRequested() const override { return value; }
};

} // namespace

TEST(XrefExtractor, PlacesEachMatchByOffsetLineAndLineCount)
{
    const QString text = QStringLiteral("t(\"a\") x\n\n\nfoo t(\n\"b\"\n) t(\"\")");
    const QList<Xreference> refs = scan(rx(R"re(t\(\s*"(?<id1>[^"]*)"\s*\))re"), text);
    ASSERT_EQ(refs.size(), 2) << "an empty capture adds nothing";

    EXPECT_EQ(refs[0],
              Xreference(QStringLiteral("/src/a.js"), 0, 1, 1, QStringLiteral("t(\"a\")"), QStringLiteral("a"), 3));
    const int start = int(text.indexOf(QStringLiteral("t(\n")));
    EXPECT_EQ(refs[1].position(), start);
    EXPECT_EQ(refs[1].line(), 4);
    EXPECT_EQ(refs[1].lineCount(), 3);
    EXPECT_EQ(refs[1].context(), QStringLiteral("t(\n\"b\"\n)"));
    for (const Xreference& r : refs)
        EXPECT_EQ(text.mid(r.matchOffset(), r.matchedText().size()), r.matchedText());
}

TEST(XrefExtractor, OnlyGroupsNamedIdAndDigitsHoldIds)
{
    const auto group = [](const char* name) { return QStringLiteral("(?<%1>\\w+)").arg(QLatin1String(name)); };
    QString pattern = QStringLiteral("k\\(");
    // The first three are id followed by digits, leading zeros included; the other five match the
    // text but yield nothing.
    const char* names[] = {"id1", "id10", "id007", "id", "ID1", "id_1", "idx", "xid1"};
    for (const char* name : names)
        pattern += group(name) + QLatin1Char(',');
    // Each group is followed by a comma, hence the one before the closing parenthesis in the text.
    pattern += QStringLiteral("\\)");
    const QString text = QStringLiteral("k(a,b,c,d,e,f,g,h,)");
    EXPECT_EQ(idsAt(scan(QRegularExpression(pattern), text)),
              QStringList({QStringLiteral("a@2"), QStringLiteral("b@4"), QStringLiteral("c@6")}));
}

TEST(XrefExtractor, IdsOfOneMatchShareTheirPlace)
{
    const QList<Xreference> refs =
        scan(rx(R"re(tr\("(?<id1>\w+)",\s*"(?<id2>\w+)"\))re"), QStringLiteral("  tr(\"one\",\n \"two\")"));
    ASSERT_EQ(refs.size(), 2);
    // Offsets are those of the IDs, 6 and 14, while the position is that of the whole match, at 2.
    EXPECT_EQ(idsAt(refs), QStringList({QStringLiteral("one@6"), QStringLiteral("two@14")}));
    EXPECT_EQ(refs[0].position(), refs[1].position());
    EXPECT_EQ(refs[0].line(), refs[1].line());
    EXPECT_EQ(refs[0].lineCount(), 2);
    EXPECT_EQ(refs[0].lineCount(), refs[1].lineCount());
    EXPECT_EQ(refs[0].context(), refs[1].context());
}

TEST(XrefExtractor, SubExpressionsRunOverTheCapturedTextInNameOrder)
{
    // call(key-part | args-part): "key" holds one ID, "args" a list of them.
    const QRegularExpression usage = rx(R"re(call\((?<key>[^|]*)\|(?<args>[^)]*)\))re");
    const SubExpressions subs = {
        {QStringLiteral("key"), rx(R"re(^(?<id1>\w+))re")},
        {QStringLiteral("args"), rx(R"re(^\s*(?<id1>\w+)|,(?<id2>\w+))re")},
    };
    const QString text = QStringLiteral("x\ncall(k1 k2|a1,a2)");
    // The args group starts at 13, so a1 at its start gives 13 and a2, three characters in, gives
    // 16. k2 is missing because ^ admits only the start of key.
    EXPECT_EQ(idsAt(scan(usage, text, subs)),
              QStringList({QStringLiteral("a1@13"), QStringLiteral("a2@16"), QStringLiteral("k1@7")}))
        << "args before key; ^ anchors at the group, offsets stay absolute";
}

TEST(XrefExtractor, GroupAndSubExpressionFindingTheSameIdGiveTwoReferences)
{
    const QRegularExpression usage = rx(R"re(t\("(?<id1>(?<inner>\w+))"\))re");
    const SubExpressions subs = {{QStringLiteral("inner"), rx(R"re((?<id1>\w+))re")}};
    const QList<Xreference> refs = scan(usage, QStringLiteral("t(\"a\")"), subs);
    // Both ways find the same ID at the same offset, and duplicates are kept.
    ASSERT_EQ(refs.size(), 2);
    EXPECT_EQ(refs[0], refs[1]);
}

TEST(XrefExtractor, SelfFeedingSubExpressionsStopAtTheNestingLimit)
{
    const QRegularExpression usage = rx(R"re(t\((?<args>\w+)\))re");
    // The expression captures its own group name again over the same text, so without a limit it
    // would never end. Each level adds one ab.
    const SubExpressions subs = {{QStringLiteral("args"), rx(R"re((?<args>(?<id1>\w+)))re")}};
    const QList<Xreference> refs = scan(usage, QStringLiteral("t(ab)"), subs);
    EXPECT_EQ(refs.size(), XrefExtractor::maxNesting);
    for (const Xreference& r : refs)
        EXPECT_EQ(r.matchedText(), QStringLiteral("ab"));
}

TEST(XrefExtractor, ACutShortNestingIsLoggedOncePerFile)
{
    const QRegularExpression usage = rx(R"re(t\((?<args>\w+)\))re");
    LogCapture log;
    const QList<Xreference> refs =
        scan(usage, QStringLiteral("t(ab) t(cd)"), {{QStringLiteral("args"), rx(R"re((?<args>(?<id1>\w+)))re")}});
    // Both matches run into the limit, each with one ID per level, but the file gets a single
    // message.
    EXPECT_EQ(refs.size(), 2 * XrefExtractor::maxNesting) << "the first levels' IDs are kept";
    const QString text = log.text();
    EXPECT_EQ(text.count(QStringLiteral("nest deeper than 16 levels")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("loadFileAndAddReferences")));
    EXPECT_TRUE(text.contains(QStringLiteral("/src/a.js")));

    LogCapture quiet;
    // This one captures no args group, so it ends after one level.
    scan(usage, QStringLiteral("t(ab)"), {{QStringLiteral("args"), rx(R"re((?<id1>\w+))re")}});
    EXPECT_TRUE(quiet.text().isEmpty()) << "a sub-expression that ends by itself says nothing";
}

TEST(XrefExtractor, ReadsFilesAndSkipsWhatIsNoSource)
{
    QTemporaryDir dir;
    const QRegularExpression usage = rx(R"re(t\("(?<id1>[^"]*)"\))re");
    const auto path = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)); };

    QByteArray exact = "t(\"big\")";
    // Filled up to exactly the limit, which is still read; one byte more, in large.js, is skipped.
    exact.append(QByteArray(XrefExtractor::maxFileSize - exact.size(), ' '));
    writeBytes(path("exact.js"), exact);
    writeBytes(path("large.js"), exact + ' ');
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    writeBytes(path("utf16.js"), QByteArray("t\0(\0\"\0a\0\"\0)\0", 12));
    writeBytes(path("malformed.js"), "\xff\xfe t(\"m\")");

    LogCapture log;
    const XrefExtractor extractor(usage, {}, nullptr);
    EXPECT_EQ(idsAt(extractor(path("exact.js"))), QStringList{QStringLiteral("big@3")});
    EXPECT_TRUE(extractor(path("large.js")).isEmpty());
    EXPECT_TRUE(extractor(path("utf16.js")).isEmpty());
    // The two malformed bytes become one character each; with the space, the t, the parenthesis
    // and the quote after them, m is at 6.
    EXPECT_EQ(idsAt(extractor(path("malformed.js"))), QStringList{QStringLiteral("m@6")})
        << "each replacement character is one position";
    EXPECT_TRUE(extractor(path("missing.js")).isEmpty());

    const QString text = log.text();
    EXPECT_TRUE(text.contains(QStringLiteral("source file too large, skipping: \"%1\"").arg(path("large.js"))))
        << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("source file contains binary data, skipping: \"%1\"").arg(path("utf16.js"))));
    EXPECT_TRUE(text.contains(QStringLiteral("missing.js")));
    EXPECT_FALSE(text.contains(QStringLiteral("exact.js")));

    FixedAbort abort;
    abort.value = 1;
    LogCapture quiet;
    // Without the abort this file would log that it is too large.
    EXPECT_TRUE(XrefExtractor(usage, {}, &abort)(path("large.js")).isEmpty());
    EXPECT_FALSE(quiet.text().contains(QStringLiteral("large.js"))) << "nothing is logged after an abort";
}

TEST(XrefUpdater, AppliesChangeSetsToThePreviousTable)
{
    QTemporaryDir dir;
    const QRegularExpression usage = rx(R"re(t\("(?<id1>[^"]*)"\))re");
    QStringList files;
    for (int i = 0; i < 40; ++i) {
        files << dir.filePath(QStringLiteral("f%1.js").arg(i));
        writeBytes(files.last(), QStringLiteral("t(\"shared\") t(\"only%1\")").arg(i).toUtf8());
    }

    XrefTable table = scanSourceFiles(FileWatcher::FileChanges(files, {}, {}, files), usage, {}, {}, false, nullptr);
    // Each of the 40 files adds two IDs, the shared one and its own.
    ASSERT_EQ(table.size(), 80);
    QStringList order;
    for (const Xreference& r : table.values(QStringLiteral("shared")))
        order.append(r.filePath());
    EXPECT_EQ(order, files) << "per-file results follow the file list";

    EXPECT_EQ(scanSourceFiles({}, usage, {}, table, false, nullptr), table) << "an empty change set keeps everything";
    // An expression without a pattern gives an empty table, even though the previous one had
    // entries.
    EXPECT_TRUE(scanSourceFiles({}, QRegularExpression(), {}, table, false, nullptr).isEmpty());

    // f0 turns binary, f1 goes away, f2 changes its IDs; the rest is not read again.
    writeBytes(files[0], QByteArray("t(\"x\")\0", 7));
    writeBytes(files[2], "t(\"fresh\")");
    // Not named in the change set below, so the table keeps this file's old IDs although the disk
    // has new ones.
    writeBytes(files[3], "t(\"unread\")");
    LogCapture log;
    table = scanSourceFiles(FileWatcher::FileChanges({}, {files[0], files[2]}, {files[1]}, {}), usage, {}, table,
                            false, nullptr);
    EXPECT_FALSE(table.contains(QStringLiteral("only0")));
    EXPECT_FALSE(table.contains(QStringLiteral("only1")));
    EXPECT_FALSE(table.contains(QStringLiteral("only2")));
    EXPECT_EQ(table.values(QStringLiteral("fresh")).size(), 1);
    EXPECT_TRUE(table.contains(QStringLiteral("only3")));
    EXPECT_FALSE(table.contains(QStringLiteral("unread")));
    // 40 files less the binary f0, the removed f1 and f2, whose new text has no shared.
    EXPECT_EQ(table.values(QStringLiteral("shared")).size(), 37);
    table.forEach([&files](const Xreference& r) { EXPECT_NE(r.filePath(), files[1]); });
}
