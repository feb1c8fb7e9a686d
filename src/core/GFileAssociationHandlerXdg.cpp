/*
 * Registers document types with the desktop by writing files into the user's data and
 * configuration folders, and passes files from a second start to the running instance over a local
 * socket. Registration runs in one order: look for a competing glob, write the MIME package, the
 * icon and the desktop entry, set the default, then refresh the database. Channel is the receiving
 * end of the socket and handOffToRunningInstance the sending end. The two agree on the socket
 * name, the request syntax checked by requestedPath and the reply texts, so a change to one of
 * these has to be made for both.
 */
#include "core/GFileAssociationHandlerXdg.h"

#include "core/Error.h"
#include "core/FileTools.h"
#include "core/GApplicationAddons.h"
#include "core/GLogStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace {

// A request line holds a path; anything longer is not one of ours.
constexpr qsizetype maxRequestLine = 8192;
// Bounds only the sender's wait for the connection; replyWaitMs bounds its waits for an answer.
constexpr int socketWaitMs = 5000;
// A running instance answers from its event loop, which a start still
// setting up or a long step keeps busy for seconds (far longer under a
// slow build); giving up early made a second process with its own window
// while the first took the file as well.
constexpr int replyWaitMs = 30000;

// The sender compares the whole line with this text, line feed included, so anything else counts
// as a refusal.
const char openReply[] = "ok\n";
const char refusedReply[] = "refused\n";

// The user id of the peer of a connected local socket, or -1.
qint64 peerUid(qintptr descriptor)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    // The kernel supplies these credentials, so they do not rest on anything the peer sends. The
    // wide signed result keeps -1 apart from every real 32-bit user id.
    if (descriptor < 0 || getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return -1;
    return credentials.uid;
}

bool isOwnPeer(const QLocalSocket& socket)
{
    // An unconnected socket yields -1, which equals no user id, so a failed lookup counts as a
    // foreign peer.
    return peerUid(socket.socketDescriptor()) == qint64(geteuid());
}

QString lowerApplicationName()
{
    const QString name = QCoreApplication::applicationName().toLower();
    return name.isEmpty() ? QStringLiteral("verbatrix") : name;
}

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString configHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString dashedTypeId(const QString& typeId)
{
    // "Verba.Document" becomes "verba-document". Ids that differ only in letter case, or in a dot
    // against a dash, therefore share one MIME type and one set of files.
    return typeId.toLower().replace(QLatin1Char('.'), QLatin1Char('-'));
}

// Writes one file of the registration; false (after a warning) on failure.
bool writeRegistrationFile(const QString& path, const QByteArray& bytes)
{
    try {
        // The folders may not exist yet in a new account. An Error from either call ends here as a
        // warning, so a registration problem does not reach the caller as an exception.
        FileTools::createParentDirectory(path);
        FileTools::writeFileAtomic(path, bytes);
        return true;
    } catch (const Error& error) {
        G_LOG(GLogLevels::Warning) << "file association not registered:" << error.message();
        return false;
    }
}

