#include "ui/setup/TranslationFileChooser.h"

#include "core/FileTools.h"
#include "frameworks/TranslationFileFinder.h"
#include "model/IFrameworkInfo.h"
#include "model/LanguageCatalog.h"
#include "model/Project.h"
#include "model/TranslationPackage.h"
#include "project/GlobalSettings.h"
#include "property/PropertyValues.h"
#include "widgets/FileTypeFilter.h"
#include "widgets/GFileDialog.h"
#include "widgets/GMessageBox.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

bool isNameBoundaryBefore(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('_');
}

bool isNameBoundaryAfter(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('.');
}

// The starts of the occurrences of text in path that stand as a word of a
// name: after "/", "." or "_" ("app_en.arb", "messages.de.xlf", "de/"), and
// before "/", "." or the end.
QList<qsizetype> wordStarts(const QString& path, const QString& text, Qt::CaseSensitivity cs)
{
    QList<qsizetype> starts;
    if (text.isEmpty())
        return starts;
    for (qsizetype at = path.indexOf(text, 0, cs); at >= 0; at = path.indexOf(text, at + 1, cs)) {
        const qsizetype end = at + text.size();
        if (at > 0 && isNameBoundaryBefore(path.at(at - 1)) && (end == path.size() || isNameBoundaryAfter(path.at(end))))
            starts << at;
    }
    return starts;
}

QString underscored(QString code)
{
    return code.replace(QLatin1Char('-'), QLatin1Char('_'));
}

// How a path writes its language's code: the last word that is the code, in
// either separator and any letter case, or its bare language as written.
struct WrittenCode
{
    qsizetype start = -1;
    QString text;
    bool bare = false;
};

WrittenCode writtenCode(const QString& path, const QString& code)
{
    WrittenCode best;
    const QString base = code.section(QLatin1Char('-'), 0, 0);
    const struct
    {
        QString form;
        Qt::CaseSensitivity cs;
        bool bare;
    } forms[] = {
        {code, Qt::CaseInsensitive, false},
        {underscored(code), Qt::CaseInsensitive, false},
        // Case-sensitive: "DE" in "de-DE" is a region, not the language.
        {base, Qt::CaseSensitive, true},
    };
    for (const auto& form : forms) {
        if (form.bare && form.form == code)
            continue;
        const QList<qsizetype> starts = wordStarts(path, form.form, form.cs);
        if (!starts.isEmpty() && starts.last() > best.start)
            best = {starts.last(), path.mid(starts.last(), form.form.size()), form.bare};
    }
    return best;
}

// The length of the start two names share.
qsizetype sharedStart(const QString& a, const QString& b)
{
    qsizetype shared = 0;
    while (shared < a.size() && shared < b.size() && a.at(shared) == b.at(shared))
        ++shared;
    return shared;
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
    // A folder dialog chooses only folders that exist: the proposed one is
    // made for the dialog and taken away again, if still empty, unless the
    // user chose it.
    const QFileInfo proposed(proposal);
    const bool made = fileMode() == 1 && proposed.isAbsolute() && !proposed.exists() && proposed.dir().exists()
                      && QDir().mkdir(proposal);
    const QString folder = GFileDialog::getExistingDirectory(m_parent, tr("Add language directory"), proposal);
    if (made && (folder.isEmpty() || QFileInfo(folder) != proposed))
        QDir().rmdir(proposal);
    if (!folder.isEmpty())
        GlobalSettings().setLastAddLanguagePath(QFileInfo(folder).absolutePath());
    return folder;
}

