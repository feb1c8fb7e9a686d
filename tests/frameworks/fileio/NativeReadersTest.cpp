// The YAML, PHP, JSON, ARB and .properties modules read and write most files natively
// and the rest with their script parsers and writers. Whichever road a file
// takes, it must read to the same texts and errors and save to the same
// bytes: every case runs on both roads (LoaderNativeFunctions off gives the
// script road), and the read expectations below are what the script
// parsers read.

#include "JsonModuleSupport.h"
#include "TextModuleSupport.h"

#include "frameworks/LoaderNativeFunctions.h"
#include "frameworks/PropertiesDocument.h"
#include "frameworks/json/JsonLayoutDocument.h"
#include "frameworks/yaml/YamlBlockDocument.h"
#include "support/LogCapture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

using namespace TextModuleSupport;

namespace {

// Which road a case must take on its native run.
enum class Road { Either, Native, Script };

// One read case for check(). The expectation is given once and must hold on both roads, so a row
// can't describe a file that the native reader and the script read differently.
struct Case
{
    // Shown through SCOPED_TRACE when a check inside the case fails. As the cases run in a loop,
    // the line number of a failed check doesn't tell which row it was.
    const char* name;
    const char* text;
    // Texts come first, in the order the module delivers them, and errors follow, whatever their
    // place in the file. For "de:\n  a: x\nfr:\n  a: y\n" that is "a=x", then "! ... @3". A text's
    // own line breaks stand in here as they are, so a block text ending in a newline shows as an
    // empty line before the next path.
    const char* expected; // "path=text" lines, then "! message @line" of errors, "\n" between
    // Either makes checkRoad test nothing, so such a row fixes what is read but not who reads it.
    // Name the road where taking or declining the file is itself the point of the row.
    Road road = Road::Either;
};

// Turns the native readers off for the life of the object.
class ScriptRoad
{
public:
    // The switch is static state shared by the whole test program, and the destructor sets it to
    // on rather than back to what it was. Two of these objects must therefore not overlap: the end
    // of the inner one would turn the native readers on again while the outer one still lives.
    ScriptRoad() { LoaderNativeFunctions::setReadersEnabled(false); }
    ~ScriptRoad() { LoaderNativeFunctions::setReadersEnabled(true); }
};

// The framework and file that one run of check() or checkSaves() works with. It is filled by
// position with four strings, two of which are often empty, so swapping fields here silently
// changes what those initializers mean.
struct Module
{
    QString framework;
    QString fileName; // relative to the case's folder
    // It decides in makeProject what the project is rooted at: with a name here the root is the
    // folder holding the file, without one it is the file itself.
    QString fileNode; // for a language-dir framework
    QString encoding; // the project's, empty for the default
};

// Builds a fresh project for language "de" over one file. For "lang/de/t.php" with the file node
// "t" the root becomes the folder ".../lang/de"; for "de.yml" without a file node the root is the
// path of de.yml. The callers make a new project for each road, so nothing that one load put into
// the model reaches the next.
ModuleProject makeProject(const Module& module, const QString& path)
{
    ModuleProject project(module.framework, QStringLiteral("de"),
                          module.fileNode.isEmpty() ? path : QFileInfo(path).absolutePath(), module.fileNode);
    // Sets an encoding only where the case names one, so the other frameworks run with the
    // project's default. This has to come before the load, as the bytes are decoded there.
    if (!module.encoding.isEmpty())
        project.project()->setEncoding(module.encoding);
    return project;
}

// Flattens a load into one string that can be compared with Case::expected. Errors reach it in two
// ways: the module may report them beside the texts it could read, or throw one that ends the
// load. Both end up as "! message @line", so an expectation doesn't show which way it was.
QString readLines(const Module& module, const QString& path)
{
    ModuleProject project = makeProject(module, path);
    QStringList lines;
    try {
        // If this throws, the two steps after it are skipped and the result holds the thrown error
        // alone, with none of the texts. That is why the expectations for broken files, such as
        // the one with a tab in its indentation, are a single "! ..." line.
        const LoadResult result = project.load(path);
        lines = shown(result.texts);
        for (const QString& error : shown(result.errors))
            lines << QStringLiteral("! ") + error;
    } catch (const Error& error) {
        // Spells a thrown error the way the reported ones appear above, with the line number
        // behind " @", so both kinds compare against one notation.
        lines << QStringLiteral("! ") + error.message() + QStringLiteral(" @") + QString::number(error.line());
    }
    return lines.join(QLatin1Char('\n'));
}

// Judges the road from how far the counter of natively taken files rose over one step. Equal texts
// alone would not show a native reader that declines a file it should take, because the script
// would then read it to the same result. Road::Either passes through without a check.
void checkRoad(Road road, int taken)
{
    if (road == Road::Native) {
        EXPECT_GT(taken, 0) << "the native reader declined the file";
    } else if (road == Road::Script) {
        EXPECT_EQ(taken, 0) << "the native reader took the file";
    }
}

// Reads each case twice from the same file, first with the native readers on, then with them off,
// and holds both results against one expectation. The road is judged for the first read only. A
// failed case doesn't stop the loop, since these are EXPECT checks.
void check(const Module& module, const Case* cases, int count)
{
    SourceModules modules;
    for (int i = 0; i < count; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // A new folder for each case, removed at the end of the loop body, so no file of an
        // earlier case lies beside the one being read.
        QTemporaryDir dir;
        const QString path = dir.filePath(module.fileName);
        TestSupport::writeBytes(path, c.text);
        // The counter runs on over the whole test program, so only the difference across the read
        // means anything. It has to be taken right before the read it measures.
        const int before = LoaderNativeFunctions::filesTaken();
        EXPECT_EQ(readLines(module, path), QString::fromUtf8(c.expected));
        checkRoad(c.road, LoaderNativeFunctions::filesTaken() - before);
        // Lives to the end of the loop body and so covers the second read; its destructor turns
        // the native readers on again before the next case starts. Moved above the first read, it
        // would make that one a script read too, and rows with Road::Native would fail.
        ScriptRoad script;
        EXPECT_EQ(readLines(module, path), QString::fromUtf8(c.expected)) << "on the script road";
    }
}

// One save case for checkSaves(). With edits, the test is that both roads write the same bytes;
// without edits the bytes are also compared with a fixed result. A row with edits therefore
// doesn't spell out what the saved file looks like.
struct SaveCase
{
    const char* name;
    const char* text;
    // "path=text" sets a text (an ID the file lacks is added), "-path"
    // removes an ID; paths joined with "/".
    std::vector<const char*> edits;
    // The default differs from that of Case: a row that names no road claims that the save is
    // native. Rows left to the script writer have to say so.
    Road road = Road::Native; // of the save
    // Looked at only if edits is empty. The null default means that the unedited save must give
    // the input back byte for byte; a row sets it where the writer normalises something, such as
    // lists at two columns.
    const char* expected = nullptr; // without edits: the input unless given
};

// The bytes a save writes after loading text and making the edits.
QByteArray savedBytes(const Module& module, const QString& path, const SaveCase& c, int* taken)
{
    // Writes the input again on each call. The save at the end overwrites this very file, so
    // without this the second road would start from the first road's output and not from the
    // case's text.
    TestSupport::writeBytes(path, c.text);
    ModuleProject project = makeProject(module, path);
    project.load(path);
    for (const char* edit : c.edits) {
        const QString line = QString::fromUtf8(edit);
        // A leading "-" marks a removal: "-msg/saved" removes the ID with the parts "msg" and
        // "saved". An edit that sets a text can therefore not have a path starting with a dash.
        if (line.startsWith(QLatin1Char('-'))) {
            project.removeId(line.mid(1).split(QLatin1Char('/')));
            continue;
        }
        // Splits at the first "=", so a text may contain further ones but a path may not. Nothing
        // is trimmed: "new.blank= x" sets the text " x" with its blank. Properties keys hold dots
        // and no slash, so "new.key" stays one path part.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        project.setText(line.left(equals).split(QLatin1Char('/')), line.mid(equals + 1));
    }
    // Taken after the load, so that the count covers the save alone. A file may be read natively
    // and still be written by the script, as the rows with keys given twice show; counting from
    // before the load would hide that.
    const int before = LoaderNativeFunctions::filesTaken();
    project.save();
    *taken = LoaderNativeFunctions::filesTaken() - before;
    return TestSupport::readBytes(path);
}

// Saves every case on both roads into folder (one subfolder a case) and
// returns the saved files' paths.
QStringList checkSaves(const Module& module, const QTemporaryDir& folder, const SaveCase* cases, int count)
{
    // One instance serves all cases of the call, while the projects are made anew in savedBytes
    // for each road.
    SourceModules modules;
    QStringList saved;
    for (int i = 0; i < count; ++i) {
        const SaveCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // The case's index keeps files of the same name apart, as in "0/de.yml" and "1/de.yml".
        // They must all still exist after the loop, because the callers hand the returned paths to
        // ruby or java. The folder belongs to the caller and has to outlive the list.
        const QString path = folder.filePath(QStringLiteral("%1/%2").arg(i).arg(module.fileName));
        QDir().mkpath(QFileInfo(path).absolutePath());
        int taken = 0;
        // The native save runs first and its road is checked at once. The bytes are kept in memory
        // because the script run below writes to the same path.
        const QByteArray native = savedBytes(module, path, c, &taken);
        checkRoad(c.road, taken);
        // Needed because savedBytes stores through its last argument without testing it for null.
        // The script run's count isn't checked.
        int scriptTaken = 0;
        QByteArray script;
        {
            // The inner block ends the script road right after this save. The next case's native
            // save would otherwise depend on where else in the loop the object happened to go.
            ScriptRoad road;
            script = savedBytes(module, path, c, &scriptTaken);
        }
        EXPECT_EQ(native, script);
        // After edits there is no fixed result to compare with; there the equality of the two
        // roads above, and what ruby or java later reads from the file, are the test.
        if (c.edits.empty()) {
            EXPECT_EQ(native, QByteArray(c.expected ? c.expected : c.text));
        }
        // The script run wrote the file last. Putting the native bytes back makes the outside
        // readers judge the native writer's output even in a case where the two roads differ.
        TestSupport::writeBytes(path, native);
        saved << path;
    }
    return saved;
}

// What ruby reads from a Rails file: "path=text" lines below the locale.
ToolResult rubyReads(const QString& path)
{
    // Walks the loaded value depth first, using map keys and list indexes as path parts, and drops
    // the first part, the locale. A file with de: / date: / day_names: / - So gives
    // "date/day_names/0=So". A null prints as an empty text, like the modules' own. Aliases are
    // allowed expressly, as the cases use them. The path travels as an argument, so it needs no
    // quoting inside the script, and print adds no final newline that would spoil the comparison.
    return runTool(QStringLiteral("ruby"),
                   {QStringLiteral("-ryaml"), QStringLiteral("-e"),
                    QStringLiteral("out = []; walk = lambda do |o, p| "
                                   "if o.is_a?(Hash) then o.each { |k, v| walk.(v, p + [k.to_s]) } "
                                   "elsif o.is_a?(Array) then o.each_with_index { |v, i| walk.(v, p + [i.to_s]) } "
                                   "else out << p.drop(1).join('/') + '=' + o.to_s end end; "
                                   "walk.(YAML.load_file(ARGV[0], aliases: true), []); print out.join(\"\\n\")"),
                    path});
}

} // namespace

