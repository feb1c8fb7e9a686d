/*
 * Checks how dictionary manifests on disk become a map from language code to affix and word files,
 * and how that map reaches the spell checker. The first fixture runs DictScanner directly on two
 * folders in a temporary tree while a Qt message handler collects warnings. The second builds on
 * it, points the program's resources and user data folders into the same tree and goes through
 * scanDictionaries() and the Loader singleton. There the paths have to be redirected before the
 * Loader is first asked for, and the singleton is deleted after each test so that no languages
 * carry over.
 */
#include "core/GApplicationAddons.h"
#include "languages/SonnetLoader.h"
#include "languages/dictionaries/DictScanner.h"
#include "languages/dictionaries/DictionaryDiscovery.h"
#include "languages/dictionaries/DictionaryInstaller.h"

#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <private/qzipwriter_p.h>

#include <gtest/gtest.h>

using Sonnet::DictFiles;
using Sonnet::Loader;

namespace {

// Name and value go in unescaped, so a value may itself hold elements, as one entry with split
// locations does, but it must leave the XML well formed.
QByteArray prop(const char* name, const char* value)
{
    return QByteArray("<prop oor:name=\"") + name + "\" oor:type=\"oor:string-list\"><value>" + value
        + "</value></prop>";
}

// A manifest as dictionary extensions write it, around the given entries.
QByteArray manifest(const QList<QByteArray>& entries)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<oor:component-data xmlns:oor=\"http://openoffice.org/2001/registry\" "
                     "oor:package=\"org.openoffice.Office\" oor:name=\"Linguistic\">\n"
                     " <node oor:name=\"ServiceManager\">\n"
                     "  <node oor:name=\"Dictionaries\">\n";
    // Counted up before use, so the nodes are named Entry1, Entry2 and so on. An empty entry still
    // gets its node, which then has no props.
    int number = 0;
    for (const QByteArray& entry : entries)
        xml += "   <node oor:name=\"Entry" + QByteArray::number(++number) + "\" oor:op=\"fuse\">" + entry + "</node>\n";
    return xml + "  </node>\n </node>\n</oor:component-data>\n";
}

// Puts Locations first, then Format, then Locales. Tests that need another order, or no Format,
// call prop() directly.
QByteArray spellEntry(const char* locations, const char* locales)
{
    return prop("Locations", locations) + prop("Format", "DICT_SPELL") + prop("Locales", locales);
}

// A Qt message handler is a plain function and cannot reach the fixture object, so the list is
// static and shared by all tests; the fixture's constructor empties it.
QStringList& qtWarnings()
{
    static QStringList warnings;
    return warnings;
}

// Keeps warnings and drops other messages without passing them on, so debug output does not appear
// while this handler is installed.
void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        qtWarnings() << message;
}

// A code with its two files, for comparing maps.
QStringList filesOf(const QMap<QString, DictFiles>& map, const QString& code)
{
    // value() gives a default DictFiles for a code the map lacks, so a missing language shows up
    // as a failed comparison and not as a crash.
    const DictFiles files = map.value(code);
    return {files.language, files.affPath, files.dicPath};
}

// Two dictionary folders in a temporary tree, the scan's warnings recorded.
class DictScannerTest : public ::testing::Test
{
protected:
    DictScannerTest() { qtWarnings().clear(); }

    // The handler applies to the whole process. The previous one is kept so that TearDown() can
    // put it back for tests outside this fixture.
    void SetUp() override { m_previousHandler = qInstallMessageHandler(recordWarning); }
    void TearDown() override { qInstallMessageHandler(m_previousHandler); }

    // Joins the path without touching the disk, so it also works for files still to be written.
    QString path(const QString& relative) const { return QDir(m_dir.path()).filePath(relative); }
    // Resolves symbolic links, as the scan does for %origin%. The file must exist already, since
    // canonicalFilePath() gives an empty string for one that does not.
    QString canonical(const QString& relative) const { return QFileInfo(path(relative)).canonicalFilePath(); }
    void write(const QString& relative, const QByteArray& bytes) const { TestSupport::writeBytes(path(relative), bytes); }
    // A pair of (empty) dictionary files; their content is not the scan's business.
    void writePair(const QString& folder, const QString& name) const
    {
        write(folder + QLatin1Char('/') + name + QStringLiteral(".aff"), "SET UTF-8\n");
        write(folder + QLatin1Char('/') + name + QStringLiteral(".dic"), "1\nHaus\n");
    }
    // Uses a new scanner per call, so nothing is kept between scans. Several tests write below
    // data/dict alone, and the missing res/dict must then cause no warning.
    QMap<QString, DictFiles> scan() const
    {
        DictScanner scanner;
        return scanner.scan({path(QStringLiteral("res/dict")), path(QStringLiteral("data/dict"))});
    }

