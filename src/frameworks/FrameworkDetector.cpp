/*
 * Proposes translation frameworks for a set of paths from two kinds of evidence: the project
 * manifests found on the way up the directory tree, and the kinds of translation files under the
 * paths. detectFrameworks first has countFiles fill the member counters, then gathers proposals
 * from the manifests and drops those whose file kind was not counted. If nothing is left, the
 * counters alone decide. Extraction tools are collected from the same manifests into a separate
 * list, which that filter does not touch. A manifest that cannot be read or parsed adds nothing
 * and does not stop the search.
 */
#include "frameworks/FrameworkDetector.h"

#include "core/Error.h"
#include "core/FileTools.h"
#include "core/WorkPulse.h"
#include "frameworks/TranslationFileFinder.h"
#include "model/LanguageCatalog.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <string>
#include <utility>

namespace {

// For the JSON manifests dependency is the exact package name, looked up as a member; in
// gemfileExtractorRules it is a piece of normalized text to search for.
struct Rule {
    const char* dependency;
    const char* id;
};

// Tested in this order; one dependency may propose several ids.
const Rule frameworkRules[] = {
    {"laravel/framework", "laravel"},
    {"laravel/framework", "laravel-json"},
    {"@angular/core", "ng-xliff"},
    {"@ngx-translate/core", "ngx-translate"},
    {"@ngneat/transloco", "angular-transloco"},
    {"@jsverse/transloco", "angular-transloco"},
    {"i18next", "i18next"},
    {"react-i18next", "i18next"},
    {"vue-i18n", "vue-json"},
    {"ember-intl", "ember-yaml"},
    {"ember-intl", "ember-json"},
    {"svelte-i18n", "svelte-i18n"},
    {"react-intl", "react-json"},
    {"@formatjs/cli", "react-formatjs-extract"},
};

// Forks and successors of one tool share an id, which addIfDependency then lists once.
const Rule extractorRules[] = {
    {"kkomelin/laravel-translatable-string-exporter", "laravel-translatable-string-exporter"},
    {"amirami/localizator", "localizator"},
    {"@biesbjerg/ngx-translate-extract", "ngx-translate-extract"},
    {"@bartholomej/ngx-translate-extract", "ngx-translate-extract"},
    {"@vendure/ngx-translate-extract", "ngx-translate-extract"},
    {"@ngneat/transloco-keys-manager", "transloco-keys-manager"},
    {"i18next-scanner", "i18next-scanner"},
    {"i18next-parser", "i18next-parser"},
    {"babel-plugin-i18next-extract", "babel-plugin-i18next-extract"},
    {"vue-i18n-extract", "vue-i18n-extract"},
};

// An extractor named by a command in the manifest's scripts, for a framework
// the manifest proposed.
struct CommandRule {
    // An id as frameworkRules proposes it. The rule is tested only against proposals of the same
    // manifest.
    const char* framework;
    // Alternative spellings, one of which is enough. They are searched in the raw bytes of the
    // manifest, so the words must be parted by exactly one space there.
    QList<QByteArray> commands;
    const char* extractor;
};

const CommandRule commandRules[] = {
    {"react-formatjs-extract", {"formatjs extract"}, "formatjs-extract"},
    {"svelte-i18n", {"svelte-i18n extract"}, "svelte-i18n-extract"},
    {"ng-xliff", {"ng extract-i18n", "ng xi18n"}, "ng-extract-i18n"},
};

// The quotes are part of the search text, so a gem whose name merely begins or ends with one of
// these names does not match. They are single quotes because readGemfile turns double ones into
// single ones first.
const Rule gemfileExtractorRules[] = {
    {"gem 'extract_i18n'", "extract_i18n"},
    {"gem 'slimkeyfy'", "slimkeyfy"},
    {"gem 'i15r'", "i15r"},
    {"gem 'i18n-html_extractor'", "i18n-html_extractor"},
};

// Within one directory the manifests are found in this order. frameworksForMarkerFile picks the
// reader by the end of the name, so a name added here needs a branch there to propose anything.
const char* const markerNames[] = {"composer.json", "package.json", "pubspec.yaml", "Gemfile"};

// Whether the member path exists, whatever the type of its last value.
bool jsonHasPath(const QJsonDocument& document, const QStringList& keys)
{
    // A null document or one whose top level is an array gives an empty object here, hence no
    // path.
    QJsonObject current = document.object();
    if (current.isEmpty())
        return false;
    QJsonValue value;
    qsizetype used = 0;
    // For {"dependencies": {"i18next": "^23"}} and the keys dependencies, i18next: the first step
    // leaves a filled object, the second a string, whose toObject() is empty and ends the loop.
    // Both keys are used and the value is defined, so the path exists.
    for (const QString& key : keys) {
        value = current.value(key);
        ++used;
        current = value.toObject();
        if (current.isEmpty())
            break;
    }
    // Both tests are needed: a missing section stops the loop after one key of two, while a
    // missing package in a filled section uses both keys but leaves the value undefined.
    return used == keys.size() && !value.isUndefined();
}

void addIfDependency(const QJsonDocument& document, const QString& dependency, const QString& id, QStringList& list)
{
    // Several dependencies may stand for one id: i18next and react-i18next together give a single
    // "i18next".
    if (list.contains(id))
        return;
    // The first two sections are those of package.json, the last two those of composer.json; one
    // list serves both, as a section that is absent simply does not match.
    for (const char* section : {"dependencies", "devDependencies", "require", "require-dev"}) {
        if (jsonHasPath(document, {QLatin1String(section), dependency})) {
            list << id;
            return;
        }
    }
}

// The top-level keys of a YAML block map, from a scan of its lines: a line
// that starts in column 0 is a top-level entry. Stops after the second key.
// ok is false for a top level that is no block map (a sequence, a scalar).
QStringList topLevelYamlKeys(const QByteArray& bytes, bool& ok)
{
    ok = true;
    QStringList keys;
    // A UTF-8 byte-order mark would otherwise become part of the first key, and "de" would not be
    // recognized as a language.
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // Two keys are enough: countYamlKind asks only whether there is none, exactly one or more.
    while (start < bytes.size() && keys.size() < 2) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        // Trimming also takes the CR of a CRLF line end, so a blank line counts as empty and "---"
        // still compares equal.
        const QByteArray line = bytes.mid(start, end - start).trimmed();
        // Taken from the untrimmed bytes, since the trimmed line no longer shows its indent.
        // Nested keys and indented continuation lines are passed over here.
        const bool topLevel = start < end && bytes.at(start) != ' ' && bytes.at(start) != '\t';
        start = end + 1;
        if (!topLevel || line.isEmpty() || line.startsWith('#') || line.startsWith('%') || line == "---"
            || line == "...")
            continue;
        qsizetype colon = -1;
        QByteArray key;
        // In a quoted key a colon is plain text, so the search starts behind the closing quote:
        // "de": gives close 3 and the key de.
        if (line.startsWith('"') || line.startsWith('\'')) {
            const qsizetype close = line.indexOf(line.at(0), 1);
            if (close > 0 && line.mid(close + 1).startsWith(':')) {
                key = line.mid(1, close - 1);
                colon = close + 1;
            }
        } else {
            for (colon = line.indexOf(':'); colon >= 0; colon = line.indexOf(':', colon + 1)) {
                if (colon + 1 == line.size() || line.at(colon + 1) == ' ')
                    break;
            }
            if (colon > 0)
                key = line.left(colon).trimmed();
        }
        // A column 0 line without a key, such as "- item" or a bare word, means the top level is
        // no map. Keys read before it are discarded.
        if (colon <= 0 || key.isEmpty()) {
            ok = false;
            return {};
        }
        keys << QString::fromUtf8(key);
    }
    return keys;
}

} // namespace

