// An edited save of a YAML file the native reader took writes the changed
// texts into the file's own lines: every other byte stays, anchors, aliases
// and merge keys included, and Ruby reads the saved file as the project
// shows it.

#include "TextModuleSupport.h"

#include "model/FolderNode.h"

#include <QDir>
#include <QSet>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace TextModuleSupport;

namespace {

// One edit scenario: text becomes the file, the edits are applied in their order, and the saved
// bytes are compared with expected. checkEdits runs it and adds the comparisons that need no
// literal.
struct EditCase
{
    const char* name;
    const char* text;
    // "path=text" sets a text (an ID the file lacks is added), "-path"
    // removes an ID; paths joined with "/".
    std::vector<const char*> edits;
    // The saved bytes; null where the whole file is rewritten.
    const char* expected;
};

// Follows the folders named by all segments but the last and looks up the concept by the last one:
// "menu/close" steps into menu and asks it for close. The path must have at least one segment.
// Returns null when a folder on the way is missing.
ConceptNode* findConcept(FolderNode* root, const QStringList& path)
{
    FolderNode* folder = root;
    for (int i = 0; i + 1 < path.size() && folder; ++i)
        folder = folder->childFolder(path.at(i));
    return folder ? folder->childConcept(path.last()) : nullptr;
}

// The project's texts of the file, sorted: "path=text".
QStringList projectTexts(const QList<Delivered>& loaded, const std::vector<const char*>& edits)
{
    // Works on the loaded list alone, never on the edited project tree, so it is an independent
    // statement of what a save has to produce. Edits are applied in order, so a later one sees the
    // result of an earlier one.
    QList<std::pair<QString, QString>> texts;
    for (const Delivered& delivered : loaded)
        texts.append({delivered.path.join(QLatin1Char('/')), delivered.text});
    for (const char* edit : edits) {
        const QString line = QString::fromUtf8(edit);
        const bool removed = line.startsWith(QLatin1Char('-'));
        // Only the first "=" separates, so a text may hold further ones. For a removal the value
        // goes unused.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString path = removed ? line.mid(1) : line.left(equals);
        // A removed ID must be present, because erase needs a valid position; only a set may miss,
        // and then it adds the ID.
        auto found = std::find_if(texts.begin(), texts.end(), [&](const auto& text) { return text.first == path; });
        if (removed)
            texts.erase(found);
        else if (found != texts.end())
            found->second = line.mid(equals + 1);
        else
            texts.append({path, line.mid(equals + 1)});
    }
    QStringList lines;
    for (const auto& [path, text] : texts)
        lines << path + QLatin1Char('=') + text;
    // rubyTexts sorts with the same function, so the two lists can be compared item by item.
    lines.sort();
    return lines;
}

// How the application reads the files: Ruby's YAML, the locale's map below
// the top (rails) or the whole file, "path=text" sorted (keys split at their
// dots), one list a file; nullopt without ruby.
std::optional<QList<QStringList>> rubyTexts(const QStringList& paths, bool rails)
{
    // The script writes 0x1d between the texts of a file and 0x1e after each file, so texts
    // holding line breaks stay whole. Symbols are written with inspect, which keeps their colon;
    // all other values go through to_s, so 3 and '3' look alike here and rubyInspect is needed to
    // tell them apart. The number put in for %1 is how many leading segments are dropped: with 1,
    // de/menu/open becomes menu/open.
    const ToolResult read = runTool(
        QStringLiteral("ruby"),
        QStringList{QStringLiteral("-ryaml"), QStringLiteral("-e"),
                    QStringLiteral("ARGV.each do |f| out = []; walk = lambda do |o, p| "
                                   "if o.is_a?(Hash) then o.each { |k, v| walk.(v, p + [k.to_s]) } "
                                   "elsif o.is_a?(Array) then o.each_with_index { |v, i| walk.(v, p + [i.to_s]) } "
                                   "else out << p.drop(%1).join('/').tr('.', '/') + '=' + (o.is_a?(Symbol) ? o.inspect : o.to_s) end end; "
                                   "walk.(YAML.load_file(f, aliases: true), []); print out.join(\"\\x1d\") + \"\\x1e\" end")
                        .arg(rails ? 1 : 0)}
            + paths);
    if (!read.ran)
        return std::nullopt;
    // A failing run is reported but its output is still split, so the result may hold fewer lists
    // than there were paths.
    EXPECT_EQ(read.exitCode, 0) << read.errors.constData();
    QList<QStringList> result;
    // The mark after the last file leaves one empty piece behind it: two files give three lists.
    // The list of a file stands at the index of its path.
    for (const QString& file : QString::fromUtf8(read.output).split(QChar(0x1e))) {
        // Skipping empty parts loses no text, since even an empty one is written with its path and
        // "=".
        QStringList lines = file.split(QChar(0x1d), Qt::SkipEmptyParts);
        lines.sort();
        result << lines;
    }
    return result;
}

// The two ways to save over a read record. EditedIds hands the loader the set of changed concepts,
// AsRead hands it none and leaves finding the changes to the save. The numeric value also goes
// into file names, which keeps the two results apart.
enum class Road { EditedIds, AsRead };

// Loads the case's text, makes its edits and saves over the record of the
// load; returns the saved bytes. Checks that the saved file reads as the
// project shows it (shownTexts) and that the save left a record.
QByteArray savedBytes(const QString& framework, const QString& path, const EditCase& c, Road road,
                      QStringList* shownTexts)
{
    // The file must be on disk before the load, since the record taken below describes what that
    // load read.
    TestSupport::writeBytes(path, c.text);
    ModuleProject project(framework, QStringLiteral("de"), path);
    const LoadResult loaded = project.load(path);
    // Fetched before the edits, and kept by the shared pointer until the save, which takes it by
    // reference.
    std::shared_ptr<const IFileReadRecord> record = project.loader()->takeFileReadRecord(path);
    EXPECT_TRUE(record) << "the native reader kept no record";
    // Without a record there is nothing to save over. shownTexts stays as the caller passed it.
    if (!record)
        return QByteArray();
    // Points into the project tree, so the set is valid only while the project lives and the
    // concepts stay in it.
    QSet<const ConceptNode*> edited;
    for (const char* edit : c.edits) {
        const QString line = QString::fromUtf8(edit);
        if (line.startsWith(QLatin1Char('-'))) {
            // A removed concept has no pointer left to put into the set, which is why checkEdits
            // never combines a removal with EditedIds.
            project.removeId(line.mid(1).split(QLatin1Char('/')));
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QStringList id = line.left(equals).split(QLatin1Char('/'));
        project.setText(id, line.mid(equals + 1));
        // Looked up after setText, because that call creates the concept when the ID is new;
        // before it the lookup would give null.
        edited.insert(findConcept(project.root(), id));
    }
    RecordingReporter reporter;
    if (road == Road::EditedIds)
        project.loader()->saveEditedIdsAsRead(project.project(), QStringLiteral("de"), project.root(), &reporter,
                                              *record, edited);
    else
        project.loader()->saveTranslationFileAsRead(project.project(), QStringLiteral("de"), project.root(),
                                                    &reporter, *record);
    EXPECT_EQ(reporter.errors, QStringList());
    // The record of the written file is what lets a further save go over this one without a load
    // between them, as the tests that undo an edit do.
    EXPECT_TRUE(project.loader()->takeFileReadRecord(path)) << "the save kept no record of what it wrote";

    *shownTexts = projectTexts(loaded.texts, c.edits);
    // A second project loads the file afresh, so the comparison sees what was written and not the
    // edited tree in memory.
    ModuleProject again(framework, QStringLiteral("de"), path);
    QStringList read = shown(again.load(path).texts);
    // Loading delivers in file order, while the expected list is sorted.
    read.sort();
    EXPECT_EQ(read, *shownTexts) << "read back";
    return TestSupport::readBytes(path);
}

// Saves each case on every road that can take it and compares bytes at once, but hands all saved
// files to a single Ruby run at the end, which spares a process for each file. The count is a
// parameter because the array arrives as a pointer.
void checkEdits(const QString& framework, bool rails, const EditCase* cases, int count)
{
    SourceModules modules;
    QTemporaryDir folder;
    // paths, shownTexts and names grow together, one entry for each saved file. The loop at the
    // end relies on one index meaning the same file in all three and in Ruby's result.
    QStringList paths;
    QList<QStringList> shownTexts;
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const EditCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // Only the first character decides, as in the functions that apply the edits.
        const bool removes = std::any_of(c.edits.begin(), c.edits.end(), [](const char* edit) { return *edit == '-'; });
        // A removed ID makes the whole file count as edited; so does a new one,
        // but the edited-IDs road takes it too.
        for (const Road road : {Road::AsRead, Road::EditedIds}) {
            if (road == Road::EditedIds && removes)
                continue;
            SCOPED_TRACE(road == Road::AsRead ? "as read" : "edited IDs");
            // Each case and road has a folder of its own, for example 3/1/de.yml for the fourth
            // case saved as read. All files must still exist when Ruby reads them after the loop.
            const QString path = folder.filePath(QStringLiteral("%1/%2/de.yml").arg(i).arg(int(road)));
            QDir().mkpath(QFileInfo(path).absolutePath());
            QStringList texts;
            const QByteArray saved = savedBytes(framework, path, c, road, &texts);
            paths << path;
            shownTexts << texts;
            names << QString::fromUtf8(c.name);
            if (c.expected) {
                EXPECT_EQ(saved, QByteArray(c.expected));
            } else {
                // With no bytes given, this asks only that the file changed. That its content is
                // right is left to the read-back in savedBytes and to Ruby.
                EXPECT_NE(saved, QByteArray(c.text));
            }
        }
    }
    // Ruby reads each saved file as the project shows it.
    const std::optional<QList<QStringList>> ruby = rubyTexts(paths, rails);
    // By now the byte comparisons and read-backs are done, so without Ruby only the last check is
    // left out. The macro returns from this function, so a caller should have nothing after the
    // call that must still run.
    if (!ruby)
        GTEST_SKIP() << "ruby is not installed";
    // Not an equality, because of the empty piece after the last file. The check also guards the
    // indexing below.
    ASSERT_GE(ruby->size(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(names.at(i).toStdString());
        EXPECT_EQ(ruby->at(i), shownTexts.at(i));
    }
}

} // namespace

// Each scalar style is edited once with a text it can hold, which must keep the style, and where
// there is a limit once with a text it cannot hold, which must move to another style. The rest
// covers new IDs, removals, and edits that touch anchors, where the readers of the anchor must not
// change with it.
TEST(YamlEdits, RailsEditChangesTheEditedScalarOnly)
{
    // Shared by the anchor cases. base is an anchored map that other merges and copy aliases
    // whole; t is an anchored text that u aliases. Setting base/x to Eins must leave "eins" for
    // both readers, so other gains its own x, and copy turns from an alias into a map that merges
    // b and sets x. Setting t must likewise write the old text into u.
    const char* anchors = "de:\n  base: &b\n    x: eins\n    w: zwei\n  other:\n    # merged\n    <<: *b\n"
                          "    z: drei\n  copy: *b # c\n  t: &t Text\n  u: *t # same\n";
    // Quotes appear where a plain text would change meaning: "Ja: nein" would read as a map, yes
    // as true and 1 as an integer. A wrapped text gets new line breaks within the old width:
    // "kurzer Text in" has 14 characters, as many as "in drei Zeilen", the longest old line. For
    // the text " y" the header becomes |2-, because a reader would otherwise count the leading
    // blank as indentation; the key stands at column 2, the indicator adds 2, and the fifth blank
    // belongs to the text.
    const EditCase cases[] = {
        {"plain with comments around", "de:\n  # greeting\n  a: Hallo   # trailing\n  b: Welt\n", {"a=Servus"},
         "de:\n  # greeting\n  a: Servus   # trailing\n  b: Welt\n"},
        {"plain that now needs quotes", "de:\n  a: Hallo # c\n  b: Welt\n", {"a=Ja: nein", "b=yes"},
         "de:\n  a: 'Ja: nein' # c\n  b: 'yes'\n"},
        {"plain over lines", "de:\n  a: eins zwei\n    drei vier\n  b: x\n", {"a=eins zwei drei fünf sechs"},
         "de:\n  a: eins zwei\n    drei fünf\n    sechs\n  b: x\n"},
        {"single-quoted with escapes", "de:\n  s: 'it''s' # c\n", {"s=that's \\n"}, "de:\n  s: 'that''s \\n' # c\n"},
        {"single-quoted that now needs escapes", "de:\n  s: 'x'\n", {"s=a\tb"}, "de:\n  s: \"a\\tb\"\n"},
        {"double-quoted with escapes stays on its line", "de:\n  d: \"Zeile\\neins \\\"x\\\"\" # c\n",
         {"d=Zeile\nzwei \"y\" \\"}, "de:\n  d: \"Zeile\\nzwei \\\"y\\\" \\\\\" # c\n"},
        {"double-quoted over lines", "de:\n  q: \"eins zwei\n    drei\"\n", {"q=eins vier drei"},
         "de:\n  q: \"eins vier\n    drei\"\n"},
        {"literal with its own indentation", "de:\n  errors:\n    invalid: |\n          Text eins\n          zwei\n",
         {"errors/invalid=Neu eins\nzwei\n"}, "de:\n  errors:\n    invalid: |\n          Neu eins\n          zwei\n"},
        {"literal stripped", "de:\n  b: |-\n    x\n    y\n  c: z\n", {"b=x\n\nz"}, "de:\n  b: |-\n    x\n\n    z\n  c: z\n"},
        {"literal kept", "de:\n  k: |+\n    x\n\n  n: y\n", {"k=z\nw\n\n"}, "de:\n  k: |+\n    z\n    w\n\n  n: y\n"},
        {"literal that loses its final line break", "de:\n  b: |\n    x\n", {"b=y"}, "de:\n  b: |-\n    y\n"},
        {"literal gaining trailing blanks", "de:\n  b: |-\n    x\n", {"b=x\n   "}, "de:\n  b: \"x\\n   \"\n"},
        {"literal with an indentation indicator", "de:\n  i: |2\n      eingerückt\n    normal\n",
         {"i=  neu\nnormal\n"}, "de:\n  i: |2\n      neu\n    normal\n"},
        {"folded", "de:\n  f: >\n    eins zwei\n    drei vier\n", {"f=eins zwei drei fünf\n"},
         "de:\n  f: >\n    eins zwei\n    drei fünf\n"},
        {"folded stripped over three lines", "de:\n  m: >-\n    Dies ist ein\n    langer Text\n    in drei Zeilen\n",
         {"m=Dies ist ein kurzer Text in drei Zeilen"},
         "de:\n  m: >-\n    Dies ist ein\n    kurzer Text in\n    drei Zeilen\n"},
        {"folded with an indentation indicator", "de:\n  j: >2-\n    a b\n", {"j=c d"}, "de:\n  j: >2-\n    c d\n"},
        {"folded that cannot fold a leading blank", "de:\n  f: >-\n    x\n", {"f= y"}, "de:\n  f: |2-\n     y\n"},
        {"a new ID after its siblings in their style", "de:\n  a: 'x'\n  b: 'y'\n  # tail\n", {"c=z"},
         "de:\n  a: 'x'\n  b: 'y'\n  c: 'z'\n  # tail\n"},
        {"a new ID in a nested map", "de:\n  menu:\n    open: Öffnen\n\n  other: x\n", {"menu/close=Schließen", "n/m=1"},
         "de:\n  menu:\n    open: Öffnen\n    close: Schließen\n\n  other: x\n  'n':\n    m: '1'\n"},
        {"an edit through an alias of a text", anchors, {"u=Neu"},
         "de:\n  base: &b\n    x: eins\n    w: zwei\n  other:\n    # merged\n    <<: *b\n"
         "    z: drei\n  copy: *b # c\n  t: &t Text\n  u: Neu # same\n"},
        {"an edit through an alias of a map", anchors, {"copy/x=neu", "copy/w=neu2"},
         "de:\n  base: &b\n    x: eins\n    w: zwei\n  other:\n    # merged\n    <<: *b\n"
         "    z: drei\n  copy: # c\n    <<: *b\n    x: neu\n    w: neu2\n  t: &t Text\n  u: *t # same\n"},
        {"an edit through a merge key", anchors, {"other/w=neu"},
         "de:\n  base: &b\n    x: eins\n    w: zwei\n  other:\n    # merged\n    <<: *b\n"
         "    z: drei\n    w: neu\n  copy: *b # c\n  t: &t Text\n  u: *t # same\n"},
        {"an edit of a map's own key beside a merge key", anchors, {"other/z=vier"},
         "de:\n  base: &b\n    x: eins\n    w: zwei\n  other:\n    # merged\n    <<: *b\n"
         "    z: vier\n  copy: *b # c\n  t: &t Text\n  u: *t # same\n"},
        // The anchor's other users keep what they read.
        {"an edit of a text in an anchored map", anchors, {"base/x=Eins"},
         "de:\n  base: &b\n    x: Eins\n    w: zwei\n  other:\n    # merged\n    <<: *b\n"
         "    z: drei\n    x: eins\n  copy: # c\n    <<: *b\n    x: eins\n  t: &t Text\n  u: *t # same\n"},
        {"an edit of an anchored text", anchors, {"t=Neu"},
         "de:\n  base: &b\n    x: eins\n    w: zwei\n  other:\n    # merged\n    <<: *b\n"
         "    z: drei\n  copy: *b # c\n  t: &t Neu\n  u: Text # same\n"},
        {"an anchored text and its user edited", anchors, {"t=Neu", "u=Anders"},
         "de:\n  base: &b\n    x: eins\n    w: zwei\n  other:\n    # merged\n    <<: *b\n"
         "    z: drei\n  copy: *b # c\n  t: &t Neu\n  u: Anders # same\n"},
        // The anchor's map gets its own users' keys: nested maps are rewritten.
        {"an edit of a map below an anchored map", "de:\n  a: &a\n    m:\n      k: x\n  b: *a\n", {"a/m/k=y"},
         nullptr},
        {"a removed ID", "de:\n  a: x\n  # about b\n  b: y\n  c: z\n", {"-b"}, "de:\n  a: x\n  # about b\n  c: z\n"},
        {"a removed ID and a new one", "de:\n  a: x\n  b: |\n    y\n  c: z\n", {"-b", "d=w"},
         "de:\n  a: x\n  c: z\n  d: w\n"},
    };
    checkEdits(QStringLiteral("rails-yaml"), true, cases, int(std::size(cases)));
}

// A file of the shapes real apps' locale files have beside the ordinary
// ones (a key given twice, flow lists and maps, merge keys, symbols,
// numbers and booleans, a no-break space after a text, a quoted text over
// lines at any indentation, a block holding a line of blanks) is edited in
// place: the edited value changes, in its own style, and nothing else.
TEST(YamlEdits, OneEditChangesOneValue)
{
    // Holds an integer, a boolean, symbols in a block list whose dashes stand at the key's own
    // column, and a null in a flow list. List items are addressed by their index, so date/order/1
    // is :month.
    const char* numbers = "de:\n  number:\n    format:\n      precision: 3\n      significant: false\n"
                          "      delimiter: ','\n  date:\n    order:\n    - :year\n    - :month\n    months: [~, Januar]\n";
    // Ruby keeps the last of two equal keys, so that one is edited and the first keeps its bytes.
    // What was there decides how the new text is spelled: :tag replaces a symbol and stays plain,
    // while ":b" replaces the text b and is quoted, or Ruby would now read a symbol. In a flow
    // list a comma separates items, so "x, y" needs quotes that a block map would not ask for.
    // Several cases edit only a neighbour, to show that an unusual value beside it is copied
    // untouched.
    const EditCase cases[] = {
        {"a key given twice: the last", "de:\n  a: eins # first\n  b: x\n  a: zwei # last\n", {"a=drei"},
         "de:\n  a: eins # first\n  b: x\n  a: drei # last\n"},
        {"a map given twice: the last", "de:\n  date:\n    order: x\n  # again\n  date:\n    formats: 'y'\n  z: w\n",
         {"date/formats=neu", "z=v"}, "de:\n  date:\n    order: x\n  # again\n  date:\n    formats: 'neu'\n  z: v\n"},
        {"a new key in a map given twice", "de:\n  m:\n    a: x\n  m:\n    b: y\n  n: z\n", {"m/c=w"},
         "de:\n  m:\n    a: x\n  m:\n    b: y\n    c: w\n  n: z\n"},
        {"a flow list beside merge keys",
         "de:\n  base: &b\n    x: eins\n  other:\n    <<: *b\n  abbr_day_names: [So, Mo, Di] # days\n",
         {"abbr_day_names/1=Mon."},
         "de:\n  base: &b\n    x: eins\n  other:\n    <<: *b\n  abbr_day_names: [So, Mon., Di] # days\n"},
        {"flow list items that need quotes", "de:\n  l: [a, 'b', \"c\"]\n", {"l/0=x, y", "l/1=it's", "l/2=z"},
         "de:\n  l: ['x, y', 'it''s', \"z\"]\n"},
        {"a flow map", "de:\n  m: {one: x, 'two': y} # c\n", {"m/one=Ja: nein", "m/two=z"},
         "de:\n  m: {one: 'Ja: nein', 'two': z} # c\n"},
        {"numbers, booleans and symbols keep their kind", numbers,
         {"number/format/precision=4", "number/format/significant=true", "date/order/1=:tag", "date/months/1=Jan"},
         "de:\n  number:\n    format:\n      precision: 4\n      significant: true\n"
         "      delimiter: ','\n  date:\n    order:\n    - :year\n    - :tag\n    months: [~, Jan]\n"},
        {"a symbol into a flow list", "de:\n  l: [a, b]\n", {"l/1=:b"}, "de:\n  l: [a, ':b']\n"},
        {"a number that becomes a text", "de:\n  p: 3\n  q: 5\n", {"p=drei", "q=5 Tage"}, "de:\n  p: drei\n  q: '5 Tage'\n"},
        {"a symbol in a block list", "de:\n  order:\n  - :year\n  - :month\n", {"order/0=:day"},
         "de:\n  order:\n  - :day\n  - :month\n"},
        {"a no-break space after a text", "de:\n  a: منتجات Spree\u00a0\n  b: \"&quot;x&quot;\"\n  c: 'ABN:'\n",
         {"c=ABN: [vx]"}, "de:\n  a: منتجات Spree\u00a0\n  b: \"&quot;x&quot;\"\n  c: 'ABN: [vx]'\n"},
        {"a no-break space before a comment", "de:\n  a: x\u00a0 # c\n  b: y\n", {"b=z"},
         "de:\n  a: x\u00a0 # c\n  b: z\n"},
        {"a quoted text over lines at the key's column", "de:\n  a: \"eins\n  zwei\n#drei\"\n  b: x\n", {"b=z"},
         "de:\n  a: \"eins\n  zwei\n#drei\"\n  b: z\n"},
        {"the quoted text over lines edited", "de:\n  a: \"eins\n  zwei\"\n  b: x\n", {"a=drei"},
         "de:\n  a: \"drei\"\n  b: x\n"},
        {"a block holding a line of blanks", "de:\n  foo: |\n    x\n     \n\n    y\n  b: x\n", {"b=z"},
         "de:\n  foo: |\n    x\n     \n\n    y\n  b: z\n"},
    };
    checkEdits(QStringLiteral("rails-yaml"), true, cases, int(std::size(cases)));
}

namespace {

// What Ruby reads of a file, with the kind of every value.
QByteArray rubyInspect(const QString& path)
{
    // p prints the inspected structure, in which 3, "3", :cm and nil all differ, so a value that
    // changed its kind shows even when its text is the same.
    const ToolResult read = runTool(QStringLiteral("ruby"),
                                    {QStringLiteral("-ryaml"), QStringLiteral("-e"),
                                     QStringLiteral("p YAML.load_file(ARGV[0], aliases: true)"), path});
    // An empty result means there is no Ruby. A successful read cannot give one, as p prints
    // something even for nil, so callers test for emptiness.
    if (!read.ran)
        return QByteArray();
    EXPECT_EQ(read.exitCode, 0) << read.errors.constData();
    return read.output;
}

} // namespace

// An edit of a value Ruby reads as a number, a boolean or a symbol keeps
// the plain spelling where the new text is of that kind; set back and saved
// again, the file is what it was. Every other value reads as before, on the
// edited-IDs road and the whole-file one.
TEST(YamlEdits, ValuesKeepTheKindRubyReads)
{
    SourceModules modules;
    // Values of several kinds in one file, with title given twice. placeholder, the list under
    // order and the first title are never edited and must come through both saves unchanged.
    const QByteArray text = "de:\n  number:\n    precision: 3\n    significant: false\n    unit: :cm\n"
                            "    rate: 0.5\n  order:\n  - :year\n  - :month\n  months: [~, Januar, 3]\n"
                            "  placeholder: 01\n  title: Titel\n  title: Zweiter Titel\n";
    const QByteArray edited = "de:\n  number:\n    precision: 4\n    significant: true\n    unit: :mm\n"
                              "    rate: 1.5\n  order:\n  - :year\n  - :month\n  months: [~, Januar, 4]\n"
                              "  placeholder: 01\n  title: Titel\n  title: Neu\n";
    // Parallel to newTexts and oldTexts: the same index means the same ID in all three. "title"
    // stands for the second of the two titles, and months/2 for the 3 after the null and Januar.
    const QStringList ids = {QStringLiteral("number/precision"), QStringLiteral("number/significant"),
                             QStringLiteral("number/unit"), QStringLiteral("number/rate"), QStringLiteral("title"),
                             QStringLiteral("months/2")};
    const QStringList newTexts = {QStringLiteral("4"), QStringLiteral("true"), QStringLiteral(":mm"),
                                  QStringLiteral("1.5"), QStringLiteral("Neu"), QStringLiteral("4")};
    QTemporaryDir folder;
    // Each road starts from a fresh file and project, so the second one does not build on what the
    // first saved.
    for (const Road road : {Road::EditedIds, Road::AsRead}) {
        SCOPED_TRACE(road == Road::AsRead ? "as read" : "edited IDs");
        const QString path = folder.filePath(QStringLiteral("%1.yml").arg(int(road)));
        TestSupport::writeBytes(path, text);
        ModuleProject project(QStringLiteral("rails-yaml"), QStringLiteral("de"), path);
        const QList<Delivered> loaded = project.load(path).texts;
        // The texts as they were delivered, kept so that the undo sets exactly what the load gave
        // rather than literals repeated here.
        QStringList oldTexts;
        for (const QString& id : ids) {
            const auto found = std::find_if(loaded.begin(), loaded.end(), [&](const Delivered& delivered) {
                return delivered.path.join(QLatin1Char('/')) == id;
            });
            // Stops before the iterator is dereferenced, and keeps oldTexts as long as ids, which
            // saveWith relies on.
            ASSERT_NE(found, loaded.end()) << qPrintable(id);
            oldTexts << found->text;
        }
        // Taken before the first save, while the file still holds the original text.
        const QByteArray before = rubyInspect(path);
        // Sets every ID to the text of the same index and saves. Called twice in a row: the first
        // call works on the record of the load, the second on the record the first save left, as
        // nothing is loaded between them.
        auto saveWith = [&](const QStringList& texts) {
            std::shared_ptr<const IFileReadRecord> record = project.loader()->takeFileReadRecord(path);
            // In a lambda this leaves only the lambda; the byte comparison after the call still
            // runs and fails on a file that was not saved.
            ASSERT_TRUE(record);
            QSet<const ConceptNode*> changed;
            for (int i = 0; i < ids.size(); ++i) {
                const QStringList id = ids.at(i).split(QLatin1Char('/'));
                project.setText(id, texts.at(i));
                changed.insert(findConcept(project.root(), id));
            }
            RecordingReporter reporter;
            if (road == Road::EditedIds)
                project.loader()->saveEditedIdsAsRead(project.project(), QStringLiteral("de"), project.root(),
                                                      &reporter, *record, changed);
            else
                project.loader()->saveTranslationFileAsRead(project.project(), QStringLiteral("de"), project.root(),
                                                            &reporter, *record);
            EXPECT_EQ(reporter.errors, QStringList());
        };
        saveWith(newTexts);
        EXPECT_EQ(TestSupport::readBytes(path), edited);
        // Undone: the file is what it was.
        saveWith(oldTexts);
        EXPECT_EQ(TestSupport::readBytes(path), text);
        // Empty when Ruby is missing; the byte comparisons above have then been the whole test.
        if (!before.isEmpty()) {
            EXPECT_EQ(rubyInspect(path), before);
        }
    }
}

// A file written whole (a key given twice removed, a new item of a list)
// keeps what Ruby reads of every value: symbols, integers, floats, booleans
// and nil stay plain, an edit of one to a text of its kind stays plain, and
// undone, the file reads as before; a text that would read as another kind
// stays quoted.
TEST(YamlEdits, WholeFileWriteKeepsTheKindsRubyReads)
{
    // Like EditCase, but followed by an undo that takes back only part of the edits, so the end
    // state is compared with a reference and not with the original text.
    struct Case
    {
        const char* name;
        const char* text;
        std::vector<const char*> edits; // as EditCase's
        // The bytes after the edits and before the undo.
        const char* expected;
        std::vector<const char*> undo;
        // What Ruby must read after the undo: the text with the change
        // that is not undone.
        const char* reference;
    };
    // The part both cases share. It has nil in two spellings, ~ and nothing at all, and a quoted
    // 'true' that must stay a text while the plain false beside it is a boolean. The comment and
    // the blank line must survive the whole-file write too.
    const char* const kinds = "de:\n  # dates\n  date:\n    order:\n    - :year\n    - :month\n  number:\n"
                              "    precision: 3\n    significant: false\n    rate: 0.5\n    unit: :cm\n"
                              "    nothing: ~\n    empty:\n    quoted: 'true'\n\n  placeholder: 01\n";
    // Removing title has to drop both lines. If one stayed behind, the ID would be back at the
    // next load.
    const QByteArray twice = QByteArray(kinds) + "  title: A\n  title: B\n  other: x\n";
    const QByteArray twiceEdited = "de:\n  # dates\n  date:\n    order:\n    - :year\n    - :month\n  number:\n"
                                   "    precision: 4\n    significant: true\n    rate: 1.5\n    unit: :mm\n"
                                   "    nothing: ~\n    empty:\n    quoted: 'true'\n\n  placeholder: 02\n  other: z\n";
    // other is z here, not x, because the undo resets only the IDs in kindUndo. The removed title
    // stays away for the same reason.
    const QByteArray twiceRemoved = QByteArray(kinds) + "  other: z\n";
    const QByteArray list = QByteArray(kinds) + "  other: x\n";
    // The new item is quoted although its neighbours are plain symbols: there was no old value
    // whose kind it could keep, so it is written as the text ":day".
    const QByteArray listEdited = "de:\n  # dates\n  date:\n    order:\n    - :year\n    - :month\n    - ':day'\n"
                                  "  number:\n    precision: 4\n    significant: true\n    rate: 1.5\n    unit: :mm\n"
                                  "    nothing: ~\n    empty:\n    quoted: 'true'\n\n  placeholder: 02\n  other: x\n";
    // The original values with the added item still there, which is what must remain after the
    // undo.
    const QByteArray listAdded = "de:\n  # dates\n  date:\n    order:\n    - :year\n    - :month\n    - ':day'\n"
                                 "  number:\n    precision: 3\n    significant: false\n    rate: 0.5\n    unit: :cm\n"
                                 "    nothing: ~\n    empty:\n    quoted: 'true'\n\n  placeholder: 01\n  other: x\n";
    const std::vector<const char*> kindEdits = {"number/precision=4", "number/significant=true", "number/rate=1.5",
                                                "number/unit=:mm", "placeholder=02"};
    // Sets each ID of kindEdits back to the value it has in kinds, so the two lists must be
    // changed together.
    const std::vector<const char*> kindUndo = {"number/precision=3", "number/significant=false", "number/rate=0.5",
                                               "number/unit=:cm", "placeholder=01"};
    // Takes the list by value, so kindEdits itself stays as it is for the next case. Nested calls
    // append in turn: the first case ends up with the five shared edits, then "-title", then
    // "other=z".
    auto with = [](std::vector<const char*> edits, const char* more) {
        edits.push_back(more);
        return edits;
    };
    // A key given twice goes to the modules' script writer; the new item to
    // the native whole-file writer.
    const Case cases[] = {
        {"a key given twice removed", twice.constData(), with(with(kindEdits, "-title"), "other=z"),
         twiceEdited.constData(), kindUndo, twiceRemoved.constData()},
        {"a new item of a list", list.constData(), with(kindEdits, "date/order/2=:day"), listEdited.constData(),
         kindUndo, listAdded.constData()},
    };
    SourceModules modules;
    QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the same path; writing the text first replaces what the previous case
        // left, and a new project loads it.
        const QString path = folder.filePath(QStringLiteral("de.yml"));
        TestSupport::writeBytes(path, c.text);
        ModuleProject project(QStringLiteral("rails-yaml"), QStringLiteral("de"), path);
        project.load(path);
        // Applies the edits in order and saves over the latest record, that of the load at first
        // and that of the previous save for the undo.
        auto saveWith = [&](const std::vector<const char*>& edits) {
            std::shared_ptr<const IFileReadRecord> record = project.loader()->takeFileReadRecord(path);
            ASSERT_TRUE(record);
            for (const char* edit : edits) {
                const QString line = QString::fromUtf8(edit);
                if (line.startsWith(QLatin1Char('-'))) {
                    project.removeId(line.mid(1).split(QLatin1Char('/')));
                } else {
                    const qsizetype equals = line.indexOf(QLatin1Char('='));
                    project.setText(line.left(equals).split(QLatin1Char('/')), line.mid(equals + 1));
                }
            }
            RecordingReporter reporter;
            // No set of edited concepts is involved, since a removal has no concept to name; the
            // save has to find the changes itself.
            project.loader()->saveTranslationFileAsRead(project.project(), QStringLiteral("de"), project.root(),
                                                        &reporter, *record);
            EXPECT_EQ(reporter.errors, QStringList());
        };
        saveWith(c.edits);
        EXPECT_EQ(TestSupport::readBytes(path), QByteArray(c.expected));
        // Must follow the first save directly, because it continues from the record and the
        // project tree which that save left.
        saveWith(c.undo);
        const QString reference = folder.filePath(QStringLiteral("reference.yml"));
        TestSupport::writeBytes(reference, c.reference);
        // Compared through Ruby and not as bytes: the undo promises the same values and kinds, not
        // the same spelling.
        const QByteArray undone = rubyInspect(path);
        if (!undone.isEmpty()) {
            EXPECT_EQ(undone, rubyInspect(reference));
        }
    }
}