// Another MIME type with this glob, in the desktop's databases or in the
// user's own packages (other than ours, and read even where no database was
// built from them).
bool globClaimedByOtherType(const QString& glob, const QString& mimeType, const QString& ownPackage)
{
    const QStringList dataDirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString& dir : dataDirs) {
        for (const char* name : {"globs2", "globs"}) {
            QFile globs(dir + QStringLiteral("/mime/") + QLatin1String(name));
            if (!globs.open(QIODevice::ReadOnly))
                continue;
            // The two formats differ by a leading weight: globs2 has "50:application/pdf:*.pdf",
            // globs has "application/pdf:*.pdf". So the type is field 1 or 0, the glob is the next
            // one, and a line needs at least 3 or 2 fields.
            const bool weighted = qstrcmp(name, "globs2") == 0;
            while (!globs.atEnd()) {
                const QString line = QString::fromUtf8(globs.readLine()).trimmed();
                if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                    continue;
                const QStringList fields = line.split(QLatin1Char(':'));
                const qsizetype typeField = weighted ? 1 : 0;
                if (fields.size() < typeField + 2)
                    continue;
                // An entry for our own type is no competing claim; without this test a second
                // registration would find the glob of the first and give it up.
                if (fields.at(typeField + 1).compare(glob, Qt::CaseInsensitive) == 0 && fields.at(typeField) != mimeType)
                    return true;
            }
        }
    }
    QDirIterator packages(dataHome() + QStringLiteral("/mime/packages"), {QStringLiteral("*.xml")}, QDir::Files);
    while (packages.hasNext()) {
        const QString path = packages.next();
        // Our own package is left by an earlier registration and is about to be replaced, so it
        // has no say here.
        if (QFileInfo(path).fileName() == ownPackage)
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader xml(&file);
        QString currentType;
        while (!xml.atEnd()) {
            // readNextStartElement also returns false at each closing tag, so false means "go on",
            // not "finished". The loop ends through atEnd, which is true after a parse error as
            // well, so a broken package cannot keep it running.
            if (!xml.readNextStartElement())
                continue;
            // The type is remembered for the glob elements that follow, since a glob names only
            // its pattern and belongs to the mime-type element around it.
            if (xml.name() == QLatin1String("mime-type"))
                currentType = xml.attributes().value(QLatin1String("type")).toString();
            else if (xml.name() == QLatin1String("glob")
                     && xml.attributes().value(QLatin1String("pattern")).compare(glob, Qt::CaseInsensitive) == 0
                     && currentType != mimeType)
                return true;
        }
    }
    return false;
}

QByteArray mimePackage(const QString& mimeType, const QString& description, const QString& glob)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    xml.writeStartElement(QStringLiteral("mime-info"));
    xml.writeStartElement(QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), mimeType);
    xml.writeTextElement(QStringLiteral("comment"), description);
    // The glob is empty when another type claims the extension. The package then still describes
    // the type but does not tie the extension to it.
    if (!glob.isEmpty()) {
        xml.writeEmptyElement(QStringLiteral("glob"));
        xml.writeAttribute(QStringLiteral("pattern"), glob);
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// Sets one key of one group of an ini-style file, keeping every other line
// as it was.
QByteArray withKey(const QByteArray& existing, const QByteArray& group, const QByteArray& key, const QByteArray& value)
{
    // Text that ends in a line feed splits into one extra empty piece. Dropping it lets the join
    // at the end add exactly one line feed back: "a\nb\n" becomes "a", "b" and returns as
    // "a\nb\n". An empty file leaves no lines at all.
    QList<QByteArray> lines = existing.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QByteArray header = '[' + group + ']';
    const QByteArray entry = key + '=' + value;
    qsizetype groupAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed() == header) {
            groupAt = i;
            break;
        }
    }
    if (groupAt < 0) {
        // A blank line sets the new group off from what precedes it, unless the file is empty or
        // already ends in one.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QByteArray());
        lines.append(header);
        lines.append(entry);
    } else {
        qsizetype insertAt = groupAt + 1;
        bool replaced = false;
        for (qsizetype i = groupAt + 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            if (line.startsWith('['))
                break;
            // Follows the last non-blank line of the group, so a new key goes before the blank
            // lines that separate it from the next group. With "[A]", "x=1", "", "[B]", a new key
            // of A is inserted at index 2, straight after "x=1".
            if (!line.isEmpty())
                insertAt = i + 1;
            const qsizetype equals = line.indexOf('=');
            // The whole text before the first '=' has to match, so a commented "#key=value" or a
            // longer key with the same start is left alone.
            if (equals > 0 && line.left(equals).trimmed() == key) {
                lines[i] = entry;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            lines.insert(insertAt, entry);
    }
    return lines.join('\n') + '\n';
}

// Backslash escapes of desktop-entry string values.
QString escapeString(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        // Each source character is looked at once and the result is never scanned again, so the
        // backslashes added here are not doubled themselves.
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else
            escaped += c;
    }
    return escaped;
}

