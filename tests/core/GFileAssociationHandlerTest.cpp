/*
 * Checks how the desktop learns about the project file type and how a second start passes its
 * files to the running instance. XdgSandbox points the XDG variables at a temporary folder, so
 * registration writes its MIME package, desktop entry and default choice there, and the tests read
 * them back. The same sandbox moves the socket on which a handler listens. Requests go over it as
 * single lines, the handler asks its receiver to take the path, and the answer line tells the
 * sender whether it did. Each test therefore creates its sandbox before its handlers. Handler and
 * client share one process, so the event loop has to run while an answer is awaited.
 */
#include "core/GFileAssociationHandlerXdg.h"

#include "support/LogCapture.h"
#include "support/StandInTool.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// Collects what the channel hands over; takes it unless told to refuse.
class OpenFileReceiver : public QObject
{
    Q_OBJECT

public:
    // Paths in the order in which they were taken; a refused one is not recorded.
    QStringList opened;
    bool takes = true;

    // Invokable, so that it can be called by name through Qt's meta-object system. The returned
    // value decides the answer: true leads to "ok", false to "refused".
    Q_INVOKABLE bool takeOpenRequest(const QString& path)
    {
        if (takes)
            opened.append(path);
        return takes;
    }
};

// Points the desktop's folders at a temporary folder and puts them back.
class XdgSandbox
{
public:
    XdgSandbox()
    {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_DIRS"}) {
            // The old value is saved before it is overwritten, together with whether the variable
            // was set at all, because qgetenv gives an empty value in both cases.
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            QDir().mkpath(m_dir.filePath(QLatin1String(name)));
            qputenv(name, QFile::encodeName(m_dir.filePath(QLatin1String(name))));
        }
        // The XDG rules ask for a runtime folder that belongs to its user alone, which is mode
        // 0700.
        QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Runs before the members are destroyed, so the variables are back in place by the time m_dir
    // deletes the folder.
    ~XdgSandbox()
    {
        for (const Saved& saved : m_saved) {
            if (saved.set)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }

    QString dataHome() const { return m_dir.filePath(QStringLiteral("XDG_DATA_HOME")); }
    QString configHome() const { return m_dir.filePath(QStringLiteral("XDG_CONFIG_HOME")); }
    QString runtimeDir() const { return m_dir.filePath(QStringLiteral("XDG_RUNTIME_DIR")); }
    QString systemData() const { return m_dir.filePath(QStringLiteral("XDG_DATA_DIRS")); }

    // A file that can't be opened reads as empty. A check that some text is absent would then pass
    // too, so it needs a check beside it that other text is present.
    QString read(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    QTemporaryDir m_dir;
    QList<Saved> m_saved;
};

void registerProjectType(GFileAssociationHandler& handler)
{
    handler.registerDocumentType(QStringLiteral("Verbatrix.Project"), QStringLiteral("Verbatrix Project"),
                                 QStringLiteral(".verba"), QStringLiteral("document.ico"), 0, true,
                                 GFileAssociationHandler::Open);
}

// Both paths begin with a slash and are appended to dataHome().
const QString packageFile = QStringLiteral("/mime/packages/verbatrix-project.xml");
const QString desktopFile = QStringLiteral("/applications/verbatrix-project.desktop");

// Sends one request line to the channel of this process and waits (with a
// deadline) for the answer line, letting the channel run meanwhile. An empty
// answer means the channel hung up.
QByteArray exchange(const QByteArray& request)
{
    QLocalSocket socket;
    socket.connectToServer(GFileAssociationHandlerXdg::openRequestServerName());
    const QDeadlineTimer deadline(10000);
    while (socket.state() != QLocalSocket::ConnectedState && !deadline.hasExpired()) {
        // This text differs from the empty answer of a hang-up, so a failed connection can't pass
        // for a dropped request.
        if (socket.state() == QLocalSocket::UnconnectedState)
            return "not connected";
        // The handler lives in this same thread. A blocking wait on the socket would keep it from
        // accepting the connection, so its events are run in slices of up to 20 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    socket.write(request);
    // Ends with a full answer line, with a disconnect or when the ten seconds, which include
    // connecting, are over.
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Nothing runs after the answer: what the receiver holds now, it held
    // when it answered.
    return socket.canReadLine() ? socket.readLine() : QByteArray();
}

} // namespace

TEST(GFileAssociationHandlerXdg, RegistersTheTypeForTheUserAsItsDefaultKeepingOtherChoices)
{
    XdgSandbox xdg;
    const QString mimeApps = xdg.configHome() + QStringLiteral("/mimeapps.list");
    // The user's own choices exist beforehand, in two groups with a blank line between them. The
    // new default has to join the first group without disturbing the rest.
    TestSupport::writeBytes(mimeApps,
                            "[Default Applications]\ntext/plain=editor.desktop\n\n[Added Associations]\nimage/png=viewer.desktop;\n");
    GFileAssociationHandlerXdg handler;
    registerProjectType(handler);

    const QString package = xdg.read(xdg.dataHome() + packageFile);
    EXPECT_TRUE(package.contains(QStringLiteral("<mime-type type=\"application/x-verbatrix-project\">"))) << package.toStdString();
    EXPECT_TRUE(package.contains(QStringLiteral("<comment>Verbatrix Project</comment>")));
    EXPECT_TRUE(package.contains(QStringLiteral("<glob pattern=\"*.verba\"/>")));

    const QString entry = xdg.read(xdg.dataHome() + desktopFile);
    // Built with the handler's own function, because the path of the test program differs from
    // machine to machine. The quoting rules themselves are tested further down with fixed paths.
    const QString exec =
        GFileAssociationHandlerXdg::desktopEntryExec(QCoreApplication::applicationFilePath(), QStringLiteral("--gui %f"));
    EXPECT_TRUE(exec.startsWith(QLatin1Char('"')));
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\nType=Application\n"))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=") + exec + QLatin1Char('\n'))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nMimeType=application/x-verbatrix-project;\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nNoDisplay=true\n")));

