#include "project/TranslationFileCandidates.h"

#include "core/Error.h"
#include "core/FileTools.h"
#include "core/WorkPulse.h"
#include "frameworks/TranslationFileFinder.h"
#include "model/IFileLoader.h"
#include "model/IFrameworkInfo.h"
#include "model/Project.h"
#include "property/PropertyValues.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

// File mode 1 keeps one folder per language; the loader reads files, not
// folders, so it is not asked there.
bool isLanguageDirMode(const Project* project)
{
    const IFrameworkInfo* framework = project ? project->frameworkInfo() : nullptr;
    return framework && framework->fileMode() == 1;
}

QString fileNameOf(const QString& path)
{
    const QString trimmed = path.endsWith(QLatin1Char('/')) ? path.chopped(1) : path;
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

// The lines of a .properties file that hold entries: neither blank nor a
// comment. A bundle without any is a placeholder the lookup passes through.
QStringList propertyLines(const QString& path)
{
    QByteArray bytes;
    try {
        bytes = FileTools::readFile(path, false);
    } catch (const Error&) {
        return {};
    }
    QStringList lines;
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith('#') && !trimmed.startsWith('!'))
            lines << QString::fromUtf8(trimmed);
    }
    return lines;
}

// The values of a bundle's entries, for telling its language.
QString propertyValues(const QStringList& lines)
{
    QStringList values;
    static const QRegularExpression separator(QStringLiteral("\\s*[=:]\\s*|\\s+"));
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = separator.match(line);
        if (match.hasMatch())
            values << line.mid(match.capturedEnd());
    }
    return values.join(QLatin1Char(' '));
}

} // namespace

TranslationFileCandidates::TranslationFileCandidates(const ProjectPtr& project)
    : m_project(project)
    , m_catalog(project)
{
}

QStringList TranslationFileCandidates::collectTranslationFiles(const QStringList& paths) const
{
    const IFrameworkInfo* framework = m_project ? m_project->frameworkInfo() : nullptr;
    if (!framework)
        return {};
    QStringList files;
    // A symbolic link and the file it names are one file, offered once: as
    // the file itself where both were found.
    QHash<QString, qsizetype> byTarget;
    const QStringList found = scanForTranslationFiles(paths, *framework);
    for (const QString& file : found) {
        const QFileInfo info(file);
        const QString target = info.canonicalFilePath();
        const auto known = target.isEmpty() ? byTarget.constEnd() : byTarget.constFind(target);
        if (known == byTarget.constEnd()) {
            if (!target.isEmpty())
                byTarget.insert(target, files.size());
            files << file;
        } else if (info.absoluteFilePath() == target) {
            files[known.value()] = file;
        }
    }
    if (!files.isEmpty() && framework->fileMode() == 1)
        files = topLevelDirectories(files);
    return files;
}

void TranslationFileCandidates::addFiles(const QStringList& paths, const std::function<void(int, int)>& progress)
{
    QString root = FileTools::commonPathPrefix(paths);
    // A package manifest marks the application's own folder: shortening paths
    // against it keeps the folder names that tell languages apart.
    const QString packageRoot = findPackageRootDir(root, QDir::homePath());
    if (!packageRoot.isEmpty())
        root = packageRoot;

    const qsizetype candidatesBefore = m_candidates.size();
    QStringList offered = paths;
    if (m_project) {
        const QStringList inProject = m_project->translationFilePaths();
        for (const QString& path : inProject) {
            if (!offered.contains(path))
                continue;
            offered.removeAll(path);
            m_filesInProject << path;
            m_filesInProjectDisplay << elidePath(path, root);
        }
    }
    for (const QString& path : std::as_const(offered)) {
        if (progress)
            progress(int(m_candidates.size() - candidatesBefore), int(offered.size()));
        WorkPulse::beat();
        m_candidates.append(inspectFile(path, root));
    }
    std::sort(m_candidates.begin(), m_candidates.end(),
              [](const TranslationFileCandidate& a, const TranslationFileCandidate& b) {
                  if (a.score != b.score)
                      return a.score > b.score;
                  return a.path < b.path;
              });
    if (!isLanguageDirMode(m_project.data())) {
        giveBaseBundlesTheSourceLanguage();
        settleRivalLanguages();
    }
}