// The result is either the sorted proposals of the manifests or, if none survives the filter, one
// id for each file kind present, in the fixed order of byFileKind. Several ids mean the evidence
// does not decide; an empty list means that neither manifests nor files showed a framework.
QStringList FrameworkDetector::detectFrameworks(const QStringList& paths, QStringList* extractors)
{
    // Must come before the filter and the fallback below, which read the counters.
    countFiles(paths);
    const QString root = paths.size() == 1 ? paths.first() : FileTools::commonPathPrefix(paths);
    const QStringList markers = findMarkerFiles(root);

    QStringList ownExtractors;
    // A null extractors is allowed: the local list then takes the names, so the readers need no
    // check. A list of the caller's is emptied first, not added to.
    QStringList& found = extractors ? *extractors : ownExtractors;
    found.clear();

    QStringList proposals;
    for (const QString& marker : markers)
        proposals += frameworksForMarkerFile(marker, found);

    // Without files of its kind a framework is only a dependency, not the
    // project's translation format. "angular-transloco" and "rails-yaml" stay
    // whatever the counts say.
    struct Filter {
        int count;
        QStringList ids;
    };
    const Filter filters[] = {
        {m_phpFiles, {QStringLiteral("laravel")}},
        {m_jsonFiles,
         {QStringLiteral("ngx-translate"), QStringLiteral("react-json"), QStringLiteral("react-formatjs-extract"),
          QStringLiteral("i18next"), QStringLiteral("laravel-json"), QStringLiteral("vue-json"),
          QStringLiteral("ember-json"), QStringLiteral("svelte-i18n")}},
        {m_yamlFiles, {QStringLiteral("ember-yaml")}},
        {m_arbFiles, {QStringLiteral("arb")}},
        {m_xliffFiles, {QStringLiteral("ng-xliff")}},
    };
    // A filter drops its ids only at a count of zero, so a single JSON file keeps each JSON
    // framework the manifests proposed.
    for (const Filter& filter : filters) {
        if (filter.count == 0) {
            for (const QString& id : filter.ids)
                proposals.removeAll(id);
        }
    }
    if (!proposals.isEmpty()) {
        // Makes the order independent of which manifest was met first.
        proposals.sort(Qt::CaseSensitive);
        return proposals;
    }

    // Rails locale files are YAML files too: their content tells them apart.
    // Where both kinds are among the files, the user chooses.
    const int railsYaml = m_railsYamlFiles;
    // With rails files present, plain YAML is proposed only if a file was counted as plain. With
    // none, any YAML file is enough, even where countYamlKind could not classify it: two empty
    // files leave both kinds at 0 and still give "generic-yaml".
    const int plainYaml = m_yamlFiles != 0 && (m_plainYamlFiles != 0 || railsYaml == 0) ? 1 : 0;
    // XLIFF files are the generic framework's unless Angular's layout shows.
    const char* xliff = m_angularXliffFiles != 0 ? "ng-xliff" : "xliff";
    const std::pair<int, const char*> byFileKind[] = {
        {m_jsonFiles, "generic-json"},      {railsYaml, "rails-yaml"}, {plainYaml, "generic-yaml"},
        {m_propertiesFiles, "prop-files"}, {m_arbFiles, "arb"},       {m_xliffFiles, xliff},
        {m_resxFiles, "resx"},              {m_poFiles, "gettext"},
    };
    for (const auto& [count, id] : byFileKind) {
        if (count != 0)
            proposals << QLatin1String(id);
    }
    return proposals;
}