// Pins down where the native YAML reader ends. Rows with Road::Native are constructs it must
// handle itself, rows with Road::Script are ones it must hand over, and the rest only fix the
// result. When the native reader learns a construct, its row has to change from Script to Native.
TEST(NativeReaders, YamlReadsAsTheScriptParserReads)
{
    // In the expected strings an empty line is usually a text's own final newline: "a: >" over "x"
    // reads as "x\n", and the join adds another break. Some literals are split, as in "\xa9" "A",
    // because a C++ hex escape takes in each hex digit that follows; joined, the A would become
    // part of the byte. Line numbers count from 1, so an error in the first key below "de:" is @2.
    const Case cases[] = {
        {"scalars", "de:\n  a: x y\n  b: 'it''s'\n  c: \"q\"\n  d:\n  e: ''\n  f: 'x' \n",
         "a=x y\nb=it's\nc=q\nd=\ne=\nf=x"},
        {"keys", "de:\n  '404': x\n  2: y\n  true: z\n  1.0: w\n  \"a b\": v\n  'c''d': u\n",
         "404=x\n2=y\ntrue=z\n1.0=w\na b=v\nc'd=u"},
        {"nested", "# top\nde:\n  a:\n    # inner\n    b: x\n\n  c: y\n\n\n", "a/b=x\nc=y"},
        {"comment deeper than a text", "de:\n  a: x\n    # note\n  b: y\n", "a=x\nb=y"},
        {"trailing comment", "de:\n  a: x # note\n", "a=x"},
        {"folded", "de:\n  a: >\n    folded\n    text\n", "a=folded text\n"},
        {"duplicate", "de:\n  a: x\n  a: y\n", "a=y"},
        {"nulls", "de:\n  a: null\n  b: ~\n", "a=\nb="},
        {"non-ASCII", "de:\n  a: caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\n",
         "a=caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"no-break space at the end", "de:\n  a: x\xc2\xa0\n", "a=x\xc2\xa0"},
        {"tab", "de:\n\ta: x\n",
         "! Failed to import translation file: tab characters must not be used in indentation @2"},
        {"bad indent", "de:\n  a: x\n b: y\n",
         "! Failed to import translation file: bad indentation of a mapping entry @3"},
        {"escape", "de:\n  a: \"x\\ny\"\n", "a=x\ny"},
        {"second colon", "de:\n  a: b: c\n",
         "! Failed to import translation file: bad indentation of a mapping entry @2"},
        {"two locales", "de:\n  a: x\nfr:\n  a: y\n",
         "a=x\n! A Rails translation file holds one locale; the top-level key 'fr' after 'de' is not read @3"},
        {"locale without map", "de: x\n", "! The locale 'de' must hold a map of translations @1"},
        {"sequence", "de:\n  a:\n  - x\n  - y\n", "a/0=x\na/1=y"},
        {"no final newline", "de:\n  a: x", "a=x"},
        {"lists", "de:\n  date:\n    day_names:\n    - Sonntag\n    - Montag\n    abbr: [So, Mo, 'Di', \"Mi\"]\n",
         "date/day_names/0=Sonntag\ndate/day_names/1=Montag\ndate/abbr/0=So\ndate/abbr/1=Mo\ndate/abbr/2=Di\n"
         "date/abbr/3=Mi",
         Road::Native},
        {"nulls in lists", "de:\n  months:\n    - ~\n    - Januar\n  flow: [ ~ , Feb ] # c\n  n: null\n  t: ~\n",
         "months/0=\nmonths/1=Januar\nflow/0=\nflow/1=Feb\nn=\nt=", Road::Native},
        {"escapes",
         "de:\n  a: \"Klick \\\"Sichern\\\"\\tdann\\n\\u00e9\\x41\\\\ \\U0001F600\\/\\_\"\n  b: \"caf\\u00E9\" # c\n"
         "  'k''s': 'x' # c\n  \"q\\\"k\": y\n",
         "a=Klick \"Sichern\"\tdann\n\xc3\xa9" "A\\ \xf0\x9f\x98\x80/\xc2\xa0\nb=caf\xc3\xa9\nk's=x\nq\"k=y", Road::Native},
        {"block scalars",
         "de:\n  lit: |\n    line one\n\n      two # not a comment\n  folded: >\n    a\n    b\n\n    c\n  strip: |-\n"
         "    x\n\n  fstrip: >-\n    y\n    z\n  empty: |\n  next: n\n",
         "lit=line one\n\n  two # not a comment\n\nfolded=a b\nc\n\nstrip=x\nfstrip=y z\nempty=\nnext=n", Road::Native},
        {"comments anywhere",
         "# top\n---\nde:  # locale\n  a: x # note\n  b: # nothing\n  list:\n  # first\n  - eins # one\n\n  - zwei\n"
         "    # deeper\n  c: y\n# end\n",
         "a=x\nb=\nlist/0=eins\nlist/1=zwei\nc=y", Road::Native},
        {"anchors and merge keys", "de:\n  base: &b\n    x: eins\n  other:\n    <<: *b\n    y: zwei\n",
         "base/x=eins\nother/x=eins\nother/y=zwei", Road::Native},
        // A merged or aliased map is a script object: index-like keys first;
        // a key of the map's own wins over a merged one, in the merged one's place.
        {"merge key order and overrides",
         "de:\n  base: &b # c\n    x: eins\n    '2': zwei\n  other:\n    y: vor\n    <<: *b\n    x: drei\n"
         "  copy: *b\n  '1': vorn\n",
         "base/x=eins\nbase/2=zwei\nother/2=zwei\nother/y=vor\nother/x=drei\ncopy/2=zwei\ncopy/x=eins\n1=vorn",
         Road::Native},
        {"aliased texts", "de:\n  a: &t Text\n  b: *t # c\n  n: &n\n  m: *n\n  q: &q \"x\\ty\"\n  l:\n  - *q\n",
         "a=Text\nb=Text\nn=\nm=\nq=x\ty\nl/0=x\ty", Road::Native},
        {"merged map holding a map", "de:\n  base: &b\n    sub:\n      k: v\n  other:\n    <<: *b\n",
         "base/sub/k=v\nother/sub/k=v", Road::Native},
        {"unknown alias", "de:\n  a: *nichts\n",
         "! Failed to import translation file: unidentified alias \"nichts\" @2", Road::Script},
        {"aliased lists", "de:\n  l: &l\n  - x\n  - y\n  m: *l\n  f: &f [u, 'w']\n  g: *f\n  i:\n  - *l\n",
         "l/0=x\nl/1=y\nm/0=x\nm/1=y\nf/0=u\nf/1=w\ng/0=u\ng/1=w\ni/0/0=x\ni/0/1=y", Road::Native},
        // Each merge adds the keys the map lacks so far; a key of the map's
        // own after them wins, in the merged key's place.
        {"two merge keys",
         "de:\n  a: &a\n    x: 1\n    z: a\n  b: &b\n    y: 2\n    z: b\n  c:\n    w: 0\n    <<: *a\n    <<: *b\n"
         "    x: 3\n",
         "a/x=1\na/z=a\nb/y=2\nb/z=b\nc/w=0\nc/x=3\nc/z=a\nc/y=2", Road::Native},
        {"merge of a list of maps", "de:\n  a: &a\n    x: 1\n  b: &b\n    y: 2\n    x: 9\n  c:\n    <<: [ *a, *b ] # c\n",
         "a/x=1\nb/y=2\nb/x=9\nc/x=1\nc/y=2", Road::Native},
        {"merge of a list", "de:\n  l: &l\n  - x\n  c:\n    <<: *l\n",
         "! Failed to import translation file: cannot merge mappings; the provided source object is unacceptable @6",
         Road::Script},
        {"alias inside its anchor", "de:\n  a: &a\n    b: *a\n",
         "! Failed to import translation file: Aliases and merge keys expand the file to more than 10000 entries, "
         "the most a file of 4 lines may hold; it is not read @3",
         Road::Script},
        {"text tags", "de:\n  a: !!str 1\n  b: !!str ~ # c\n  c: &c !!str 'x y'\n  d: *c\n",
         "a=1\nb=~\nc=x y\nd=x y", Road::Native},
        {"other tag", "de:\n  a: !ruby/string x\n", "! Failed to import translation file: unknown tag !<!ruby/string> @2",
         Road::Script},
        {"anchored block text", "de:\n  a: &a |\n    eins\n    zwei\n  b: *a\n", "a=eins\nzwei\n\nb=eins\nzwei\n",
         Road::Native},
        {"kept final newlines",
         "de:\n  a: |+\n    x\n\n  b: >+\n    y\n    z\n\n\n  # c\n  e: |+\n\n  l:\n  - |+\n    i\n  f: |+\n    last\n\n",
         "a=x\n\n\nb=y z\n\n\n\ne=\n\nl/0=i\n\nf=last\n\n", Road::Native},
        {"kept final newline without one in the file", "de:\n  a: |+\n    x", "a=x\n", Road::Native},
        {"plain text over lines", "de:\n  a: one\n    two  \n\n\n     three\n    # c\n  l:\n  - x\n    y\n  b: z\n",
         "a=one two\n\nthree\nl/0=x y\nb=z", Road::Native},
        {"plain text over lines after a null", "de:\n  a: ~\n    x\n", "a=~ x", Road::Script},
        {"plain text over lines after a comment", "de:\n  b: y # c\n    z\n",
         "! Failed to import translation file: bad indentation of a mapping entry @3", Road::Script},
        {"quoted texts over lines",
         "de:\n  a: 'one\n    two''s\n\n    three' # c\n  b: \"x \\\"y\\\"\n   \\tz\\\n     w # no comment\n\n\n   end\\ \"\n"
         "  l:\n  - \"i\n    j\"\n  c: &t 'k\n    m'\n  d: *t\n",
         "a=one two's\nthree\nb=x \"y\" \tzw # no comment\n\nend \nl/0=i j\nc=k m\nd=k m", Road::Native},
        {"quoted line ending in blanks", "de:\n  a: 'one  \n    two'\n  b: \"x \n    y\"\n", "a=one two\nb=x y",
         Road::Native},
        {"empty line after an escaped line break", "de:\n  a: \"x\\\n\n    y\"\n", "a=x\ny", Road::Native},
        {"quoted text going on at its key's column", "de:\n  a: 'one\n  b: two'\n", "a=one b: two", Road::Native},
        {"quoted text going on at the first column", "de:\n  a: \"one\ntwo\n\n #{x}\"\n  b: y\n",
         "a=one two\n#{x}\nb=y", Road::Native},
        {"quoted text over a comment line", "de:\n  a: 'one\n    # two'\n", "a=one # two", Road::Native},
        {"quoted text left open", "de:\n  a: 'one\n  b: two\n",
         "! Failed to import translation file: unexpected end of the stream within a single quoted scalar @4",
         Road::Script},
        {"lines of blanks in block texts", "de:\n  foo: |\n    x\n     \n\n    y\n  bar: |-\n    z\n      \n  b: w\n",
         "foo=x\n \n\ny\n\nbar=z\n  \nb=w", Road::Native},
        {"a last line of blanks in a block text", "de:\n  foo: |\n    x\n     \n   \n  b: w\n", "foo=x\n \n\nb=w",
         Road::Native},
        {"no-break spaces after texts", "de:\n  a: x\xc2\xa0\n  b: y \xc2\xa0 # c\n  c: [z\xc2\xa0]\n",
         "a=x\xc2\xa0\nb=y \xc2\xa0\nc/0=z\xc2\xa0", Road::Native},
        {"text after a quoted text over lines", "de:\n  a: 'one\n    two' three\n",
         "! Failed to import translation file: bad indentation of a mapping entry @3", Road::Script},
        {"maps in lists",
         "de:\n  l:\n  - k: v\n    # c\n    m: 'w'\n  -   n: x\n      o:\n        p: q\n  - y\n  - s: |\n      block\n"
         "    t: [a, b]\n  after: z\n  deep:\n    - k: one\n        two\n      sub:\n      - i\n",
         "l/0/k=v\nl/0/m=w\nl/1/n=x\nl/1/o/p=q\nl/2=y\nl/3/s=block\n\nl/3/t/0=a\nl/3/t/1=b\nafter=z\n"
         "deep/0/k=one two\ndeep/0/sub/0=i",
         Road::Native},
        {"aliased map in a list", "de:\n  b: &b\n    x: eins\n  l:\n  - *b\n", "b/x=eins\nl/0/x=eins", Road::Native},
        {"symbols", "de:\n  order:\n  - :day\n  - :month\n  f: [:a, :b]\n  :k: v\n",
         "order/0=:day\norder/1=:month\nf/0=:a\nf/1=:b\n:k=v", Road::Native},
        {"map in a list below its dash", "de:\n  l:\n  -\n    k: v\n", "l/0/k=v", Road::Script},
        // A flow map is a script object: index-like keys first.
        {"flow maps",
         "de:\n  c: {one: \"1 St\xc3\xbc" "ck\", other: '%{count} St\xc3\xbc" "ck' , 2: zwei, n: ~} # c\n  l:\n"
         "  - {k: v}\n",
         "c/2=zwei\nc/one=1 St\xc3\xbc" "ck\nc/other=%{count} St\xc3\xbc" "ck\nc/n=\nl/0/k=v", Road::Native},
        {"flow map holding a list", "de:\n  c: {a: [x]}\n", "c/a/0=x", Road::Script},
        {"list in a list", "de:\n  l:\n  - - x\n", "l/0/0=x", Road::Script},
        {"folded line indented further", "de:\n  a: >\n    x\n      y\n", "a=x\n  y\n", Road::Script},
        {"unknown escape", "de:\n  a: \"\\q\"\n",
         "! Failed to import translation file: unknown escape sequence @2", Road::Script},
        {"locale holding a list", "de:\n- x\n", "! The locale 'de' must hold a map of translations @1",
         Road::Script},
    };
    // No file node, so the project is rooted at de.yml itself, and no encoding, so the default
    // applies.
    check({QStringLiteral("rails-yaml"), QStringLiteral("de.yml"), QString(), QString()}, cases, int(std::size(cases)));
}

// The expected texts are Ruby's reading (YAML 1.2, 7.3), which the test
// checks where ruby is installed.
TEST(NativeReaders, YamlQuotedTextsFoldAsRubyReadsThem)
{
    // In a quoted text the blanks before a line break fall away and the break becomes one space:
    // "Hello   " over "world" gives "Hello world". A backslash before the break removes the break
    // but keeps the blanks in front of it, so "Hello  \" over "world" gives "Hello  world" with
    // both blanks. Empty lines count as line breaks: two of them give two newlines and no space.
    const Case cases[] = {
        {"blanks before a line break", "de:\n  a: \"Hello   \n    world\"\n  b: 'Hello   \n    world'\n",
         "a=Hello world\nb=Hello world", Road::Native},
        {"lines of blanks", "de:\n  a: \"Hello\n   \n  \n    world\"\n  b: 'x  \n      \n    y  '\n",
         "a=Hello\n\nworld\nb=x\ny  ", Road::Native},
        {"escaped line break after blanks", "de:\n  a: \"Hello  \\\n    world\"\n", "a=Hello  world", Road::Native},
        {"empty lines after an escaped line break", "de:\n  a: \"Hello\\\n  \n\n    world\"\n",
         "a=Hello\n\nworld", Road::Native},
        {"escaped blanks before a line break", "de:\n  a: \"a\\ \n    b\"\n  b: \"c\\t  \n    d\"\n  c: \"e\\\\ \n    f\"\n",
         "a=a  b\nb=c\t d\nc=e\\ f", Road::Native},
        {"a first line of blanks", "de:\n  a: \"   \n    x\"\n", "a= x", Road::Native},
        {"in a list, anchored and aliased",
         "de:\n  l:\n  - 'x  \n    y'\n  c: &t \"k  \n\n    m  \"\n  d: *t\n",
         "l/0=x y\nc=k\nm  \nd=k\nm  ", Road::Native},
        // Tabs and flow lists are the script's; it folds them alike.
        {"tabs before a line break", "de:\n  a: \"x\t \t\n  \t  y\"\n", "a=x y", Road::Script},
        {"in a flow list", "de:\n  l: [\"p  \n    q\", 'r  \n    s']\n", "l/0=p q\nl/1=r s", Road::Script},
    };
    const Module module{QStringLiteral("rails-yaml"), QStringLiteral("de.yml"), QString(), QString()};
    // Compares the two roads with the expected texts first, which needs no outside tool. The loop
    // below then holds the same expected texts against ruby.
    check(module, cases, int(std::size(cases)));

    // A separate pass in fresh folders: the files check() wrote went away with its temporary
    // folders.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("de.yml"));
        TestSupport::writeBytes(path, c.text);
        const ToolResult read = rubyReads(path);
        VX_REQUIRE_TOOL(read, "ruby");
        // An ASSERT, because output of a failed ruby run is no reading of the file. Ruby's own
        // error text is added to the message, which otherwise would show just an exit code.
        ASSERT_EQ(read.exitCode, 0) << read.errors.constData();
        EXPECT_EQ(QString::fromUtf8(read.output), QString::fromUtf8(c.expected));
    }
}