void updateMimeDatabase(const QString& mimeFolder)
{
    // Without the tool the files already written stay in place and only the refresh is left out.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (tool.isEmpty())
        return;
    // A first run over the user's folder can take many seconds; the desktop
    // reads the database whenever it is there, so nothing waits for it.
    QProcess process;
    process.setProgram(tool);
    process.setArguments({mimeFolder});
    process.setStandardOutputFile(QProcess::nullDevice());
    // A detached process outlives the local QProcess object. True means only that the tool
    // started; its own exit code is not seen here.
    if (!process.startDetached()) {
        G_LOG(GLogLevels::Warning) << "update-mime-database failed on" << mimeFolder;
    }
}

} // namespace

// The listening end of the open requests.
class GFileAssociationHandlerXdg::Channel : public QObject
{
public:
    explicit Channel(QObject* receiver)
        : m_receiver(receiver)
    {
        // The order matters: the probe has to come before removeServer, which would otherwise
        // delete the socket file of a live instance and cut it off from later starts.
        const QString name = openRequestServerName();
        if (liveServerOfUser(name))
            return;
        // Refused connections leave a stale socket behind a crashed instance.
        QLocalServer::removeServer(name);
        // Has to be set before listen, which creates the socket with these access rights.
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        if (!m_server.listen(name)) {
            G_LOG(GLogLevels::Warning) << "no open requests from the desktop:" << m_server.errorString();
            return;
        }
        connect(&m_server, &QLocalServer::newConnection, this, &Channel::acceptConnections);
    }

    bool isListening() const { return m_server.isListening(); }

private:
    static bool liveServerOfUser(const QString& name)
    {
        if (!QFileInfo::exists(name))
            return false;
        QLocalSocket probe;
        // A live server's kernel queue takes the connection at once; one that
        // does not is hung or gone, and waiting for it would hold up the
        // start of the window.
        probe.connectToServer(name);
        if (probe.state() != QLocalSocket::ConnectedState) {
            probe.abort();
            return false;
        }
        const bool own = isOwnPeer(probe);
        if (!own) {
            G_LOG(GLogLevels::Warning) << "the open-request socket" << name << "belongs to another user";
        }
        probe.abort();
        // Another user's socket cannot be replaced either: listening fails.
        return own;
    }

    void acceptConnections()
    {
        // One newConnection signal can stand for several waiting connections, so the queue is
        // emptied each time.
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!isOwnPeer(*socket)) {
                G_LOG(GLogLevels::Warning) << "open request of another user dropped";
                socket->abort();
                socket->deleteLater();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequests(socket); });
            // A request may have arrived before readyRead was connected, and no further signal
            // would announce it, so what is already there is read at once.
            readRequests(socket);
        }
    }

    void readRequests(QLocalSocket* socket)
    {
        while (socket->canReadLine()) {
            // One byte more than the limit leaves room for the line feed: a request of 8192 bytes
            // is read whole as 8193. If the piece does not end in a line feed, the line was
            // longer.
            QByteArray line = socket->readLine(maxRequestLine + 1);
            if (!line.endsWith('\n')) {
                dropOverlong(socket);
                return;
            }
            line.chop(1);
            // The connection stays open after a reply, so a sender can make several requests over
            // it, answered in the order they came.
            socket->write(handleRequest(line) ? openReply : refusedReply);
        }
        // What remains has no line feed yet. Exactly 8192 bytes can still become a valid request
        // when the line feed arrives; more cannot, and dropping it here keeps an endless line from
        // filling memory.
        if (socket->bytesAvailable() > maxRequestLine)
            dropOverlong(socket);
    }

    static void dropOverlong(QLocalSocket* socket)
    {
        G_LOG(GLogLevels::Warning) << "over-long open request dropped";
        socket->abort();
    }

    // "ok" means the receiver holds the file: a queued call would answer
    // before anything took it, and the second start, told so, ends while
    // the request can still be dropped. The receiver only keeps the path
    // here; opening it waits for the event loop.
    bool handleRequest(const QByteArray& line)
    {
        const QString path = GFileAssociationHandlerXdg::requestedPath(line);
        // The QPointer turns null when the receiver is destroyed, so a later request goes to the
        // application object, as it does when no receiver was given.
        QObject* receiver = m_receiver ? m_receiver.data() : QCoreApplication::instance();
        bool taken = false;
        // invokeMethod returns false when the receiver has no matching takeOpenRequest, and taken
        // stays false when the receiver declines; both end in a refusal.
        if (!path.isEmpty() && receiver
            && QMetaObject::invokeMethod(receiver, "takeOpenRequest", Qt::DirectConnection, Q_RETURN_ARG(bool, taken),
                                         Q_ARG(QString, path))
            && taken)
            return true;
        G_LOG(GLogLevels::Warning) << "open request refused:" << QString::fromUtf8(line).left(200);
        return false;
    }

    QPointer<QObject> m_receiver;
    QLocalServer m_server;
};