void TranslationFileCandidates::giveBaseBundlesTheSourceLanguage()
{
    // Java's lookup: "messages_de.properties" (and "messages_de_AT...") falls
    // back to "messages.properties" beside it for every key it lacks.
    static const QString extension = QStringLiteral(".properties");
    QHash<QString, QList<TranslationFileCandidate*>> familyOfBase;
    for (TranslationFileCandidate& member : m_candidates) {
        if (member.language.isEmpty() || !member.path.endsWith(extension))
            continue;
        const QString stem = member.path.chopped(extension.size());
        const qsizetype nameStart = stem.lastIndexOf(QLatin1Char('/')) + 1;
        for (qsizetype at = stem.indexOf(QLatin1Char('_'), nameStart + 1); at > 0;
             at = stem.indexOf(QLatin1Char('_'), at + 1))
            familyOfBase[stem.left(at) + extension] << &member;
    }
    if (familyOfBase.isEmpty())
        return;
    for (TranslationFileCandidate& base : m_candidates) {
        if (base.score < 0 || !base.language.isEmpty())
            continue;
        const QList<TranslationFileCandidate*> family = familyOfBase.value(base.path);
        if (family.isEmpty())
            continue;
        const QStringList baseLines = propertyLines(base.path);
        if (baseLines.isEmpty())
            continue;
        QStringList emptyLanguages;
        for (const TranslationFileCandidate* member : family) {
            if (propertyLines(member->path).isEmpty())
                emptyLanguages << member->language;
        }
        QString source = m_project ? m_project->primaryLanguageProperty()->value() : QString();
        if (source.isEmpty())
            source = m_catalog.guessLanguageFromText(propertyValues(baseLines));
        if (source.isEmpty() && emptyLanguages.size() == 1)
            source = emptyLanguages.first();
        if (source.isEmpty())
            continue;
        TranslationFileCandidate* own = nullptr;
        for (TranslationFileCandidate* member : family) {
            if (member->language == source)
                own = member;
        }
        if (own && !emptyLanguages.contains(source))
            continue;
        base.language = source;
        if (own) {
            own->rivalLanguage = own->language;
            own->rivalDisplayPath = base.displayPath;
            own->language.clear();
        }
    }
}

void TranslationFileCandidates::settleRivalLanguages()
{
    QHash<QString, QList<TranslationFileCandidate*>> byLanguage;
    for (TranslationFileCandidate& candidate : m_candidates) {
        if (!candidate.language.isEmpty())
            byLanguage[candidate.language] << &candidate;
    }
    for (const QList<TranslationFileCandidate*>& rivals : std::as_const(byLanguage)) {
        if (rivals.size() < 2)
            continue;
        // Names a project derives from the application's own ("cs.cp1250.po",
        // "Resources_zh_TW.Big5.properties", a gem's "devise.en.yml") add a
        // dotted part to it.
        qsizetype fewest = std::numeric_limits<qsizetype>::max();
        for (const TranslationFileCandidate* rival : rivals)
            fewest = std::min(fewest, fileNameOf(rival->path).count(QLatin1Char('.')));
        const TranslationFileCandidate* winner = nullptr;
        bool decided = false;
        for (const TranslationFileCandidate* rival : rivals) {
            if (fileNameOf(rival->path).count(QLatin1Char('.')) != fewest)
                decided = true;
            else if (!winner)
                winner = rival;
        }
        // Otherwise the best-scored row keeps it, as everywhere else.
        if (!decided)
            continue;
        for (TranslationFileCandidate* rival : rivals) {
            if (rival == winner)
                continue;
            rival->rivalLanguage = rival->language;
            rival->rivalDisplayPath = winner->displayPath;
            rival->language.clear();
        }
    }
}