    QTemporaryDir m_dir;
    QtMessageHandler m_previousHandler = nullptr;
};

} // namespace

// Covers what counts as a manifest and how its entries are read: one manifest with several entries
// directly in an extension folder, one two levels down with its name in other case, and two files
// that must be ignored.
TEST_F(DictScannerTest, ReadsTheSpellingEntriesOfEveryManifestBelowTheFolders)
{
    writePair(QStringLiteral("data/dict/myext"), QStringLiteral("de_DE"));
    write(QStringLiteral("data/dict/myext/dictionaries.xcu"),
          manifest({
              spellEntry("%origin%/de_DE.aff %origin%/de_DE.dic", "de-DE de-AT"),
              // Other kinds are dropped before a wrong prop name after them is seen.
              prop("Locations", "%origin%/de_DE.aff %origin%/de_DE.dic") + prop("Format", "DICT_HYPH")
                  + prop("Wrong", "x"),
              // Without a Format, an entry is a spelling dictionary; codes stay as written.
              prop("Locales", "de_ch") + prop("Locations", "%origin%/de_DE.aff\n\t%origin%/de_DE.dic"),
              // A value of several parts is the texts of its elements, joined by a blank.
              prop("Locations", "<v>%origin%/de_DE.aff</v><v>%origin%/de_DE.dic</v>") + prop("Locales", "de-LI"),
          }));
    // Paths without %origin% stand as written; the manifest name's case does not matter.
    writePair(QStringLiteral("elsewhere"), QStringLiteral("fr"));
    // Kept in a named variable because constData() below points into it and must stay valid until
    // the entry has been built.
    const QByteArray absolute = path(QStringLiteral("elsewhere/fr.aff")).toUtf8() + ' '
        + path(QStringLiteral("elsewhere/fr.dic")).toUtf8();
    write(QStringLiteral("res/dict/fr/sub/Dictionaries.XCU"), manifest({spellEntry(absolute.constData(), "fr-FR")}));
    // Neither a manifest by name nor by extension.
    writePair(QStringLiteral("res/dict/other"), QStringLiteral("it"));
    // This file has the right base name and the next one the right extension. If either were read,
    // it-IT or it-CH would appear among the keys below.
    write(QStringLiteral("res/dict/other/dictionaries.xml"), manifest({spellEntry("%origin%/it.aff %origin%/it.dic", "it-IT")}));
    write(QStringLiteral("res/dict/other/registry.xcu"), manifest({spellEntry("%origin%/it.aff %origin%/it.dic", "it-CH")}));

    const QMap<QString, DictFiles> map = scan();
    // Also shows that the prop named Wrong was never judged, as an unknown name in a spelling
    // entry gives a warning.
    EXPECT_TRUE(qtWarnings().isEmpty()) << qtWarnings().join(QLatin1Char('\n')).toStdString();
    // QMap sorts its keys by character code, and the hyphen comes before the underscore, so de_ch
    // follows de-LI.
    EXPECT_EQ(map.keys(), QList<QString>({QStringLiteral("de-AT"), QStringLiteral("de-DE"), QStringLiteral("de-LI"),
                                          QStringLiteral("de_ch"), QStringLiteral("fr-FR")}));
    const QString aff = canonical(QStringLiteral("data/dict/myext/de_DE.aff"));
    const QString dic = canonical(QStringLiteral("data/dict/myext/de_DE.dic"));
    EXPECT_EQ(filesOf(map, QStringLiteral("de-DE")), QStringList({QStringLiteral("de-DE"), aff, dic}));
    EXPECT_EQ(filesOf(map, QStringLiteral("de-AT")), QStringList({QStringLiteral("de-AT"), aff, dic}));
    EXPECT_EQ(filesOf(map, QStringLiteral("de_ch")), QStringList({QStringLiteral("de_ch"), aff, dic}));
    EXPECT_EQ(filesOf(map, QStringLiteral("de-LI")), QStringList({QStringLiteral("de-LI"), aff, dic}));
    // Compared with path() and not canonical(), because locations without %origin% are handed on
    // exactly as the manifest has them.
    EXPECT_EQ(filesOf(map, QStringLiteral("fr-FR")),
              QStringList({QStringLiteral("fr-FR"), path(QStringLiteral("elsewhere/fr.aff")),
                           path(QStringLiteral("elsewhere/fr.dic"))}));
}