// A text changed and set back leaves the file's bytes as they were, before
// a save and after one: a plain text, a block whose last line holds only
// blanks, a text holding a line separator.
TEST(YamlEdits, ChangeSetBackWritesNothing)
{
    SourceModules modules;
    const struct
    {
        const char* name;
        const char* text;
        // Split at "/" like the other paths, though each ID here has a single segment.
        const char* id;
        // Set back after a save, the same bytes; else the same text in
        // another style (a block the save left without its lines of
        // blanks takes the text back in double quotes).
        bool sameAfterSave;
    } cases[] = {
        {"plain", "de:\n  a: Hallo # c\n  b: Welt\n", "a", true},
        {"a block whose last line holds only blanks", "de:\n  foo: |\n    x\n     \n  b: y\n", "foo", false},
        {"a block of blank lines", "de:\n  foo: |-\n    x\n\n      \n    y\n", "foo", false},
        {"a line separator", "de:\n  a: \"x\\u2028y\"\n", "a", true},
    };
    QTemporaryDir folder;
    // Counts over cases and roads, so every run has its own file and no record or content is
    // carried over from another run.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Road road : {Road::EditedIds, Road::AsRead}) {
            SCOPED_TRACE(road == Road::AsRead ? "as read" : "edited IDs");
            const QString path = folder.filePath(QStringLiteral("%1.yml").arg(n++));
            TestSupport::writeBytes(path, c.text);
            ModuleProject project(QStringLiteral("rails-yaml"), QStringLiteral("de"), path);
            const QList<Delivered> loaded = project.load(path).texts;
            const QStringList id = QString::fromUtf8(c.id).split(QLatin1Char('/'));
            const auto found = std::find_if(loaded.begin(), loaded.end(),
                                            [&](const Delivered& delivered) { return delivered.path == id; });
            ASSERT_NE(found, loaded.end());
            // Copied from what was delivered, because for blocks and escapes the text differs from
            // its spelling in the file.
            const QString old = found->text;
            // Each call takes the record anew, so a second save works on what the first one wrote
            // and not on the original load.
            auto save = [&]() {
                std::shared_ptr<const IFileReadRecord> record = project.loader()->takeFileReadRecord(path);
                ASSERT_TRUE(record) << "no record of the file";
                RecordingReporter reporter;
                if (road == Road::EditedIds)
                    project.loader()->saveEditedIdsAsRead(project.project(), QStringLiteral("de"), project.root(),
                                                          &reporter, *record, {findConcept(project.root(), id)});
                else
                    project.loader()->saveTranslationFileAsRead(project.project(), QStringLiteral("de"),
                                                                project.root(), &reporter, *record);
                EXPECT_EQ(reporter.errors, QStringList());
            };
            project.setText(id, QStringLiteral("anders"));
            // The text is again the one that was read, yet on the edited-IDs road the concept is
            // still named as edited. The save must therefore leave a value alone when its text is
            // unchanged, or a block with unusual blanks would be rewritten.
            project.setText(id, old);
            save();
            EXPECT_EQ(TestSupport::readBytes(path), QByteArray(c.text)) << "set back before the save";
            project.setText(id, QStringLiteral("anders"));
            // This save really replaces the value, so the original spelling is gone from the file
            // and from the record the next save uses.
            save();
            project.setText(id, old);
            save();
            // A plain or double-quoted text is spelled from its content again, so its bytes
            // return. The blocks come back in another style, and only what they read as can be
            // compared.
            if (c.sameAfterSave) {
                EXPECT_EQ(TestSupport::readBytes(path), QByteArray(c.text)) << "set back after a save";
            } else {
                ModuleProject again(QStringLiteral("rails-yaml"), QStringLiteral("de"), path);
                // Not sorted, so the order of the texts must be the same as well.
                EXPECT_EQ(shown(again.load(path).texts), shown(loaded)) << "set back after a save";
            }
        }
    }
}

