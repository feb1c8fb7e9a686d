/*
 * Checks the changes a user makes to languages, packages and translation files, including the
 * errors reported on refusal. Each test fills a raw project, calls PackageLanguageTools and then
 * compares the project, the recorded errors and the undo stack. Adding or removing a language or
 * package and renaming a package is expected to give one undo step, while assigning a file joins a
 * step that the caller opens. Languages, translation URLs and package nodes have to stay in line
 * with each other, so many tests look at more than one of them, before and after an undo.
 */
#include "model/Language.h"
#include "model/Translation.h"
#include "model/TranslationPackage.h"
#include "project/PackageLanguageTools.h"
#include "property/BulkOperation.h"
#include "property/GFileName.h"
#include "property/GUndoStack.h"
#include "property/PropertyValues.h"

#include "OpsTestSupport.h"

#include <gtest/gtest.h>

using namespace ModelTestSupport;
using namespace OpsTestSupport;

namespace {

// Shares one project and one error reporter between the tools objects of a test. Errors pile up in
// the reporter until expectOneError clears them.
class PackageLanguageToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createDefaultPrototypes();
        project = makeProject(gettextDefinition());
    }

    // The languages and, per package, its node with one ID texted in each.
    void fill(const QStringList& codes, const QStringList& packages)
    {
        // Languages come first, then each package gets one URL per code with an empty path and a
        // concept "id" with a text per code. These raw additions leave no undo entries, so a later
        // count of 1 belongs to the tested call.
        for (const QString& code : codes)
            addLanguage(project.data(), code);
        for (const QString& name : packages)
            addConcept(addPackageWithNode(project.data(), name, codes), QStringLiteral("id"), codes);
    }

    // Builds a new object on each call from the current project, so a test may replace the project
    // and call this again. What one call leaves for the next lives in the project and the
    // reporter.
    PackageLanguageTools tools() { return PackageLanguageTools(project, &reporter); }

    // Gives each URL as code=path in list order, so "de-DE=" is a language without a file. The
    // package must exist, as the lookup is dereferenced without a check; tests for a removed
    // package ask the project itself.
    QStringList urlLanguages(const QString& package) const
    {
        QStringList codes;
        const auto* urls = project->translationPackage(package)->translationUrls();
        for (int i = 0; i < urls->count(); ++i)
            codes << urls->at(i)->language() + QLatin1Char('=') + urls->at(i)->path();
        return codes;
    }

    // Compares the raw message, with %1 still in it, and the detail separately. Clearing at the
    // end lets a test check several refusals one after the other, each against a count of one. A
    // failed size check returns from this helper but not from the test.
    void expectOneError(int code, const QString& message, const QString& detail)
    {
        ASSERT_EQ(reporter.errors.size(), 1);
        EXPECT_EQ(reporter.errors.first().code(), code);
        EXPECT_EQ(reporter.errors.first().message(), message);
        EXPECT_EQ(reporter.errors.first().details(), QStringList{detail});
        reporter.errors.clear();
    }

    int undoCount() const { return project->undoStack()->count(); }

    RecordingReporter reporter;
    ProjectPtr project;
};

TEST_F(PackageLanguageToolsTest, LanguageChecksReportUnknownAndExistingCodes)
{
    fill({QStringLiteral("en-US")}, {QStringLiteral("main")});
    PackageLanguageTools t = tools();

    // The check passes while de-DE is missing and fails after it has been added, using the same
    // tools object throughout.
    ASSERT_TRUE(t.canAddLanguage(QStringLiteral("de-DE")));
    t.addLanguage(QStringLiteral("de-DE"));
    EXPECT_FALSE(t.canAddLanguage(QStringLiteral("de-DE")));
    expectOneError(15, QStringLiteral("Language %1 already exists"), QStringLiteral("de-DE"));
    // Formatting puts the detail in place of %1, which the reported message itself leaves open.
    EXPECT_EQ(VerbaError(15, QStringLiteral("Language %1 already exists"), {QStringLiteral("de-DE")}).formattedMessage(),
              QStringLiteral("Language de-DE already exists"));

    // A code outside the catalogue gives error 7, which differs from error 15 for a language the
    // project already has.
    EXPECT_FALSE(t.canAddLanguage(QStringLiteral("xx-NOPE")));
    expectOneError(7, QStringLiteral("Unknown language %1"), QStringLiteral("xx-NOPE"));
    EXPECT_FALSE(t.canAddLanguage(QStringLiteral("de-de"))) << "the catalogue is compared case-sensitively";
    expectOneError(7, QStringLiteral("Unknown language %1"), QStringLiteral("de-de"));

    // Removing needs no separate check call: a language the project lacks is reported by
    // removeLanguage itself, as error 14.
    t.removeLanguage(QStringLiteral("fr-FR"));
    expectOneError(14, QStringLiteral("Language %1 does not exist"), QStringLiteral("fr-FR"));
}

