/*
 * Checks the spelling layer from the dictionary files up to the marked words. Loader is a shared
 * instance: init hands it a map of codes to files and replaces the earlier map, and words are then
 * checked by code. A HighlighterBase asks the loader about the words of a text, reports the ranges
 * through setFormat, and emits rehighlight when the loader's dictionaries or its enabled state
 * change.
 */
#include "languages/SonnetHighlighterBase.h"
#include "languages/SonnetLoader.h"

#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

using Sonnet::DictFiles;
using Sonnet::HighlighterBase;
using Sonnet::Loader;

namespace {

// The two fixture dictionaries: en-TEST in UTF-8, de-TEST in ISO8859-1.
QMap<QString, DictFiles> fixtureDictionaries()
{
    QMap<QString, DictFiles> map;
    for (const char* code : {"en-TEST", "de-TEST"}) {
        // The codes use a hyphen and the file names an underscore: en-TEST is read from
        // en_TEST.aff and en_TEST.dic.
        const QString name = QString::fromLatin1(code).replace(QLatin1Char('-'), QLatin1Char('_'));
        map.insert(QString::fromLatin1(code),
                   DictFiles(QString::fromLatin1(code), TestSupport::dataPath(VX_TEST_DATA_DIR, QStringLiteral("dict/%1.aff").arg(name)),
                             TestSupport::dataPath(VX_TEST_DATA_DIR, QStringLiteral("dict/%1.dic").arg(name))));
    }
    return map;
}

// What a highlighter marks in a text, as the misspelled words.
QStringList misspelled(HighlighterBase& highlighter, const QString& text)
{
    QStringList words;
    QObject::connect(&highlighter, &HighlighterBase::setFormat, &highlighter,
                     [&](int start, int count, HighlighterBase::Format format) {
                         if (format != HighlighterBase::Plain)
                             words << text.mid(start, count);
                     });
    highlighter.highlightBlock(text);
    // The lambda holds references to words and text, which end with this call, so it must not stay
    // connected. This drops every receiver of setFormat but leaves a spy on rehighlight alone.
    QObject::disconnect(&highlighter, &HighlighterBase::setFormat, nullptr, nullptr);
    return words;
}

class SonnetLayer : public ::testing::Test
{
protected:
    // The instance outlives a single test, so it is deleted here; otherwise dictionaries and the
    // enabled state would carry over into the next one.
    void TearDown() override { Loader::deleteInstance(); }
};

} // namespace

TEST_F(SonnetLayer, TheLoaderRegistersExactlyTheCodesOfTheLatestScan)
{
    Loader* loader = Loader::instance();
    EXPECT_EQ(Loader::instance(), loader);
    EXPECT_TRUE(loader->isEnabled()) << "a fresh loader is enabled";
    EXPECT_EQ(loader->userDictPath(),
              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/dict"));

    loader->init({{QStringLiteral("de-DE"), DictFiles(QStringLiteral("de-DE"), QStringLiteral("/x/de.aff"),
                                                      QStringLiteral("/x/de.dic"))}});
    EXPECT_TRUE(loader->hasLanguage(QStringLiteral("de-DE")));
    // Codes are matched whole: de-DE does not answer for de.
    EXPECT_FALSE(loader->hasLanguage(QStringLiteral("de")));
    EXPECT_EQ(loader->languages(), QList<QString>({QStringLiteral("de-DE")}));
    // Files that do not open check nothing and mark nothing.
    EXPECT_FALSE(loader->canCheck(QStringLiteral("de-DE")));
    EXPECT_TRUE(loader->isCorrect(QStringLiteral("de-DE"), QStringLiteral("qwrtz")));

    loader->init(fixtureDictionaries());
    EXPECT_FALSE(loader->hasLanguage(QStringLiteral("de-DE")));
    // The codes come back sorted, de before en, although the fixture inserts en-TEST first.
    EXPECT_EQ(loader->languages(), QList<QString>({QStringLiteral("de-TEST"), QStringLiteral("en-TEST")}));
}

// A word must be converted to the encoding of its dictionary before the lookup, and suggestions
// converted back. The fr-TEST case has no dictionary at all, and its word counts as correct.
TEST_F(SonnetLayer, WordsAreCheckedInTheDictionarysOwnEncoding)
{
    Loader* loader = Loader::instance();
    loader->init(fixtureDictionaries());
    const struct {
        const char* code;
        QString word;
        bool correct;
    } cases[] = {
        {"en-TEST", QStringLiteral("hello"), true},
        {"en-TEST", QStringLiteral("helo"), false},
        {"en-TEST", QStringLiteral("straße"), true},
        {"de-TEST", QStringLiteral("Mädchen"), true},
        {"de-TEST", QStringLiteral("Madchen"), false},
        // Beyond ISO 8859-1: skipped, never marked.
        {"de-TEST", QStringLiteral("Дом"), true},
        {"fr-TEST", QStringLiteral("qwrtz"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        EXPECT_EQ(loader->isCorrect(QString::fromLatin1(c.code), c.word), c.correct);
    }
    EXPECT_TRUE(loader->suggestions(QStringLiteral("en-TEST"), QStringLiteral("helo")).contains(QStringLiteral("hello")));
    EXPECT_TRUE(loader->suggestions(QStringLiteral("de-TEST"), QStringLiteral("Madchen"))
                    .contains(QStringLiteral("Mädchen")));
}

TEST_F(SonnetLayer, HighlightersMarkUnknownWordsAndFollowTheLoader)
{
    Loader* loader = Loader::instance();
    // Created before its language is registered, so it has to pick up the dictionary from the
    // later init.
    HighlighterBase highlighter(QStringLiteral("en-TEST"));
    QSignalSpy rehighlights(&highlighter, &HighlighterBase::rehighlight);
    const QString text = QStringLiteral("hello wrold, 42 helo-world");
    EXPECT_TRUE(misspelled(highlighter, text).isEmpty()) << "no dictionary yet";

    loader->init(fixtureDictionaries());
    EXPECT_EQ(rehighlights.count(), 1);
    // The number is not marked, and the hyphen splits helo-world in two: helo is marked and world
    // is accepted.
    EXPECT_EQ(misspelled(highlighter, text), QStringList({QStringLiteral("wrold"), QStringLiteral("helo")}));

    loader->setIsEnabled(false);
    EXPECT_EQ(rehighlights.count(), 2);
    EXPECT_TRUE(misspelled(highlighter, text).isEmpty());
    loader->setIsEnabled(true);
    // U+2029 is the paragraph separator. It has to end a word, or both parts would be marked as
    // one.
    EXPECT_EQ(misspelled(highlighter, QStringLiteral("Zeile\u2029wrold")), QStringList({QStringLiteral("Zeile"), QStringLiteral("wrold")}));
}