    // The whole file is compared: the new line stands at the end of its group, before the blank
    // line, and the other entries are unchanged.
    EXPECT_EQ(xdg.read(mimeApps),
              QStringLiteral("[Default Applications]\ntext/plain=editor.desktop\n"
                             "application/x-verbatrix-project=verbatrix-project.desktop\n\n"
                             "[Added Associations]\nimage/png=viewer.desktop;\n"));
    EXPECT_TRUE(QFileInfo::exists(xdg.dataHome()
                                  + QStringLiteral("/icons/hicolor/256x256/mimetypes/application-x-verbatrix-project.png")));
    // The cache can be expected just where the tool is installed. It is built by another process,
    // hence the polling.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        // Built in the background.
        const QDeadlineTimer deadline(30000);
        while (!QFileInfo::exists(xdg.dataHome() + QStringLiteral("/mime/mime.cache")) && !deadline.hasExpired())
            QThread::msleep(20);
        EXPECT_TRUE(QFileInfo::exists(xdg.dataHome() + QStringLiteral("/mime/mime.cache")));
    }

    // The next start writes the same again.
    registerProjectType(handler);
    EXPECT_EQ(xdg.read(xdg.dataHome() + packageFile), package);
    EXPECT_EQ(xdg.read(mimeApps).count(QStringLiteral("application/x-verbatrix-project=")), 1);
}