TEST_F(PackageLanguageToolsTest, AddLanguageWithTwoPackagesIsOneUndoStep)
{
    fill({QStringLiteral("en-US")}, {QStringLiteral("app"), QStringLiteral("web")});
    // The temporary tools object is gone after this statement, so the returned pointer has to
    // refer to a language held by the project.
    const Language* language = tools().addLanguage(QStringLiteral("de-DE"));

    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->code(), QStringLiteral("de-DE"));
    // The language, two URLs and two translations are all part of this single entry.
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(project->undoStack()->text(0), QStringLiteral("add language"));
    for (const QString& package : {QStringLiteral("app"), QStringLiteral("web")}) {
        SCOPED_TRACE(package.toStdString());
        // The new URL stands before en-US because the list is sorted by code, and its path is
        // empty until a file is assigned.
        EXPECT_EQ(urlLanguages(package), (QStringList{QStringLiteral("de-DE="), QStringLiteral("en-US=")}));
        const auto* concept = project->folderNode()->childPackage(package)->childConcept(QStringLiteral("id"));
        EXPECT_NE(concept->translation(QStringLiteral("de-DE"), QString()), nullptr);
    }

    // One undo must take back the language and the URLs in the packages together.
    project->undoStack()->undo();
    EXPECT_EQ(project->languageCodes(1), QStringList{QStringLiteral("en-US")});
    EXPECT_EQ(urlLanguages(QStringLiteral("app")), QStringList{QStringLiteral("en-US=")});
}

TEST_F(PackageLanguageToolsTest, AddingTheEmbeddedSourceLanguageMakesItAnOrdinaryOne)
{
    fill({QStringLiteral("de-DE"), QStringLiteral("en-US")}, {QStringLiteral("main")});
    // Embedded: en-US is a language without translation URL.
    removeRaw(project->translationPackage(QStringLiteral("main"))->translationUrls(),
              project->translationUrl(QStringLiteral("main"), QStringLiteral("en-US")));
    project->primaryLanguageProperty()->setValue(QStringLiteral("en-US"));
    project->embeddedSourceTextsProperty()->setValue(true);
    PackageLanguageTools t = tools();

    // en-US is already in the project, but as the embedded source it has no file, so adding it is
    // allowed where another existing language would give error 15.
    ASSERT_TRUE(t.canAddLanguage(QStringLiteral("en-US")));
    t.addLanguage(QStringLiteral("en-US"));

    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(project->primaryLanguageProperty()->value(), QStringLiteral("en-US"));
    // The flag goes off while en-US stays the source language. It now has a URL with an empty path
    // like de-DE, and languageCodes(0) lists it as well.
    EXPECT_FALSE(project->embeddedSourceTexts());
    EXPECT_EQ(project->languageCodes(0), (QStringList{QStringLiteral("de-DE"), QStringLiteral("en-US")}));
    EXPECT_EQ(urlLanguages(QStringLiteral("main")), (QStringList{QStringLiteral("de-DE="), QStringLiteral("en-US=")}));
}