// Each file the native reader declines is counted under its reason and
// named in the log with it, once however often the module asks the reader.
TEST(NativeReaders, YamlDeclinesAreCountedAndLoggedByReason)
{
    // A row for the counters and the log rather than for what is read. The reason is compared as a
    // whole string, both as the key in the map of counts and as the end of the log line, so
    // rewording a reason in the reader means changing it here.
    struct DeclineCase
    {
        const char* name;
        const char* text;
        const char* reason; // nullptr where the native reader takes the file
    };
    // The first row has a key given twice and a text starting with a parenthesis and must still be
    // taken, so neither of these alone is a ground for declining. The third row differs from it in
    // that the first value carries an anchor that is used later.
    const DeclineCase cases[] = {
        {"taken", "de:\n  a: x\n  a: y\n  b: (z)\n", nullptr},
        {"a tab", "de:\n  a: \"x\ty\"\n  b: x\ty\n",
         "a character the subset leaves to the script (a tab, a carriage return, a control character)"},
        {"an anchor given again", "de:\n  a: &t x\n  a: y\n  b: *t\n", "a key given twice whose first value holds an anchor"},
        {"a list in a list", "de:\n  l:\n  - - x\n", "a plain text that the parser reads as something else"},
        {"two locales", "de:\n  a: x\nfr:\n  a: y\n", "a top level other than one locale holding a map"},
    };
    SourceModules modules;
    const Module module{QStringLiteral("rails-yaml"), QStringLiteral("de.yml"), QString(), QString()};
    for (const DeclineCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(module.fileName);
        TestSupport::writeBytes(path, c.text);
        // A copy of the counts so far. Other tests in the same program may have raised them, so
        // the checks below compare with this state and not with zero.
        const QMap<QString, int> before = LoaderNativeFunctions::yamlDeclines();
        // Created for each case, so the log text checked below comes from this case's read and the
        // count of one can be exact.
        LogCapture capture;
        // Lets messages of each level through, so the line looked for can't be missing merely
        // because its level is switched off.
        GLogServer::setLevelMask(GLogServer::AllLevels);
        // The lines it returns are dropped on purpose: what this file reads as is covered by the
        // other tests, and here only the counters and the log matter.
        readLines(module, path);
        const QMap<QString, int> after = LoaderNativeFunctions::yamlDeclines();
        const QString log = capture.text();
        // For a file the native reader takes, the whole map must be unchanged and the log must
        // stay silent about declining. The continue keeps the null reason from reaching the string
        // conversion below.
        if (!c.reason) {
            EXPECT_EQ(after, before);
            EXPECT_FALSE(log.contains(QStringLiteral("the native reader declines it"))) << log.toStdString();
            continue;
        }
        const QString reason = QString::fromUtf8(c.reason);
        // Builds the complete map that should result and compares it whole, so a second reason
        // counted for the same file fails as well. The index operator inserts a zero for a reason
        // not seen before, so its first decline gives 1.
        QMap<QString, int> expected = before;
        ++expected[reason];
        EXPECT_EQ(after, expected);
        // One line, although the module may ask the reader about a file more than once during a
        // load. The check doesn't look at which of the questions logged it.
        EXPECT_EQ(log.count(QStringLiteral("the native reader declines it")), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("FileLoader::loadTranslationFile"))) << log.toStdString();
        EXPECT_TRUE(log.contains(path + QStringLiteral(": read by the module's script; the native reader declines it: ")
                                 + reason))
            << log.toStdString();
    }
}

// Plain texts may start with any punctuation but YAML's indicators, and with
// any character past Latin-1; ruby reads them as the modules do.
TEST(NativeReaders, YamlPlainTextsStartingWithPunctuationReadAsRubyReadsThem)
{
    // Each first character here is close to something YAML treats specially: "-x" is no list item
    // and "?x" no key marker, as no blank follows, "~x" is no null, and "<<x" is no merge key. A
    // reader that decides by the first character alone would get them wrong. The second row starts
    // with characters of three and four UTF-8 bytes, the first of which takes two QChars.
    const Case cases[] = {
        {"punctuation",
         "de:\n  a: <b>fett</b> x\n  b: (optional)\n  c: /pfad\n  d: -x\n  e: $ 3\n  f: +1 mehr\n  g: =x\n  h: ?x\n"
         "  i: \\x\n  j: .mehr\n  k: ~x\n  l: ^x;\n  m: )\n  n: <<x\n",
         "a=<b>fett</b> x\nb=(optional)\nc=/pfad\nd=-x\ne=$ 3\nf=+1 mehr\ng==x\nh=?x\ni=\\x\nj=.mehr\nk=~x\nl=^x;\nm=)\n"
         "n=<<x",
         Road::Native},
        {"past Latin-1", "de:\n  a: \xf0\x9f\x8e\x89 Fest\n  b: \xef\xbc\x81x\n  c: \xe2\x80\x9eZitat\xe2\x80\x9c\n",
         "a=\xf0\x9f\x8e\x89 Fest\nb=\xef\xbc\x81x\nc=\xe2\x80\x9eZitat\xe2\x80\x9c", Road::Native},
        {"in a list and anchored", "de:\n  l:\n  - (eins)\n  - <i>zwei</i>\n  a: &a /x\n  b: *a\n",
         "l/0=(eins)\nl/1=<i>zwei</i>\na=/x\nb=/x", Road::Native},
    };
    const Module module{QStringLiteral("rails-yaml"), QStringLiteral("de.yml"), QString(), QString()};
    // Runs before ruby is asked for, so the two roads have been compared by then in any event.
    check(module, cases, int(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(module.fileName);
        TestSupport::writeBytes(path, c.text);
        const ToolResult read = rubyReads(path);
        // Stands in front of the exit code check because without a ruby to run there is no result
        // worth judging.
        VX_REQUIRE_TOOL(read, "ruby");
        ASSERT_EQ(read.exitCode, 0) << read.errors.constData();
        EXPECT_EQ(QString::fromUtf8(read.output), QString::fromUtf8(c.expected));
    }
}

// Ruby reads a map that gives a key twice with the last value in the first
// key's place; both roads read it so, warn once, at the key the script's
// parser stores first (a key given twice inside the value of another is
// stored before it), and ruby reads the same texts.
TEST(NativeReaders, YamlKeysGivenTwiceReadAsRubyReadsThem)
{
    // Adds a warning line to what Case holds, because a key given twice isn't an error: the file
    // is read, and the test has to see the warning beside the texts. The road has no default, so
    // each row states it.
    struct KeyCase
    {
        const char* name;
        const char* text;
        const char* expected;
        int warningLine; // 0 for none
        Road road;
    };
    const KeyCase cases[] = {
        {"a text", "de:\n  a: x\n  b: y\n  a: z\n", "a=z\nb=y", 4, Road::Native},
        {"a map given again", "de:\n  a:\n    x: eins\n    y: zwei\n  b: t\n  a:\n    z: drei\n", "a/z=drei\nb=t", 6,
         Road::Native},
        {"a text given as a map", "de:\n  a: x\n  a:\n    k: eins\n", "a/k=eins", 3, Road::Native},
        {"inside the value of another", "de:\n  a: x\n  a:\n    k: eins\n    k: zwei\n  c: y\n", "a/k=zwei\nc=y", 5,
         Road::Native},
        {"two, the first named",
         "de:\n  a: eins\n  a: zwei\n  b:\n    c: drei\n    c: vier\n  b:\n    d: |\n      f\xc3\xbc" "nf\n",
         "a=zwei\nb/d=f\xc3\xbc" "nf\n", 3, Road::Native},
        {"in a list's map", "de:\n  l:\n  - k: a\n    m: b\n    k: c\n  - k: d\n", "l/0/k=c\nl/0/m=b\nl/1/k=d", 5,
         Road::Native},
        {"a merged key taken over and given again", "de:\n  d: &d\n    x: eins\n  m:\n    <<: *d\n    x: zwei\n    x: drei\n",
         "d/x=eins\nm/x=drei", 7, Road::Native},
        {"beside a merge key", "de:\n  d: &d\n    x: eins\n  m:\n    y: zwei\n    <<: *d\n    y: drei\n",
         "d/x=eins\nm/y=drei\nm/x=eins", 7, Road::Native},
        {"with quotes", "de:\n  'a': x\n  \"a\": \"y\\tz\"\n", "a=y\tz", 3, Road::Native},
        // What an anchor in the first value names stays; the script's.
        {"an anchor in the first value", "de:\n  a: &t x\n  a: y\n  b: *t\n", "a=y\nb=x", 3, Road::Script},
        {"in a flow map", "de:\n  c: {one: x, one: y}\n", "c/one=y", 2, Road::Script},
    };
    SourceModules modules;
    const Module module{QStringLiteral("rails-yaml"), QStringLiteral("de.yml"), QString(), QString()};
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(module.fileName);
        TestSupport::writeBytes(path, c.text);
        const QStringList warnings =
            c.warningLine > 0 ? QStringList{QStringLiteral("%1:%2: a key is given twice in one map; its last value is "
                                                           "read, as Ruby reads it")
                                                .arg(path)
                                                .arg(c.warningLine)}
                              : QStringList();
        // Sets the switch by hand instead of using ScriptRoad, because one loop body serves both
        // roads. Each round makes its own project, so the second load doesn't meet the texts of
        // the first.
        for (const bool native : {true, false}) {
            SCOPED_TRACE(native ? "native road" : "script road");
            LoaderNativeFunctions::setReadersEnabled(native);
            const int before = LoaderNativeFunctions::filesTaken();
            ModuleProject project = makeProject(module, path);
            const LoadResult result = project.load(path);
            // Turned on again right after the load and before the checks; nothing below this line
            // depends on the switch.
            LoaderNativeFunctions::setReadersEnabled(true);
            EXPECT_EQ(shown(result.texts).join(QLatin1Char('\n')), QString::fromUtf8(c.expected));
            EXPECT_EQ(result.warnings, warnings);
            // Keeps the repetition a warning: the same texts with an error beside them would not
            // pass.
            EXPECT_TRUE(result.errors.isEmpty());
            if (native)
                checkRoad(c.road, LoaderNativeFunctions::filesTaken() - before);
        }
        // Loading doesn't write the file, so ruby reads the same bytes as both roads did, and one
        // run after the loop is enough.
        const ToolResult read = rubyReads(path);
        VX_REQUIRE_TOOL(read, "ruby");
        ASSERT_EQ(read.exitCode, 0) << read.errors.constData();
        EXPECT_EQ(QString::fromUtf8(read.output), QString::fromUtf8(c.expected));
    }
}

namespace {

// A Rails file of maps l1 .. l<levels>: l1 holds nine texts, each further
// one nine aliases to the one before, so the last reads as 9^levels texts.
QByteArray aliasFan(int levels)
{
    // The anchor on l1 is what the next level refers to. Anchors have to stand before their
    // aliases in YAML, so the levels are written from the smallest up.
    QByteArray text = "de:\n  l1: &l1\n";
    for (int i = 0; i < 9; ++i)
        text += "    k" + QByteArray::number(i) + ": x\n";
    // Each level adds ten lines to the file but multiplies the texts by nine. With four levels the
    // maps hold 9, 81, 729 and 6,561 texts, 7,380 together, from a file of 41 lines.
    for (int level = 2; level <= levels; ++level) {
        text += "  l" + QByteArray::number(level) + ": &l" + QByteArray::number(level) + "\n";
        for (int i = 0; i < 9; ++i)
            text += "    k" + QByteArray::number(i) + ": *l" + QByteArray::number(level - 1) + "\n";
    }
    return text;
}

} // namespace

