#include "languages/TranslationFileCandidates.h"

#include "OpsTestSupport.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ModelTestSupport;
using namespace OpsTestSupport;

namespace {

class ReportingLoader : public TestFileLoader
{
public:
    using TestFileLoader::TestFileLoader;

    bool inspectTranslationFile(const QString& path, const QString&, QString& sourceLanguage,
                                QString& targetLanguage, QString& format, bool& idsArePlainText) override
    {
        if (path.endsWith(QLatin1String(".bad")))
            return false;
        sourceLanguage = QStringLiteral("en-US");
        targetLanguage = language;
        format = QStringLiteral("plaintext-msgid");
        idsArePlainText = true;
        return true;
    }

    QString language;
};

TEST(TranslationFileCandidates, MostFrequentString)
{
    const struct
    {
        const char* name;
        QStringList strings;
        QString expected;
    } cases[] = {
        {"tie goes to the smallest",
         {QStringLiteral("fr-FR"), QStringLiteral("de-DE"), QStringLiteral("fr-FR"), QStringLiteral("de-DE")},
         QStringLiteral("de-DE")},
        {"empty strings count", {QString(), QString(), QStringLiteral("en-US")}, QString()},
        {"empty list", {}, QString()},
        {"clear winner", {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("b")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mostFrequentString(c.strings), c.expected);
    }
}

TEST(TranslationFileCandidates, PreferredSourceLanguage)
{
    const struct
    {
        const char* name;
        QStringList codes;
        QString expected;
    } cases[] = {
        {"list order decides", {QStringLiteral("pt-BR"), QStringLiteral("de-CH")}, QStringLiteral("de-CH")},
        {"case-sensitive", {QStringLiteral("en-us")}, QString()},
        {"first of the list", {QStringLiteral("fr-FR"), QStringLiteral("en-US")}, QStringLiteral("en-US")},
        {"none", {QStringLiteral("ja-JP")}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(preferredSourceLanguage(c.codes), c.expected);
    }
}

TEST(TranslationFileCandidates, SingleFileIsInspectedAgainstItsFolder)
{
    createDefaultPrototypes();
    auto* loader = new ReportingLoader(gettextDefinition());
    loader->language = QStringLiteral("de-DE");
    const ProjectPtr project(new Project(QSharedPointer<IFileLoader>(loader)));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("translations/de.po"));

    TranslationFileCandidates candidates(project);
    EXPECT_FALSE(candidates.firstCandidateFlag()) << "no candidate";
    EXPECT_EQ(candidates.mostCommonSourceLanguage(), QString());

    candidates.setSingleFile(file);
    ASSERT_EQ(candidates.candidates().size(), 1);
    const TranslationFileCandidate& candidate = candidates.candidates().first();
    EXPECT_EQ(candidate.path, file);
    EXPECT_EQ(candidate.displayPath, QStringLiteral(".../de.po"));
    EXPECT_EQ(candidate.language, QStringLiteral("de-DE"));
    EXPECT_EQ(candidate.format, QStringLiteral("plaintext-msgid"));
    EXPECT_EQ(candidate.score, 40) << "the folder name lies in the root and earns nothing";
    EXPECT_TRUE(candidates.firstCandidateFlag());
    EXPECT_EQ(candidates.mostCommonSourceLanguage(), QStringLiteral("en-US"));
}

TEST(TranslationFileCandidates, InspectionScores)
{
    createDefaultPrototypes();
    auto* loader = new ReportingLoader(gettextDefinition());
    const ProjectPtr project(new Project(QSharedPointer<IFileLoader>(loader)));
    const TranslationFileCandidates candidates(project);
    const struct
    {
        const char* name;
        QString loaderLanguage;
        QString path;
        int score;
        QString language;
    } cases[] = {
        {"loader language and a keyword", QStringLiteral("de-DE"), QStringLiteral("/p/translations/de.po"), 50,
         QStringLiteral("de-DE")},
        {"refused whatever the folders", QStringLiteral("de-DE"), QStringLiteral("/p/i18n/locale/de.bad"), -10,
         QString()},
        {"language from the path", QString(), QStringLiteral("/p/src/fr.po"), 20, QStringLiteral("fr-FR")},
        {"nothing", QString(), QStringLiteral("/p/src/messages.po"), 0, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loader->language = c.loaderLanguage;
        const TranslationFileCandidate candidate = candidates.inspectFile(c.path, QStringLiteral("/p"));
        EXPECT_EQ(candidate.score, c.score);
        EXPECT_EQ(candidate.language, c.language);
    }
    EXPECT_EQ(candidates.elidePath(QStringLiteral("/p/src/i18n/de.json"), QStringLiteral("/p/")),
              QStringLiteral(".../src/i18n/de.json"));
    EXPECT_EQ(candidates.elidePath(QStringLiteral("/p/src/i18n/de.json"), QString()),
              QStringLiteral("/p/src/i18n/de.json"));
}

} // namespace