// Ruby's reader takes U+2028, U+2029 and U+0085 for line breaks wherever
// they stand raw: a plain "a: x<LS>y" does not parse, and a block breaks
// its line there.
TEST(YamlEdits, LineSeparatorsOnlyInDoubleQuotes)
{
    // Whatever the old style, a text with such a character goes to double quotes, where it can be
    // written as an escape; the comment after the value stays. U+0085 has the short escape \x85.
    // In the folded case the value still breaks over two lines, since a line break inside double
    // quotes reads as the single blank before zwei. A new key holding a separator is itself
    // double-quoted, while its value k takes the single quotes of its sibling.
    const EditCase cases[] = {
        {"plain", "de:\n  a: Hallo # c\n  b: Welt\n", {"a=x\u2028y"}, "de:\n  a: \"x\\u2028y\" # c\n  b: Welt\n"},
        {"single-quoted", "de:\n  a: 'Hallo'\n", {"a=x\u2029"}, "de:\n  a: \"x\\u2029\"\n"},
        {"literal stripped", "de:\n  a: |-\n    eins\n    zwei\n  b: Welt\n", {"a=eins\nzw\u2028ei"},
         "de:\n  a: \"eins\\nzw\\u2028ei\"\n  b: Welt\n"},
        {"folded stripped", "de:\n  a: >-\n    eins\n    zwei\n", {"a=eins\u2029 zwei"},
         "de:\n  a: \"eins\\u2029\n    zwei\"\n"},
        {"a next line", "de:\n  a: x\n", {"a=x\u0085y"}, "de:\n  a: \"x\\x85y\"\n"},
        {"a new key", "de:\n  a: 'x'\n", {"b=neu\u2028zeile", "c\u2028d=k"},
         "de:\n  a: 'x'\n  b: \"neu\\u2028zeile\"\n  \"c\\u2028d\": 'k'\n"},
    };
    checkEdits(QStringLiteral("rails-yaml"), true, cases, int(std::size(cases)));
}

