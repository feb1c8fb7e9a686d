#include "ui/setup/TranslationFileChooser.h"

#include "core/FileTools.h"
#include "frameworks/TranslationFileFinder.h"
#include "model/IFrameworkInfo.h"
#include "model/LanguageCatalog.h"
#include "model/Project.h"
#include "model/TranslationPackage.h"
#include "project/GlobalSettings.h"
#include "widgets/FileTypeFilter.h"
#include "widgets/GFileDialog.h"
#include "widgets/GMessageBox.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The starts of the matches of the pattern in the text, overlapping ones
// included (the pattern's suffix is a lookahead, so "/de/de.json" gives two).
QList<qsizetype> matchStarts(const QString& text, const QString& pattern)
{
    QList<qsizetype> starts;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        starts << it.next().capturedStart();
    return starts;
}

} // namespace

TranslationFileChooser::TranslationFileChooser(Project* project, QWidget* parent)
    : m_project(project)
    , m_parent(parent)
{
}

int TranslationFileChooser::fileMode() const
{
    const IFrameworkInfo* framework = m_project ? m_project->frameworkInfo() : nullptr;
    return framework ? framework->fileMode() : 0;
}

QStringList TranslationFileChooser::selectTranslationDirectory() const
{
    const QStringList paths = m_project ? m_project->translationFilePaths() : QStringList();
    const QString start =
        paths.isEmpty() ? GlobalSettings().lastAddLanguagePath() : FileTools::commonPathPrefix(paths);
    const QString folder = GFileDialog::getExistingDirectory(m_parent, tr("Select translation directory"), start,
                                                             QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return {};
    GlobalSettings().setLastAddLanguagePath(folder);
    return findTranslationFiles({folder});
}

QStringList TranslationFileChooser::findTranslationFiles(const QStringList& paths) const
{
    const IFrameworkInfo* framework = m_project ? m_project->frameworkInfo() : nullptr;
    QStringList files = framework ? scanForTranslationFiles(paths, *framework) : QStringList();
    if (!files.isEmpty())
        return fileMode() == 1 ? topLevelDirectories(files) : files;
    warnNoTranslationFiles(framework);
    return {};
}

void TranslationFileChooser::warnNoTranslationFiles(const IFrameworkInfo* framework)
{
    QStringList extensions;
    if (framework) {
        for (const QString& extension : framework->fileExtensions())
            extensions << QLatin1Char('.') + extension;
    }
    GMessageBox::warning(tr("No valid files found"),
                         tr("No language files found with extension ") + extensions.join(QLatin1Char('/')));
}

FileTypeFilter TranslationFileChooser::translationFileTypes() const
{
    FileTypeFilter types;
    if (const IFrameworkInfo* framework = m_project ? m_project->frameworkInfo() : nullptr) {
        for (const QString& extension : framework->fileExtensions())
            types.add(QLatin1Char('.') + extension, extension.toUpper() + tr(" translation file"));
    }
    return types;
}

QString TranslationFileChooser::addLanguageDirectory(const QString& packageName, const QString& language) const
{
    const QString proposal =
        proposeTranslationPath(m_project ? m_project->translationPackage(packageName) : nullptr, language);
    const QString folder = GFileDialog::getExistingDirectory(m_parent, tr("Add language directory"), proposal);
    if (!folder.isEmpty())
        GlobalSettings().setLastAddLanguagePath(QFileInfo(folder).absolutePath());
    return folder;
}

QString TranslationFileChooser::selectTranslationFiles(const QString& packageName, const QString& language) const
{
    const QString proposal =
        proposeTranslationPath(m_project ? m_project->translationPackage(packageName) : nullptr, language);
    const QString file = GFileDialog::getOpenFileName(m_parent, tr("Select translation files"), proposal,
                                                      translationFileTypes(), true, true);
    if (!file.isEmpty())
        GlobalSettings().setLastAddLanguagePath(QFileInfo(file).absolutePath());
    return file;
}

QString TranslationFileChooser::setTranslationFileName(const QString& packageName, const QString& language) const
{
    const QString proposal =
        proposeTranslationPath(m_project ? m_project->translationPackage(packageName) : nullptr, language);
    const QString file = GFileDialog::getSaveFileName(m_parent, tr("Set translation file name"), proposal,
                                                      translationFileTypes(), true, true,
                                                      QFileDialog::DontConfirmOverwrite);
    if (!file.isEmpty())
        GlobalSettings().setLastAddLanguagePath(QFileInfo(file).absolutePath());
    return file;
}

QString TranslationFileChooser::proposeTranslationPath(const TranslationPackage* package,
                                                       const QString& language) const
{
    const bool folders = fileMode() == 1;
    QString path;
    QString code;
    if (package) {
        PropertyListT<TranslationUrl>* urls = package->translationUrls();
        for (int i = 0; i < urls->count(); ++i) {
            if (!urls->at(i)->path().isEmpty()) {
                path = urls->at(i)->path();
                code = urls->at(i)->language();
            }
        }
    }
    if (!path.isEmpty() && !code.isEmpty()) {
        const QString base = code.section(QLatin1Char('-'), 0, 0);
        QString underscored = code;
        underscored.replace(QLatin1Char('-'), QLatin1Char('_'));
        const QString suffix = folders ? QStringLiteral("(?=/?)") : QStringLiteral("(?=[/.])");
        // Custom codes may hold characters that mean something in a pattern.
        const auto pattern = [&suffix](const QString& text) {
            return QStringLiteral("/") + QRegularExpression::escape(text) + suffix;
        };
        const qsizetype fileStart = path.lastIndexOf(QLatin1Char('/'));
        const qsizetype folderStart = fileStart > 0 ? path.lastIndexOf(QLatin1Char('/'), fileStart - 1) : -1;
        QString newUnderscored = language;
        newUnderscored.replace(QLatin1Char('-'), QLatin1Char('_'));
        const struct
        {
            QString found;
            QString replacement;
        } forms[] = {
            {code, language},
            {underscored, newUnderscored},
            // A bare language only where it still names the language: "pt"
            // beside de.yml and en.yml is European Portuguese, so pt-BR
            // keeps its region.
            {base, LanguageCatalog(m_project).spellingLike(language, {base})},
        };
        for (const auto& form : forms) {
            const QList<qsizetype> starts = matchStarts(path, pattern(form.found));
            if (starts.isEmpty())
                continue;
            // The last match wins; a file named like the folder it lies in
            // ("de/de.json") names its language twice, and both change.
            const qsizetype last = starts.last();
            const bool folderToo = !folders && last == fileStart && starts.size() > 1
                                   && starts.at(starts.size() - 2) == folderStart
                                   && folderStart + 1 + form.found.size() == fileStart;
            path.replace(last + 1, form.found.size(), form.replacement);
            if (folderToo)
                path.replace(folderStart + 1, form.found.size(), form.replacement);
            return path;
        }
    }
    QString folder = packageFolder(package);
    if (folder.isEmpty())
        folder = GlobalSettings().lastAddLanguagePath();
    if (folders)
        return folder;
    const QString extension = m_project && m_project->frameworkInfo()
                                  ? m_project->frameworkInfo()->defaultFileExtension()
                                  : QString();
    const QString name = folder.endsWith(QLatin1Char('/')) ? QStringLiteral("%1.") : QStringLiteral("/%1.");
    return folder + name.arg(language) + extension;
}

QString TranslationFileChooser::packageFolder(const TranslationPackage* package) const
{
    if (!package)
        return QString();
    QStringList paths;
    PropertyListT<TranslationUrl>* urls = package->translationUrls();
    for (int i = 0; i < urls->count(); ++i) {
        const QString path = urls->at(i)->path();
        paths << (path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath());
    }
    if (paths.isEmpty())
        return QString();
    QString prefix = FileTools::commonPathPrefix(paths);
    const QFileInfo info(prefix);
    if (!prefix.isEmpty() && info.isFile())
        prefix = info.absolutePath();
    return prefix;
}