// The same file kinds as byFileKind in detectFrameworks. PHP is absent because PHP files only keep
// a "laravel" proposal alive and suggest no framework by themselves.
QStringList FrameworkDetector::placingFileSuffixes()
{
    return {QStringLiteral("json"), QStringLiteral("yaml"), QStringLiteral("yml"), QStringLiteral("properties"),
            QStringLiteral("arb"),  QStringLiteral("xlf"),  QStringLiteral("xliff"), QStringLiteral("resx"),
            QStringLiteral("po")};
}

QStringList FrameworkDetector::manifestNames()
{
    QStringList names;
    for (const char* name : markerNames)
        names << QLatin1String(name);
    return names;
}

// The directory of the nearest manifest, as findMarkerFiles lists the innermost directory first;
// empty when there is none up to the home directory or the root.
QString FrameworkDetector::findProjectRoot(const QString& path)
{
    const QStringList markers = findMarkerFiles(path);
    return markers.isEmpty() ? QString() : QFileInfo(markers.first()).absolutePath();
}

void FrameworkDetector::countFiles(const QStringList& paths)
{
    // The counters are members, so without this reset a second detection with the same object
    // would add to the first.
    m_phpFiles = m_jsonFiles = m_yamlFiles = m_arbFiles = 0;
    m_propertiesFiles = m_xliffFiles = m_resxFiles = m_poFiles = 0;
    m_railsYamlFiles = m_plainYamlFiles = 0;
    m_angularXliffFiles = 0;

    // Suffixes of one kind share a counter. Its address then serves as the kind in the loop below,
    // so yaml and yml both reach countYamlKind. The lookup is case-sensitive.
    const QHash<QString, int*> counters = {
        {QStringLiteral("php"), &m_phpFiles},          {QStringLiteral("json"), &m_jsonFiles},
        {QStringLiteral("yaml"), &m_yamlFiles},        {QStringLiteral("yml"), &m_yamlFiles},
        {QStringLiteral("arb"), &m_arbFiles},          {QStringLiteral("properties"), &m_propertiesFiles},
        {QStringLiteral("xlf"), &m_xliffFiles},        {QStringLiteral("xliff"), &m_xliffFiles},
        {QStringLiteral("resx"), &m_resxFiles},        {QStringLiteral("po"), &m_poFiles},
    };
    const QStringList markers = skippedConfigFileMarkers();
    const QStringList files = findFilesRecursively(paths, QStringLiteral("*"), defaultSkippedDirectories());
    for (const QString& file : files) {
        WorkPulse::beat();
        // Unlike the translation-file search, only the end of the path counts here.
        const bool isConfigFile = std::any_of(markers.cbegin(), markers.cend(), [&](const QString& marker) {
            return file.endsWith(marker, Qt::CaseSensitive);
        });
        if (isConfigFile)
            continue;
        int* counter = counters.value(QFileInfo(file).suffix());
        if (!counter)
            continue;
        ++*counter;
        if (counter == &m_yamlFiles)
            countYamlKind(file);
        else if (counter == &m_xliffFiles && hasAngularSourceBeside(file))
            ++m_angularXliffFiles;
    }
}