TEST_F(PackageLanguageToolsTest, RemovingTheLastLanguageEmptiesEveryPackageNode)
{
    fill({QStringLiteral("de-DE")}, {QStringLiteral("app"), QStringLiteral("web")});
    project->primaryLanguageProperty()->setValue(QStringLiteral("de-DE"));

    // de-DE is the source language and the last one. Removing it has to clear the source, delete
    // the URLs and empty both package nodes, all in one step.
    tools().removeLanguage(QStringLiteral("de-DE"));

    EXPECT_EQ(undoCount(), 1);
    EXPECT_FALSE(project->hasLanguages());
    EXPECT_FALSE(project->hasPrimaryLanguage()) << "a removed source language is cleared first";
    // The nodes themselves stay; just their content goes, as no language is left to hold a text.
    for (PackageNode* node : project->packageNodes())
        EXPECT_TRUE(node->children()->isEmpty());
    EXPECT_TRUE(urlLanguages(QStringLiteral("app")).isEmpty());

    project->undoStack()->undo();
    EXPECT_EQ(project->primaryLanguageProperty()->value(), QStringLiteral("de-DE"));
    // The concept "id" is back under its node, so the undo restores the tree as well as the
    // language list.
    EXPECT_EQ(project->folderNode()->childPackage(QStringLiteral("web"))->children()->count(), 1);
}