QString GFileAssociationHandlerXdg::requestedPath(const QByteArray& line)
{
    // The greedy group runs to the last ")]" of the line, so brackets within a name survive:
    // [open("/a/b (1).verba")] captures "/a/b (1).verba" with its quotes.
    static const QRegularExpression command(QStringLiteral("^\\[(\\w+)\\((.*)\\)\\]$"));
    const QRegularExpressionMatch match = command.match(QString::fromUtf8(line));
    if (!match.hasMatch() || match.captured(1).compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return QString();
    const QString argument = match.captured(2);
    // The length test matters for an argument of a single quote mark, which both starts and ends
    // with one but encloses nothing.
    if (argument.size() < 2 || !argument.startsWith(QLatin1Char('"')) || !argument.endsWith(QLatin1Char('"')))
        return QString();
    const QString path = QDir::fromNativeSeparators(argument.mid(1, argument.size() - 2));
    // No file name holds a control character, and a NUL would cut the path
    // short on its way to the file system.
    const bool plain =
        std::none_of(path.cbegin(), path.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    // A relative path would be resolved against this process's folder rather than the sender's, so
    // it is refused.
    return plain && QDir::isAbsolutePath(path) ? path : QString();
}

// Listening is tried once, during construction. A handler that finds another instance on the
// channel does not take it over later, even when that instance ends.
GFileAssociationHandlerXdg::GFileAssociationHandlerXdg(QObject* openFileReceiver)
    : m_channel(std::make_unique<Channel>(openFileReceiver))
{
}

GFileAssociationHandlerXdg::~GFileAssociationHandlerXdg() = default;

bool GFileAssociationHandlerXdg::isListening() const
{
    return m_channel->isListening();
}

QString GFileAssociationHandlerXdg::openRequestServerName()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QFileInfo runtimeInfo(runtime);
    // The runtime folder counts only if it is an absolute path to an existing folder owned by this
    // user. User 1000 then gets, for example, /run/user/1000/verbatrix-open, and otherwise
    // /tmp/verbatrix-open-1000. The application name is part of both, so it has to be set before
    // either end asks for the path.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && runtimeInfo.isDir()
        && runtimeInfo.ownerId() == uint(geteuid()))
        return QDir::cleanPath(runtime) + QLatin1Char('/') + lowerApplicationName() + QStringLiteral("-open");
    return QDir::tempPath() + QLatin1Char('/') + lowerApplicationName() + QStringLiteral("-open-")
        + QString::number(geteuid());
}

QString GFileAssociationHandlerXdg::mimeTypeName(const QString& typeId)
{
    return QStringLiteral("application/x-") + dashedTypeId(typeId);
}

QString GFileAssociationHandlerXdg::desktopEntryName(const QString& typeId)
{
    return dashedTypeId(typeId) + QStringLiteral(".desktop");
}

