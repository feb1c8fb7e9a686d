#pragma once

#include <QString>
#include <QStringList>

// What DesktopInteraction asks of the desktop: which program opens a kind of
// file, starting a program, opening a file as text, showing a file or folder
// in the file manager. Each desktop supplies one; tests put in a recorder
// that starts nothing. GUI thread only.
class IDesktopPlatform
{
public:
    virtual ~IDesktopPlatform() = default;

    // The program that opens files of the extension (given without its dot),
    // as an absolute path; empty when there is none or the lookup failed.
    virtual QString associatedExecutable(const QString& extension) = 0;
    // Starts the program detached with an empty working folder; the arguments
    // reach it as they are, through no shell. True when it started.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
    // Opens the file in the desktop's text editor, never through the file's
    // own default action (which would run a script). False when there is no
    // text editor or it did not start.
    virtual bool openInTextEditor(const QString& path) = 0;
    // Shows the existing file selected in its folder, or the existing folder
    // itself, in the file manager. Failures are silent.
    virtual void showFileSelected(const QString& path) = 0;
    virtual void showFolder(const QString& path) = 0;
};