// The native-reader fuzzer's seeds, the shapes of real apps' files among
// them, each edited once and saved through the read's record: Ruby reads
// the edited value as the project shows it and every other value as it read
// it before.
TEST(YamlEdits, SeedsSavedInPlaceReadAsBeforeInRuby)
{
    // Checked first, because every expectation below is built from what Ruby reads.
    if (QStandardPaths::findExecutable(QStringLiteral("ruby")).isEmpty())
        GTEST_SKIP() << "ruby is not installed";
    SourceModules modules;
    const QDir seeds(TestSupport::sourcePath(QStringLiteral("fuzz/seeds/native_yaml")));
    QTemporaryDir folder;
    // Counts the files that got as far as a save; see the check after the loop.
    int saved = 0;
    for (const QString& name : seeds.entryList({QStringLiteral("*.yml")}, QDir::Files, QDir::Name)) {
        SCOPED_TRACE(name.toStdString());
        const QString path = folder.filePath(name);
        // The save goes to a copy, so the seeds in the source tree are never written.
        TestSupport::writeBytes(path, TestSupport::readBytes(seeds.filePath(name)));
        // Only what Ruby reads at all.
        if (runTool(QStringLiteral("ruby"), {QStringLiteral("-ryaml"), QStringLiteral("-e"),
                                             QStringLiteral("YAML.load_file(ARGV[0], aliases: true)"), path})
                .exitCode
            != 0)
            continue;
        // Has to be read before the save overwrites the file. One path is passed, so first() is
        // the list of this file.
        const std::optional<QList<QStringList>> before = rubyTexts({path}, true);
        ASSERT_TRUE(before);
        ModuleProject project(QStringLiteral("rails-yaml"), QStringLiteral("de"), path);
        QList<Delivered> loaded;
        // A seed may be one the loader rejects with an Error. There is nothing to edit then, so it
        // is passed over and not counted as a failure.
        try {
            loaded = project.load(path).texts;
        } catch (const Error&) {
            continue;
        }
        std::shared_ptr<const IFileReadRecord> record = project.loader()->takeFileReadRecord(path);
        // The save needs a record to work on and the edit needs a first text.
        if (!record || loaded.isEmpty())
            continue;
        // Appending keeps the old text as a beginning, so the new one always differs from it, even
        // when the old one is empty.
        const QString edited = loaded.first().text + QStringLiteral(" neu");
        project.setText(loaded.first().path, edited);
        RecordingReporter reporter;
        project.loader()->saveTranslationFileAsRead(project.project(), QStringLiteral("de"), project.root(),
                                                    &reporter, *record);
        EXPECT_EQ(reporter.errors, QStringList());
        ++saved;
        const QString id = loaded.first().path.join(QLatin1Char('/'));
        QStringList expected;
        for (const QString& line : before->first()) {
            // The "=" belongs to the comparison: for the ID a it keeps "ab=x" from being taken for
            // the edited line. All other lines are carried over as Ruby read them before.
            if (line.startsWith(id + QLatin1Char('=')))
                expected << id + QLatin1Char('=') + edited;
            else
                expected << line;
        }
        // rubyTexts returns a sorted list, so the expected one needs the same order.
        expected.sort();
        const std::optional<QList<QStringList>> after = rubyTexts({path}, true);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->first(), expected);
    }
    // Files can drop out at several points above. Without a lower bound the test would pass even
    // if every seed were skipped.
    EXPECT_GE(saved, 5);
}

// With flat keys the path menu/close stands in the file as the one key menu.close. An edit must
// find that key, and the new ID menu/save must be written the same way after its siblings instead
// of opening a nested menu map.
TEST(YamlEdits, FlatKeysEditInPlace)
{
    const EditCase cases[] = {
        {"a flat key", "# Menu\nmenu.open: Öffnen\nmenu.close: Zu # c\n", {"menu/close=Schließen", "menu/save=Sichern"},
         "# Menu\nmenu.open: Öffnen\nmenu.close: Schließen # c\nmenu.save: Sichern\n"},
    };
    // false because the file has no locale at its top: Ruby's paths keep their first segment, and
    // the script turns the dots of menu.open into "/" to match the project's paths.
    checkEdits(QStringLiteral("generic-yaml"), false, cases, int(std::size(cases)));
}

