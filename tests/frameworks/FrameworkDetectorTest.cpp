/*
 * Checks which framework ids and extractor ids are proposed for a set of dropped paths, and which
 * folder counts as the project root. Each table row describes a small file tree, which
 * DetectorTree writes into a temporary folder that also serves as the home folder while the tree
 * lives. The row's dropped paths are made absolute and passed to detectFrameworks, and its return
 * value and extractor output are compared with the row, order included. A second test calls
 * findProjectRoot directly on one shared tree.
 */
#include "frameworks/FrameworkDetector.h"

#include "frameworks/FileTreeSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// One file of a table row, with its path relative to the temporary folder. Many rows leave the
// content empty because the suffix and the place of the file are enough for them; manifests and
// the Rails locale files need real content.
struct File {
    const char* path;
    // Literal content, or "@name" for the fixture detector/<name>.
    const char* content;
};

// Manifest shared by several rows. It names i18next under devDependencies and nowhere else, so a
// row that expects "i18next" from it also shows that development dependencies are looked at.
const char* const i18nextDev = R"({"devDependencies": {"i18next": "^1"}})";

// Builds the files below a temporary folder that is also the home folder, so
// the marker search ends there whatever lies above it.
class DetectorTree
{
public:
    // HOME already points at the tree when the files are written, because the member initialisers
    // run before this body. The files are written once, and the tree stays unchanged until it is
    // destroyed.
    explicit DetectorTree(const std::vector<File>& files)
        : m_home(m_tree.root())
    {
        for (const File& file : files) {
            // The first character decides how the content is read: "@rails-de.yml" loses its "@"
            // and loads detector/rails-de.yml, while "{}" is written as it stands. Literal content
            // therefore can't begin with "@". An "@" further inside, as in a package name, does no
            // harm.
            const QString content = QString::fromUtf8(file.content);
            const QByteArray bytes = content.startsWith(QLatin1Char('@'))
                ? TestSupport::readBytes(VX_DATA("detector/") + content.mid(1))
                : content.toUtf8();
            // This goes through FileTree::add, so a path that ended in "/" would make a folder and
            // its content would be ignored.
            m_tree.add(QString::fromUtf8(file.path), bytes);
        }
    }

    // Takes a vector because the rows store their dropped paths in one, and FileTree::paths
    // accepts just an initializer list. The order of the row is kept.
    QStringList paths(const std::vector<const char*>& relative) const
    {
        QStringList result;
        for (const char* path : relative)
            result << m_tree.path(QString::fromUtf8(path));
        return result;
    }
    QString path(const char* relative) const { return m_tree.path(QString::fromUtf8(relative)); }

private:
    // Has to stay declared before m_home. Members are constructed in the order of declaration, and
    // the initialiser of m_home asks this tree for its root. Destruction runs the other way round,
    // so HOME is restored before the temporary folder is removed.
    FileTree m_tree;
    HomeOverride m_home;
};

} // namespace