void TranslationFileCandidates::setSingleFile(const QString& path)
{
    m_filesInProject.clear();
    m_filesInProjectDisplay.clear();
    m_candidates.clear();
    m_candidates.append(inspectFile(path, QFileInfo(path).path()));
}

TranslationFileCandidate TranslationFileCandidates::inspectFile(const QString& path, const QString& root) const
{
    TranslationFileCandidate candidate;
    candidate.path = path;
    candidate.displayPath = elidePath(path, root);

    if (!isLanguageDirMode(m_project.data()) && m_project && m_project->fileLoader()) {
        const bool accepted = m_project->fileLoader()->inspectTranslationFile(
            path, m_project->encoding(), candidate.sourceLanguage, candidate.language, candidate.format,
            candidate.idsAreTexts);
        if (!accepted) {
            candidate.score = -10;
            candidate.refusal = m_project->fileLoader()->inspectRefusal();
            return candidate;
        }
    }

    if (candidate.language.isEmpty()) {
        candidate.language = m_catalog.languageCodeFromPath(path, root);
        if (!candidate.language.isEmpty())
            candidate.score = 20;
    } else {
        candidate.score = 40;
    }

    // Only the part below the root earns keywords: the folder the user picked
    // says nothing about one file against another.
    static const QStringList keywords = {
        QStringLiteral("translation"), QStringLiteral("i18n"),      QStringLiteral("intl"),
        QStringLiteral("language"),    QStringLiteral("translate"), QStringLiteral("locale"),
    };
    for (const QString& keyword : keywords) {
        if (candidate.displayPath.contains(keyword, Qt::CaseInsensitive))
            candidate.score += 10;
    }
    return candidate;
}

QString TranslationFileCandidates::elidePath(const QString& path, const QString& root) const
{
    QString result = path;
    // A path outside the root (dropped from elsewhere) is shown whole; cutting
    // the root's length off it would show a meaningless tail.
    const bool belowRoot = !root.isEmpty() && path.startsWith(root) &&
                           (root.endsWith(QLatin1Char('/')) || path.size() == root.size() ||
                            path.at(root.size()) == QLatin1Char('/'));
    if (belowRoot) {
        result = path.mid(root.size());
        result.prepend(result.startsWith(QLatin1Char('/')) ? QStringLiteral("...") : QStringLiteral(".../"));
    }
    if (isLanguageDirMode(m_project.data()) && !result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

QString TranslationFileCandidates::mostCommonFormatVariant() const
{
    QStringList formats;
    formats.reserve(m_candidates.size());
    for (const TranslationFileCandidate& candidate : m_candidates)
        formats << candidate.format;
    return mostFrequentString(formats);
}

QString TranslationFileCandidates::mostCommonSourceLanguage() const
{
    QStringList languages;
    languages.reserve(m_candidates.size());
    for (const TranslationFileCandidate& candidate : m_candidates)
        languages << candidate.sourceLanguage;
    return mostFrequentString(languages);
}

bool TranslationFileCandidates::firstCandidateFlag() const
{
    return !m_candidates.isEmpty() && m_candidates.first().idsAreTexts;
}

QString mostFrequentString(const QStringList& strings)
{
    // QMap walks its keys in ascending UTF-16 order, which decides ties.
    QMap<QString, int> counts;
    for (const QString& string : strings)
        ++counts[string];
    QString best;
    int bestCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return best;
}

QString preferredSourceLanguage(const QStringList& codes)
{
    static const QStringList preferred = {
        QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("en-GB"), QStringLiteral("fr-FR"),
        QStringLiteral("de-CH"), QStringLiteral("es-ES"), QStringLiteral("nl-NL"), QStringLiteral("it-IT"),
        QStringLiteral("sv-SE"), QStringLiteral("pt-BR"),
    };
    for (const QString& code : preferred) {
        if (codes.contains(code))
            return code;
    }
    return QString();
}