// For messages.de.xlf the stem is "messages.de", its last part "de" is a language code, and the
// file looked for is messages.xlf in the same directory. The source file itself returns false, so
// it is the translations that raise the Angular count.
bool FrameworkDetector::hasAngularSourceBeside(const QString& file)
{
    // "ng extract-i18n" writes messages.xlf; its translations are copies
    // named with their locale inserted before the suffix.
    const QFileInfo info(file);
    const QString name = info.fileName();
    const QString stem = name.left(name.size() - info.suffix().size() - 1);
    const qsizetype dot = stem.lastIndexOf(QLatin1Char('.'));
    // Turns away a stem without a dot (-1) and one that starts with its last dot (0), which would
    // leave no name for the source file.
    if (dot <= 0 || LanguageCatalog().languageCodeFromCode(stem.mid(dot + 1)).isEmpty())
        return false;
    return QFileInfo(info.dir().filePath(stem.left(dot) + QLatin1Char('.') + info.suffix())).isFile();
}

// Sorts one YAML file into the rails or the plain count. An unreadable, empty or comment-only file
// goes into neither, though m_yamlFiles already includes it.
void FrameworkDetector::countYamlKind(const QString& file)
{
    QByteArray bytes;
    try {
        bytes = FileTools::readFile(file);
    } catch (const Error&) {
        return;
    }
    bool isMap = false;
    const QStringList keys = topLevelYamlKeys(bytes, isMap);
    // An empty file tells nothing.
    if (isMap && keys.isEmpty())
        return;
    // A Rails locale file has its language as the sole top-level key. A second key, a key that is
    // no language, or a top level that is no map makes the file plain.
    if (isMap && keys.size() == 1 && isLanguageOfFile(keys.first(), file))
        ++m_railsYamlFiles;
    else
        ++m_plainYamlFiles;
}

bool FrameworkDetector::isLanguageOfFile(const QString& key, const QString& file)
{
    // "de.yml", "devise.pt-BR.yml", "de/models.yml"; a file named after no
    // language ("models.yml") takes the language of its key.
    const LanguageCatalog catalog;
    if (catalog.normalizedLanguageCode(key).isEmpty())
        return false;
    const QFileInfo info(file);
    // The file name goes first; the name of the directory directly above is asked only if the file
    // name gives no language.
    QString named = catalog.languageCodeFromPath(info.fileName(), QString());
    if (named.isEmpty())
        named = catalog.languageCodeFromPath(info.absolutePath().section(QLatin1Char('/'), -1), QString());
    return named.isEmpty() || catalog.namesLanguage(key, named);
}

