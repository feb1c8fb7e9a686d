/*
 * Finds the default editor for plain text and starts it, and shows files and folders in the file
 * manager. The editor search runs once, in a child process: its answer is a desktop id, which is
 * located as a file, read for its Exec line and split into a command that is kept for later
 * starts. Files requested in the meantime wait in a list that is emptied when the answer or a
 * failure arrives. The file manager is looked up afresh on the bus for each request, with opening
 * the folder as a URL to fall back on.
 */
#include "widgets/XdgDesktopPlatform.h"

#include "core/GLogStream.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace {

// Serves as both the service name and the interface name of the call in askFileManager.
const auto fileManagerService = QLatin1String("org.freedesktop.FileManager1");

// The string escapes of a desktop entry value, which come before the quoting
// rules of Exec.
QString unescapeValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out.append(QLatin1Char(' ')); break;
        case 'n': out.append(QLatin1Char('\n')); break;
        case 't': out.append(QLatin1Char('\t')); break;
        case 'r': out.append(QLatin1Char('\r')); break;
        case '\\': out.append(QLatin1Char('\\')); break;
        default:
            // Unknown escapes keep their backslash, since it may belong to the quoting that
            // splitExec undoes next. A "\\$" in the file becomes "\$" here and "$" there, inside
            // quotes.
            out.append(c);
            out.append(next);
        }
    }
    return out;
}

// How long xdg-mime may take before the answer counts as "none".
constexpr int s_queryTimeoutMs = 5000;

// A desktop id names a file below an applications folder; "kde-foo.desktop"
// may also stand for "kde/foo.desktop". An id that could leave the folder is
// refused.
QString locateDesktopEntry(const QString& id)
{
    if (!id.endsWith(QLatin1String(".desktop")) || id.contains(QLatin1Char('/')) || id.startsWith(QLatin1Char('.')))
        return QString();
    QString candidate = id;
    // Each pass turns the leftmost remaining dash into a slash, so "a-b-c.desktop" is tried as
    // itself, then as "a/b-c.desktop", then as "a/b/c.desktop". The loop ends because the dashes
    // run out.
    for (;;) {
        const QString found = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, candidate);
        if (!found.isEmpty())
            return found;
        const qsizetype dash = candidate.indexOf(QLatin1Char('-'));
        if (dash < 0)
            return QString();
        candidate[dash] = QLatin1Char('/');
    }
}

// The program of an Exec line as an absolute path; empty when it is not
// found on the search path.
QString resolveProgram(const QStringList& command)
{
    if (command.isEmpty())
        return QString();
    // Only "%%" matters in a program name. With no path given, expandFieldCodes appends nothing,
    // so the first entry is the program.
    const QStringList program = XdgDesktopPlatform::expandFieldCodes({command.first()}, QString());
    return program.isEmpty() ? QString() : QStandardPaths::findExecutable(program.first());
}

bool fileManagerAvailable(QDBusConnection& bus)
{
    if (!bus.isConnected())
        return false;
    QDBusConnectionInterface* daemon = bus.interface();
    if (!daemon)
        return false;
    // This question and the one below wait for the bus to answer, so the caller is held up for
    // that long.
    if (daemon->isServiceRegistered(fileManagerService).value())
        return true;
    // A file manager that the bus starts on demand is only listed as
    // activatable.
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames")));
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().first().toStringList().contains(fileManagerService);
}

} // namespace

XdgDesktopPlatform::XdgDesktopPlatform()
    : m_bus(QDBusConnection::sessionBus())
{
}

XdgDesktopPlatform::XdgDesktopPlatform(const QDBusConnection& bus)
    : m_bus(bus)
{
}

XdgDesktopPlatform::~XdgDesktopPlatform()
{
    // Deleting the process kills a query still running; its signals die
    // with it.
    delete m_query.data();
}

void XdgDesktopPlatform::askForTextEditor()
{
    // Leaving NotAsked is final, so a failed search is not repeated either.
    if (m_editorState != EditorState::NotAsked)
        return;
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty() || !QCoreApplication::instance()) {
        // Without the tool, or an application to own the process, the search ends here at once as
        // a failure, and the state is already Known when this returns.
        textEditorFound(QString());
        return;
    }
    m_editorState = EditorState::Asking;
    // Owned by the application, so a query still running at the end of the
    // program goes with it.
    auto* process = new QProcess(QCoreApplication::instance());
    m_query = process;
    QObject::connect(process, &QProcess::finished, process, [this, process](int exitCode, QProcess::ExitStatus status) {
        // A process ended by the timeout's kill() reports CrashExit, so it takes the same way as a
        // failed query and its partial output is ignored.
        const bool answered = status == QProcess::NormalExit && exitCode == 0;
        m_query = nullptr;
        process->deleteLater();
        textEditorFound(answered ? QString::fromUtf8(process->readAllStandardOutput()).trimmed() : QString());
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [this, process](QProcess::ProcessError error) {
        // After other errors, such as a crash, finished still arrives and ends the query. Only a
        // failed start sends no finished, so it has to be completed here; handling more would
        // complete the search twice.
        if (error != QProcess::FailedToStart)
            return;
        m_query = nullptr;
        process->deleteLater();
        textEditorFound(QString());
    });
    // The process is the timer's context object, so the timer does nothing once the process has
    // been deleted.
    QTimer::singleShot(s_queryTimeoutMs, process, [process] { process->kill(); });
    // Started last, when the state and both connections are in place, so that even an immediate
    // failure is caught.
    process->start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
}