QString GFileAssociationHandlerXdg::desktopEntryExec(const QString& programPath, const QString& parameters)
{
    // Inside the quotes of an Exec argument '"', '`', '$' and '\' take a
    // backslash, '%' is doubled; the string escapes of the value come on top.
    QString quoted;
    // Two layers of escaping apply. For /opt/a$b this loop gives /opt/a\$b, and escapeString then
    // doubles the backslash, so the file holds "/opt/a\\$b". A folder named 50% is written as
    // 50%%, since a single '%' would start a field code.
    for (const QChar c : programPath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    QString exec = escapeString(QLatin1Char('"') + quoted + QLatin1Char('"'));
    if (!parameters.isEmpty())
        exec += QLatin1Char(' ') + parameters;
    return exec;
}

void GFileAssociationHandlerXdg::registerDocumentType(const QString& typeId, const QString& description,
                                                      const QString& extension, const QString& iconFile, int, bool,
                                                      int verbs)
{
    // Both become file names.
    static const QRegularExpression typeIdPattern(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9.+_-]*$"));
    // Keeps slashes and wildcards out of the extension, which becomes part of a glob: ".verba"
    // passes, while "verba", ".ver*" and ".tar.gz" do not.
    static const QRegularExpression extensionPattern(QStringLiteral("^\\.[A-Za-z0-9_+-]+$"));
    if (!typeIdPattern.match(typeId).hasMatch() || !extensionPattern.match(extension).hasMatch()) {
        G_LOG(GLogLevels::Warning) << "file association not registered: unusable type" << typeId << extension;
        return;
    }
    const QString mimeType = mimeTypeName(typeId);
    const QString package = dashedTypeId(typeId) + QStringLiteral(".xml");
    const QString glob = QLatin1Char('*') + extension;
    // Decides two things further down: whether the package carries the glob and whether the
    // desktop entry becomes the type's default.
    const bool claimed = globClaimedByOtherType(glob, mimeType, package);

    const QString mimeFolder = dataHome() + QStringLiteral("/mime");
    const QString packagePath = mimeFolder + QStringLiteral("/packages/") + package;
    const QByteArray packageBytes = mimePackage(mimeType, description, claimed ? QString() : glob);
    QFile oldPackage(packagePath);
    // Compared before the file is overwritten, because afterwards the old content is gone. A
    // package that could not be opened counts as changed.
    const bool packageChanged = !oldPackage.open(QIODevice::ReadOnly) || oldPackage.readAll() != packageBytes;
    oldPackage.close();
    if (!writeRegistrationFile(packagePath, packageBytes))
        return;

    // Icon themes take no ".ico": its PNG lies beside it.
    QString iconPath = QDir::isAbsolutePath(iconFile)
        ? iconFile
        : resourcesDirectory().filePath(QStringLiteral("icons/") + iconFile);
    if (iconPath.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive))
        iconPath = iconPath.left(iconPath.size() - 4) + QStringLiteral(".png");
    // The size names the theme folder, so a 48 by 48 picture goes to hicolor/48x48/mimetypes. The
    // slash of the MIME type becomes a dash in the file name. A missing or unreadable picture
    // gives an invalid size, which only logs a warning, and registration goes on.
    const QSize iconSize = QImageReader(iconPath).size();
    if (iconSize.isValid()) {
        const QString target = QStringLiteral("%1/icons/hicolor/%2x%3/mimetypes/%4.png")
                                   .arg(dataHome())
                                   .arg(iconSize.width())
                                   .arg(iconSize.height())
                                   .arg(QString(mimeType).replace(QLatin1Char('/'), QLatin1Char('-')));
        QFile icon(iconPath);
        if (!icon.open(QIODevice::ReadOnly)) {
            G_LOG(GLogLevels::Warning) << "file association icon unreadable:" << iconPath << icon.errorString();
        } else if (!writeRegistrationFile(target, icon.readAll())) {
            return;
        }
    } else {
        G_LOG(GLogLevels::Warning) << "no icon for the file type at" << iconPath;
    }

    // Done before the default is set below, so that the desktop entry is written before
    // mimeapps.list refers to it.
    if (verbs & Open)
        registerCommand(QStringLiteral("Open"), typeId, QStringLiteral("--gui %f"), QStringLiteral("[open(\"%1\")]"));

    if (!claimed) {
        const QString listPath = configHome() + QStringLiteral("/mimeapps.list");
        QFile list(listPath);
        const QByteArray existing = list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
        list.close();
        // With no list yet, the result is just "[Default Applications]" and one line such as
        // "application/x-verba-document=verba-document.desktop".
        const QByteArray updated =
            withKey(existing, "Default Applications", mimeType.toUtf8(), desktopEntryName(typeId).toUtf8());
        if (updated != existing && !writeRegistrationFile(listPath, updated))
            return;
    }

    // Comes last because the tool reads the package written above. An unchanged package with a
    // cache in place skips the run, so repeated registrations do not start the tool each time.
    if (packageChanged || !QFileInfo::exists(mimeFolder + QStringLiteral("/mime.cache")))
        updateMimeDatabase(mimeFolder);
}

