/*
 * Runs the prop-files module on files in a temporary directory and checks the texts, formats and
 * errors it reads and the exact bytes it saves. The usual path is to write a file or copy a
 * fixture, open a ModuleProject on it, set the encoding, load, edit, save and compare bytes. A
 * save works against the file already on disk, whose lines, separators and escapes shape the
 * output, so the file must exist before the project saves. Two tests save without loading first,
 * one calls the loader directly to collect warnings, and one has a Node package read the saved
 * file back.
 */
#include "TextModuleSupport.h"

#include "frameworks/LoaderNativeFunctions.h"
#include "model/VerbaWarning.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TextModuleSupport;

namespace {

// The case tables below hold references to these two strings, which is sound because they live as
// long as the program.
const QString s_latin1 = QStringLiteral("ISO-8859-1");
const QString s_utf8 = QStringLiteral("UTF-8");

class PropFiles : public ::testing::Test
{
protected:
    // Uses one fixed file name, so each call within a test replaces the file of the case before.
    QString write(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("messages_de.properties"));
        TestSupport::writeBytes(path, bytes);
        return path;
    }

    SourceModules modules;
    QTemporaryDir dir;
};

// Decodes the literals as UTF-8, so an expectation spelled as bytes, such as F0 9F 98 80, becomes
// one character outside the BMP, as the reader should deliver it.
QStringList lines(std::initializer_list<const char*> items)
{
    QStringList result;
    for (const char* item : items)
        result << QString::fromUtf8(item);
    return result;
}

} // namespace