// Walks from path, or from the directory of path if it is no directory, up to the root or the home
// directory, neither of which is searched itself. Manifests come innermost first.
QStringList FrameworkDetector::findMarkerFiles(const QString& path)
{
    const QFileInfo start(path);
    QDir dir = start.isDir() ? QDir(start.absoluteFilePath()) : start.absoluteDir();
    const QString home = QDir::homePath();
    QStringList found;
    QString previous;
    // The comparison with previous ends the walk when cdUp fails: dir then stays where it was and
    // the loop would not end.
    while (dir.isReadable() && !dir.isRoot() && dir.absolutePath() != previous && !isSameDirectory(dir, home)) {
        for (const char* name : markerNames) {
            const QString candidate = dir.absoluteFilePath(QLatin1String(name));
            if (QFileInfo::exists(candidate))
                found << candidate;
        }
        previous = dir.absolutePath();
        dir.cdUp();
    }
    return found;
}

QStringList FrameworkDetector::frameworksForMarkerFile(const QString& file, QStringList& extractors)
{
    // Errors are caught for each manifest, so one broken file does not cost the proposals of the
    // others.
    try {
        if (file.endsWith(QLatin1String(".json")))
            return readJsonManifest(file, extractors);
        if (file.endsWith(QLatin1String(".yaml")))
            return readPubspec(file);
        if (file.endsWith(QLatin1String("Gemfile")))
            return readGemfile(file, extractors);
    } catch (const Error&) {
        // An unreadable manifest proposes nothing.
    } catch (const YAML::Exception&) {
        // Neither does one that does not parse.
    }
    return QStringList();
}

// Serves both composer.json and package.json. Proposals start empty for each file, while
// extractors gathers names over several manifests.
QStringList FrameworkDetector::readJsonManifest(const QString& file, QStringList& extractors)
{
    const QByteArray bytes = FileTools::readFile(file);
    // A syntax error leaves a null document, in which no dependency is found.
    const QJsonDocument document = QJsonDocument::fromJson(bytes);

    QStringList proposals;
    for (const Rule& rule : frameworkRules)
        addIfDependency(document, QLatin1String(rule.dependency), QLatin1String(rule.id), proposals);
    // The extractor-based proposal replaces the plain react-intl one.
    if (proposals.contains(QLatin1String("react-formatjs-extract")))
        proposals.removeAll(QStringLiteral("react-json"));

    for (const Rule& rule : extractorRules)
        addIfDependency(document, QLatin1String(rule.dependency), QLatin1String(rule.id), extractors);
    // Looks at the proposals before detectFrameworks filters them by file counts, so an extractor
    // may be reported for a framework that is dropped later.
    for (const CommandRule& rule : commandRules) {
        if (!proposals.contains(QLatin1String(rule.framework)))
            continue;
        const bool named = std::any_of(rule.commands.cbegin(), rule.commands.cend(),
                                       [&](const QByteArray& command) { return bytes.contains(command); });
        if (named)
            extractors << QLatin1String(rule.extractor);
    }
    return proposals;
}

QStringList FrameworkDetector::readPubspec(const QString& file)
{
    const QByteArray bytes = FileTools::readFile(file);
    // Const access throughout: the non-const operator[] of yaml-cpp inserts
    // missing keys instead of answering that they are absent.
    const YAML::Node document = YAML::Load(std::string(bytes.constData(), size_t(bytes.size())));
    // An empty or scalar document has no dependencies to look up. Text that does not parse has
    // already thrown in Load, which frameworksForMarkerFile catches.
    if (!document.IsMap())
        return QStringList();
    const YAML::Node dependencies = document["dependencies"];
    // Both packages are required: a Dart package that uses intl without Flutter proposes nothing.
    if (dependencies.IsMap() && dependencies["flutter"].IsDefined() && dependencies["intl"].IsDefined())
        return {QStringLiteral("arb")};
    return QStringList();
}

QStringList FrameworkDetector::readGemfile(const QString& file, QStringList& extractors)
{
    // Plain text search: quotes of either kind, any spacing, and commented-out
    // lines count alike.
    QString text = QString::fromUtf8(FileTools::readFile(file)).simplified();
    // After simplified() has reduced each run of whitespace to one space, this leaves a single
    // spelling to search for: gem  "rails" becomes gem 'rails'. The closing quote keeps gem
    // 'rails-i18n' from matching.
    text.replace(QLatin1Char('"'), QLatin1Char('\''));

    QStringList proposals;
    if (text.contains(QLatin1String("gem 'rails'")))
        proposals << QStringLiteral("rails-yaml");
    for (const Rule& rule : gemfileExtractorRules) {
        if (text.contains(QLatin1String(rule.dependency)))
            extractors << QLatin1String(rule.id);
    }
    return proposals;
}
