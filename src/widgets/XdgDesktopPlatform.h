#pragma once

#include "widgets/IDesktopPlatform.h"

#include <QDBusConnection>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

// The desktop as freedesktop.org describes it. Every source file opens as
// text: the associated program of any extension is the default application
// for "text/plain", started through the Exec line of its desktop entry. The
// file manager is reached through org.freedesktop.FileManager1 on the session
// bus, or, where no file manager offers that, by opening the folder as a URL.
//
// xdg-mime is asked once per object (once per run for DesktopInteraction's),
// at the first need and without waiting for it: xdg-mime may take seconds.
// Until it answers, associatedExecutable is empty and openInTextEditor keeps
// the file and returns true; the kept files open when the answer comes (a
// warning is logged for each when there is no usable editor). An answer that
// takes longer than five seconds counts as none. Needs the application's
// event loop; GUI thread only.
class XdgDesktopPlatform : public IDesktopPlatform
{
public:
    // The file manager is looked for on the user's session bus, or on the
    // given one.
    XdgDesktopPlatform();
    explicit XdgDesktopPlatform(const QDBusConnection& bus);
    ~XdgDesktopPlatform() override;
    XdgDesktopPlatform(const XdgDesktopPlatform&) = delete;
    XdgDesktopPlatform& operator=(const XdgDesktopPlatform&) = delete;

    QString associatedExecutable(const QString& extension) override;
    bool startDetached(const QString& program, const QStringList& arguments) override;
    bool openInTextEditor(const QString& path) override;
    void showFileSelected(const QString& path) override;
    void showFolder(const QString& path) override;

    // The Exec line of the desktop entry "text/plain" opens with, split into
    // program and arguments with the field codes still in; empty while
    // xdg-mime has not answered (asking it first), when any step fails, or
    // when the editor runs in a terminal, which a detached start would not
    // show.
    QStringList textEditorCommand();
    // Whether xdg-mime's answer (or its failure) is in.
    bool isTextEditorKnown() const;
    // The Exec line of the desktop entry with this id, as textEditorCommand
    // gives it; empty for an empty id.
    static QStringList desktopEntryCommand(const QString& desktopId);
    // The unescaped value of the key (not localised) in the group
    // "Desktop Entry"; empty when the file cannot be read or has none.
    static QString desktopEntryValue(const QString& path, const QString& key);
    // Splits an Exec value by the quoting rules of the Desktop Entry
    // Specification (section "The Exec key"): blanks separate arguments,
    // double quotes group them, and inside quotes a backslash escapes ", `, $
    // and \. Empty for an unclosed quote.
    static QStringList splitExec(const QString& exec);
    // The arguments with the file in place of %f and %F (its file URL for %u
    // and %U), appended when there is no such code; "%%" becomes "%", other
    // field codes are dropped, and so is an argument that held nothing else.
    static QStringList expandFieldCodes(const QStringList& arguments, const QString& path);

private:
    enum class EditorState { NotAsked, Asking, Known };

    void askFileManager(const QString& method, const QString& path, const QString& folderIfNone);
    void askForTextEditor();
    void textEditorFound(const QString& desktopId);
    bool startTextEditor(const QString& file);

    QDBusConnection m_bus;
    EditorState m_editorState = EditorState::NotAsked;
    QStringList m_textEditorCommand;
    QPointer<QProcess> m_query;
    QStringList m_waitingFiles;
};