void GFileAssociationHandlerXdg::registerCommand(const QString& verb, const QString& typeId, const QString& parameters,
                                                 const QString&)
{
    if (verb != QLatin1String("Open"))
        return;
    const QString program = QCoreApplication::applicationFilePath();
    QString entry;
    entry += QStringLiteral("[Desktop Entry]\n");
    entry += QStringLiteral("Type=Application\n");
    entry += QStringLiteral("Name=") + escapeString(QCoreApplication::applicationName()) + QLatin1Char('\n');
    entry += QStringLiteral("Exec=") + desktopEntryExec(program, parameters) + QLatin1Char('\n');
    // MimeType is a list value in a desktop entry, so even a single type is followed by a
    // semicolon.
    entry += QStringLiteral("MimeType=") + mimeTypeName(typeId) + QStringLiteral(";\n");
    entry += QStringLiteral("NoDisplay=true\n");
    entry += QStringLiteral("Terminal=false\n");
    writeRegistrationFile(dataHome() + QStringLiteral("/applications/") + desktopEntryName(typeId), entry.toUtf8());
}

bool GFileAssociationHandlerXdg::nativeEventFilter(const QByteArray&, void*, qintptr*)
{
    return false;
}

bool handOffToRunningInstance(const QStringList& arguments, const QString& startDirectory)
{
    const QDir base(startDirectory.isEmpty() ? QDir::currentPath() : startDirectory);
    if (!arguments.contains(QLatin1String("--gui")))
        return false;
    // The first character may not be a dash, which keeps options out, and the ending is matched in
    // lower case only. "a.verba" matches; "--x.verba", "A.VERBA" and a bare ".verba" do not.
    static const QRegularExpression projectFile(QStringLiteral("^[^\\-].*\\.verba$"));
    QStringList files;
    for (const QString& argument : arguments) {
        // The receiver accepts absolute paths only and may run in another folder. From /home/a,
        // "../b/x.verba" is sent as /home/b/x.verba.
        if (projectFile.match(argument).hasMatch())
            files.append(QDir::cleanPath(base.absoluteFilePath(argument)));
    }
    if (files.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(GFileAssociationHandlerXdg::openRequestServerName());
    // The peer is checked before anything is written, so no path goes to a process of another
    // user.
    if (!socket.waitForConnected(socketWaitMs) || !isOwnPeer(socket))
        return false;
    for (const QString& file : files) {
        // One request per line: a path with a line break cannot be sent.
        if (file.contains(QLatin1Char('\n')) || file.contains(QLatin1Char('\r')))
            return false;
        socket.write(QStringLiteral("[open(\"%1\")]\n").arg(file).toUtf8());
        // The reply may arrive in pieces, so the loop waits for a whole line, with the time limit
        // applying to each wait. waitForReadyRead also sends the buffered request, as no event
        // loop is needed here, and it returns false when the other end closes the connection.
        while (!socket.canReadLine()) {
            if (!socket.waitForReadyRead(replyWaitMs))
                return false;
        }
        // The answer is read before the next request is written, so each reply belongs to the file
        // just sent.
        if (socket.readLine() != openReply)
            return false;
    }
    return true;
}