void XdgDesktopPlatform::textEditorFound(const QString& desktopId)
{
    m_editorState = EditorState::Known;
    m_textEditorCommand = desktopEntryCommand(desktopId);
    // The list is emptied before the files are started, so each is tried once. State and command
    // are set above because startTextEditor needs the command.
    const QStringList waiting = std::exchange(m_waitingFiles, {});
    for (const QString& file : waiting) {
        if (!startTextEditor(file)) {
            G_LOG(GLogLevels::Warning) << "no text editor to open" << file;
        }
    }
}

bool XdgDesktopPlatform::isTextEditorKnown() const
{
    return m_editorState == EditorState::Known;
}

QStringList XdgDesktopPlatform::textEditorCommand()
{
    // The first call usually returns an empty list, because the query it starts is still running.
    askForTextEditor();
    return m_textEditorCommand;
}

bool XdgDesktopPlatform::startTextEditor(const QString& file)
{
    // The program is searched for at each start, so an editor removed since the query gives false
    // here.
    const QString program = resolveProgram(m_textEditorCommand);
    if (program.isEmpty())
        return false;
    return startDetached(program, expandFieldCodes(m_textEditorCommand.mid(1), file));
}

QString XdgDesktopPlatform::associatedExecutable(const QString&)
{
    return resolveProgram(textEditorCommand());
}

bool XdgDesktopPlatform::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments, QString());
}

bool XdgDesktopPlatform::openInTextEditor(const QString& path)
{
    // An absolute path never starts with "-", so no editor takes it for an
    // option.
    const QString file = QFileInfo(path).absoluteFilePath();
    askForTextEditor();
    // Read after askForTextEditor, which may have finished at once. True here means that the file
    // is queued, not that an editor has opened it; a later failure shows only in the log.
    if (m_editorState == EditorState::Asking) {
        m_waitingFiles.append(file);
        return true;
    }
    return startTextEditor(file);
}

void XdgDesktopPlatform::showFileSelected(const QString& path)
{
    askFileManager(QStringLiteral("ShowItems"), path, QFileInfo(path).absolutePath());
}

void XdgDesktopPlatform::showFolder(const QString& path)
{
    askFileManager(QStringLiteral("ShowFolders"), path, path);
}

void XdgDesktopPlatform::askFileManager(const QString& method, const QString& path, const QString& folderIfNone)
{
    if (fileManagerAvailable(m_bus)) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            fileManagerService, QStringLiteral("/org/freedesktop/FileManager1"), fileManagerService, method);
        message << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
        // No reply is awaited, so an error from the file manager does not lead to the folder being
        // opened below.
        m_bus.send(message);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(folderIfNone));
}

QStringList XdgDesktopPlatform::desktopEntryCommand(const QString& id)
{
    if (id.isEmpty())
        return QStringList();
    const QString entry = locateDesktopEntry(id);
    if (entry.isEmpty())
        return QStringList();
    // An entry without this key gives an empty value and counts as one that needs no terminal.
    if (desktopEntryValue(entry, QStringLiteral("Terminal")) == QLatin1String("true"))
        return QStringList();
    return splitExec(desktopEntryValue(entry, QStringLiteral("Exec")));
}

QString XdgDesktopPlatform::desktopEntryValue(const QString& path, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header ends the main group, so an Exec line of an additional action
            // further down is not taken.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // The whole key must match, so "Exec[de]" is not "Exec". Blanks around the value are
        // trimmed before unescaping, which keeps a blank written as "\s" at either end. The first
        // match wins.
        if (equals > 0 && line.left(equals).trimmed() == key)
            return unescapeValue(line.mid(equals + 1).trimmed());
    }
    return QString();
}

// Scans once, with one flag for being inside quotes and one for having begun an argument. The line
// edit --title="My file" %f gives "edit", "--title=My file" and "%f": quotes may open in the
// middle of an argument and are themselves dropped.
QStringList XdgDesktopPlatform::splitExec(const QString& exec)
{
    QStringList arguments;
    QString current;
    bool quoted = false;
    bool inArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size()
                       && QStringView(u"\"`$\\").contains(exec.at(i + 1))) {
                // Before any other character the backslash stays in the argument, as it does
                // everywhere outside quotes.
                current.append(exec.at(++i));
            } else {
                current.append(c);
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            // The flag, not the text, decides whether an argument exists: runs of blanks add none,
            // while a pair of quotes with nothing between them adds an empty one.
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inArgument = true;
        } else {
            current.append(c);
            inArgument = true;
        }
    }
    if (quoted)
        return QStringList();
    if (inArgument)
        arguments.append(current);
    return arguments;
}

QStringList XdgDesktopPlatform::expandFieldCodes(const QStringList& arguments, const QString& path)
{
    const QString url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    QStringList expanded;
    bool fileGiven = false;
    for (const QString& argument : arguments) {
        QString out;
        bool dropped = false;
        for (qsizetype i = 0; i < argument.size(); ++i) {
            const QChar c = argument.at(i);
            // A single "%" at the end of an argument is literal.
            if (c != QLatin1Char('%') || i + 1 == argument.size()) {
                out.append(c);
                continue;
            }
            const QChar code = argument.at(++i);
            if (code == QLatin1Char('%')) {
                out.append(code);
            } else if (code == QLatin1Char('f') || code == QLatin1Char('F')) {
                out.append(path);
                fileGiven = true;
            } else if (code == QLatin1Char('u') || code == QLatin1Char('U')) {
                out.append(url);
                fileGiven = true;
            } else {
                dropped = true;
            }
        }
        // "%i" alone disappears, while "--icon=%i" stays as "--icon=". An argument that was empty
        // from the start is kept, since no code was dropped from it.
        if (!(dropped && out.isEmpty()))
            expanded.append(out);
    }
    // Editors whose Exec line names no file still get one, as the last argument.
    if (!fileGiven && !path.isEmpty())
        expanded.append(path);
    return expanded;
}