QString TranslationFileChooser::selectTranslationFiles(const QString& packageName, const QString& language) const
{
    const QString proposal =
        proposeTranslationPath(m_project ? m_project->translationPackage(packageName) : nullptr, language);
    const QString file = GFileDialog::getOpenFileName(m_parent, tr("Select translation files"),
                                                      existingFileLike(proposal, language),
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
    WrittenCode written;
    QStringList examples;
    if (package) {
        PropertyListT<TranslationUrl>* urls = package->translationUrls();
        for (int i = 0; i < urls->count(); ++i) {
            const QString siblingPath = urls->at(i)->path();
            const QString siblingCode = urls->at(i)->language();
            if (siblingPath.isEmpty() || siblingCode.isEmpty())
                continue;
            const WrittenCode found = writtenCode(siblingPath, siblingCode);
            if (found.start < 0)
                continue;
            examples << found.text;
            path = siblingPath;
            code = siblingCode;
            written = found;
        }
    }
    if (!path.isEmpty()) {
        // The new code in the siblings' spelling: a code the project writes
        // as the files do goes in as it is; otherwise their separator, their
        // letter case, and the bare language where theirs are bare and it
        // still names the language ("pt" beside de.yml is European
        // Portuguese, so pt-BR keeps its region).
        QString replacement;
        if (written.text == code) {
            replacement = language;
        } else if (written.text == underscored(code)) {
            replacement = underscored(language);
        } else if (!written.bare) {
            replacement = written.text.contains(QLatin1Char('_')) ? underscored(language) : language;
            if (written.text == written.text.toLower())
                replacement = replacement.toLower();
        } else {
            replacement = LanguageCatalog(m_project).spellingLike(language, examples);
            const bool separated = std::any_of(examples.cbegin(), examples.cend(), [](const QString& example) {
                return example.contains(QLatin1Char('-')) || example.contains(QLatin1Char('_'));
            });
            // "app_en.arb", "messages_de.properties": a name that joins its
            // parts with "_" is read back only with "_" in the code too.
            if (!separated && path.at(written.start - 1) == QLatin1Char('_'))
                replacement = underscored(replacement);
            // Laravel names its locales' folders and files as its locales
            // are named, "pt_BR" beside "de".
            const QString framework = m_project ? m_project->frameworkProperty()->value() : QString();
            if (!separated
                && (framework == QLatin1String("laravel") || framework == QLatin1String("laravel-json")))
                replacement = underscored(replacement);
        }
        // One language is spelled one way in every package: another
        // package's file of the language gives the spelling
        // ("validators.bs.xlf" after "messages.bs.xlf", not
        // "validators.bs_Latn_BA.xlf").
        if (m_project) {
            PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
            bool spelled = false;
            for (int i = 0; i < packages->count() && !spelled; ++i) {
                if (packages->at(i) == package)
                    continue;
                PropertyListT<TranslationUrl>* urls = packages->at(i)->translationUrls();
                for (int j = 0; j < urls->count() && !spelled; ++j) {
                    if (urls->at(j)->language() != language || urls->at(j)->path().isEmpty())
                        continue;
                    const WrittenCode other = writtenCode(urls->at(j)->path(), language);
                    if (other.start >= 0) {
                        replacement = other.text;
                        spelled = true;
                    }
                }
            }
        }
        // A file named like the folder it lies in ("de/de.json") names its
        // language twice, and both change.
        const qsizetype fileStart = path.lastIndexOf(QLatin1Char('/'));
        const qsizetype folderStart = fileStart > 0 ? path.lastIndexOf(QLatin1Char('/'), fileStart - 1) : -1;
        const QList<qsizetype> starts = wordStarts(path, written.text, Qt::CaseSensitive);
        const bool folderToo = !folders && written.start == fileStart + 1 && starts.size() > 1
                               && starts.at(starts.size() - 2) == folderStart + 1
                               && folderStart + 1 + written.text.size() == fileStart;
        path.replace(written.start, written.text.size(), replacement);
        if (folderToo)
            path.replace(folderStart + 1, written.text.size(), replacement);
        return path;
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

QString TranslationFileChooser::existingFileLike(const QString& proposal, const QString& language) const
{
    const QFileInfo proposed(proposal);
    if (fileMode() != 0 || proposed.isFile() || !proposed.dir().exists() || !m_project)
        return proposal;
    // The file of the language in the proposal's folder that is no other
    // row's, named most like the proposal: the app may spell its code
    // otherwise than the siblings do ("….ro.xlf" beside "….pt_BR.xlf").
    const LanguageCatalog catalog(m_project);
    const QStringList extensions = m_project->frameworkInfo() ? m_project->frameworkInfo()->fileExtensions() : QStringList();
    QString best;
    qsizetype bestShared = -1;
    const QFileInfoList files = proposed.dir().entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        if (!extensions.contains(file.suffix()) || m_project->findTranslationUrl(file.absoluteFilePath())
            || catalog.languageCodeFromPath(file.fileName(), QString()) != language)
            continue;
        const qsizetype shared = sharedStart(file.fileName(), proposed.fileName());
        if (shared > bestShared) {
            best = file.absoluteFilePath();
            bestShared = shared;
        }
    }
    return best.isEmpty() ? proposal : best;
}

QString TranslationFileChooser::packageFolder(const TranslationPackage* package) const
{
    if (!package)
        return QString();
    // A language still without a file says nothing about where files go.
    QStringList paths;
    PropertyListT<TranslationUrl>* urls = package->translationUrls();
    for (int i = 0; i < urls->count(); ++i) {
        const QString path = urls->at(i)->path();
        if (!path.isEmpty())
            paths << QFileInfo(path).absoluteFilePath();
    }
    // A package without files starts where the project's other files are.
    if (paths.isEmpty() && m_project) {
        for (const QString& path : m_project->translationFilePaths())
            paths << QFileInfo(path).absoluteFilePath();
    }
    if (paths.isEmpty())
        return QString();
    QString prefix = FileTools::commonPathPrefix(paths);
    const QFileInfo info(prefix);
    if (!prefix.isEmpty() && info.isFile())
        prefix = info.absolutePath();
    return prefix;
}