TEST(GFileAssociationHandlerXdg, RegistrationNeverWaitsForTheMimeDatabase)
{
    XdgSandbox xdg;
    // A first build of the database that takes ten seconds.
    StandInTool tool(QStringLiteral("update-mime-database"), 10);
    GFileAssociationHandlerXdg handler;
    registerProjectType(handler);
    const QDeadlineTimer deadline(5000);
    // The process may start a little after the call returns, so its start is awaited for up to
    // five seconds, well below the ten that it runs.
    while (tool.starts().isEmpty() && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_EQ(tool.starts().size(), 1);
    // Had registration waited for the tool, it would have ended by now. Finding it still running
    // proves that the call returned earlier.
    EXPECT_TRUE(StandInTool::running(tool.starts().first())) << "the start waited for it";
}

TEST(GFileAssociationHandlerXdg, LeavesAnExtensionThatAnotherTypeClaims)
{
    struct Case {
        const char* name;
        // The part before the colon picks the root, system data or the user's own data; the part
        // after it is the path below that root.
        const char* file;
        QByteArray content;
    };
    // The three places in which another type can claim the extension. The second one spells it in
    // capitals, so the comparison has to ignore case.
    const Case cases[] = {
        {"system database", "system:mime/globs2", "# comment\n50:application/x-other:*.verba\n"},
        {"older system database", "system:mime/globs", "application/x-other:*.VERBA\n"},
        {"package of the user", "user:mime/packages/other.xml",
         "<?xml version=\"1.0\"?><mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"
         "<mime-type type=\"application/x-other\"><glob pattern=\"*.verba\"/></mime-type></mime-info>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XdgSandbox xdg;
        const QString where = QString::fromLatin1(c.file);
        const QString root = where.startsWith(QLatin1String("system:")) ? xdg.systemData() : xdg.dataHome();
        TestSupport::writeBytes(root + QLatin1Char('/') + where.section(QLatin1Char(':'), 1), c.content);
        GFileAssociationHandlerXdg handler;
        registerProjectType(handler);

        const QString package = xdg.read(xdg.dataHome() + packageFile);
        EXPECT_TRUE(package.contains(QStringLiteral("<comment>Verbatrix Project</comment>")));
        // The type itself is still described, but without a pattern, so .verba files stay with the
        // type that had them. For the same reason no default is written.
        EXPECT_FALSE(package.contains(QStringLiteral("<glob")));
        EXPECT_TRUE(QFileInfo::exists(xdg.dataHome() + desktopFile));
        EXPECT_FALSE(QFileInfo::exists(xdg.configHome() + QStringLiteral("/mimeapps.list")));
    }
}

TEST(GFileAssociationHandlerXdg, AFailedWriteIsLoggedAndEndsOnlyItsStep)
{
    XdgSandbox xdg;
    LogCapture log;
    // A file where the folder of desktop entries belongs.
    TestSupport::writeBytes(xdg.dataHome() + QStringLiteral("/applications"), "not a folder");
    GFileAssociationHandlerXdg handler;
    registerProjectType(handler);

    EXPECT_TRUE(log.text().contains(QStringLiteral("WARN"))) << log.text().toStdString();
    EXPECT_TRUE(log.text().contains(QStringLiteral("file association not registered"))) << log.text().toStdString();
    // The package and the default choice are separate steps from the desktop entry and are still
    // carried out.
    EXPECT_TRUE(QFileInfo::exists(xdg.dataHome() + packageFile));
    EXPECT_TRUE(xdg.read(xdg.configHome() + QStringLiteral("/mimeapps.list")).contains(QStringLiteral("verbatrix-project.desktop")));
}

TEST(GFileAssociationHandler, TheBaseHandlerAndASwitchedOffAssociationWriteNothing)
{
    XdgSandbox xdg;
    const std::unique_ptr<GFileAssociationHandler> off = createFileAssociationHandler(false);
    registerProjectType(*off);
    off->registerCommand(QStringLiteral("Open"), QStringLiteral("Verbatrix.Project"), QStringLiteral("--gui %f"), QString());
    qintptr result = 0;
    // False tells Qt to go on handling the event itself. The handler that is switched on must
    // answer the same, or events would get lost.
    EXPECT_FALSE(off->nativeEventFilter("xcb_generic_event_t", nullptr, &result));
    EXPECT_TRUE(QDir(xdg.dataHome()).isEmpty());
    EXPECT_TRUE(QDir(xdg.configHome()).isEmpty());

    const std::unique_ptr<GFileAssociationHandler> on = createFileAssociationHandler(true);
    EXPECT_FALSE(on->nativeEventFilter("xcb_generic_event_t", nullptr, &result));
}

TEST(GFileAssociationHandlerXdg, ExecQuotesTheProgramAsDesktopEntriesRequire)
{
    struct Case {
        const char* name;
        QString program;
        // Two layers of escaping meet here. Inside the quotes a quote, dollar, backtick or
        // backslash gets a backslash, and then the entry's string rules double each backslash: a
        // quote ends up as \\" and a single backslash as four. A percent sign in the path is
        // doubled so that it isn't read as a field code, while the %f of the arguments stays as it
        // is.
        QString exec;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("/opt/verbatrix/bin/verbatrix"), QStringLiteral(R"("/opt/verbatrix/bin/verbatrix" --gui %f)")},
        {"blank, quote and dollar", QStringLiteral(R"(/opt/my apps/say "hi" $HOME/verbatrix)"),
         QStringLiteral(R"("/opt/my apps/say \\"hi\\" \\$HOME/verbatrix" --gui %f)")},
        {"backslash, backtick and percent", QStringLiteral(R"(/opt/a\b`c%d/verbatrix)"),
         QStringLiteral(R"("/opt/a\\\\b\\`c%%d/verbatrix" --gui %f)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GFileAssociationHandlerXdg::desktopEntryExec(c.program, QStringLiteral("--gui %f")), c.exec);
    }
}

TEST(GFileAssociationHandlerXdg, TheFirstHandlerOfTheUserListensAndAStaleSocketIsReplaced)
{
    XdgSandbox xdg;
    const QString name = GFileAssociationHandlerXdg::openRequestServerName();
    EXPECT_TRUE(name.startsWith(xdg.runtimeDir() + QLatin1Char('/'))) << name.toStdString();
    {
        GFileAssociationHandlerXdg first;
        EXPECT_TRUE(first.isListening());
        // The first handler is still in scope and listening, so the second must leave the socket
        // to it.
        GFileAssociationHandlerXdg second;
        EXPECT_FALSE(second.isListening());
    }

    // A socket left behind by a crashed instance: bound, nobody listening.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    // sun_path is a small fixed array. The path must be shorter than it, so that the zero byte
    // from the initialisation still ends the string.
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // Closing the descriptor does not remove the socket's file, which is the state a crash leaves
    // behind. A new handler can't bind to the name until that file is gone.
    close(fd);
    ASSERT_TRUE(QFileInfo::exists(name));
    GFileAssociationHandlerXdg after;
    EXPECT_TRUE(after.isListening());
}

TEST(GFileAssociationHandlerXdg, OpensOnlyQuotedAbsolutePathsOfTheOpenVerb)
{
    XdgSandbox xdg;
    LogCapture log;
    OpenFileReceiver receiver;
    GFileAssociationHandlerXdg handler(&receiver);
    ASSERT_TRUE(handler.isListening());
    struct Case {
        const char* name;
        QByteArray request;
        QByteArray answer;
        // What the receiver must hold after the request; empty for those that are refused or
        // dropped.
        QStringList opened;
    };
    // The path lies between the opening quote and the final quote, bracket and square bracket,
    // which is why a quote inside it survives. The over-long request gets no answer line at all,
    // just a hang-up. The NUL case states its length of 20 bytes, because a plain literal would
    // end at the NUL.
    const Case cases[] = {
        {"open in capitals", "[OPEN(\"/w/a.verba\")]\n", "ok\n", {"/w/a.verba"}},
        {"backslashes stay", "[open(\"/w/back\\slash.verba\")]\n", "ok\n", {"/w/back\\slash.verba"}},
        {"a quote inside", "[open(\"/w/a\"b).verba\")]\n", "ok\n", {"/w/a\"b).verba"}},
        {"unquoted", "[open(/w/a.verba)]\n", "refused\n", {}},
        {"new", "[new(\"/x\")]\n", "refused\n", {}},
        {"print", "[print(\"/x\")]\n", "refused\n", {}},
        {"another verb", "[edit(\"/x\")]\n", "refused\n", {}},
        {"relative path", "[open(\"w/a.verba\")]\n", "refused\n", {}},
        {"a Windows path", "[open(\"C:\\w\\a.verba\")]\n", "refused\n", {}},
        {"no brackets", "open(\"/x\")\n", "refused\n", {}},
        {"over-long", "[open(\"/" + QByteArray(9000, 'a') + "\")]\n", "", {}},
        {"a NUL in the path", QByteArray("[open(\"/x\0.verba\")]\n", 20), "refused\n", {}},
        {"a carriage return in the path", "[open(\"/x\r.verba\")]\n", "refused\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One receiver serves the whole table, so the paths of the case before are cleared first.
        receiver.opened.clear();
        EXPECT_EQ(exchange(c.request), c.answer);
        EXPECT_EQ(receiver.opened, c.opened);
    }
    // "ok" only once the receiver holds the file: one that does not take it
    // gets "refused", and the second start opens the file itself.
    receiver.opened.clear();
    receiver.takes = false;
    EXPECT_EQ(exchange("[open(\"/w/a.verba\")]\n"), QByteArray("refused\n"));
    receiver.takes = true;
    EXPECT_EQ(exchange("[open(\"/w/a.verba\")]\n"), QByteArray("ok\n"));
    EXPECT_EQ(receiver.opened, QStringList{QStringLiteral("/w/a.verba")}) << "held when the answer came";
    // The log quotes the refused request, so it can be told what was asked for.
    EXPECT_TRUE(log.text().contains(QStringLiteral("open request refused: \"[print(\"/x\")]\""))) << log.text().toStdString();
    EXPECT_TRUE(log.text().contains(QStringLiteral("over-long open request dropped")));
}

TEST(GFileAssociationHandlerXdg, ASecondStartHandsItsProjectFilesToTheRunningInstance)
{
    XdgSandbox xdg;
    OpenFileReceiver receiver;
    GFileAssociationHandlerXdg handler(&receiver);
    ASSERT_TRUE(handler.isListening());
    const QString program = QCoreApplication::applicationFilePath();
    struct Case {
        const char* name;
        QStringList arguments;
        bool handedOff;
        QStringList opened;
    };
    // A relative name has to be made absolute by the second start, since the running instance may
    // have another current folder.
    const QString absolute = QDir::current().absoluteFilePath(QStringLiteral("a.verba"));
    // A hand-off needs --gui and at least one project file. "-x.verba" begins with a dash and
    // counts as an option, and b.txt has another extension, so the fourth case has nothing to hand
    // over.
    const Case cases[] = {
        {"from the desktop", {program, "--gui", "a.verba"}, true, {absolute}},
        {"two files", {program, "--gui", "/w/b.verba", "/w/c.verba"}, true, {"/w/b.verba", "/w/c.verba"}},
        {"no --gui", {program, "/w/b.verba"}, false, {}},
        {"no project file", {program, "--gui", "-x.verba", "/w/b.txt"}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        receiver.opened.clear();
        // Atomic because this thread polls it while the client sets it. handedOff can be a plain
        // bool, as it is read after join().
        std::atomic<bool> done{false};
        bool handedOff = false;
        // The client blocks while it waits for answers: it runs beside the
        // event loop that serves the channel.
        std::thread client([&] {
            handedOff = handOffToRunningInstance(c.arguments);
            done = true;
        });
        const QDeadlineTimer deadline(20000);
        while (!done && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        client.join();
        QCoreApplication::processEvents();
        EXPECT_EQ(handedOff, c.handedOff);
        EXPECT_EQ(receiver.opened, c.opened);
    }

    // Nobody listening: the second start opens its files itself.
    XdgSandbox elsewhere;
    // The second sandbox moves the runtime folder, and with it the socket's name, so the handler
    // above, though still listening, is not found. Being declared last, it is destroyed first and
    // gives the variables back in the right order.
    EXPECT_FALSE(handOffToRunningInstance({program, "--gui", "/w/b.verba"}));
}

#include "GFileAssociationHandlerTest.moc"
