/*
 * Tests how translation files are found, inspected, scored and listed as candidates for a project.
 * A stub loader reports fixed values, so scores follow from a file's path, the language set on the
 * loader and its refusal of ".bad" files. The tests go from the plain string choices through the
 * inspection of one path and the search of dropped folders to whole lists built by addFiles, which
 * also settle which of two files keeps a language. Most are tables of cases whose names
 * SCOPED_TRACE adds to a failure.
 */
#include "project/TranslationFileCandidates.h"

#include "OpsTestSupport.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ModelTestSupport;
using namespace OpsTestSupport;

namespace {

// Answers from the path's ending and the language field without opening the file, so tests may
// inspect paths that do not exist, such as "/p/src/fr.po".
class ReportingLoader : public TestFileLoader
{
public:
    using TestFileLoader::TestFileLoader;

    bool inspectTranslationFile(const QString& path, const QString&, QString& sourceLanguage,
                                QString& targetLanguage, QString& format, bool& idsArePlainText) override
    {
        // Returns before any output is set, so a refused file brings no language and no format
        // with it.
        if (path.endsWith(QLatin1String(".bad")))
            return false;
        sourceLanguage = QStringLiteral("en-US");
        // Empty unless a test sets it; the candidate's language then has to come from the path.
        targetLanguage = language;
        format = QStringLiteral("plaintext-msgid");
        idsArePlainText = true;
        return true;
    }

    // Public so that a test can change the answer between inspections through the raw pointer it
    // keeps. The shared pointer handed to the project owns the loader, so that pointer is good
    // while the project lives.
    QString language;
};

TEST(TranslationFileCandidates, MostFrequentString)
{
    // In the tie both codes occur twice and "de-DE" wins as the smaller string, although "fr-FR"
    // comes first in the input. Empty strings are counted like others: two of them beat one
    // "en-US". An empty list gives an empty string as well, so callers can't tell these two
    // results apart.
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
    // In both cases with two codes the expected one stands second, so returning the first known
    // code of the input would fail. The ranking belongs to the function's own list, where "de-CH"
    // precedes "pt-BR" and "en-US" precedes "fr-FR". Codes that match nothing exactly, "en-us"
    // included, give an empty string.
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
    // The file is never written: the stub loader judges the path alone.
    const QString file = dir.filePath(QStringLiteral("translations/de.po"));

    TranslationFileCandidates candidates(project);
    // With no candidate yet, the flag is false and the most common source language is empty; both
    // are checked again once the file is set.
    EXPECT_FALSE(candidates.firstCandidateFlag()) << "no candidate";
    EXPECT_EQ(candidates.mostCommonSourceLanguage(), QString());

    candidates.setSingleFile(file);
    // Stops the test on a wrong count, since first() below needs a non-empty list.
    ASSERT_EQ(candidates.candidates().size(), 1);
    const TranslationFileCandidate& candidate = candidates.candidates().first();
    EXPECT_EQ(candidate.path, file);
    EXPECT_EQ(candidate.displayPath, QStringLiteral(".../de.po"));
    EXPECT_EQ(candidate.language, QStringLiteral("de-DE"));
    EXPECT_EQ(candidate.format, QStringLiteral("plaintext-msgid"));
    // A language reported by the loader is worth 40. The same "translations/de.po" inspected from
    // one folder higher scores 50 in InspectionScores, because "translations" then lies below the
    // root and adds 10.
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
    // The scores add up from parts: 40 for a language from the loader, 20 for one read from the
    // path, 10 for a keyword folder. So "/p/translations/de.po" gets 40 + 10 = 50 and
    // "/p/src/fr.po" gets 20. A refusal is a flat -10 with no language, even below "i18n/locale"
    // and with a loader language set.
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
        // The loader is shared by the cases, so its language must be set anew before each
        // inspection.
        loader->language = c.loaderLanguage;
        const TranslationFileCandidate candidate = candidates.inspectFile(c.path, QStringLiteral("/p"));
        EXPECT_EQ(candidate.score, c.score);
        EXPECT_EQ(candidate.language, c.language);
    }
    // The root may be given with or without its closing slash and the result is the same; an empty
    // root leaves the path whole.
    EXPECT_EQ(candidates.elidePath(QStringLiteral("/p/src/i18n/de.json"), QStringLiteral("/p/")),
              QStringLiteral(".../src/i18n/de.json"));
    EXPECT_EQ(candidates.elidePath(QStringLiteral("/p/src/i18n/de.json"), QString()),
              QStringLiteral("/p/src/i18n/de.json"));
    EXPECT_EQ(candidates.elidePath(QStringLiteral("/p/src/i18n/de.json"), QStringLiteral("/p")),
              QStringLiteral(".../src/i18n/de.json"));
    EXPECT_EQ(candidates.elidePath(QStringLiteral("/elsewhere/de.json"), QStringLiteral("/p/src/")),
              QStringLiteral("/elsewhere/de.json"))
        << "a root that is not a prefix is not cut off";
    EXPECT_EQ(candidates.elidePath(QStringLiteral("/pq/de.json"), QStringLiteral("/p")),
              QStringLiteral("/pq/de.json"))
        << "the root must end at a folder boundary";
}