TEST_F(PackageLanguageToolsTest, RemovingTheLastLanguageOfAnEmbeddedProjectClearsTheSourceFirst)
{
    fill({QStringLiteral("de-DE"), QStringLiteral("en-US")}, {QStringLiteral("main")});
    project->primaryLanguageProperty()->setValue(QStringLiteral("en-US"));
    project->embeddedSourceTextsProperty()->setValue(true);

    // de-DE is the last language besides the embedded source. en-US cannot remain alone, so both
    // go, and the package node ends up empty.
    tools().removeLanguage(QStringLiteral("de-DE"));

    EXPECT_FALSE(project->hasPrimaryLanguage());
    EXPECT_FALSE(project->embeddedSourceTexts());
    EXPECT_FALSE(project->hasLanguages()) << "the embedded source language went with the clearing";
    EXPECT_TRUE(project->folderNode()->childPackage(QStringLiteral("main"))->children()->isEmpty());
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(PackageLanguageToolsTest, RemovingTheEmbeddedSourceLanguageOnlyClearsIt)
{
    fill({QStringLiteral("de-DE"), QStringLiteral("en-US")}, {QStringLiteral("main")});
    project->primaryLanguageProperty()->setValue(QStringLiteral("en-US"));
    project->embeddedSourceTextsProperty()->setValue(true);

    // Removing en-US here amounts to clearing the source language: de-DE stays and no error is
    // reported, still as one undo step.
    tools().removeLanguage(QStringLiteral("en-US"));

    EXPECT_TRUE(reporter.errors.isEmpty());
    EXPECT_FALSE(project->hasPrimaryLanguage());
    EXPECT_EQ(project->languageCodes(1), QStringList{QStringLiteral("de-DE")});
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(PackageLanguageToolsTest, PackageNameChecks)
{
    fill({QStringLiteral("de-DE")}, {QStringLiteral("x")});
    // A package node without a package definition.
    addPathNode<PackageNode>(project->folderNode(), QStringLiteral("orphan"));
    // A code of 0 marks an accepted name. Package "x" also has a node of the same name, yet the
    // package message is the expected one, while "orphan" exists as a node alone and gets the node
    // message. In "a:b.c" both characters are forbidden and the delimiter is reported. Three
    // blanks count as empty, but " y " passes.
    const struct
    {
        const char* name;
        QString package;
        int code;
        QString message;
    } cases[] = {
        {"delimiter", QStringLiteral("web.app"), 6, QStringLiteral("Package name must not contain '.'")},
        {"blanks", QStringLiteral("   "), 6, QStringLiteral("Package name must not be empty")},
        {"colon", QStringLiteral("a:b"), 6, QStringLiteral("Package name must not contain ':'")},
        {"delimiter before colon", QStringLiteral("a:b.c"), 6, QStringLiteral("Package name must not contain '.'")},
        {"existing package", QStringLiteral("x"), 15, QStringLiteral("Package '%1' already exists")},
        {"existing node", QStringLiteral("orphan"), 15, QStringLiteral("Package node '%1' already exists")},
        {"fine, blanks kept", QStringLiteral(" y "), 0, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each refusal must come with exactly one error whose detail is the name as it was passed
        // in, blanks included.
        EXPECT_EQ(tools().checkPackageName(c.package), c.code == 0);
        if (c.code == 0)
            EXPECT_TRUE(reporter.errors.isEmpty());
        else
            expectOneError(c.code, c.message, c.package);
    }
    // Checking names must not touch the project, whatever the result.
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(PackageLanguageToolsTest, NamespaceDelimiterIsChecked)
{
    // Replaces the project from SetUp with one whose definition sets "/" as delimiter. The message
    // then names that character instead of the default dot.
    project = makeProject(gettextDefinition(QStringLiteral(R"("namespace-delimiter": "/")")));
    EXPECT_FALSE(tools().checkPackageName(QStringLiteral("a/b")));
    expectOneError(6, QStringLiteral("Package name must not contain '/'"), QStringLiteral("a/b"));
}

TEST_F(PackageLanguageToolsTest, AddPackageStoresTheNameUntrimmedWithOneUrlPerLanguage)
{
    // No package exists yet, so the new one has to take its URLs from the project's languages and
    // not from a neighbour.
    fill({QStringLiteral("de-DE"), QStringLiteral("en-US")}, {});
    project->primaryLanguageProperty()->setValue(QStringLiteral("en-US"));
    project->embeddedSourceTextsProperty()->setValue(true);

    // The blanks are part of the name. Later lookups of the package and its node must use " web "
    // with them.
    TranslationPackage* package = tools().addPackage(QStringLiteral(" web "));

    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->name(), QStringLiteral(" web "));
    EXPECT_EQ(urlLanguages(QStringLiteral(" web ")), QStringList{QStringLiteral("de-DE=")})
        << "the embedded source language has no file";
    PackageNode* node = project->folderNode()->childPackage(QStringLiteral(" web "));
    ASSERT_NE(node, nullptr);
    // The tree path has the name as its single element, so the node sits directly below the
    // project folder.
    EXPECT_EQ(node->treePath(), QStringList{QStringLiteral(" web ")});
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(project->undoStack()->text(0), QStringLiteral("add package"));
}

TEST_F(PackageLanguageToolsTest, RemovingTheOnlyPackageClearsSourceLanguageAndEveryLanguage)
{
    fill({QStringLiteral("de-DE"), QStringLiteral("en-US")}, {QStringLiteral("main")});
    project->primaryLanguageProperty()->setValue(QStringLiteral("en-US"));
    PackageLanguageTools t = tools();

    // An unknown package is passed over without an error and without an undo entry, unlike
    // removeLanguage, which reports an unknown code.
    t.removePackage(QStringLiteral("nope"));
    EXPECT_EQ(undoCount(), 0);

    // Without packages no translation file can exist, so the source language and both languages go
    // along with the last package.
    t.removePackage(QStringLiteral("main"));
    EXPECT_TRUE(reporter.errors.isEmpty());
    EXPECT_EQ(undoCount(), 1);
    EXPECT_TRUE(project->translationPackages()->isEmpty());
    EXPECT_TRUE(project->packageNodes().isEmpty());
    EXPECT_FALSE(project->hasPrimaryLanguage());
    EXPECT_FALSE(project->hasLanguages());

    // A single undo brings back both languages and the package node.
    project->undoStack()->undo();
    EXPECT_EQ(project->languageCodes(1).size(), 2);
    EXPECT_NE(project->folderNode()->childPackage(QStringLiteral("main")), nullptr);
}

TEST_F(PackageLanguageToolsTest, RemovingOneOfTwoPackagesKeepsTheLanguages)
{
    fill({QStringLiteral("de-DE")}, {QStringLiteral("app"), QStringLiteral("web")});
    // "web" still uses de-DE, so the language stays. The package definition and its node in the
    // tree must both be gone.
    tools().removePackage(QStringLiteral("app"));
    EXPECT_EQ(project->translationPackage(QStringLiteral("app")), nullptr);
    EXPECT_EQ(project->folderNode()->childPackage(QStringLiteral("app")), nullptr);
    EXPECT_EQ(project->languageCodes(1), QStringList{QStringLiteral("de-DE")});
}

TEST_F(PackageLanguageToolsTest, RenamePackage)
{
    fill({QStringLiteral("de-DE")}, {QStringLiteral("b"), QStringLiteral("c")});
    PackageLanguageTools t = tools();

    // Renaming to the same name and renaming a missing package both return false without an error,
    // so false alone does not mean that something was reported.
    EXPECT_FALSE(t.renamePackage(QStringLiteral("b"), QStringLiteral("b")));
    EXPECT_FALSE(t.renamePackage(QStringLiteral("nope"), QStringLiteral("z")));
    EXPECT_TRUE(reporter.errors.isEmpty());
    // A taken name is the refusal that does report, with the new name as detail.
    EXPECT_FALSE(t.renamePackage(QStringLiteral("b"), QStringLiteral("c")));
    expectOneError(15, QStringLiteral("Package '%1' already exists"), QStringLiteral("c"));
    EXPECT_EQ(undoCount(), 0);

    // From "b" to "d" the package has to move behind "c", which makes the test notice a list or
    // tree that kept its old order.
    ASSERT_TRUE(t.renamePackage(QStringLiteral("b"), QStringLiteral("d")));
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(project->undoStack()->text(0), QStringLiteral("rename package"));
    EXPECT_NE(project->translationPackage(QStringLiteral("d")), nullptr) << "the package list is sorted again";
    PackageNode* node = project->folderNode()->childPackage(QStringLiteral("d"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(childNames(project->folderNode()), (QStringList{QStringLiteral("c"), QStringLiteral("d")}));
    // The concept below the node must show the new package name in its path too.
    EXPECT_EQ(node->childConcept(QStringLiteral("id"))->treePath(),
              (QStringList{QStringLiteral("d"), QStringLiteral("id")}));

    // Both the package and its node have to answer to the old name again.
    project->undoStack()->undo();
    EXPECT_NE(project->translationPackage(QStringLiteral("b")), nullptr);
    EXPECT_NE(project->folderNode()->childPackage(QStringLiteral("b")), nullptr);
}

TEST_F(PackageLanguageToolsTest, TranslationUrlChecks)
{
    fill({QStringLiteral("de-DE"), QStringLiteral("fr-FR")}, {QStringLiteral("app"), QStringLiteral("web")});
    // Gives one URL a path to collide with; the others keep their empty ones.
    project->translationUrl(QStringLiteral("app"), QStringLiteral("de-DE"))
        ->pathProperty()
        ->setValue(GFileName(QStringLiteral("/p/de.po")));
    // Here code is the language and code_ the expected error number, with 0 for accepted. Keeping
    // /p/de.po for app and de-DE is fine, but the same path for another language or another
    // package is refused. A package that does not exist yet must pass the name rules, and a
    // language must be in the catalogue, though neither has to be in the project.
    const struct
    {
        const char* name;
        QString package;
        QString code;
        QString path;
        int code_;
        QString message;
        QString detail;
    } cases[] = {
        {"same package and language", QStringLiteral("app"), QStringLiteral("de-DE"), QStringLiteral("/p/de.po"), 0, QString(), QString()},
        {"other language", QStringLiteral("app"), QStringLiteral("fr-FR"), QStringLiteral("/p/de.po"), 15,
         QStringLiteral("Path '%1' already used for other package / language"), QStringLiteral("/p/de.po")},
        {"other package", QStringLiteral("web"), QStringLiteral("de-DE"), QStringLiteral("/p/de.po"), 15,
         QStringLiteral("Path '%1' already used for other package / language"), QStringLiteral("/p/de.po")},
        {"new package with a bad name", QStringLiteral("a.b"), QStringLiteral("de-DE"), QStringLiteral("/p/x.po"), 6,
         QStringLiteral("Package name must not contain '.'"), QStringLiteral("a.b")},
        {"unknown language", QStringLiteral("app"), QStringLiteral("xx-NOPE"), QStringLiteral("/p/x.po"), 7,
         QStringLiteral("Unknown language %1"), QStringLiteral("xx-NOPE")},
        {"new package and language", QStringLiteral("new"), QStringLiteral("it-IT"), QStringLiteral("/p/it.po"), 0, QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No row assigns anything, so the project set up above serves all of them unchanged.
        EXPECT_EQ(tools().checkTranslationUrl(c.package, c.code, c.path), c.code_ == 0);
        if (c.code_ == 0)
            EXPECT_TRUE(reporter.errors.isEmpty());
        else
            expectOneError(c.code_, c.message, c.detail);
    }
}

TEST_F(PackageLanguageToolsTest, AssigningAFileForANewPackageAndLanguageIsTheCallersOneStep)
{
    fill({QStringLiteral("de-DE")}, {QStringLiteral("app")});
    PackageLanguageTools t = tools();
    EXPECT_TRUE(t.hasTranslationUrlWithoutPath());
    {
        // The braces end the operation before the count is read. The assignment runs inside it, so
        // the new language, package and file end up in one entry.
        BulkOperation operation(project->undoStack(), QStringLiteral("set translation files"), true);
        t.assignTranslationUrl(QStringLiteral("web"), QStringLiteral("fr-FR"), QStringLiteral("/p/web-fr.po"));
    }
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(project->languageCodes(1), (QStringList{QStringLiteral("de-DE"), QStringLiteral("fr-FR")}));
    // The new package gets a URL for de-DE too, with an empty path, since each package is to have
    // one for each language.
    EXPECT_EQ(urlLanguages(QStringLiteral("web")),
              (QStringList{QStringLiteral("de-DE="), QStringLiteral("fr-FR=/p/web-fr.po")}));
    // The existing package gains fr-FR without a file, because the language was added to the whole
    // project.
    EXPECT_EQ(urlLanguages(QStringLiteral("app")), (QStringList{QStringLiteral("de-DE="), QStringLiteral("fr-FR=")}));
    EXPECT_NE(project->folderNode()->childPackage(QStringLiteral("web")), nullptr);

    // Undo removes the package and the language, although the caller asked for nothing but a file
    // assignment.
    project->undoStack()->undo();
    EXPECT_EQ(project->translationPackage(QStringLiteral("web")), nullptr);
    EXPECT_EQ(project->languageCodes(1), QStringList{QStringLiteral("de-DE")});
}

TEST_F(PackageLanguageToolsTest, UrlWithoutPath)
{
    EXPECT_FALSE(tools().hasTranslationUrlWithoutPath()) << "no packages";
    addLanguage(project.data(), QStringLiteral("de-DE"));
    // The one URL has a path, so the answer stays false until "web" is added without one.
    addTranslationPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("de-DE"), QStringLiteral("/p/de.po")}});
    EXPECT_FALSE(tools().hasTranslationUrlWithoutPath());
    addTranslationPackage(project.data(), QStringLiteral("web"), {{QStringLiteral("de-DE"), QString()}});
    EXPECT_TRUE(tools().hasTranslationUrlWithoutPath());
    // Each pair holds the package first and the language second; "main" is left out because it has
    // its file.
    EXPECT_EQ(tools().translationUrlsWithoutPath(),
              (QList<QPair<QString, QString>>{{QStringLiteral("web"), QStringLiteral("de-DE")}}));
}

// A refused save names each package and language without a file, at most ten.
TEST(PackageLanguageTools, DescribesUrlsWithoutPath)
{
    // Builds numbered rows p1, p2 and so on, all with the same language, so the expected text
    // depends on the count alone.
    const auto rows = [](int count) {
        QList<QPair<QString, QString>> list;
        for (int i = 1; i <= count; ++i)
            list.append({QStringLiteral("p%1").arg(i), QStringLiteral("bs-BA")});
        return list;
    };
    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten << QStringLiteral("p%1: bs-BA").arg(i);
    // Ten rows are the limit and are listed in full with no closing line. With twelve, the first
    // ten are followed by "and 2 more", since 12 - 10 = 2. No rows give an empty text.
    const struct {
        const char* name;
        int count;
        QString expected;
    } cases[] = {
        {"none", 0, QString()},
        {"one", 1, QStringLiteral("p1: bs-BA")},
        {"ten", 10, ten.join(QLatin1Char('\n'))},
        {"twelve", 12, ten.join(QLatin1Char('\n')) + QStringLiteral("\nand 2 more")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Called on the class, as the text depends on the rows alone and needs neither project nor
        // reporter.
        EXPECT_EQ(PackageLanguageTools::describeTranslationUrlsWithoutPath(rows(c.count)), c.expected);
    }
}

} // namespace