// The Locales value has a blank at either end, two in a row and one piece that is no language
// code. The empty pieces and the odd one are dropped, while de-CH and de_AT around them are kept.
TEST_F(DictScannerTest, StrayBlanksAndCharactersGiveNoLanguageCode)
{
    writePair(QStringLiteral("data/dict/x"), QStringLiteral("x"));
    // A leading blank, and a code as a manifest in UTF-7 spells it.
    write(QStringLiteral("data/dict/x/dictionaries.xcu"),
          manifest({spellEntry("%origin%/x.aff %origin%/x.dic", " de-CH  +AGQ-e de_AT ")}));
    EXPECT_EQ(scan().keys(), QList<QString>({QStringLiteral("de-CH"), QStringLiteral("de_AT")}));
}

// Writes one faulty manifest per row beside a good one. Each row must give exactly one warning and
// still find fr-FR; entries read before the fault stay registered and those after it are lost. In
// the last row de-DE is kept, but de-AT, which follows the unknown prop, is not.
TEST_F(DictScannerTest, ABadManifestIsReportedAndTheScanGoesOn)
{
    const QByteArray good = spellEntry("%origin%/de.aff %origin%/de.dic", "de-DE");
    struct Case
    {
        const char* name;
        QByteArray manifest;
        // The part of the warning after the manifest's path and a colon.
        QString message;
        // Registered by entries read before the failure.
        QList<QString> codes;
    };
    // Several rows differ from a valid entry in one detail, such as the order of the files, the
    // case of an extension or a leading blank. That blank alone is enough for the locations to be
    // refused.
    const Case cases[] = {
        {"not XML", "<oor:component-data><node", QStringLiteral("Expected tag <oor:component-data> got <>"), {}},
        {"empty file", "", QStringLiteral("Expected tag <oor:component-data> got <>"), {}},
        {"another document element", "<component-data><node oor:name=\"ServiceManager\"/></component-data>",
         QStringLiteral("Expected tag <oor:component-data> got <component-data>"), {}},
        {"only the first node counts",
         "<oor:component-data><node oor:name=\"Other\"/><node oor:name=\"ServiceManager\"/></oor:component-data>",
         QStringLiteral("Expected attribute 'oor:name' with value 'ServiceManager' got 'Other'"), {}},
        {"no dictionary list", "<oor:component-data><node oor:name=\"ServiceManager\"/></oor:component-data>",
         QStringLiteral("Expected attribute 'oor:name' with value 'Dictionaries' got ''"), {}},
        {"dic before aff", manifest({spellEntry("%origin%/de.dic %origin%/de.aff", "de-DE")}),
         QStringLiteral("Expected .aff extension for '%origin%/de.dic'"), {}},
        {"no dic", manifest({spellEntry("%origin%/de.aff %origin%/de.txt", "de-DE")}),
         QStringLiteral("Expected .dic extension for '%origin%/de.txt'"), {}},
        {"extensions keep their case", manifest({spellEntry("%origin%/de.AFF %origin%/de.dic", "de-DE")}),
         QStringLiteral("Expected .aff extension for '%origin%/de.AFF'"), {}},
        {"three files", manifest({spellEntry("a.aff b.dic c.dic", "de-DE")}),
         QStringLiteral("Expected .aff and .dic files in string 'a.aff b.dic c.dic'"), {}},
        {"leading blank", manifest({spellEntry(" %origin%/de.aff %origin%/de.dic", "de-DE")}),
         QStringLiteral("Expected .aff and .dic files in string ' %origin%/de.aff %origin%/de.dic'"), {}},
        {"entry without props", manifest({QByteArray()}), QStringLiteral("Expected .aff and .dic files in string ''"), {}},
        {"unknown prop after a good entry",
         manifest({good, prop("Location", "%origin%/de.aff %origin%/de.dic"), spellEntry("%origin%/de.aff %origin%/de.dic", "de-AT")}),
         QStringLiteral("Expected attribute with value 'Locations|Format|Locales' got 'Location'"),
         {QStringLiteral("de-DE")}},
    };
    writePair(QStringLiteral("data/dict/bad"), QStringLiteral("de"));
    writePair(QStringLiteral("data/dict/good"), QStringLiteral("fr"));
    write(QStringLiteral("data/dict/good/dictionaries.xcu"), manifest({spellEntry("%origin%/fr.aff %origin%/fr.dic", "fr-FR")}));
    const QString badManifest = path(QStringLiteral("data/dict/bad/dictionaries.xcu"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list grows over the whole test, so without this the second row would also see the
        // first row's warning.
        qtWarnings().clear();
        // Overwrites the same file in each row, so exactly one faulty manifest exists at a time.
        TestSupport::writeBytes(badManifest, c.manifest);
        const QMap<QString, DictFiles> map = scan();
        EXPECT_EQ(qtWarnings(), QStringList(badManifest + QStringLiteral(": ") + c.message));
        QList<QString> codes = c.codes;
        // Appending works because the map's keys are sorted and the codes listed in the rows come
        // before fr-FR. A row with a later code would need its place in the order.
        codes << QStringLiteral("fr-FR");
        EXPECT_EQ(map.keys(), codes);
    }
}

TEST_F(DictScannerTest, AnEntryWithMissingFilesIsLoggedAndSkipped)
{
    LogCapture log;
    // Lets messages of all levels through, so that the check does not depend on the mask in force
    // before.
    GLogServer::setLevelMask(GLogLevels::AllLevels);
    writePair(QStringLiteral("data/dict/ext"), QStringLiteral("fr"));
    // The affix file alone is written. One missing file out of two is enough for the entry to be
    // skipped.
    write(QStringLiteral("data/dict/ext/de.aff"), "SET UTF-8\n");
    write(QStringLiteral("data/dict/ext/dictionaries.xcu"),
          manifest({spellEntry("%origin%/de.aff %origin%/de.dic", "de-DE"), spellEntry("%origin%/fr.aff %origin%/fr.dic", "fr-FR")}));

    const QMap<QString, DictFiles> map = scan();
    EXPECT_EQ(map.keys(), QList<QString>({QStringLiteral("fr-FR")}));
    // A missing file goes to the application log and not to Qt's warnings, unlike a fault in the
    // manifest itself.
    EXPECT_TRUE(qtWarnings().isEmpty());
    // The folder is resolved and not the file: de.dic does not exist, so its own canonical path
    // would be empty.
    const QString folder = QFileInfo(path(QStringLiteral("data/dict/ext"))).canonicalFilePath();
    // arg() replaces both places marked %1 with the folder.
    const QString expected = QStringLiteral("Failed to locate dictionary files \"%1/de.aff\" \"%1/de.dic\"").arg(folder);
    EXPECT_TRUE(log.text().contains(expected)) << log.text().toStdString();
    EXPECT_TRUE(log.text().contains(QStringLiteral("DictLoader"))) << log.text().toStdString();
}

namespace {

// The program's two dictionary folders inside a temporary tree: a resources
// folder of its own and the application-data folder under XDG_DATA_HOME.
class DictionaryDiscoveryTest : public DictScannerTest
{
protected:
    // The environment variable and the resources folder are redirected before a test asks for the
    // Loader, whose user folder is expected to lie below the new data home.
    void SetUp() override
    {
        DictScannerTest::SetUp();
        m_savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", path(QStringLiteral("xdg")).toUtf8());
        setResourcesDirectoryOverride(path(QStringLiteral("res")));
        QDir().mkpath(path(QStringLiteral("res")));
    }
    // The Loader goes first, while the temporary paths are still in force, so that the next test
    // starts with a new one that knows no languages.
    void TearDown() override
    {
        Loader::deleteInstance();
        setResourcesDirectoryOverride(QString());
        qputenv("XDG_DATA_HOME", m_savedDataHome);
        DictScannerTest::TearDown();
    }

    // Creates the Loader if there is none yet, so it may be called only after SetUp() has
    // redirected the paths.
    QString userDict() const { return Loader::instance()->userDictPath(); }

    QByteArray m_savedDataHome;
};

QByteArray zipOf(const QList<QPair<QString, QByteArray>>& members)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QZipWriter zip(&buffer);
    for (const auto& [name, content] : members)
        zip.addFile(name, content);
    // Writes the archive's central directory. The buffer may be read only after this, as a reader
    // finds the members through that directory.
    zip.close();
    return buffer.data();
}

} // namespace

