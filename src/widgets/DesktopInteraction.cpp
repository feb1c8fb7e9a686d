/*
 * Chooses how to open or show a path and leaves the doing to an IDesktopPlatform. The calls go
 * through platform(), so a replacement set with setPlatform takes effect from the next call on.
 * For a file with a line, the associated program is looked up, its path is matched against known
 * editors, and either that program is started with its own line syntax or the text editor opens
 * the file.
 */
#include "widgets/DesktopInteraction.h"

#include "widgets/IDesktopPlatform.h"
#include "widgets/XdgDesktopPlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// Not owned: it must outlive its use here, or be reset with setPlatform(nullptr) before it is
// destroyed.
IDesktopPlatform* replacedPlatform = nullptr;

} // namespace

IDesktopPlatform* DesktopInteraction::platform()
{
    if (replacedPlatform)
        return replacedPlatform;
    // Built on the first call that finds no replacement, then kept until the process ends.
    static XdgDesktopPlatform desktop;
    return &desktop;
}

void DesktopInteraction::setPlatform(IDesktopPlatform* platform)
{
    replacedPlatform = platform;
}

QString DesktopInteraction::associatedExecutable(const QString& extension)
{
    return platform()->associatedExecutable(extension);
}

bool DesktopInteraction::openFileInEditor(const QString& path, int line, QString* editorOut)
{
    // The text editor, not the file's default action: for a script that
    // action would run it.
    if (line == -1)
        return platform()->openInTextEditor(path);

    // Web pages are commonly associated with a browser, so the program for js is asked for
    // instead: Index.HTML becomes html, then js.
    QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm") || suffix == QLatin1String("xhtml"))
        suffix = QStringLiteral("js");
    const QString nativePath = QDir::toNativeSeparators(path);
    const QString exe = associatedExecutable(suffix);

    QString localOut;
    // Binding to a local string spares the code below a null check. The return for line -1 comes
    // earlier and leaves editorOut untouched.
    QString& out = editorOut ? *editorOut : localOut;
    if (!exe.isEmpty())
        out = exe;

    const QString lineText = QString::number(line);
    QString program;
    QStringList arguments;
    if (exe.endsWith(QLatin1String("\\Code.exe"), Qt::CaseInsensitive)) {
        program = exe;
        arguments = {QStringLiteral("-g"), QStringLiteral("%1:%2").arg(nativePath, lineText)};
    } else if (exe.contains(QLatin1String("\\bin\\phpstorm"), Qt::CaseInsensitive)
               || exe.contains(QLatin1String("\\bin\\webstorm"), Qt::CaseInsensitive)) {
        program = exe;
        arguments = {QStringLiteral("--line"), lineText, nativePath};
    } else if (exe.endsWith(QLatin1String("\\notepad++.exe"), Qt::CaseInsensitive)) {
        program = exe;
        arguments = {nativePath, QStringLiteral("-n%1").arg(lineText)};
    } else if (exe.endsWith(QLatin1String("sublime_text.exe"))) {
        program = exe;
        // Starts subl.exe from the same folder, in place of the associated program.
        program.replace(QLatin1String("sublime_text.exe"), QLatin1String("subl.exe"));
        arguments = {QStringLiteral("%1:%2").arg(nativePath, lineText)};
    }

    if (program.isEmpty()) {
        if (out.isEmpty())
            out = QStringLiteral("default");
        return platform()->openInTextEditor(path);
    }
    return platform()->startDetached(program, arguments);
}

void DesktopInteraction::revealInExplorer(const QString& path)
{
    QFileInfo info(path);
    // Goes up one level at most: if /a/b/c.txt is gone but /a/b exists, /a/b is opened as a
    // folder; if /a/b is gone too, the check below returns.
    if (!info.exists() && info.dir().exists())
        info = QFileInfo(info.absolutePath());
    if (!info.exists())
        return;
    if (info.isDir())
        platform()->showFolder(info.absoluteFilePath());
    else
        platform()->showFileSelected(info.absoluteFilePath());
}

QString DesktopInteraction::revealInExplorerText()
{
    return tr("Reveal in Explorer");
}