// The rows cover three sources of proposals: dependencies named in a manifest, locale files
// recognised by content or layout, and plain file kinds. A manifest hit still needs matching files
// in many rows: i18next beside en.yml gives "generic-yaml" instead of "i18next". Extractors don't
// depend on that, so Angular without XLIFF files still yields "ng-extract-i18n".
TEST(FrameworkDetector, ProposesFrameworksFromManifestsAndFiles)
{
    struct Case {
        const char* name;
        std::vector<File> files;
        // What the user drops, as files or folders. It may lie below the manifest: dropping
        // "app/web" also brings in app/package.json from the folder above.
        std::vector<const char*> dropped;
        // Compared as a list, so order and repeats count. Two dependencies of one manifest that
        // lead to the same id give it once, but two manifests don't share that: vue-i18n in both
        // app and app/web gives "vue-json" twice.
        QStringList frameworks;
        // Expected content of the output list after the call; empty in the rows whose manifests
        // name no known extractor.
        QStringList extractors;
    } cases[] = {
        {"i18next with JSON files", {{"app/package.json", i18nextDev}, {"app/locales/en.json", ""}}, {"app"},
         {"i18next"}, {}},
        {"i18next without JSON files falls back to file kinds",
         {{"app/package.json", i18nextDev}, {"app/locales/en.yml", ""}}, {"app"}, {"generic-yaml"}, {}},
        {"laravel with PHP and JSON files",
         {{"app/composer.json", "@laravel.composer.json"}, {"app/lang/en/auth.php", ""}, {"app/lang/de.json", ""}},
         {"app"}, {"laravel", "laravel-json"}, {"laravel-translatable-string-exporter"}},
        {"laravel without JSON files",
         {{"app/composer.json", "@laravel.composer.json"}, {"app/lang/en/auth.php", ""}}, {"app"}, {"laravel"},
         {"laravel-translatable-string-exporter"}},
        {"laravel without PHP files", {{"app/composer.json", "@laravel.composer.json"}, {"app/lang/de.json", ""}},
         {"app"}, {"laravel-json"}, {"laravel-translatable-string-exporter"}},
        {"formatjs with its extract script",
         {{"app/package.json", "@formatjs-scripts.package.json"}, {"app/lang/en.json", ""}}, {"app"},
         {"react-formatjs-extract"}, {"formatjs-extract"}},
        {"formatjs without script",
         {{"app/package.json", R"({"dependencies": {"react-intl": "1", "@formatjs/cli": "2"}})"}, {"app/en.json", ""}},
         {"app"}, {"react-formatjs-extract"}, {}},
        {"angular without XLIFF files keeps its extractor",
         {{"app/package.json", "@angular-extract.package.json"}}, {"app"}, {}, {"ng-extract-i18n"}},
        {"angular with XLIFF files",
         {{"app/package.json", "@angular-extract.package.json"}, {"app/src/locale/messages.xlf", ""}}, {"app"},
         {"ng-xliff"}, {"ng-extract-i18n"}},
        {"ember with YAML files only", {{"app/package.json", R"({"devDependencies": {"ember-intl": "6"}})"},
                                       {"app/translations/en-us.yaml", ""}},
         {"app"}, {"ember-yaml"}, {}},
        {"rails in a commented-out line, no YAML needed", {{"app/Gemfile", "@rails-commented.Gemfile"}}, {"app"},
         {"rails-yaml"}, {"slimkeyfy", "i15r"}},
        {"flutter and intl with ARB and JSON files",
         {{"app/pubspec.yaml", "@flutter-intl.pubspec.yaml"}, {"app/lib/l10n/app_en.arb", ""}, {"app/assets/x.json", ""}},
         {"app"}, {"arb"}, {}},
        // The manifest itself counts as a YAML file.
        {"flutter without intl",
         {{"app/pubspec.yaml", "@flutter-only.pubspec.yaml"}, {"app/lib/l10n/app_en.arb", ""}, {"app/assets/x.json", ""}},
         {"app"}, {"generic-json", "generic-yaml", "arb"}, {}},
        {"YAML that does not parse proposes nothing",
         {{"app/pubspec.yaml", "@broken.pubspec.yaml"}, {"app/package.json", i18nextDev}, {"app/en.json", ""}},
         {"app"}, {"i18next"}, {}},
        {"JSON that does not parse proposes nothing",
         {{"app/package.json", R"({"devDependencies": {"i18next": )"}, {"app/en.json", ""}}, {"app"},
         {"generic-json"}, {}},
        {"a dependency given as an object",
         {{"app/package.json", R"({"dependencies": {"i18next": {"version": "1"}}})"}, {"app/en.json", ""}},
         {"app"}, {"i18next"}, {}},
        {"two dependencies proposing one id",
         {{"app/package.json", R"({"dependencies": {"i18next": "1", "react-i18next": "1", "i18next-parser": "1"}})"},
          {"app/en.json", ""}},
         {"app"}, {"i18next"}, {"i18next-parser"}},
        {"two manifests propose twice, sorted",
         {{"app/package.json", R"({"dependencies": {"vue-i18n": "9", "@ngneat/transloco": "4"}})"},
          {"app/web/package.json", R"({"dependencies": {"vue-i18n": "9"}})"}, {"app/web/src/en.json", ""}},
         {"app/web"}, {"angular-transloco", "vue-json", "vue-json"}, {}},
        {"several dropped paths share a root",
         {{"app/package.json", i18nextDev}, {"app/a/en.json", ""}, {"app/b/de.json", ""}}, {"app/a/en.json", "app/b"},
         {"i18next"}, {}},
        {"a manifest in the home folder is never read", {{"package.json", i18nextDev}, {"app/en.json", ""}}, {"app"},
         {"generic-json"}, {}},
        {"only POT files", {{"app/po/app.pot", ""}}, {"app"}, {}, {}},
        {"PO files", {{"app/po/de.po", ""}, {"app/po/app.pot", ""}}, {"app"}, {"gettext"}, {}},
        {"an upper-case suffix counts nothing", {{"app/strings.JSON", ""}}, {"app"}, {}, {}},
        {"config files are no JSON files, tsconfig files are",
         {{"app/package.json", i18nextDev}, {"app/angular.json", "{}"}, {"app/tsconfig.json", "{}"}}, {"app"},
         {"i18next"}, {}},
        {"skipped folders count nothing",
         {{"app/node_modules/x/en.json", ""}, {"app/vendor/de.po", ""}}, {"app"}, {}, {}},
        // Rails locale files: one top-level key, the language the path names.
        {"dropped Rails locale files are Rails",
         {{"app/de.yml", "@rails-de.yml"}, {"app/en.yml", "@rails-en.yml"}, {"app/ru.yml", "@rails-ru.yml"}},
         {"app/de.yml", "app/en.yml", "app/ru.yml"}, {"rails-yaml"}, {}},
        {"config/locales with nested folders is Rails",
         {{"config/locales/en.yml", "@rails-en.yml"}, {"config/locales/models/de.yml", "@rails-de.yml"},
          {"config/locales/ru/views.yml", "@rails-ru.yml"}, {"config/locales/devise/devise.pt-BR.yml",
          "@rails-devise.pt-BR.yml"}, {"config/locales/empty.yml", ""}},
         {"config/locales"}, {"rails-yaml"}, {}},
        {"Rails beside JSON files: both are offered",
         {{"app/locales/de.yml", "@rails-de.yml"}, {"app/locales/de.json", "{}"}}, {"app"},
         {"generic-json", "rails-yaml"}, {}},
        {"Rails and plain YAML files: both are offered",
         {{"app/locales/de.yml", "@rails-de.yml"}, {"app/config/messages.yml", "@plain-messages.yml"}}, {"app"},
         {"rails-yaml", "generic-yaml"}, {}},
        {"a key that is another language than the file's is plain YAML",
         {{"app/fr.yml", "@rails-de.yml"}}, {"app/fr.yml"}, {"generic-yaml"}, {}},
        {"a language file of several keys is plain YAML",
         {{"app/en.yml", "@plain-messages.yml"}, {"app/de.yml", "de:\n  a: b\nen:\n  a: b\n"}}, {"app"},
         {"generic-yaml"}, {}},
        {"a single key that is no language is plain YAML", {{"app/it.yml", "title:\n  a: b\n"}}, {"app"},
         {"generic-yaml"}, {}},
        {"a top-level sequence is plain YAML", {{"app/de.yml", "- de\n- en\n"}}, {"app"}, {"generic-yaml"}, {}},
        {"file kinds in fixed order",
         {{"app/a.po", ""}, {"app/b.resx", ""}, {"app/c.arb", ""}, {"app/d.properties", ""}, {"app/e.yml", ""},
          {"app/f.json", ""}, {"app/g.xliff", ""}},
         {"app"}, {"generic-json", "generic-yaml", "prop-files", "arb", "xliff", "resx", "gettext"}, {}},
        // XLIFF files without a manifest that names Angular.
        {"a Symfony translations folder is generic XLIFF",
         {{"app/composer.json", R"({"require": {"symfony/translation": "^6"}})"},
          {"app/translations/messages.de.xlf", ""}, {"app/translations/validators.de.xliff", ""}},
         {"app/translations"}, {"xliff"}, {}},
        {"one dropped XLIFF file", {{"app/translations/messages.de.xlf", ""}}, {"app/translations/messages.de.xlf"},
         {"xliff"}, {}},
        {"Angular's source file beside a translation is Angular's layout",
         {{"app/src/locale/messages.xlf", ""}, {"app/src/locale/messages.fr-CA.xlf", ""}}, {"app/src/locale"},
         {"ng-xliff"}, {}},
        {"a translation dropped alone still shows Angular's layout",
         {{"app/src/locale/messages.xlf", ""}, {"app/src/locale/messages.de.xlf", ""}},
         {"app/src/locale/messages.de.xlf"}, {"ng-xliff"}, {}},
        {"a plain XLIFF file beside another is no source file",
         {{"app/l10n/strings.xlf", ""}, {"app/l10n/messages.de.xlf", ""}, {"app/l10n/strings.notes.xlf", ""}},
         {"app/l10n"}, {"xliff"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop. Its destructor restores HOME before the next row saves
        // and replaces it, so the rows don't see each other's files or home folder.
        const DetectorTree tree(c.files);
        // Starts filled so that rows expecting no extractors prove something: the detector has to
        // replace the list, as appending would leave "left over" in it.
        QStringList extractors = {QStringLiteral("left over")};
        // A new detector for each row keeps results of an earlier row out of this one.
        FrameworkDetector detector;
        EXPECT_EQ(detector.detectFrameworks(tree.paths(c.dropped), &extractors), c.frameworks);
        EXPECT_EQ(extractors, c.extractors);
        // Callers that want no extractors get the same proposals.
        EXPECT_EQ(FrameworkDetector().detectFrameworks(tree.paths(c.dropped)), c.frameworks);
    }
}

// The search starts at the given path and climbs until a folder holds a manifest. It stops before
// the home folder, which is the root of the tree here.
TEST(FrameworkDetector, ProjectRootIsTheFolderOfTheNearestManifest)
{
    // Manifests lie in the root and in app. The folders app/web and lib have none, so a search
    // from app/web has to climb while one from lib runs out of folders.
    const DetectorTree tree({{"Gemfile", ""}, {"app/package.json", "{}"}, {"app/web/src/main.js", ""},
                             {"lib/x.json", ""}});
    // Starting from a file works too: src and web hold no manifest, so the answer is app, two
    // levels above the file's own folder.
    EXPECT_EQ(FrameworkDetector::findProjectRoot(tree.path("app/web/src/main.js")), tree.path("app"));
    EXPECT_EQ(FrameworkDetector::findProjectRoot(tree.path("app/web")), tree.path("app"));
    // The starting folder itself is searched first, not just its parents.
    EXPECT_EQ(FrameworkDetector::findProjectRoot(tree.path("app")), tree.path("app"));
    // The Gemfile lies in the home folder, which is not searched.
    EXPECT_EQ(FrameworkDetector::findProjectRoot(tree.path("lib")), QString());
}