// Guards the lifetime of string views. A document that kept views into the caller's string, or
// into the document it was copied from, could pass a simple read test and fail only once those are
// gone.
TEST(NativeReaders, YamlEntriesKeepTheirSpellingsAfterTheTextReadChangesAndGoes)
{
    // The entries' spellings are pieces of the text read: the document must
    // hold that text itself, also in a copy that outlives the one read.
    std::optional<YamlBlockDocument> copy;
    {
        // Lives in the inner block only, so it is destroyed before the checks. From then on the
        // copy can't lean on anything the first document owned.
        YamlBlockDocument document;
        {
            QString text = QString::fromUtf8("# greetings\n"
                                          "en:\n"
                                          "  title: 'Hello' # shown first\n"
                                          "\n"
                                          "  body: |\n"
                                          "      one\n"
                                          "      two\n");
            ASSERT_TRUE(document.read(text));
            // Overwrites the caller's string before it goes out of scope. If the document had kept
            // views without holding the text, the spellings below would come out as runs of x,
            // which is a clearer failure than a read of freed memory.
            text.fill(QLatin1Char('x'));
        }
        copy = document;
    }
    const QList<YamlBlockDocument::Entry>& entries = copy->entries();
    // find takes the full path, locale included, and gives an index into entries(). The reference
    // obtained here stays valid because the copy isn't changed for the rest of the test.
    const YamlBlockDocument::Entry& locale = entries.at(copy->find({QStringLiteral("en")}));
    EXPECT_EQ(copy->keyPart(locale), u"en");
    // Comment lines above an entry belong to that entry, here the one above "en:" to the locale.
    EXPECT_EQ(copy->leading(locale), QList<QStringView>{u"# greetings"});
    const YamlBlockDocument::Entry& title = entries.at(copy->find({QStringLiteral("en"), QStringLiteral("title")}));
    EXPECT_EQ(copy->keyPart(title), u"title");
    // The rest of the line starts right behind the colon, with the blank, the quotes and the
    // comment, while text holds the decoded value alone. A writer that keeps untouched lines needs
    // the former.
    EXPECT_EQ(copy->rest(title), u" 'Hello' # shown first");
    EXPECT_EQ(title.text, QStringLiteral("Hello"));
    const YamlBlockDocument::Entry& body = entries.at(copy->find({QStringLiteral("en"), QStringLiteral("body")}));
    EXPECT_EQ(copy->rest(body), u" |");
    // An empty line above an entry is kept as one empty piece, not dropped; losing it would close
    // the gap between title and body when the file is put together again.
    EXPECT_EQ(copy->leading(body), QList<QStringView>{u""});
    // The continuation lines keep their six blanks of indentation here, whereas the decoded text
    // below has them removed and a newline after each line.
    EXPECT_EQ(copy->cont(body), (QList<QStringView>{u"      one", u"      two"}));
    EXPECT_EQ(body.text, QStringLiteral("one\ntwo\n"));
}

TEST(NativeReaders, YamlAliasFanIsRefusedOnBothRoads)
{
    // Four levels copy into 8,303 entries (7,380 texts), inside the limit;
    // five would make 74,733, six 672,604.
    YamlBlockDocument document;
    // The four-level fan is the largest of this shape that stays inside the limit. It is a named
    // string because entryLimit is asked about the same text further down.
    const QString inside = QString::fromUtf8(aliasFan(4));
    ASSERT_TRUE(document.read(inside));
    // The count follows from the levels: l1 makes 1 + 9 = 10 entries, l2 makes 1 + 9 * 10 = 91, l3
    // makes 820 and l4 makes 7,381. With the locale that is 8,303. Maps count as entries too, so
    // the limit is reached earlier than the number of texts suggests.
    EXPECT_EQ(document.entries().size(), 8303);
    EXPECT_EQ(document.leaves().size(), 7380);
    EXPECT_LE(document.entries().size(), YamlBlockDocument::entryLimit(inside));
    for (const int levels : {5, 6}) {
        EXPECT_FALSE(document.read(QString::fromUtf8(aliasFan(levels))));
        // The document has just read the four-level fan, so this also shows that a refused read
        // leaves none of the former entries behind.
        EXPECT_TRUE(document.entries().isEmpty());
    }

    SourceModules modules;
    const Module module{QStringLiteral("rails-yaml"), QStringLiteral("de.yml"), QString(), QString()};
    QTemporaryDir dir;
    const QString path = dir.filePath(module.fileName);
    TestSupport::writeBytes(path, aliasFan(4));
    const QString read = readLines(module, path);
    // The value of each text is "x", without a line break, so lines and texts correspond one to
    // one, and an error line would change the count or the comparison with the script road below.
    EXPECT_EQ(read.count(QLatin1Char('\n')) + 1, 7380);
    {
        // The block limits the script road to this read; the loop after it sets the switch itself.
        ScriptRoad script;
        EXPECT_EQ(readLines(module, path), read);
    }

    for (const int levels : {5, 6}) {
        SCOPED_TRACE(levels);
        // Five levels give 2 + 9 + 4 * 10 = 51 lines, six give 61. The message counts one more,
        // since the piece after the final newline is counted as a line too.
        const QByteArray fan = aliasFan(levels);
        TestSupport::writeBytes(path, fan);
        // The line of the first alias through which the walk passes the
        // limit: l5's first key.
        const QString expected = QStringLiteral("Failed to import translation file: Aliases and merge keys expand the "
                                                "file to more than %1 entries, the most a file of %2 lines may "
                                                "hold; it is not read")
                                     .arg(YamlBlockDocument::entryLimit(QString::fromUtf8(fan)))
                                     .arg(fan.count('\n') + 1);
        // The same refusal is expected from both roads, with the same message, file and line, so a
        // user can't tell which of the two refused the file.
        for (const bool native : {true, false}) {
            SCOPED_TRACE(native ? "native road" : "script road");
            LoaderNativeFunctions::setReadersEnabled(native);
            ModuleProject project = makeProject(module, path);
            try {
                project.load(path);
                // Reached only if the load didn't throw. Without it a fan that was read after all
                // would pass, as the checks stand in the catch block.
                ADD_FAILURE() << "the fan was read";
            } catch (const Error& error) {
                EXPECT_EQ(error.message(), expected);
                EXPECT_EQ(error.fileName(), path);
                EXPECT_EQ(error.line(), 43);
            }
            LoaderNativeFunctions::setReadersEnabled(true);
        }
    }
}

// A file's own size bounds what its aliases add: a fan of one small map
// over a quarter of a megabyte is refused on either road, naming the line of
// an alias, while a map of defaults merged into fifty screens reads natively.
TEST(NativeReaders, YamlAliasFanIsBoundedByTheFile)
{
    // A map of texts and aliases to it, then tail.
    auto fanOf = [](int texts, int aliases, const QByteArray& tail) {
        QByteArray fan = "de:\n  base: &b\n";
        for (int i = 0; i < texts; ++i)
            fan += "    k" + QByteArray::number(i) + ": Text " + QByteArray::number(i) + "\n";
        for (int i = 0; i < aliases; ++i)
            fan += "  a" + QByteArray::number(i) + ": *b\n";
        // The tail goes behind the aliases, so a case can place something at the end of the file,
        // past the point where the expansion has already grown too large.
        return fan + tail;
    };
    // Each alias line is some ten bytes long and stands for 11 texts, so 21,010 of them would read
    // as 231,110 texts. Here the aliases aren't nested: the size comes from their number alone,
    // unlike in aliasFan.
    const QByteArray fan = fanOf(11, 21010, QByteArray());
    // Checks the test's own input. The alias lines alone come to 262,020 bytes; if someone
    // shortens the fan, this fails before the test quietly stops covering a large file.
    ASSERT_GT(fan.size(), 256 * 1000);
    YamlBlockDocument document;
    EXPECT_FALSE(document.read(QString::fromUtf8(fan)));
    EXPECT_TRUE(document.entries().isEmpty());

    // The counterpart that has to be read: real use of a merge key, where each screen takes over
    // 30 defaults and adds five texts of its own. A limit that is too tight would refuse such
    // files.
    QByteArray screens = "de:\n  defaults: &defaults\n";
    for (int i = 0; i < 30; ++i)
        screens += "    d" + QByteArray::number(i) + ": Vorgabe " + QByteArray::number(i) + "\n";
    for (int s = 0; s < 50; ++s) {
        screens += "  screen" + QByteArray::number(s) + ":\n    <<: *defaults\n";
        for (int i = 0; i < 5; ++i)
            screens += "    own" + QByteArray::number(i) + ": Text\n";
    }
    ASSERT_TRUE(document.read(QString::fromUtf8(screens)));
    // The 30 defaults themselves and 35 texts in each of the 50 screens, 1,780 together. The own
    // keys are named differently from the defaults, so nothing is overridden and the sum is exact.
    EXPECT_EQ(document.leaves().size(), 30 + 50 * 35);
    // Zero stands for no verdict on the expansion. Lines count from 1, so it can't be mistaken for
    // a place in the file.
    EXPECT_EQ(document.expansionLine(), 0);

    SourceModules modules;
    const Module module{QStringLiteral("rails-yaml"), QStringLiteral("de.yml"), QString(), QString()};
    QTemporaryDir dir;
    const QString path = dir.filePath(module.fileName);
    TestSupport::writeBytes(path, screens);
    const int before = LoaderNativeFunctions::filesTaken();
    EXPECT_EQ(readLines(module, path).count(QLatin1Char('\n')) + 1, 30 + 50 * 35);
    // The right count of texts could come from the script as well; this makes sure that a file of
    // this size with 50 merges is still read natively.
    checkRoad(Road::Native, LoaderNativeFunctions::filesTaken() - before);

    // Past the bound the native reader counts what the rest of the file's
    // aliases would copy: where that passes the file's limit its verdict
    // refuses the file before any script read; where the rest holds what
    // it cannot count, or the count stays within the limit, the script
    // reader settles it.
    struct Verdict
    {
        const char* name;
        QByteArray text;
        // If set, the row is loaded on both roads and the count of refused files must rise on the
        // native one. If not, the row is loaded once with the native readers on, and the script is
        // expected to settle it.
        bool native;  // the native reader gives the verdict
        bool refused; // the file is refused
        // Compared after a load that succeeds; rows that are refused carry 0, which is never
        // looked at.
        int texts;    // else: the texts it reads as
    };
    // The last three rows are the ones the native reader leaves open. Two texts and 4,000 aliases
    // give 2 + 4,000 * 2 = 8,002 texts, which is to be read. The other two add a merge key or a
    // repeated key behind the same large fan: still refused, but not by the native count.
    const Verdict verdicts[] = {
        {"a fan of 21,010 aliases", fan, true, true, 0},
        {"a fan of a map of two within the limit", fanOf(2, 4000, QByteArray()), false, false, 2 + 4000 * 2},
        {"a merge key past the bound", fanOf(11, 21010, "  m:\n    <<: *b\n"), false, true, 0},
        {"a key given twice past the bound", fanOf(11, 21010, "  a0: x\n"), false, true, 0},
    };
    for (const Verdict& v : verdicts) {
        SCOPED_TRACE(v.name);
        // The final newline leaves an empty last piece, so the size agrees with the number of
        // lines in the message. Line n of the file is at index n - 1.
        const QList<QByteArray> lines = v.text.split('\n');
        EXPECT_FALSE(document.read(QString::fromUtf8(v.text), YamlBlockDocument::KeysGivenTwice::LastWins));
        if (v.native) {
            ASSERT_GT(document.expansionLine(), 14);
            EXPECT_TRUE(lines.at(document.expansionLine() - 1).endsWith(": *b"));
        } else {
            // The read fails in either kind of row; the zero is what tells "left to the script"
            // from "refused because of its aliases".
            EXPECT_EQ(document.expansionLine(), 0);
        }
        TestSupport::writeBytes(path, v.text);
        const QString expected = QStringLiteral("Failed to import translation file: Aliases and merge keys expand the "
                                                "file to more than %1 entries, the most a file of %2 lines may hold; "
                                                "it is not read")
                                     .arg(YamlBlockDocument::entryLimit(QString::fromUtf8(v.text)))
                                     .arg(lines.size());
        // The script road alone, too, where the native reader decides.
        for (const bool native : v.native ? std::vector<bool>{true, false} : std::vector<bool>{true}) {
            SCOPED_TRACE(native ? "native road" : "script road");
            // With the native readers on, a row without a native verdict still passes through them
            // first and then goes to the script, which is the hand-over being tested.
            LoaderNativeFunctions::setReadersEnabled(native);
            // A counter over the whole program like filesTaken, read afresh for each load so that
            // an earlier row's refusal isn't counted here.
            const int refusedBefore = LoaderNativeFunctions::filesRefused();
            ModuleProject project = makeProject(module, path);
            try {
                const LoadResult result = project.load(path);
                // Fails if a file that should be refused was read. The catch block holds the
                // opposite check, so each row is judged whichever way the load ends.
                EXPECT_FALSE(v.refused) << "the file was read";
                EXPECT_EQ(result.texts.size(), v.texts);
            } catch (const Error& error) {
                EXPECT_TRUE(v.refused) << error.message().toStdString();
                EXPECT_EQ(error.message(), expected);
                EXPECT_EQ(error.fileName(), path);
                // A range rather than one number, because the rows differ in where the limit is
                // crossed. It still rules out the locale, the anchored map and the first alias.
                EXPECT_GT(error.line(), 14);
                EXPECT_LE(error.line(), lines.size());
                // The checks above don't stop the test, so the bounds are tested once more before
                // the number is used as an index. The line must end in an alias of b, which also
                // fits the merge key's line.
                if (error.line() > 0 && error.line() <= lines.size()) {
                    EXPECT_TRUE(lines.at(error.line() - 1).endsWith(": *b")) << lines.at(error.line() - 1).constData();
                }
            }
            // An equality of two conditions: the counter must rise when the native reader gives
            // the verdict and must stay put in each other case, including a refusal that comes
            // from the script.
            EXPECT_EQ(LoaderNativeFunctions::filesRefused() > refusedBefore, native && v.native);
            LoaderNativeFunctions::setReadersEnabled(true);
        }
    }
}