TEST_F(PropFiles, ReadsByTheJavaPropertiesRules)
{
    // An expected text is the ID path joined with "/", then "=" and the value; an expected error
    // is the message, then "@" and its line number.
    struct Case {
        const char* name;
        QByteArray text;
        QStringList texts;
        const char* format;
        QStringList errors;
    };
    // For the backslash case, b holds y and three backslashes before the line end: the first two
    // give one backslash, the third continues the line, and the blanks before z are dropped, so
    // the value is y\z. In the case of equal keys the entry takes the place of its last line,
    // hence b before a. A malformed escape costs only its own entry; the lines around it are still
    // read.
    const Case cases[] = {
        {"escaped blank in a key, \\u escapes, a continued line",
         "# c\nkey\\ a = Gr\\u00fc\\u00dfe\nm=a\\\n    b\n", lines({"key a=Grüße", "m=ab"}), "plain", {}},
        {"separators: =, :, blanks, and blanks around them", "a=1\nb:2\nc 3\nd = 4\ne\t:  5\nf\n",
         lines({"a=1", "b=2", "c=3", "d=4", "e=5", "f="}), "flat", {}},
        {"# and ! start comments, also indented; a comment does not continue", "! x\n  # y \\\nz=1\n",
         lines({"z=1"}), "flat", {}},
        {"only an odd number of backslashes continues", "a=x\\\\\nb=y\\\\\\\n  z\n",
         lines({"a=x\\", "b=y\\z"}), "flat", {}},
        {"escapes in values, an escaped separator in a key", "k\\=1\\:2=\\t\\n\\r\\f\\q\\\\ \\u20AC\n",
         lines({"k=1:2=\t\n\r\fq\\ €"}), "flat", {}},
        {"a surrogate pair joins", "smile=\\uD83D\\uDE00\n", lines({"smile=\xF0\x9F\x98\x80"}), "flat", {}},
        {"dotted keys split in the flat format", "menu.file.open=Öffnen\n", lines({"menu/file/open=Öffnen"}),
         "flat", {}},
        {"a key that is another key's prefix is plain", "button=OK\nbutton.tooltip=Hint\n",
         lines({"button=OK", "button.tooltip=Hint"}), "plain", {}},
        {"the later of two equal keys wins", "a=1\nb=2\na=3\n", lines({"b=2", "a=3"}), "flat", {}},
        {"a malformed \\u escape is an error at its line", "a=1\nb=\\u12G4\nc=3\n", lines({"a=1", "c=3"}), "flat",
         lines({"Malformed \\uxxxx encoding @2"})},
        {"a line ending inside \\u is malformed", "a=\\u12\n", {}, "flat",
         lines({"Malformed \\uxxxx encoding @1"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.text);
        // A new project for each case keeps the format or encoding of one file from reaching the
        // next.
        ModuleProject project(QStringLiteral("prop-files"), QStringLiteral("de"), path);
        // Must come before the load: the Ö in the table is raw UTF-8, and read as Latin-1 it would
        // come out as two characters.
        project.project()->setEncoding(s_utf8);
        const LoadResult result = project.load(path);
        EXPECT_EQ(shown(result.texts), c.texts);
        EXPECT_EQ(result.format, QString::fromUtf8(c.format));
        EXPECT_EQ(shown(result.errors), c.errors);
        EXPECT_EQ(result.unexpected, QStringList());
    }
}

TEST_F(PropFiles, UneditedSaveGivesTheSameBytes)
{
    struct Case {
        const char* fixture;
        const QString& encoding;
    };
    const Case cases[] = {
        {"properties/latin1.properties", s_latin1},
        {"properties/ascii.properties", s_latin1},
        {"properties/utf8.properties", s_utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString path = copyFixture(dir, QString::fromUtf8(c.fixture));
        // Taken before the project touches the file, so the comparison is with the original bytes
        // and not with something already saved.
        const QByteArray before = TestSupport::readBytes(path);
        ModuleProject project(QStringLiteral("prop-files"), QStringLiteral("de"), path);
        project.project()->setEncoding(c.encoding);
        EXPECT_EQ(project.load(path).errors.size(), 0);
        project.save();
        EXPECT_EQ(TestSupport::readBytes(path), before);
    }
}

TEST_F(PropFiles, EditedSaveChangesOnlyTheEditedEntries)
{
    // No encoding is set here, so the test also relies on the one a new project starts with.
    const QString path = copyFixture(dir, QStringLiteral("properties/latin1.properties"));
    ModuleProject project(QStringLiteral("prop-files"), QStringLiteral("de"), path);
    project.load(path);
    project.setText({QStringLiteral("save")}, QStringLiteral("Sichern"));
    project.removeId({QStringLiteral("quit")});
    // Latin-1 has ö and ß but no euro sign, so this one value needs both kinds of output.
    project.setText({QStringLiteral("size")}, QStringLiteral("Größe €"));
    // Written raw, the blank would end the key, the leading blank would be skipped, the backslash
    // would be taken as an escape and the line break would end the entry.
    project.setText({QStringLiteral("new key")}, QStringLiteral(" für \\ alle\n"));
    project.save();
    // The expected file holds the result of all four edits together; a change to one of them needs
    // a change there too.
    EXPECT_EQ(TestSupport::readBytes(path), TestSupport::readBytes(VX_DATA("properties/latin1.expected.properties")));
}

// What the whole save writes where the project edited the file in other
// ways than texts: the earlier lines of a key given twice stay while the key
// is written, line ends stay CR-only, an ASCII file of escapes gets escapes.
TEST_F(PropFiles, WholeSaveKeepsWhatTheFileHolds)
{
    struct Case {
        const char* name;
        const QString& encoding;
        QByteArray text;
        const char* key;
        const char* value; // null: the ID is removed
        QByteArray expected;
    };
    const Case cases[] = {
        {"a key given twice", s_latin1, "a=1\nb=2\n# again\na=3\n", "a", "4", "a=1\nb=2\n# again\na=4\n"},
        {"a removed key given twice goes whole", s_latin1, "a=1\nb=2\na=3\nc=4\n", "a", nullptr, "b=2\nc=4\n"},
        {"CR-only line ends", s_latin1, "a=1\rb=2\rc=3", "b", "zwei", "a=1\rb=zwei\rc=3"},
        {"an ASCII file of escapes in UTF-8", s_utf8, "a=\\u00e4\nb=x\n", "b", "\xc3\xbc\xe2\x82\xac",
         "a=\\u00e4\nb=\\u00FC\\u20AC\n"},
        {"an ASCII file without escapes in UTF-8", s_utf8, "a=a\nb=x\n", "b", "\xc3\xbc", "a=a\nb=\xc3\xbc\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.text);
        ModuleProject project(QStringLiteral("prop-files"), QStringLiteral("de"), path);
        project.project()->setEncoding(c.encoding);
        project.load(path);
        // This tests the pointer and not the length, so an empty string in the table would be set
        // as a text.
        if (c.value)
            project.setText({QString::fromUtf8(c.key)}, QString::fromUtf8(c.value));
        else
            project.removeId({QString::fromUtf8(c.key)});
        project.save();
        EXPECT_EQ(TestSupport::readBytes(path), c.expected);
    }
}

TEST_F(PropFiles, KeyGivenTwiceIsAWarning)
{
    const QString path = write("a=1\nb=2\na=3\nb=4\n");
    // The native reader and the module's script reader.
    for (const bool native : {true, false}) {
        SCOPED_TRACE(native);
        // The switch is static and outlasts this round, so it is turned on again right after the
        // load. Keep fatal assertions out of the lines between, since they would leave the test
        // with the native readers off.
        LoaderNativeFunctions::setReadersEnabled(native);
        ModuleProject project(QStringLiteral("prop-files"), QStringLiteral("de"), path);
        CollectingConsumer consumer;
        TranslationImporterObject importer(&consumer);
        importer.setFilePath(path);
        importer.setLanguage(QStringLiteral("de"), false);
        // Goes to the loader itself so that the importer with its warnings stays in the test's
        // hands; format and encoding are therefore passed by hand.
        project.loader()->loadTranslationFile(path, QStringLiteral("flat"), &importer, s_latin1);
        LoaderNativeFunctions::setReadersEnabled(true);
        QStringList warnings;
        for (const VerbaWarning& warning : importer.takeWarnings())
            warnings << warning.message();
        const QString message = QStringLiteral(": a key is given twice; its last value is read, as Java reads it");
        EXPECT_EQ(warnings, QStringList({path + QStringLiteral(":3") + message, path + QStringLiteral(":4") + message}));
        EXPECT_EQ(shown(consumer.texts), lines({"a=3", "b=4"}));
    }
}

TEST_F(PropFiles, WritesWhatTheEncodingLacksAsEscapes)
{
    // The existing bytes only steer how the text is written; the line is the whole expected file
    // without its line end.
    struct Case {
        const char* name;
        const QString& encoding;
        QByteArray existing;
        const char* text;
        QByteArray line;
    };
    // Under Latin-1, ü is written raw only where the file already holds raw Latin-1 bytes; a lone
    // FC byte would make the UTF-8 file invalid. For the character outside the BMP, 1F600 less
    // 10000 is F600, whose upper ten bits 3D give D83D and lower ten bits 200 give DE00. Literals
    // such as "\xDF" "e" are split because e is a hex digit and would otherwise join the escape.
    const Case cases[] = {
        {"euro under Latin-1", s_latin1, "", "€", "k=\\u20AC"},
        {"euro under UTF-8", s_utf8, "", "€", "k=\xE2\x82\xAC"},
        {"Latin-1 letters in an ASCII file", s_latin1, "a=b\n", "Grüße", "k=Gr\\u00FC\\u00DFe"},
        {"Latin-1 letters where the file has them raw", s_latin1, "a=\xE4\n", "Grüße", "k=Gr\xFC\xDF" "e"},
        {"Latin-1 letters where the file is UTF-8: escaped, so it stays UTF-8", s_latin1, "a=\xC3\x9C" "ber\n",
         "Grüße", "k=Gr\\u00FC\\u00DFe"},
        {"outside the BMP as two escapes", s_latin1, "", "\xF0\x9F\x98\x80", "k=\\uD83D\\uDE00"},
        {"control characters", s_utf8, "", "a\tb\x01\x7F", "k=a\\tb\\u0001\\u007F"},
        {"a leading blank and backslashes", s_utf8, "", " a b\\", "k=\\ a b\\\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.existing);
        ModuleProject project(QStringLiteral("prop-files"), QStringLiteral("de"), path);
        project.project()->setEncoding(c.encoding);
        // The project was never loaded, so it knows only k, and the save drops the existing entry
        // a.
        project.setText({QStringLiteral("k")}, QString::fromUtf8(c.text));
        project.save();
        const QByteArray saved = TestSupport::readBytes(path);
        EXPECT_EQ(saved, c.line + "\n");
        // A question mark is the usual replacement for a character an encoding lacks, so finding
        // one would mean lost text.
        EXPECT_FALSE(saved.contains('?'));
    }
}

TEST_F(PropFiles, NewKeysAreEscapedAndTakeTheFilesSeparator)
{
    const QString path = write("first : 1\n");
    ModuleProject project(QStringLiteral("prop-files"), QStringLiteral("de"), path);
    project.project()->guessFileFormat(QStringLiteral("plain"));
    project.load(path);
    // The key holds each character that needs a backslash in a key; with a raw blank, a reader
    // would end the key after the first a.
    project.setText({QStringLiteral("a b=c:d#e!f\\g")}, QStringLiteral("x"));
    project.save();
    // The new line copies " : " with its blanks from the first entry, which itself stays as it
    // was.
    EXPECT_EQ(TestSupport::readBytes(path), QByteArray("first : 1\na\\ b\\=c\\:d\\#e\\!f\\\\g : x\n"));
}

TEST_F(PropFiles, MalformedExistingFileIsNotOverwritten)
{
    const QByteArray text = "a=1\nb=\\uZZZZ\n";
    const QString path = write(text);
    ModuleProject project(QStringLiteral("prop-files"), QStringLiteral("de"), path);
    project.setText({QStringLiteral("a")}, QStringLiteral("2"));
    int line = 0;
    EXPECT_EQ(thrownMessage([&] { project.save(); }, &line),
              QStringLiteral("Failed to save translation file: Malformed \\uxxxx encoding; the file was left unchanged"));
    EXPECT_EQ(line, 2);
    // The failure has to come before the first byte is written, or the user's file would be lost
    // along with the edit.
    EXPECT_EQ(TestSupport::readBytes(path), text);
}

TEST_F(PropFiles, PropertiesFileReadsWhatWasSaved)
{
    if (!nodePackagesInstalled("properties-file"))
        GTEST_SKIP() << "the node packages are not installed (npm ci in tests/frameworks/fileio/node)";
    const QStringList texts = {QStringLiteral("Grüße"),      QStringLiteral("€ and ü"), QStringLiteral(" leading"),
                               QStringLiteral("a\\b"),       QStringLiteral("tab\there"), QStringLiteral("line\nbreak"),
                               QStringLiteral("= : # !"),    QStringLiteral("\xF0\x9F\x98\x80"), QStringLiteral("")};
    // The same texts go through both encodings, so the euro sign and the emoji must survive as
    // escapes under Latin-1 as well.
    for (const QString& encoding : {s_latin1, s_utf8}) {
        SCOPED_TRACE(qPrintable(encoding));
        const QString path = copyFixture(dir, QStringLiteral("properties/ascii.properties"));
        ModuleProject project(QStringLiteral("prop-files"), QStringLiteral("de"), path);
        project.project()->setEncoding(encoding);
        project.load(path);
        // The index ties key and text together, and the blank in "k 0" to "k 8" has each key test
        // the key escaping too.
        for (int i = 0; i < texts.size(); ++i)
            project.setText({QStringLiteral("k %1").arg(i)}, texts.at(i));
        project.save();
        // With -e there is no script path, so the first extra argument is process.argv[1], here
        // the file, and the second is the encoding. Node then looks up packages from the working
        // directory, hence the node directory at the end.
        const ToolResult read = runTool(
            QStringLiteral("node"),
            {QStringLiteral("-e"),
             QStringLiteral("const { getProperties } = require('properties-file'); const fs = require('fs');"
                            "const text = fs.readFileSync(process.argv[1], process.argv[2]);"
                            "process.stdout.write(JSON.stringify(getProperties(text)))"),
             path, encoding == s_utf8 ? QStringLiteral("utf8") : QStringLiteral("latin1")},
            TestSupport::sourcePath(QStringLiteral(VX_FILEIO_NODE_DIR)));
        VX_REQUIRE_TOOL(read, "node");
        // Fatal because output that is not JSON would parse to an empty object and hide the real
        // error behind many wrong values.
        ASSERT_EQ(read.exitCode, 0) << read.errors.constData();
        const QJsonObject values = QJsonDocument::fromJson(read.output).object();
        for (int i = 0; i < texts.size(); ++i)
            EXPECT_EQ(values.value(QStringLiteral("k %1").arg(i)).toString(), texts.at(i)) << i;
        // These two entries come from the fixture and were not edited; the save must leave them
        // readable beside the new ones.
        EXPECT_EQ(values.value(QStringLiteral("key with blanks")).toString(), QStringLiteral("value"));
        EXPECT_EQ(values.value(QStringLiteral("farewell")).toString(), QStringLiteral("Goodbye"));
    }
}

// Enough keys that the module's key index grows several times: a key given
// again takes the later value, an empty one stays on a save, and an
// unedited save still gives the file back.
TEST_F(PropFiles, ManyKeysLoadAndSaveAsFewDo)
{
    QByteArray bytes = "# many keys\n";
    // Makes 50 groups of 100 keys, from group0.key0 to group49.key4999.
    for (int i = 0; i < 5000; ++i)
        bytes += "group" + QByteArray::number(i / 100) + ".key" + QByteArray::number(i) + " = text " + QByteArray::number(i) + "\n";
    // The repeated key has no blanks around its separator, unlike its first line, so the two lines
    // can be told apart in the saved bytes.
    bytes += "group0.key7=again\nempty=\n";
    const QString path = write(bytes);
    ModuleProject project(QStringLiteral("prop-files"), QStringLiteral("de"), path);
    const LoadResult loaded = project.load(path);
    // 5000 different keys and the empty one; the repeated key7 counts once.
    ASSERT_EQ(loaded.texts.size(), 5001);
    const QStringList texts = shown(loaded.texts);
    EXPECT_FALSE(texts.contains(QStringLiteral("group0/key7=text 7")));
    EXPECT_TRUE(texts.contains(QStringLiteral("group0/key7=again")));
    // Key7 gives up its early place for that of its last line, so every key after it moves up by
    // one and key4999 stands at 4998.
    EXPECT_EQ(texts.value(4998), QStringLiteral("group49/key4999=text 4999"));

    // Sets the same text the first line already has, yet the change must go to the last line, the
    // one that is read.
    project.setText({QStringLiteral("group0"), QStringLiteral("key7")}, QStringLiteral("text 7"));
    project.save();
    QByteArray expected = bytes;
    // The pattern without blanks matches only the last key7 line; the expected file keeps the
    // first one untouched.
    expected.replace("group0.key7=again\n", "group0.key7=text 7\n");
    EXPECT_EQ(TestSupport::readBytes(path), expected);
}