TEST(TranslationFileCandidates, CollectSearchesFoldersForTheFrameworkExtensions)
{
    createDefaultPrototypes();
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    // "en.json" has a wanted extension but lies below node_modules, and no case expects it. The
    // two .txt files have an extension the project does not list.
    for (const char* file : {"app/locales/de/app.json", "app/locales/fr/app.yaml", "app/node_modules/x/en.json",
                             "app/locales/readme.txt", "loose.txt"})
        TestSupport::writeBytes(root + QLatin1String(file), "{}");
    // A link beside the file it names, a link to a file outside the dropped
    // folder, and a copy of a file, which is a file of its own.
    TestSupport::writeBytes(root + QStringLiteral("links/de.json"), "{}");
    TestSupport::writeBytes(root + QStringLiteral("links/de-copy.json"), "{}");
    TestSupport::writeBytes(root + QStringLiteral("outside/fr.json"), "{}");
    // The link's name sorts before "de.json", yet the case expects "de.json": the real file stands
    // for the pair, not the first name in order.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("links/de.json"), root + QStringLiteral("links/a-de-link.json")));
    // The target lies outside the dropped "links" folder, so nothing else there stands for it and
    // the link is expected under its own path.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("outside/fr.json"), root + QStringLiteral("links/fr.json")));
    // Expected lists must be written in sorted order, because the result is sorted before the
    // comparison. In the mode "language-dir" the results are folders, each with a closing slash,
    // instead of files.
    const struct
    {
        const char* name;
        const char* fileMode;
        QStringList dropped;
        QStringList expected;
    } cases[] = {
        {"files below a folder", "language-file", {root + QStringLiteral("app")},
         {root + QStringLiteral("app/locales/de/app.json"), root + QStringLiteral("app/locales/fr/app.yaml")}},
        {"a dropped file of another extension", "language-file", {root + QStringLiteral("loose.txt")}, {}},
        {"language folders", "language-dir", {root + QStringLiteral("app")},
         {root + QStringLiteral("app/locales/de/"), root + QStringLiteral("app/locales/fr/")}},
        {"a link and its file are one file", "language-file", {root + QStringLiteral("links")},
         {root + QStringLiteral("links/de-copy.json"), root + QStringLiteral("links/de.json"),
          root + QStringLiteral("links/fr.json")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file mode is part of the project's definition, so each case needs a project of its
        // own.
        const ProjectPtr project = makeProject(
            QStringLiteral(R"({"name": "json", "file-mode": "%1", "file-extensions": ["json", "yaml"], )"
                           R"("formats": {"default": {}}})")
                .arg(QLatin1String(c.fileMode)));
        QStringList found = TranslationFileCandidates(project).collectTranslationFiles(c.dropped);
        // Makes the check independent of the order in which the folders are walked.
        found.sort();
        EXPECT_EQ(found, c.expected);
    }
}

TEST(TranslationFileCandidates, AddFilesSetsProjectFilesApartAndSortsByScore)
{
    createDefaultPrototypes();
    auto* loader = new ReportingLoader(gettextDefinition());
    const ProjectPtr project(new Project(QSharedPointer<IFileLoader>(loader)));
    QTemporaryDir dir;
    const QString app = dir.path() + QStringLiteral("/app/");
    // The manifest makes "app" the root for the display paths and scores checked below.
    TestSupport::writeBytes(app + QStringLiteral("package.json"), "{}");
    // Must come before addFiles: "en.po" is then already a file of the project and goes to
    // reportedFiles instead of the candidates.
    addTranslationPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("en-US"), app + "src/en.po"}});
    const QStringList offered = {
        app + "src/messages.po", app + "src/x.bad", app + "src/fr.po", app + "src/en.po",
        app + "src/i18n/de.po",  app + "src/es.po",
    };
    for (const QString& file : offered)
        TestSupport::writeBytes(file, "");

    TranslationFileCandidates candidates(project);
    candidates.addFiles(offered);

    QStringList order;
    QList<int> scores;
    for (const TranslationFileCandidate& candidate : candidates.candidates()) {
        order << candidate.displayPath;
        scores << candidate.score;
    }
    // The manifest's folder is the root, so "src" is shown and "app" earns nothing.
    EXPECT_EQ(order, (QStringList{".../src/i18n/de.po", ".../src/es.po", ".../src/fr.po", ".../src/messages.po",
                                  ".../src/x.bad"}));
    // No loader language is set, so "i18n/de.po" gets 20 from its name and 10 from its folder.
    // "fr.po" and "es.po" tie at 20 and come out by path, though "fr.po" was offered first.
    EXPECT_EQ(scores, (QList<int>{30, 20, 20, 0, -10}));
    // The argument picks the form of the path: false gives the full one, true the shortened one.
    EXPECT_EQ(candidates.reportedFiles(false), QStringList{app + "src/en.po"});
    EXPECT_EQ(candidates.reportedFiles(true), QStringList{".../src/en.po"});
    EXPECT_EQ(candidates.mostCommonFormatVariant(), QStringLiteral("plaintext-msgid"))
        << "the refused file reports no format and is outnumbered";
    EXPECT_EQ(TranslationFileCandidates(project).mostCommonFormatVariant(), QString());
}

