/*
 * Opens file and folder choosers, either the system's own or Qt's, and returns local paths. Each
 * getter asks mustAvoidNativeDialog, which looks for two names among the shell icon overlay
 * identifiers; when one is found, withoutNativeDialog puts a proxy platform theme in place and
 * forces Qt's chooser for that one call. The getters for a single file to open or save then report
 * success or cancellation to a shared callback. That callback and the optional source of
 * identifiers are static state, replaced by the two setters without locking.
 */
#include "widgets/GFileDialog.h"

#include "widgets/FileTypeFilter.h"
#include "widgets/ProxyTheme.h"

#include <QDialog>
#include <QPointer>
#include <QUrl>

#include <private/qguiapplication_p.h>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace {

std::function<void(bool)>& resultCallback()
{
    static std::function<void(bool)> callback;
    return callback;
}

std::function<QStringList()>& overlaySource()
{
    static std::function<QStringList()> source;
    return source;
}

void reportResult(const QString& path)
{
    // An empty path stands for a cancelled chooser and is reported as false.
    if (const auto& callback = resultCallback())
        callback(!path.isEmpty());
}

// Limits Qt's chooser to local files, so that toLocalFile can turn the result into a path.
const QStringList& fileSchemes()
{
    static const QStringList schemes{QStringLiteral("file")};
    return schemes;
}

QString defaultSuffix(const FileTypeFilter& types)
{
    if (types.isEmpty())
        return QString();
    const QString& first = types.extensions().first();
    // Drops just the leading dot: ".csv" gives "csv" and ".tar.gz" gives "tar.gz".
    return first.startsWith(QLatin1Char('.')) ? first.mid(1) : first;
}

// The save chooser works on a dialog object, native or not as the options
// say; the modal loop may delete it (its parent closing, say), hence the
// guard.
QString runSaveDialog(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                      const QString& suffix, GFileDialog::Options options)
{
    QPointer<QFileDialog> dialog = new QFileDialog(parent, caption, dir, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOptions(options);
    if (!suffix.isEmpty())
        dialog->setDefaultSuffix(suffix);
    const int result = dialog->exec();
    QString path;
    // The guard is tested first, because the dialog may be gone after exec; the selection must be
    // read before the delete below.
    if (dialog && result == QDialog::Accepted) {
        const QStringList selected = dialog->selectedFiles();
        if (!selected.isEmpty())
            path = selected.first();
    }
    delete dialog.data();
    return path;
}

// Runs the dialog with Qt's own chooser and the proxy in place of the
// application's platform theme; the proxy's destructor restores the theme
// however the dialog ends.
template <typename Run>
auto withoutNativeDialog(GFileDialog::Options& options, Run run)
{
    ProxyTheme proxy(QGuiApplicationPrivate::platform_theme);
    // Changed through the reference, because the caller's lambda captures the same variable and
    // must see the flag when run calls it.
    options |= QFileDialog::DontUseNativeDialog;
    return run();
}

} // namespace

// For ".csv" described as Table and ".txt" as Text, with both flags set, the untranslated result
// is "All known types (*.csv *.txt);;Table (*.csv);;Text (*.txt);;All files (*.*)".
QString GFileDialog::filterString(const FileTypeFilter& types, bool allFiles, bool allKnownTypes)
{
    QStringList patterns;
    QStringList entries;
    for (const QString& extension : types.extensions()) {
        patterns.append(QStringLiteral("*%1").arg(extension));
        entries.append(QStringLiteral("%1 (*%2)").arg(types.description(extension), extension));
    }
    // With a single type this entry would only repeat it.
    if (allKnownTypes && types.extensions().size() > 1)
        entries.prepend(tr("All known types (%1)").arg(patterns.join(QLatin1Char(' '))));
    if (allFiles)
        entries.append(tr("All files (*.*)"));
    return entries.join(QStringLiteral(";;"));
}