// Unlike most of the YAML rows, none of these names a road. The test fixes texts and errors and
// leaves open which PHP files the native reader takes.
TEST(NativeReaders, PhpReadsAsTheScriptParserReads)
{
    // In a repeated key the later entry wins and also takes the later place: a, b, a reads as b,
    // then a, whereas YAML keeps the first place. Empty arrays give no line. In single quotes a
    // backslash before n stays as it is, so 'c' ends in two characters and not in a line break.
    // Numbers read as their text.
    const Case cases[] = {
        {"strings", "<?php\n\nreturn [\n    'a' => 'x',\n    'b' => \"y\",\n    'c' => 'it\\'s \\\\ \\n',\n];\n",
         "a=x\nb=y\nc=it's \\ \\n"},
        {"duplicate keys", "<?php\nreturn ['a' => 'x', 'b' => 'y', 'a' => 'z'];\n", "b=y\na=z"},
        {"nested and empty", "<?php\nreturn [\n    'n' => ['k' => 'v', 'e' => []],\n    'e' => [],\n];\n", "n/k=v"},
        {"array() and comments",
         "<?php\n// one\n# two\nreturn array( /* three */\n    'a' => array('b' => 'c'), // four\n);\n", "a/b=c"},
        {"interpolation", "<?php\nreturn ['a' => \"x$y\"];\n",
         "! The value of 'a' is no text: only strings without variables, numbers, booleans and null can be "
         "translated @2"},
        {"concatenation", "<?php\nreturn ['a' => 'x' . 'y'];\n", "a=xy"},
        {"list", "<?php\nreturn ['x', 'y'];\n", "0=x\n1=y"},
        {"declare", "<?php\ndeclare(strict_types=1);\nreturn ['a' => 'b'];\n", "a=b"},
        {"closing tag", "<?php\nreturn ['a' => 'b'];\n?>\n", "a=b"},
        {"trailing comma on one line", "<?php return ['a' => 'b',];", "a=b"},
        {"missing comma", "<?php\nreturn [\n 'a' => 'b'\n 'c' => 'd'];\n",
         "! Parse Error : syntax error, unexpected ''c'' (T_CONSTANT_ENCAPSED_STRING), expecting ']' on line 4 @4"},
        {"text over lines", "<?php\nreturn ['a' => 'x\ny'];\n", "a=x\ny"},
        {"upper-case return", "<?php\nRETURN ['a' => 'b'];\n", "a=b"},
        {"number", "<?php\nreturn ['a' => 3];\n", "a=3"},
    };
    // The only use of check() with a file node here: the file is t.php in the folder of the
    // language, and makeProject roots the project at that folder.
    check({QStringLiteral("laravel"), QStringLiteral("lang/de/t.php"), QStringLiteral("t"), QString()}, cases,
          int(std::size(cases)));
}