// Two files of one language: the one the application itself reads keeps the
// language, the other is offered with none.
TEST(TranslationFileCandidates, TheApplicationsOwnFileKeepsItsLanguage)
{
    createDefaultPrototypes();
    // Entries for the base bundle, whose own name carries no language code.
    const QByteArray english = "title=The quick brown fox jumps over the lazy dog\n"
                               "body=Please enter your name and your password to sign in to your account\n"
                               "help=If you forgot your password, we can send you a new one by email\n";
    const struct
    {
        const char* name;
        QList<std::pair<const char*, QByteArray>> files;
        QStringList expected; // "name=language[~rival language@file keeping it]" in candidate order
    } cases[] = {
        {"a gem's file beside the app's own",
         {{"config/locales/en.yml", "en: {}\n"}, {"config/locales/devise.en.yml", "en: {}\n"}},
         {"devise.en.yml=~en-US@en.yml", "en.yml=en-US"}},
        {"legacy copies of gettext catalogs",
         {{"po/cs.po", ""}, {"po/cs.cp1250.po", ""}, {"po/zh_CN.po", ""}, {"po/zh_CN.cp936.po", ""},
          {"po/zh_CN.UTF-8.po", ""}},
         {"cs.cp1250.po=~cs-CZ@cs.po", "cs.po=cs-CZ", "zh_CN.UTF-8.po=~zh-CN@zh_CN.po", "zh_CN.cp936.po=~zh-CN@zh_CN.po",
          "zh_CN.po=zh-CN"}},
        {"a bundle name Java never loads",
         {{"res/Resources_zh_TW.Big5.properties", "a=b\n"}, {"res/Resources_zh_TW.properties", "a=b\n"}},
         {"Resources_zh_TW.Big5.properties=~zh-TW@Resources_zh_TW.properties", "Resources_zh_TW.properties=zh-TW"}},
        {"the base bundle stands for an empty source bundle",
         {{"res/messages.properties", english}, {"res/messages_en.properties", "# English\n\n"},
          {"res/messages_de.properties", "title=Hallo\n"}},
         {"messages_de.properties=de-DE", "messages_en.properties=~en-US@messages.properties", "messages.properties=en-US"}},
        {"and for a missing one",
         {{"res/messages.properties", english}, {"res/messages_de.properties", "title=Hallo\n"}},
         {"messages_de.properties=de-DE", "messages.properties=en-US"}},
        {"a source bundle with entries keeps its language",
         {{"res/messages.properties", english}, {"res/messages_en.properties", "title=Hi\n"},
          {"res/messages_de.properties", "title=Hallo\n"}},
         {"messages_de.properties=de-DE", "messages_en.properties=en-US", "messages.properties="}},
        {"names alike: the best-scored row, as before",
         {{"a/de.po", ""}, {"b/de.po", ""}},
         {"de.po=de-DE", "de.po=de-DE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The loader's language stays empty, so the languages come from the file names and
        // contents.
        auto* loader = new ReportingLoader(gettextDefinition());
        const ProjectPtr project(new Project(QSharedPointer<IFileLoader>(loader)));
        QTemporaryDir dir;
        QStringList offered;
        for (const auto& [name, bytes] : c.files) {
            offered << dir.filePath(QString::fromUtf8(name));
            TestSupport::writeBytes(offered.last(), bytes);
        }
        TranslationFileCandidates candidates(project);
        candidates.addFiles(offered);
        QStringList found;
        for (const TranslationFileCandidate& candidate : candidates.candidates()) {
            // File names alone are compared, so in the last case the two "de.po" lines look the
            // same; what it shows is that both rows keep de-DE and neither names a rival.
            found << QFileInfo(candidate.path).fileName() + QLatin1Char('=') + candidate.language;
            // The language a loser names and the file that keeps it.
            if (!candidate.rivalLanguage.isEmpty())
                found.last() += QLatin1Char('~') + candidate.rivalLanguage + QLatin1Char('@')
                                + QFileInfo(candidate.rivalDisplayPath).fileName();
        }
        EXPECT_EQ(found, c.expected);
    }
}

} // namespace
