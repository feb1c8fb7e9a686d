#pragma once

#include <QCoreApplication>
#include <QString>

class IDesktopPlatform;

// Hands files to the desktop: opens a source file at a line in the editor
// that the desktop associates with its type, and shows a file in the file
// manager. Nothing is reported to the user; every program is started with an
// argument list, through no shell. GUI thread only.
class DesktopInteraction
{
    Q_DECLARE_TR_FUNCTIONS(DesktopInteraction)

public:
    // line is 1-based; -1 means no line, and the file opens in the desktop's
    // text editor. Knows the line arguments of four editors by the name of
    // the associated program; any other program, or none, also opens the file
    // in the text editor, without the line. editorOut (may be null) receives
    // the associated program, or "default" when there is none and it was
    // empty. True when a program was started.
    static bool openFileInEditor(const QString& path, int line, QString* editorOut);
    // A path that no longer exists is replaced by its folder when that still
    // exists; otherwise nothing happens. A file is shown selected, a folder
    // opened itself.
    static void revealInExplorer(const QString& path);
    // The menu text of revealInExplorer; empty would mean it cannot be done.
    static QString revealInExplorerText();
    static QString associatedExecutable(const QString& extension);

    // The desktop in use: the process's own unless replaced. setPlatform
    // does not take ownership; null returns to the process's own.
    static IDesktopPlatform* platform();
    static void setPlatform(IDesktopPlatform* platform);
};