QString GFileDialog::getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                                          Options options)
{
    if (!mustAvoidNativeDialog())
        return QFileDialog::getExistingDirectory(parent, caption, dir, options);
    // The URL form is used because it accepts a list of schemes. Cancelling gives an empty URL,
    // whose local path is empty too, so callers see the same result as from the native branch.
    return withoutNativeDialog(options, [&] {
        return QFileDialog::getExistingDirectoryUrl(parent, caption, QUrl::fromLocalFile(dir), options, fileSchemes())
            .toLocalFile();
    });
}

QString GFileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                     const FileTypeFilter& types, bool allFiles, bool allKnownTypes, Options options)
{
    const QString filter = filterString(types, allFiles, allKnownTypes);
    QString path;
    if (!mustAvoidNativeDialog()) {
        path = QFileDialog::getOpenFileName(parent, caption, dir, filter, nullptr, options);
    } else {
        path = withoutNativeDialog(options, [&] {
            return QFileDialog::getOpenFileUrl(parent, caption, QUrl::fromLocalFile(dir), filter, nullptr, options,
                                               fileSchemes())
                .toLocalFile();
        });
    }
    // The proxy is gone by now, so the callback runs with the application's own theme back in
    // place.
    reportResult(path);
    return path;
}

QStringList GFileDialog::getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                          const FileTypeFilter& types, bool allFiles, bool allKnownTypes,
                                          Options options)
{
    const QString filter = filterString(types, allFiles, allKnownTypes);
    if (!mustAvoidNativeDialog())
        return QFileDialog::getOpenFileNames(parent, caption, dir, filter, nullptr, options);
    return withoutNativeDialog(options, [&] {
        QStringList paths;
        const QList<QUrl> urls = QFileDialog::getOpenFileUrls(parent, caption, QUrl::fromLocalFile(dir), filter,
                                                              nullptr, options, fileSchemes());
        for (const QUrl& url : urls)
            paths.append(url.toLocalFile());
        return paths;
    });
}

QString GFileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                     const FileTypeFilter& types, bool allFiles, bool allKnownTypes, Options options)
{
    const QString filter = filterString(types, allFiles, allKnownTypes);
    const QString suffix = defaultSuffix(types);
    QString path;
    if (!mustAvoidNativeDialog()) {
        path = runSaveDialog(parent, caption, dir, filter, suffix, options);
    } else {
        path = withoutNativeDialog(options, [&] { return runSaveDialog(parent, caption, dir, filter, suffix, options); });
    }
    reportResult(path);
    return path;
}

bool GFileDialog::mustAvoidNativeDialog()
{
    // Looked up afresh on each call, so a handler registered while the program runs counts for the
    // next chooser.
    return overlaysForbidNativeDialog(shellIconOverlayIdentifiers());
}

bool GFileDialog::overlaysForbidNativeDialog(const QStringList& identifiers)
{
    for (const QString& identifier : identifiers) {
        const QString name = identifier.trimmed();
        // A match anywhere in the identifier is enough, and case counts.
        if (name.contains(QLatin1String("DBRShellOverlay")) || name.contains(QLatin1String("DBARFileBackuped")))
            return true;
    }
    return false;
}

QStringList GFileDialog::shellIconOverlayIdentifiers()
{
    // A source that is set replaces the registry lookup on every platform.
    if (const auto& source = overlaySource())
        return source();
#ifdef Q_OS_WIN
    const QSettings key(
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\explorer\\"
                       "ShellIconOverlayIdentifiers"),
        QSettings::NativeFormat);
    // Each handler is a subkey, so the group names are the identifiers; without any subkeys the
    // list is empty and the native chooser stays in use.
    return key.childGroups();
#else
    // Only Windows keeps these handlers. QSettings in native format would read
    // a file of that name here, so nothing is opened.
    return QStringList();
#endif
}

void GFileDialog::setResultCallback(std::function<void(bool)> callback)
{
    resultCallback() = std::move(callback);
}

void GFileDialog::setOverlayIdentifierSource(std::function<QStringList()> source)
{
    // An empty function brings back the platform's own lookup.
    overlaySource() = std::move(source);
}