// The program's dictionary serves de-DE and de-CH with the word Haus, the downloaded one de-DE
// with Maus. After the scan de-DE must know Maus and not Haus, while de-CH keeps the program's
// files, so replacing happens per language code.
TEST_F(DictionaryDiscoveryTest, DownloadedDictionariesReplaceTheProgramsAndGoneFilesAreForgotten)
{
    // Stops the test before it writes anything if the user folder is not inside the temporary
    // tree, which would be the real data folder.
    ASSERT_TRUE(userDict().startsWith(path(QStringLiteral("xdg/")))) << userDict().toStdString();
    // The two de-DE dictionaries know different words, so checking tells which one is in use.
    write(QStringLiteral("res/dict/de/de.aff"), "SET UTF-8\n");
    // The first line of a word file is the number of words, followed by one word per line.
    write(QStringLiteral("res/dict/de/de.dic"), "1\nHaus\n");
    write(QStringLiteral("res/dict/de/dictionaries.xcu"),
          manifest({spellEntry("%origin%/de.aff %origin%/de.dic", "de-DE de-CH")}));
    const QString userExt = userDict() + QStringLiteral("/de_DE");
    TestSupport::writeBytes(userExt + QStringLiteral("/de_DE.aff"), "SET UTF-8\n");
    TestSupport::writeBytes(userExt + QStringLiteral("/de_DE.dic"), "1\nMaus\n");
    TestSupport::writeBytes(userExt + QStringLiteral("/dictionaries.xcu"),
                            manifest({spellEntry("%origin%/de_DE.aff %origin%/de_DE.dic", "de-DE")}));

    scanDictionaries();
    Loader* loader = Loader::instance();
    EXPECT_EQ(loader->languages(), QList<QString>({QStringLiteral("de-CH"), QStringLiteral("de-DE")}));
    EXPECT_TRUE(loader->isCorrect(QStringLiteral("de-DE"), QStringLiteral("Maus")));
    EXPECT_FALSE(loader->isCorrect(QStringLiteral("de-DE"), QStringLiteral("Haus")));
    EXPECT_TRUE(loader->isCorrect(QStringLiteral("de-CH"), QStringLiteral("Haus")));
    EXPECT_FALSE(loader->isCorrect(QStringLiteral("de-CH"), QStringLiteral("Maus")));

    // Without this file both codes of the program's manifest lose their dictionary. de-DE lives on
    // through the downloaded one, while de-CH has no other source and must vanish.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("res/dict/de/de.dic"))));
    // The same Loader object is used after the second scan, so a scan has to replace its languages
    // and not just add to them.
    scanDictionaries();
    EXPECT_EQ(loader->languages(), QList<QString>({QStringLiteral("de-DE")}));
}