namespace {

// What one road gives for a JSON file: the detected format, texts and errors
// of the load, then the bytes (or the error) of an unedited save and of a
// save after edits: a changed text, a text that reads as a number, a
// removed ID, a new one in a new folder and one beside the first text.
QString jsonRoad(const QString& framework, const QByteArray& text, bool native)
{
    // Stays in force for the load and both saves, so the result describes one road from end to
    // end. It is turned on again before the return.
    LoaderNativeFunctions::setReadersEnabled(native);
    QTemporaryDir dir;
    // i18next keeps one folder for each language with a file for each namespace, the other
    // frameworks here one file for each language. That changes the path, the root and the file
    // node together, so they must agree.
    const bool folders = framework == QLatin1String("i18next");
    const QString path = dir.filePath(folders ? QStringLiteral("de/common.json") : QStringLiteral("de.json"));
    TestSupport::writeBytes(path, text);
    ModuleProject project(framework, QStringLiteral("de"), folders ? QFileInfo(path).path() : path,
                          folders ? QStringLiteral("common") : QString());
    QStringList lines;
    // Records the error and then the file's bytes in either case. After a failed save this shows
    // what was left on disk, so two roads that fail alike but leave different files still compare
    // as different.
    const auto saved = [&](const char* label) {
        const QString error = thrownMessage([&] {
            RecordingReporter reporter;
            project.loader()->saveTranslationFile(project.project(), QStringLiteral("de"), project.root(), &reporter);
        });
        lines << QString::fromUtf8(label) + error + QLatin1Char('\n') + QString::fromUtf8(TestSupport::readBytes(path));
    };
    try {
        const LoadResult result = project.load(path);
        lines << QStringLiteral("format ") + result.format;
        lines += shown(result.texts);
        for (const QString& error : shown(result.errors))
            lines << QStringLiteral("! ") + error;
        // Saved before anything is changed, so this shows what the writer does to a file it has
        // merely read. The edits below then work on the file as this save left it.
        saved("unedited: ");
        // A file can be read without giving a text, and first() needs one. In that case the new
        // entry at the end is the only edit.
        if (!result.texts.isEmpty()) {
            // For the texts a/b, a/c and d the edits set a/b to a text full of characters that
            // need escapes, set a/c to "42", remove d and add a/beside. The path is a copy,
            // because its last part is replaced below.
            QStringList beside = result.texts.first().path;
            project.setText(beside, QString::fromUtf8("Ge\xc3\xa4ndert: \"x\" \\ \t"));
            if (result.texts.size() > 1)
                project.setText(result.texts.at(1).path, QStringLiteral("42"));
            // Asks for more than two texts, so that the removed one is neither of the two just
            // changed.
            if (result.texts.size() > 2)
                project.removeId(result.texts.last().path);
            beside.last() = QStringLiteral("beside");
            project.setText(beside, QStringLiteral("Daneben"));
        }
        // Runs for a file without texts too, so the writer must also cope with adding a folder to
        // an object that was empty.
        project.setText({QStringLiteral("neu"), QStringLiteral("eintrag")}, QStringLiteral("Neu"));
        saved("edited: ");
    } catch (const Error& error) {
        lines << QStringLiteral("! ") + error.message() + QStringLiteral(" @") + QString::number(error.line());
    }
    LoaderNativeFunctions::setReadersEnabled(true);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Tests on two levels. JsonLayoutDocument is asked directly whether it reads the text, and then
// the module's whole way through load, save and edit is compared between the roads. No expected
// output is written down; the script's result is the measure.
TEST(NativeReaders, JsonReadsAndSavesAsTheScriptDoes)
{
    // Hides the Case of the namespace inside this test. The text is a QByteArray because one row
    // is built at run time and not written as a literal.
    struct Case {
        const char* name;
        const char* framework;
        QByteArray text;
        // Speaks of the document class, not of the module. The row for "strings only with a
        // number" has true, since the text is valid JSON, although the module behind it doesn't
        // accept the number.
        bool read; // whether the native reader reads the file
    };
    // 300 objects inside one another around a single text, closed by as many braces. It is valid
    // JSON, so the native reader's refusal comes from its depth limit and the script has to read
    // it.
    QByteArray deep;
    for (int i = 0; i < 300; ++i)
        deep += "{\"a\":";
    deep += "\"x\"" + QByteArray(300, '}');
    // The rows with false are, apart from the deep one, a top-level array and texts that break the
    // JSON grammar. Their errors come from the script on both roads, so the comparison shows that
    // the native reader hands them over without changing the message.
    const Case cases[] = {
        {"pretty nested", "generic-json", "{\n  \"a\": {\n    \"b\": \"B\",\n    \"c\": \"C\"\n  },\n  \"d\": \"D\"\n}\n", true},
        {"colon spacing", "generic-json",
         "{\n  \"ok\" : \"Ok\",\n  \"key\":\"Value\",\n  \"n\":{\n    \"t\" :  \"T\"\n  }\n}\n", true},
        {"mixed indentation", "vue-json",
         "{\n  \"a\": {\n      \"b\": \"B\",\n    \"c\": \"C\"\n  },\n    \"d\": \"D\"\n}\n", true},
        {"one line without a final newline", "ngx-translate", "{\"a\":\"A\",\"b\":{\"c\": \"C\"}, \"e\": { }}", true},
        {"white space around the value and empty lines", "generic-json",
         "\n  {\n\n  \"a\": \"A\" ,\n\n  \"b\": \"B\"\n\n}\n\n\n", true},
        {"integer-like keys, numbers, booleans, null", "generic-json",
         "{\n  \"b\": \"x\",\n  \"10\": 1.5e3,\n  \"2\": -0,\n  \"t\": true,\n  \"f\": false,\n  \"n\": null\n}\n", true},
        {"escapes", "generic-json",
         "{\n  \"q\\\"k\": \"\\\"q\\\" \\\\ \\/ \\u00e9 \\uD83D\\ude00 \\n\\t\\b\\f\\r\",\n  \"raw\": \"caf\xc3\xa9 \xe2\x82\xac\"\n}\n",
         true},
        {"arrays", "generic-json",
         "{\n  \"l\": [\n    \"a\",\n    \"\",\n    [\n      \"b\"\n    ],\n    null\n  ],\n  \"e\": [],\n  \"s\": [\"x\", \"y\"]\n}\n",
         true},
        {"repeated key", "generic-json", "{\n  \"a\": \"x\",\n  \"b\": \"y\",\n  \"a\": \"z\"\n}\n", true},
        {"separators read as line breaks, halves of surrogate pairs", "generic-json",
         "{\n  \"b\": \"B\",\n  \"c\": \"C\",\n  \"\\uDFAA\": \"kept\",\n  \"s\": \"x\u2028y\\u2029z\uFDD1\",\n"
         "  \"n\": {\n    \"x\\uD800\": {\n      \"y\": \"Y\"\n    }\n  },\n  \"t\": \"x\\uD800y\",\n  \"z\": \"Z\"\n}\n",
         true},
        {"flat keys", "generic-json", "{\n  \"a.b\": \"AB\",\n  \"a.c\": \"AC\",\n  \"d\": \"D\"\n}\n", true},
        {"keys that read as texts", "generic-json", "{\n  \"Hello world!\": \"Hallo Welt!\",\n  \"x\": \"X\"\n}\n", true},
        {"empties on purpose", "generic-json",
         "{\n  \"a\": \"A\",\n  \"s\": \"\",\n  \"n\": null,\n  \"o\": {},\n  \"l\": [],\n  \"m\": {\n    \"z\": \"\"\n  }\n}\n",
         true},
        {"carriage returns as white space", "generic-json", "{\r  \"a\": \"A\",\r  \"b\": \"B\"\r}\r", true},
        {"i18next plural keys", "i18next",
         "{\n  \"item_one\": \"{{count}} Ding\",\n  \"item_other\": \"{{count}} Dinge\",\n  \"nav\": {\n    \"home\": \"Start\"\n  }\n}\n",
         true},
        {"strings only", "react-json", "{\n  \"app.title\": \"Titel\",\n  \"app.x\": \"X\"\n}\n", true},
        // Valid JSON, declined by the module that takes strings only.
        {"strings only with a number", "react-json", "{\n  \"a\": \"A\",\n  \"b\": 3\n}\n", true},
        {"missing colon", "generic-json", "{\n  \"a\": \"x\",\n  \"b\" \"y\"\n}\n", false},
        {"top-level array", "generic-json", "[\n  \"a\"\n]\n", false},
        {"control character in a string", "generic-json", "{\n  \"a\": \"x\ty\"\n}\n", false},
        {"bad escape", "generic-json", "{\n  \"a\": \"\\x\"\n}\n", false},
        {"leading zero", "generic-json", "{\n  \"a\": 01\n}\n", false},
        {"trailing comma", "generic-json", "{\n  \"a\": \"x\",\n}\n", false},
        {"garbage after the value", "generic-json", "{\"a\": \"x\"} x\n", false},
        {"nesting deeper than the native reader goes", "generic-json", deep, false},
    };
    SourceModules modules;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonLayoutDocument document;
        EXPECT_EQ(document.read(QString::fromUtf8(c.text)), c.read);
        // The save must succeed for the same texts as the read and give no value for the others.
        // The edit, a set to "x", is the same for each row, and the saved text itself isn't looked
        // at here.
        EXPECT_EQ(JsonLayoutDocument::save(QString::fromUtf8(c.text), {{QStringLiteral("a")}}, {QStringLiteral("x")},
                                           QStringLiteral("nested"), QStringLiteral("."), QStringLiteral("  "))
                      .has_value(),
                  c.read);
        const QString framework = QString::fromUtf8(c.framework);
        // Each call works in its own temporary folder from the same bytes, so the first road's
        // saves can't influence the second.
        EXPECT_EQ(jsonRoad(framework, c.text, true), jsonRoad(framework, c.text, false));
    }
}

namespace {

// What one road gives for an ARB project of a primary language ("en") and a
// translation ("de", no file when null): each load's texts, errors,
// comments and parameters, then the bytes (or the error) of both files'
// unedited saves and of their saves after edits: the first message's text,
// comment and parameters (an attribute changed, a parameter added whose
// numbers are written anew), the last message removed, a new message with
// a comment and a parameter in both languages. taken counts the files the
// native road read and saved: those of the primary file's read and
// unedited save, and all.
struct Taken
{
    // The steps a row with Road::Script must not do natively: the read of the "en" file and its
    // first, unedited save.
    int primary = 0;
    // Includes the "de" file and the saves after the edits, and serves as the exact count for rows
    // with Road::Native.
    int all = 0;
};

QString arbRoad(const QByteArray& primary, const char* secondary, bool native, Taken* taken)
{
    LoaderNativeFunctions::setReadersEnabled(native);
    const int before = LoaderNativeFunctions::filesTaken();
    // Runs the step for any language but adds to the primary count for "en" only. Passing an empty
    // language thus runs a step without counting it, which the saves after the edits make use of.
    const auto countPrimary = [&](const QString& language, const std::function<void()>& step) {
        const int start = LoaderNativeFunctions::filesTaken();
        step();
        if (language == QLatin1String("en"))
            taken->primary += LoaderNativeFunctions::filesTaken() - start;
    };
    const QString en = QStringLiteral("en");
    const QString de = QStringLiteral("de");
    JsonModuleSupport::JsonProject json(QStringLiteral("arb"), {en, de});
    json.write(en, primary);
    // Null means that the project knows the language "de" but has no file for it. That is a state
    // of its own: the first save has nothing to write and the one after the edits creates the
    // file.
    if (secondary)
        json.write(de, secondary);
    QStringList lines;
    QStringList keys;
    // "en" has to come first: the messages and their comments and parameters come from the primary
    // file, and the keys collected from it drive everything below.
    for (const QString& language : {en, de}) {
        if (language == de && !secondary)
            continue;
        QString error;
        countPrimary(language, [&] {
            // A load can report errors or throw. Reported ones are added to the lines as they
            // come, a thrown one is kept in error, and the line after the load shows it beside the
            // language.
            error = thrownMessage([&] {
                for (const VerbaError& error : json.load(language, language == en ? QString() : QStringLiteral("arb")))
                    lines << QStringLiteral("! ") + error.message() + QStringLiteral(" @") + QString::number(error.line());
            });
        });
        lines << language + QStringLiteral(": ") + error;
        lines += json.consumer->delivered;
        for (const QString& delivered : std::as_const(json.consumer->delivered)) {
            // A delivered line has the form "key = text", so the key is what stands before the
            // first " = ". Keys are taken from the primary language only, as comments and
            // parameters are looked up through them.
            if (language == en)
                keys << delivered.left(delivered.indexOf(QStringLiteral(" = ")));
        }
    }
    // A message given twice in the file may be delivered twice. Dropping the repetition keeps the
    // first place and lets the size checks below count different messages.
    keys.removeDuplicates();
    for (const QString& key : std::as_const(keys)) {
        const ConceptNode* concept = json.concept({key});
        QStringList parameters;
        for (const ConceptParameter& parameter : concept->parametersPropertyConst()->parameters())
            parameters << ConceptParameters::elementText(parameter);
        // Puts comment and parameters into the compared string. The delivered texts don't contain
        // them, so a road that lost a description would otherwise show up only in the saves.
        lines << key + QStringLiteral(" # ") + concept->comment() + QStringLiteral(" ") + parameters.join(u' ');
    }
    // Saves both languages and records the error and the bytes of each. The flag tells whether the
    // saves go into the primary count.
    const auto saved = [&](const char* label, bool counted) {
        for (const QString& language : {en, de}) {
            QString error;
            countPrimary(counted ? language : QString(), [&] { error = thrownMessage([&] { json.save(language); }); });
            // Without a translation file the unedited save may leave nothing to read, and the
            // fixed words stand for that. A road that created a file there would differ from one
            // that didn't.
            lines << QString::fromUtf8(label) + language + QStringLiteral(" ") + error + QLatin1Char('\n')
                         + (QFileInfo::exists(json.filePath(language)) ? QString::fromUtf8(json.saved(language))
                                                                        : QStringLiteral("(no file)"));
        }
    };
    saved("unedited ", true);
    // Files the reader refuses give no keys, so there is no first message to edit. The new message
    // below is added in any case.
    if (!keys.isEmpty()) {
        ConceptNode* first = json.concept({keys.first()});
        first->translation(en, QString())->setText(QString::fromUtf8("Ge\xc3\xa4ndert \"x\""), QStringLiteral("edit"));
        // Null if the message has no translation into "de", as in the rows without a second file.
        if (Translation* translation = first->translation(de, QString()))
            translation->setText(QStringLiteral("Neu"), QStringLiteral("edit"));
        first->setComment(QStringLiteral("Changed \"comment\""), QStringLiteral("edit"));
        // A copy of the list: nothing changes in the message until setParameters is called below.
        // The same goes for the attributes, which are taken out, extended and set back.
        QList<ConceptParameter> parameters = first->parametersPropertyConst()->parameters();
        if (!parameters.isEmpty()) {
            QJsonObject attributes = parameters.first().attributes();
            attributes.insert(QStringLiteral("example"), QStringLiteral("Ann"));
            parameters.first().setAttributes(attributes);
        }
        // The numbers test how they are written. JavaScript spells 1e21 and 1e-7 with an exponent
        // but 123456789012 in plain digits, so the native writer has to switch at the same sizes.
        // They stand in an array inside an object, so nested values are covered as well.
        const QJsonObject numbers{{QStringLiteral("type"), QStringLiteral("num")},
                                  {QStringLiteral("optionalParameters"),
                                   QJsonObject{{QStringLiteral("decimalDigits"), 2},
                                               {QStringLiteral("values"), QJsonArray{2.5, 1e21, 1e-7, -0.25, 123456789012.0}}}}};
        parameters << ConceptParameter(QStringLiteral("amount"), numbers);
        first->parametersProperty()->setParameters(parameters, QStringLiteral("edit"));
        FolderNode* folder = json.fileNode();
        // Removes the last message only if there are more than two, so it isn't the first one,
        // which was just edited. The cast brings both pointers to the type of the folder's
        // children for the comparison.
        for (int i = 0; keys.size() > 2 && i < folder->children()->count(); ++i) {
            if (folder->children()->at(i) == static_cast<Property*>(json.concept({keys.last()})))
                folder->children()->remove(i);
        }
    }
    ConceptNode* added = TreeManipulator(json.project).findOrAddConcept({QStringLiteral("main"), QStringLiteral("neu")}).value();
    // Gives the new message a text in both languages, even where "de" had no file so far; that is
    // what makes the edited save write one.
    for (const QString& language : {en, de})
        ModelTestSupport::addTranslation(added, language, QString(), language + QStringLiteral(" {n}"))->setSortId(100000);
    added->setComment(QStringLiteral("New"), QStringLiteral("edit"));
    added->parametersProperty()->setParameters({ConceptParameter(QStringLiteral("n"), {{QStringLiteral("type"), QStringLiteral("int")}})},
                                               QStringLiteral("edit"));
    // Not counted as primary: after the edits the files have other contents, and a row's road
    // speaks of the file as it was given.
    saved("edited ", false);
    taken->all = LoaderNativeFunctions::filesTaken() - before;
    LoaderNativeFunctions::setReadersEnabled(true);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The two roads are compared through one long string each. The counts beside it show whether the
// native road did the work or left it to the script, which the string can't tell.
TEST(NativeReaders, ArbReadsAndSavesAsTheScriptDoes)
{
    // Has a description of its own in the translation that differs from the primary one, and lacks
    // most of the primary file's messages, so the saves have to deal with both.
    const char* translation = "{\n  \"@@locale\": \"de\",\n  \"hi\": \"Hallo {name}\",\n  \"@hi\": {\n"
                              "    \"description\": \"alt\"\n  },\n  \"bye\": \"Tsch\xc3\xbcss\"\n}\n";
    struct Case {
        const char* name;
        QByteArray primary;
        const char* secondary;
        Road road; // Native: every read and save on the native road
        // False in rows whose file the writer changes even without an edit, such as one with
        // repeated messages or with blocks that hold no object. There the equality of both roads
        // is the test.
        bool unchanged = true; // whether an unedited save gives the primary file back
    };
    const Case cases[] = {
        {"descriptions, placeholders, file attributes and markers",
         "{\n  \"@@locale\": \"en\",\n  \"@@last_modified\": \"2024-01-01\",\n  \"@_COMMON\": {},\n"
         "  \"hi\": \"Hello {name}\",\n  \"@hi\": {\n    \"description\": \"Greeting\",\n    \"placeholders\": {\n"
         "      \"name\": {\n        \"type\": \"String\",\n        \"example\": \"Bob\"\n      }\n    }\n  },\n"
         "  \"@title\": {\n    \"description\": \"orphan\"\n  },\n  \"count\": \"{n, plural, one{# item} other{# items}}\",\n"
         "  \"@count\": {\n    \"placeholders\": {\n      \"n\": {\n        \"type\": \"int\",\n        \"format\": \"compact\",\n"
         "        \"optionalParameters\": {\n          \"decimalDigits\": 2\n        }\n      }\n    },\n"
         "    \"context\": \"shop\"\n  },\n  \"empty\": null,\n  \"@save\": {\n    \"description\": \"before\"\n  },\n"
         "  \"save\": \"Save\",\n  \"bye\": \"Bye\"\n}\n",
         translation, Road::Native},
        {"empty on purpose",
         "{\n  \"@@locale\": \"en\",\n  \"hello\": \"Hello\",\n  \"@hello\": {\n    \"description\": \"\",\n"
         "    \"placeholders\": {}\n  },\n  \"count\": \"{n} items\",\n  \"@count\": {\n    \"placeholders\": {\n"
         "      \"n\": {}\n    }\n  },\n  \"bye\": \"Bye\",\n  \"@bye\": { }\n}\n",
         nullptr, Road::Native},
        {"one line", "{\"@@locale\":\"en\",\"a\":\"A {x}\",\"@a\":{\"description\":\"d\",\"placeholders\":{\"x\":{}}},\"b\":\"B\"}",
         "{\"a\":\"A\",\"b\":\"B\"}", Road::Native},
        {"blocks that hold no object or odd attributes",
         "{\n  \"a\": \"A\",\n  \"@a\": \"text\",\n  \"b\": \"B\",\n  \"@b\": null,\n  \"c\": \"C\",\n  \"@c\": {\n"
         "    \"description\": 3,\n    \"placeholders\": [\"x\"]\n  },\n  \"d\": \"D\"\n}\n",
         nullptr, Road::Native, false},
        {"messages that are no text",
         "{\n  \"a\": \"A\",\n  \"n\": {\n    \"x\": \"y\"\n  },\n\n  \"l\": [\n    1\n  ],\n  \"num\": 1.50,\n"
         "  \"t\": true\n}\n",
         "{\n  \"a\": \"A\",\n  \"num\": 2\n}\n", Road::Native, false},
        {"repeated messages and blocks",
         "{\n  \"a\": \"x\",\n  \"@a\": {\n    \"description\": \"one\"\n  },\n  \"b\": \"B\",\n  \"a\": \"y\",\n"
         "  \"@a\": {\n    \"description\": \"two\"\n  },\n  \"c\": \"C\"\n}\n",
         nullptr, Road::Native, false},
        {"escapes in keys and texts",
         "{\n  \"\\u0061\": \"\\\"A\\\" \\u00e9\\n\",\n  \"@\\u0061\": {\n    \"description\": \"\\ttab\",\n"
         "    \"placeholders\": {\n      \"n\\u0061me\": {\n        \"example\": \"\\/x\"\n      }\n    }\n  },\n"
         "  \"b\": \"B\"\n}\n",
         nullptr, Road::Native},
        {"numbers in placeholders",
         "{\n  \"a\": \"{x}\",\n  \"@a\": {\n    \"placeholders\": {\n      \"x\": {\n        \"n\": [1.50, 1e3, -0, 0.1, "
         "12345678901234567890, 5E-7, true, null],\n        \"o\": {\n          \"decimalDigits\": 2\n        }\n"
         "      }\n    }\n  },\n  \"b\": \"B\"\n}\n",
         nullptr, Road::Native},
        {"tabs, carriage returns and spacing",
         "{\r\n\t\"a\" : \"A\" ,\r\n\t\"@a\" : {\r\n\t\t\"description\" : \"d\"\r\n\t} ,\r\n\t\"b\":\"B\"\r\n}\r\n",
         "{\r\n\t\"a\": \"A\"\r\n}", Road::Native},
        {"a block before its message and none after the last",
         "{\n  \"@b\": {\n    \"description\": \"first\"\n  },\n  \"b\": \"B\",\n  \"c\": \"C\"\n}\n", nullptr,
         Road::Native},
        // What the native road leaves to the script.
        {"a description twice", "{\n  \"a\": \"A\",\n  \"@a\": {\n    \"description\": \"x\",\n    \"description\": \"y\"\n  }\n}\n",
         nullptr, Road::Script},
        {"a placeholder twice",
         "{\n  \"a\": \"A\",\n  \"@a\": {\n    \"placeholders\": {\n      \"x\": {},\n      \"x\": {\n        \"type\": \"int\"\n"
         "      }\n    }\n  }\n}\n",
         nullptr, Road::Script},
        {"a placeholder of digits", "{\n  \"a\": \"{0}\",\n  \"@a\": {\n    \"placeholders\": {\n      \"0\": {}\n    }\n  }\n}\n",
         nullptr, Road::Script},
        {"an attribute key of digits",
         "{\n  \"a\": \"{x}\",\n  \"@a\": {\n    \"placeholders\": {\n      \"x\": {\n        \"1\": \"one\"\n      }\n    }\n  }\n}\n",
         nullptr, Road::Script},
        {"a __proto__ placeholder", "{\n  \"a\": \"A\",\n  \"@a\": {\n    \"placeholders\": {\n      \"__proto__\": {}\n    }\n  }\n}\n",
         nullptr, Road::Script},
        {"a number beyond a double", "{\n  \"a\": \"A\",\n  \"@a\": {\n    \"placeholders\": {\n      \"x\": {\n        \"n\": 1e400\n"
         "      }\n    }\n  }\n}\n",
         nullptr, Road::Script},
        {"no valid JSON", "{\n  \"a\": \"A\",\n}\n", nullptr, Road::Script},
        {"a top-level array", "[\n  \"a\"\n]\n", nullptr, Road::Script},
    };
    SourceModules modules;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Taken nativeTaken;
        Taken scriptTaken;
        // The native road runs first, but the order doesn't matter: each call sets up a project of
        // its own and turns the native readers on again at its end.
        const QString native = arbRoad(c.primary, c.secondary, true, &nativeTaken);
        EXPECT_EQ(native, arbRoad(c.primary, c.secondary, false, &scriptTaken));
        // Checks the switch itself. If the native code still took a file while turned off, both
        // strings would come from it and their equality would prove nothing.
        EXPECT_EQ(scriptTaken.all, 0);
        if (c.road == Road::Native) {
            // Two reads and four saves; without a translation file one read
            // and three saves (the first has nothing to write).
            EXPECT_EQ(nativeTaken.all, c.secondary ? 6 : 4);
        } else {
            // Only the primary count has to be zero. Later saves meet contents that the edits have
            // changed, so the total says nothing certain about the file in the row.
            EXPECT_EQ(nativeTaken.primary, 0);
        }
        // Looks for the heading of the unedited save, the words for no error and the input in one
        // piece. An input that appeared somewhere else in the string would not match.
        if (c.road == Road::Native && c.unchanged) {
            // Unedited saves give the files back.
            EXPECT_TRUE(native.contains(QStringLiteral("unedited en no error\n") + QString::fromUtf8(c.primary)))
                << qPrintable(native);
        }
    }
}

// Checks the native writer twice: its bytes must equal the script writer's, and ruby must read the
// saved file to the texts the module reads from it. The second catches a mistake that both writers
// share.
TEST(NativeReaders, YamlSavesAsTheScriptWriterSaves)
{
    // Rails' own locale files write lists at their key's column.
    const char* real = "# Deutsch\n---\nde:\n  date:\n    abbr_day_names: [So, Mo, Di]\n    day_names:\n"
                       "    - Sonntag\n    - Montag\n    month_names:\n    - ~\n    - Januar\n  msg:\n"
                       "    saved: \"\\\"%{name}\\\" gespeichert\\n\" # shown\n\n    # Help\n    help: |\n"
                       "      Erste Zeile\n\n      Zweite\n    note: >-\n      lang\n      gefaltet\n    plain: Text\n";
    // The text of a reads as "eins zwei\ndrei". Rows that edit only b demand of both writers the
    // same treatment of these lines; the row that edits a replaces the lot.
    const char* plainOverLines = "de:\n  a: eins\n    zwei\n\n    drei\n\n  b: x\n";
    // Saving resolves the anchors: other gets x and w of its own in front of z, and copy becomes a
    // full map. The comment above the merge key goes with that key and isn't in the expected
    // output. After that each copy can be edited by itself, as the row with other/x, copy/w and
    // base/x does.
    const char* anchors = "de:\n  base: &b\n    x: eins\n    w: &t Text\n  other:\n    # merged\n    <<: *b\n"
                          "    z: drei\n  copy: *b\n  t: *t\n";
    // "|+" keeps the final empty lines as part of the text, so they must not be taken for the gap
    // before the next key. The last entry has this at the end of the file, where no key follows.
    const char* overLines = "de:\n  kept: |+\n    eins\n\n  quoted: \"Klick \\\"OK\\\"\n    und\\\n    fertig\" # c\n"
                            "  single: 'a\n\n    b'\n  last: |+\n    x\n\n\n";
    // An item's first key stands on the line of the dash, the others below it. Removing that first
    // key is the hard case, as the dash has to stay for the keys that remain.
    const char* lists = "de:\n  l:\n  - k: v\n    # c\n    m: w\n  - y\n  - s: |\n      block\n    t: [a, b]\n"
                        "  after: z\n";
    // Two merge keys in one map and a single one with a list are written alike, as plain keys. The
    // comment above c belongs to c itself and survives, unlike one that stands above a merge key.
    const char* merges = "de:\n  a: &a\n    x: eins\n  b: &b\n    v: zwei\n  # c\n  c:\n    <<: *a\n    <<: *b\n"
                         "    z: drei\n  d:\n    <<: [*a, *b]\n";
    const char* flowMaps = "de:\n  c: {one: Eins, other: '%{count} mal', n: ~} # c\n  d: x\n";
    // Aliases to lists are written out, and the flow list with an anchor becomes a list over
    // lines. The tag of t stays, since without it the 1 would read as a number.
    const char* aliasedLists = "de:\n  l: &l\n  - x\n  m: *l\n  t: !!str 1\n  f: &f [u, w]\n  g: *f\n";
    const char* punctuation = "de:\n  a: <b>fett</b>\n  b: (optional)\n  l:\n  - /x\n";
    // Reads as a with "z" in the first place, b, and m with n alone. An unedited save must
    // nevertheless give the file back with both spellings of a and m, so the repetition isn't
    // tidied away unasked.
    const char* keysGivenTwice = "de:\n  a: x\n  # c\n  b: y\n  a: z\n  m:\n    k: 1\n  m:\n    n: 2\n";
    // Ruby reads these as numbers and booleans whose text is ours.
    const char* kinds = "de:\n  n:\n    p: 3\n    s: false\n    r: 0.5\n  l:\n  - 7\n";
    // Rows with empty edits and no expected text claim that the file comes back byte for byte.
    // List items are addressed by their index, so "date/day_names/2" adds an item behind the two
    // there are, and "msg/list/0" starts a new list.
    const SaveCase cases[] = {
        {"unedited", real, {}},
        {"one text", real, {"msg/plain=Neu"}},
        {"a list item", real, {"date/day_names/1=Mo."}},
        {"a flow list item", real, {"date/abbr_day_names/2=Mi"}},
        {"a block text", real, {"msg/help=Eins\nZwei\n"}},
        {"an escaped text", real, {"msg/saved=\"%{name}\"\tgespeichert"}},
        {"removed", real, {"-msg/saved", "-date/day_names/0"}},
        {"added", real, {"msg/new=neu", "date/day_names/2=Dienstag", "date/month_names/0=kein Monat"}},
        {"a new list", real, {"msg/list/0=eins", "msg/list/1=zwei"}},
        {"indented lists", "de:\n  a:\n    - x\n    - \"y\\tz\"\n  b: [u, w]\n", {}},
        {"indented lists edited", "de:\n  a:\n    - x\n    - \"y\\tz\"\n  b: [u, w]\n", {"a/0=xx", "b/1=ww"}},
        // The writer writes every list at one column and spells a text
        // holding what looks like an alias anew, on both roads.
        {"lists at two columns", "de:\n  a:\n  - x\n  b:\n    - z\n", {}, Road::Native,
         "de:\n  a:\n  - x\n  b:\n  - z\n"},
        {"alias-like text", "de:\n  a: \"Save *all*\"\n", {}, Road::Native, "de:\n  a: Save *all*\n"},
        {"plain text over lines", plainOverLines, {}},
        {"plain text over lines kept", plainOverLines, {"b=y"}},
        {"plain text over lines edited", plainOverLines, {"a=neu"}},
        {"kept newlines and quoted texts over lines", overLines, {}},
        {"kept newlines and quoted texts over lines, a neighbour edited", overLines, {"single=neu", "new=x"}},
        {"kept newlines and quoted texts over lines edited", overLines,
         {"kept=zwei\n\n", "quoted=Klick \"Nein\"", "last=y\n"}},
        {"kept newlines and quoted texts over lines removed", overLines, {"-kept", "-quoted", "-last"}},
        // Both writers write anchors, aliases and merge keys resolved.
        {"anchors edited", anchors, {"other/x=zwei", "copy/w=neu", "base/x=Eins"}},
        {"anchors unedited", anchors, {}, Road::Native,
         "de:\n  base:\n    x: eins\n    w: Text\n  other:\n    x: eins\n    w: Text\n    z: drei\n  copy:\n"
         "    x: eins\n    w: Text\n  t: Text\n"},
        {"maps in lists", lists, {}},
        {"maps in lists edited", lists, {"l/0/m=neu", "l/2/t/1=c", "l/3/k=neu", "l/3/n=zwei"}},
        // Without its first key an item's map starts below its dash, after the comment.
        {"maps in lists, a first key removed", lists, {"-l/0/k", "-l/2/s"}},
        {"several merge keys", merges, {}, Road::Native,
         "de:\n  a:\n    x: eins\n  b:\n    v: zwei\n  # c\n  c:\n    x: eins\n    v: zwei\n    z: drei\n  d:\n"
         "    x: eins\n    v: zwei\n"},
        {"several merge keys edited", merges, {"c/v=neu", "d/x=neu"}},
        {"aliased lists and tags", aliasedLists, {}, Road::Native,
         "de:\n  l:\n  - x\n  m:\n  - x\n  t: !!str 1\n  f:\n  - u\n  - w\n  g:\n  - u\n  - w\n"},
        {"flow maps", flowMaps, {}},
        {"flow maps, a neighbour edited", flowMaps, {"d=y"}},
        {"flow maps edited", flowMaps, {"c/one=Ein"}},
        {"aliased lists and tags edited", aliasedLists, {"m/0=neu", "t=2", "g/1=neu"}},
        {"plain texts starting with punctuation", punctuation, {}},
        {"plain texts starting with punctuation edited", punctuation, {"b=(neu)", "l/0=/y", "n=<i>neu</i>"}},
        // Read natively, written by the script writer, which keeps such a
        // file as it is until a text of it changes.
        {"keys given twice", keysGivenTwice, {}, Road::Script},
        {"keys given twice edited", keysGivenTwice, {"b=neu"}, Road::Script},
        // An edit to a text of the kind Ruby read stays plain; of another
        // kind it is quoted.
        {"kinds edited", kinds, {"n/p=4", "n/s=true", "l/0=8"}},
        {"kinds edited to other kinds", kinds, {"n/p=4.5", "n/s=ja", "n/r=1"}},
        // The script writer follows these as the native reader reads them.
        {"a quoted text over lines at its key's column", "de:\n  d: \"eins\n  zwei\n#drei\"\n  x: y\n", {"x=z"}},
        {"a no-break space after a plain text", "de:\n  a: Spree\xc2\xa0\n  b: x\n", {"b=y"}},
        {"a block's last line of blanks", "de:\n  e: |\n    x\n     \n  f: y\n", {"f=z"}},
    };
    const Module module{QStringLiteral("rails-yaml"), QStringLiteral("de.yml"), QString(), QString()};
    QTemporaryDir folder;
    // The folder is declared before this call and lives to the end of the test, so the files are
    // still there for ruby.
    const QStringList saved = checkSaves(module, folder, cases, int(std::size(cases)));

    // Ruby reads each saved file to the texts we read from it.
    SourceModules modules;
    for (const QString& path : saved) {
        SCOPED_TRACE(path.toStdString());
        const ToolResult read = rubyReads(path);
        VX_REQUIRE_TOOL(read, "ruby");
        ASSERT_EQ(read.exitCode, 0) << read.errors.constData();
        // Both sides are computed from the saved file and not from the case, so this checks that
        // the output can be read the same way by both; whether the edits are in it rests on the
        // comparison of the roads.
        EXPECT_EQ(QString::fromUtf8(read.output), readLines(module, path));
    }
}

TEST(NativeReaders, PropertiesReadAsTheScriptParserReads)
{
    // A backslash at the line's end joins the next line without its leading white space: a, b and
    // c over three lines read as "abc". Two backslashes are one escaped backslash and join
    // nothing, so n is "x\" and o starts a new entry. A malformed escape costs its own entry only;
    // the entries around it are still read. A repeated key takes the later place, so a, b, a reads
    // as b, then a.
    const Case cases[] = {
        {"separators and padding", "a=1\nb:2\nc 3\nd = 4\ne\t:  5\nf\n  g =  7 \n",
         "a=1\nb=2\nc=3\nd=4\ne=5\nf=\ng=7 ", Road::Native},
        {"escapes in either case", "k\\=1\\:2=\\t\\n\\r\\f\\q\\\\ \\u20AC\\u20ac\nkey\\ a = Gr\\u00fc\\u00DFe\n",
         "k=1:2=\t\n\r\fq\\ \xe2\x82\xac\xe2\x82\xac\nkey a=Gr\xc3\xbc\xc3\x9f" "e", Road::Native},
        {"continued lines", "m=a\\\n    b\\\n\tc\nn=x\\\\\no=y\\", "m=abc\nn=x\\\no=y", Road::Native},
        {"comments and blank lines", "# c\n! d\n  # e \\\n\n\fz=1\n", "z=1", Road::Native},
        {"line ends of every kind", "a=1\r\nb=2\rc=3\n", "a=1\nb=2\nc=3", Road::Native},
        {"the later of two equal keys wins", "a=1\nb=2\na=3\n", "b=2\na=3", Road::Native},
        {"malformed escapes", "a=1\nb=\\u12G4\nc=3\nd=\\u12", "a=1\nc=3\n! Malformed \\uxxxx encoding @2\n"
         "! Malformed \\uxxxx encoding @4", Road::Native},
        {"a surrogate pair", "smile=\\uD83D\\uDE00\n", "smile=\xf0\x9f\x98\x80", Road::Native},
        {"nested keys", "menu.file=Datei\nmenu.file.open=\xc3\x96" "ffnen\n", "menu.file=Datei\nmenu.file.open=\xc3\x96" "ffnen",
         Road::Native},
    };
    // Names UTF-8 because some rows hold characters beyond ASCII written directly; the reading
    // then doesn't depend on the project's default.
    check({QStringLiteral("prop-files"), QStringLiteral("messages_de.properties"), QString(), QStringLiteral("UTF-8")},
          cases, int(std::size(cases)));
}

TEST(NativeReaders, PropertiesEntriesKeepTheirTextsAfterTheTextReadChangesAndGoes)
{
    // Keys and values are pieces of the text read, of a continued line, or
    // of the document's decoding: a copy must hold all three after the text
    // and the document it was copied from have moved on.
    PropertiesDocument copy;
    {
        PropertiesDocument document;
        // One entry for each place a text can live: plain is a piece of the text itself, "escaped
        // key" and its value have to be decoded, and long is joined from two lines.
        QString text = QString::fromUtf8("# Messages\nplain = Hallo\nescaped\\ key=Tsch\\u00fcss\nlong=eins \\\n    zwei\n");
        document.read(text);
        text.fill(QLatin1Char('x'));
        // The copy is made after the caller's string has been overwritten, so the document must
        // already have held the text on its own.
        copy = document;
        // Reading something else into the source document must not reach the copy. A copy that
        // shared its storage without detaching would now show the new file's texts or point at
        // released ones.
        document.read(QString::fromUtf8("other=1\n"));
    }
    // An ASSERT, because the loop below uses the same index for the array of three expected pairs.
    ASSERT_EQ(copy.entries().size(), 3);
    const std::pair<const char16_t*, const char16_t*> expected[] = {
        {u"plain", u"Hallo"}, {u"escaped key", u"Tsch\u00fcss"}, {u"long", u"eins zwei"}};
    for (qsizetype i = 0; i < copy.entries().size(); ++i) {
        EXPECT_EQ(copy.entries().at(i).key, QStringView(expected[i].first));
        EXPECT_EQ(copy.entries().at(i).value, QStringView(expected[i].second));
    }
    const std::optional<QString> saved =
        copy.saveEdited({{QStringLiteral("plain"), QStringLiteral("Servus")}}, QStringLiteral("UTF-8"));
    ASSERT_TRUE(saved);
    // Only the value of plain changes. The blanks around its "=", the escapes and the break inside
    // long are still as written, which shows that the copy also kept the spellings and not just
    // the decoded texts.
    EXPECT_EQ(*saved, QString::fromUtf8("# Messages\nplain = Servus\nescaped\\ key=Tsch\\u00fcss\nlong=eins \\\n    zwei\n"));
}

// Works like the YAML save test, with Java's Properties as the outside reader, and runs the cases
// once for each of two encodings, since characters beyond Latin-1 need escapes in one of them.
TEST(NativeReaders, PropertiesSaveAsTheScriptWriterSaves)
{
    // Holds each kind of separator and spelling the writer should leave alone while a neighbour is
    // edited: blanks around "=", a colon, an escape, a continued line, an empty value and an
    // escaped key.
    const char* file = "# Messages\n\n! header\ngreeting = Hallo Welt\nfarewell:Tsch\\u00fcss\n"
                       "long=eins \\\n    zwei\nempty=\n# kept\nquote\\ key=\\ x\n";
    // Rows that edit or remove a key given twice test that both spellings are dealt with. If only
    // one were removed, the other would come back at the next read.
    const SaveCase cases[] = {
        {"unedited", file, {}},
        {"one text", file, {"greeting=Hallo\\ du"}},
        {"continued text", file, {"long=drei"}},
        {"escaped key", file, {"quote key=neu: #!"}},
        {"removed and added", file, {"-farewell", "new.key=f\xc3\xbcr alle \xe2\x82\xac\n", "new.blank= x"}},
        {"a text for an empty entry", file, {"empty=voll"}},
        {"duplicates", "a=1\nb=2\na=3\n", {"b=zwei"}},
        {"a key given twice, edited", "a=1\nb=2\n# c\na=3\n", {"a=vier"}},
        {"a key given twice, removed", "a=1\nb=2\na=3\nc=4\n", {"-a"}},
        {"CR-only line ends", "a=1\rb=2\\\r  x\rc=3", {"b=zwei"}},
        {"an ASCII file of escapes", "a=\\u00e4\nb=x\n", {"b=\xc3\xbc\xe2\x82\xac"}},
        {"CRLF and no final newline", "a=1\r\nb=2", {"a=eins"}},
        {"a file without keys stays with the script", "# only a comment\n", {"x=1"}, Road::Script},
    };
    // Declared outside the loop over the encodings, because java reads the files of both rounds
    // after it.
    QTemporaryDir folder;
    QStringList saved;
    QStringList encodings;
    for (const QString& encoding : {QStringLiteral("ISO-8859-1"), QStringLiteral("UTF-8")}) {
        SCOPED_TRACE(encoding.toStdString());
        // The encoding is part of the file's path, as in "0/UTF-8/messages_de.properties".
        // checkSaves numbers its subfolders from 0 on each call, so without this the second round
        // would overwrite the first.
        const Module module{QStringLiteral("prop-files"), QStringLiteral("%1/messages_de.properties").arg(encoding),
                            QString(), encoding};
        // The cases are written as UTF-8; under Latin-1 their bytes are the
        // file's Latin-1 characters, as a UTF-8 file read that way is.
        const QStringList paths = checkSaves(module, folder, cases, int(std::size(cases)));
        // saved and encodings run in parallel: the entry at one index gives the encoding for the
        // path at the same index, and both must grow by the same number.
        saved += paths;
        for (int i = 0; i < paths.size(); ++i)
            encodings << encoding;
    }

    // Java's Properties reads each saved file to the texts we read from it.
    const QString checker = folder.filePath(QStringLiteral("Check.java"));
    // Takes pairs of path and encoding, so one start of java covers all files. Each file's lines
    // are sorted, as the key set has no fixed order, and closed with the character 0x1d and not
    // with a line break, because the texts contain line breaks themselves. Output is forced to
    // UTF-8, so the result doesn't depend on the platform's default.
    TestSupport::writeBytes(checker, R"java(
import java.io.*;
import java.nio.charset.Charset;
import java.util.*;

public class Check {
    public static void main(String[] args) throws Exception {
        PrintStream out = new PrintStream(System.out, true, "UTF-8");
        for (int i = 0; i < args.length; i += 2) {
            Properties properties = new Properties();
            try (Reader in = new InputStreamReader(new FileInputStream(args[i]), Charset.forName(args[i + 1]))) {
                properties.load(in);
            }
            List<String> lines = new ArrayList<>();
            for (String key : properties.stringPropertyNames())
                lines.add(key + "=" + properties.getProperty(key));
            Collections.sort(lines);
            out.print(String.join("\n", lines) + "\u001d");
        }
    }
}
)java");
    // The source file is given to java directly, which compiles and runs it in one step; the pairs
    // follow as the program's arguments.
    QStringList arguments{checker};
    for (int i = 0; i < saved.size(); ++i)
        arguments << saved.at(i) << encodings.at(i);
    const ToolResult read = runTool(QStringLiteral("java"), arguments);
    VX_REQUIRE_TOOL(read, "java");
    ASSERT_EQ(read.exitCode, 0) << read.errors.constData();
    const QStringList javaTexts = QString::fromUtf8(read.output).split(QChar(0x1d));
    // The separator stands behind each file's output, also the last, so splitting gives one empty
    // piece more than there are files. As an ASSERT it also protects the index into javaTexts
    // below.
    ASSERT_EQ(javaTexts.size(), saved.size() + 1);
    SourceModules modules;
    for (int i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE(saved.at(i).toStdString());
        // The file name stays empty because makeProject gets the full path; with no file node,
        // only the framework and the encoding are used from here.
        const Module module{QStringLiteral("prop-files"), QString(), QString(), encodings.at(i)};
        ModuleProject project = makeProject(module, saved.at(i));
        QStringList ours;
        for (const Delivered& delivered : project.load(saved.at(i)).texts)
            ours << delivered.path.join(QLatin1Char('.')) + QLatin1Char('=') + delivered.text;
        // Brings our texts into the order the Java program printed its own in.
        ours.sort();
        EXPECT_EQ(javaTexts.at(i), ours.join(QLatin1Char('\n')));
    }
}

// A save of a few edits moves the read's positions instead of parsing the
// file again: what it keeps must be what a read of the written text gives,
// whatever the edited scalars' kinds, lengths and neighbours.
TEST(NativeReaders, JsonScalarsReplacedInPlaceReadAsTheWrittenTextReads)
{
    // Describes changes by a scalar's place in the file, which a reader can count off in the text,
    // and not by the index of its node, which depends on how the document numbers them.
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::pair<int, const char*>> changes; // the nth scalar in file order, its new spelling
    };
    // Its scalars in file order are 0 "B", 1 "x", 2 the number 1, 3 true, 4 "D" and 5 null. The
    // empty object and the empty array aren't counted. The blanks before the comma and inside "[
    // ]" are there because their positions must move too.
    const char* nested = "{\n  \"a\": {\n    \"b\": \"B\",\n    \"c\": [\"x\", 1, true]\n  },\n  \"d\": \"D\" ,\n"
                         "  \"e\": {},\n  \"f\": [ ],\n  \"g\": null\n}\n";
    // The row that changes each scalar lists them out of file order, so withScalars has to cope
    // with changes in any order. The new spellings are raw JSON with their quotes, so a number can
    // become a text and the other way round.
    const Case cases[] = {
        {"one longer text", nested, {{0, "\"Bee\""}}},
        {"one shorter text in an array", nested, {{1, "\"\""}}},
        {"a number becomes a text, a boolean an escaped text", nested, {{2, "\"2\""}, {3, "\"t\\\"rue\""}}},
        {"first and last", nested, {{0, "\"\\u00e9\""}, {5, "\"G\""}}},
        {"every scalar", nested, {{5, "1"}, {0, "false"}, {1, "\"xx\""}, {2, "22"}, {3, "null"}, {4, "\"\""}}},
        {"one line, no final newline", "{\"a\":\"A\",\"b\":{\"c\":\"C\"},\"d\":\"D\"}", {{1, "\"CCC\""}}},
        {"white space after the top level", "{\"a\": \"A\"}\n\n  ", {{0, "\"\""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonLayoutDocument document;
        ASSERT_TRUE(document.read(QString::fromUtf8(c.text)));
        std::vector<int> scalars;
        // Objects and arrays are nodes as well, but a scalar change can't replace them, so they
        // are left out of the count.
        for (int i = 0; i < document.nodes().size(); ++i) {
            const JsonLayoutDocument::Kind kind = document.nodes().at(i).kind;
            if (kind != JsonLayoutDocument::Kind::Object && kind != JsonLayoutDocument::Kind::Array)
                scalars.push_back(i);
        }
        // Nodes need not be stored in file order, and the numbers in the table mean file order, so
        // the indexes are sorted by where each node starts.
        std::sort(scalars.begin(), scalars.end(),
                  [&](int a, int b) { return document.nodes().at(a).start < document.nodes().at(b).start; });
        std::vector<JsonLayoutDocument::ScalarChange> changes;
        for (const auto& [nth, raw] : c.changes)
            changes.push_back({scalars.at(std::size_t(nth)), QString::fromUtf8(raw)});
        // Gives a new document and leaves the one it is called on as it was. Replacing "B" by
        // "Bee" makes the text two characters longer, so each position behind it, and the end of
        // the objects around it, must move by two.
        const JsonLayoutDocument moved = document.withScalars(changes);
        JsonLayoutDocument read;
        // Reads the text that the moved document says it stands for. This read is the measure:
        // whatever the in-place change got wrong shows as a difference between the two documents.
        ASSERT_TRUE(read.readSaved(moved.text())) << qPrintable(moved.text());
        // The indexes are compared and not just the positions, so both documents must also number
        // their nodes alike.
        EXPECT_EQ(read.root(), moved.root());
        EXPECT_EQ(read.head().start, moved.head().start);
        EXPECT_EQ(read.head().length, moved.head().length);
        EXPECT_EQ(read.tail().start, moved.tail().start);
        EXPECT_EQ(read.tail().length, moved.tail().length);
        // An ASSERT, since the loop reads both lists with one index.
        ASSERT_EQ(read.nodes().size(), moved.nodes().size());
        const auto sameSpan = [](JsonLayoutDocument::Span a, JsonLayoutDocument::Span b) {
            return a.start == b.start && a.length == b.length;
        };
        for (int i = 0; i < read.nodes().size(); ++i) {
            SCOPED_TRACE(i);
            const JsonLayoutDocument::Node& a = read.nodes().at(i);
            const JsonLayoutDocument::Node& b = moved.nodes().at(i);
            EXPECT_EQ(a.kind, b.kind);
            // Whether a text holds escapes can change with the spelling: true replaced by "t\"rue"
            // has one. A flag left over from the old scalar would make a later decoding wrong
            // though the positions are right.
            EXPECT_EQ(a.escaped, b.escaped);
            EXPECT_EQ(a.start, b.start);
            EXPECT_EQ(a.end, b.end);
            EXPECT_EQ(a.first, b.first);
            EXPECT_EQ(a.count, b.count);
            EXPECT_TRUE(sameSpan(a.close, b.close));
            EXPECT_TRUE(sameSpan(a.inside, b.inside));
        }
        // Members are checked apart from their values: the key, the white space around it and the
        // index of the value's node. A change in one scalar moves these for each member that comes
        // after it.
        ASSERT_EQ(read.members().size(), moved.members().size());
        for (int i = 0; i < read.members().size(); ++i) {
            SCOPED_TRACE(i);
            const JsonLayoutDocument::Member& a = read.members().at(i);
            const JsonLayoutDocument::Member& b = moved.members().at(i);
            EXPECT_TRUE(sameSpan(a.key, b.key));
            EXPECT_EQ(a.keyEscaped, b.keyEscaped);
            EXPECT_EQ(a.value, b.value);
            EXPECT_TRUE(sameSpan(a.lead, b.lead));
            EXPECT_TRUE(sameSpan(a.gap, b.gap));
            EXPECT_TRUE(sameSpan(a.trail, b.trail));
        }
    }
}
