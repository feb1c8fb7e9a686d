// An edited save of a YAML file the native reader took writes the changed
// texts into the file's own lines: every other byte stays, anchors, aliases
// and merge keys included, and Ruby reads the saved file as the project
// shows it.

#include "TextModuleSupport.h"

#include "model/FolderNode.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace TextModuleSupport;

namespace {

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
    QList<std::pair<QString, QString>> texts;
    for (const Delivered& delivered : loaded)
        texts.append({delivered.path.join(QLatin1Char('/')), delivered.text});
    for (const char* edit : edits) {
        const QString line = QString::fromUtf8(edit);
        const bool removed = line.startsWith(QLatin1Char('-'));
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString path = removed ? line.mid(1) : line.left(equals);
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
    lines.sort();
    return lines;
}

// How the application reads the files: Ruby's YAML, the locale's map below
// the top (rails) or the whole file, "path=text" sorted (keys split at their
// dots), one list a file; nullopt without ruby.
std::optional<QList<QStringList>> rubyTexts(const QStringList& paths, bool rails)
{
    const ToolResult read = runTool(
        QStringLiteral("ruby"),
        QStringList{QStringLiteral("-ryaml"), QStringLiteral("-e"),
                    QStringLiteral("ARGV.each do |f| out = []; walk = lambda do |o, p| "
                                   "if o.is_a?(Hash) then o.each { |k, v| walk.(v, p + [k.to_s]) } "
                                   "elsif o.is_a?(Array) then o.each_with_index { |v, i| walk.(v, p + [i.to_s]) } "
                                   "else out << p.drop(%1).join('/').tr('.', '/') + '=' + o.to_s end end; "
                                   "walk.(YAML.load_file(f, aliases: true), []); print out.join(\"\\x1d\") + \"\\x1e\" end")
                        .arg(rails ? 1 : 0)}
            + paths);
    if (!read.ran)
        return std::nullopt;
    EXPECT_EQ(read.exitCode, 0) << read.errors.constData();
    QList<QStringList> result;
    for (const QString& file : QString::fromUtf8(read.output).split(QChar(0x1e))) {
        QStringList lines = file.split(QChar(0x1d), Qt::SkipEmptyParts);
        lines.sort();
        result << lines;
    }
    return result;
}

enum class Road { EditedIds, AsRead };

// Loads the case's text, makes its edits and saves over the record of the
// load; returns the saved bytes. Checks that the saved file reads as the
// project shows it (shownTexts) and that the save left a record.
QByteArray savedBytes(const QString& framework, const QString& path, const EditCase& c, Road road,
                      QStringList* shownTexts)
{
    TestSupport::writeBytes(path, c.text);
    ModuleProject project(framework, QStringLiteral("de"), path);
    const LoadResult loaded = project.load(path);
    std::shared_ptr<const IFileReadRecord> record = project.loader()->takeFileReadRecord(path);
    EXPECT_TRUE(record) << "the native reader kept no record";
    if (!record)
        return QByteArray();
    QSet<const ConceptNode*> edited;
    for (const char* edit : c.edits) {
        const QString line = QString::fromUtf8(edit);
        if (line.startsWith(QLatin1Char('-'))) {
            project.removeId(line.mid(1).split(QLatin1Char('/')));
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QStringList id = line.left(equals).split(QLatin1Char('/'));
        project.setText(id, line.mid(equals + 1));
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
    EXPECT_TRUE(project.loader()->takeFileReadRecord(path)) << "the save kept no record of what it wrote";

    *shownTexts = projectTexts(loaded.texts, c.edits);
    ModuleProject again(framework, QStringLiteral("de"), path);
    QStringList read = shown(again.load(path).texts);
    read.sort();
    EXPECT_EQ(read, *shownTexts) << "read back";
    return TestSupport::readBytes(path);
}

void checkEdits(const QString& framework, bool rails, const EditCase* cases, int count)
{
    SourceModules modules;
    QTemporaryDir folder;
    QStringList paths;
    QList<QStringList> shownTexts;
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const EditCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const bool removes = std::any_of(c.edits.begin(), c.edits.end(), [](const char* edit) { return *edit == '-'; });
        // A removed ID makes the whole file count as edited; so does a new one,
        // but the edited-IDs road takes it too.
        for (const Road road : {Road::AsRead, Road::EditedIds}) {
            if (road == Road::EditedIds && removes)
                continue;
            SCOPED_TRACE(road == Road::AsRead ? "as read" : "edited IDs");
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
                EXPECT_NE(saved, QByteArray(c.text));
            }
        }
    }
    // Ruby reads each saved file as the project shows it.
    const std::optional<QList<QStringList>> ruby = rubyTexts(paths, rails);
    if (!ruby)
        GTEST_SKIP() << "ruby is not installed";
    ASSERT_GE(ruby->size(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(names.at(i).toStdString());
        EXPECT_EQ(ruby->at(i), shownTexts.at(i));
    }
}

} // namespace

TEST(YamlEdits, RailsEditChangesTheEditedScalarOnly)
{
    const char* anchors = "de:\n  base: &b\n    x: eins\n    w: zwei\n  other:\n    # merged\n    <<: *b\n"
                          "    z: drei\n  copy: *b # c\n  t: &t Text\n  u: *t # same\n";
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

TEST(YamlEdits, FlatKeysEditInPlace)
{
    const EditCase cases[] = {
        {"a flat key", "# Menu\nmenu.open: Öffnen\nmenu.close: Zu # c\n", {"menu/close=Schließen", "menu/save=Sichern"},
         "# Menu\nmenu.open: Öffnen\nmenu.close: Schließen # c\nmenu.save: Sichern\n"},
    };
    checkEdits(QStringLiteral("generic-yaml"), false, cases, int(std::size(cases)));
}