// Follows a dictionary all the way: zip archive, local HTTP server, installer, user folder, scan
// and spell check. The files are named de_TEST but the manifest lists de-DE and de-AT, so the
// codes must come from the manifest.
TEST_F(DictionaryDiscoveryTest, WhatTheInstallerWritesIsFoundAndChecksWords)
{
    const QByteArray archive = zipOf({
        {QStringLiteral("README_de.txt"), "license"},
        {QStringLiteral("dictionaries.xcu"), manifest({spellEntry("%origin%/de_TEST.aff %origin%/de_TEST.dic", "de-DE de-AT")})},
        {QStringLiteral("de_TEST.aff"), TestSupport::readBytes(VX_DATA("dict/de_TEST.aff"))},
        {QStringLiteral("de_TEST.dic"), TestSupport::readBytes(VX_DATA("dict/de_TEST.dic"))},
    });
    LoopbackHttpServer server({archive});
    DictionaryInstaller installer;
    QSignalSpy finished(&installer, &DictionaryInstaller::finished);
    installer.download(QUrl(server.baseUrl() + QStringLiteral("/public/verbatrix/dictionaries/de.zip")));
    // Runs the event loop for up to ten seconds, which both the server and the download need to
    // make progress.
    ASSERT_TRUE(finished.wait(10000));
    ASSERT_TRUE(finished.first().first().toBool());
    installer.saveFiles(Loader::instance()->userDictPath());

    Loader* loader = Loader::instance();
    // Saving the files alone registers nothing; the Loader learns of them through the scan that
    // follows.
    EXPECT_FALSE(loader->hasLanguage(QStringLiteral("de-DE")));
    scanDictionaries();
    EXPECT_TRUE(qtWarnings().isEmpty()) << qtWarnings().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(loader->languages(), QList<QString>({QStringLiteral("de-AT"), QStringLiteral("de-DE")}));
    EXPECT_TRUE(loader->canCheck(QStringLiteral("de-DE")));
    // A word with an umlaut shows that the encoding survives archive, disk and checker. The next
    // line asks for the wrong spelling through the other code, which shares the same files.
    EXPECT_TRUE(loader->isCorrect(QStringLiteral("de-DE"), QStringLiteral("Mädchen")));
    EXPECT_FALSE(loader->isCorrect(QStringLiteral("de-AT"), QStringLiteral("Madchen")));
}
