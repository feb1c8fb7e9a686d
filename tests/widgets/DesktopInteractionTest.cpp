#include "widgets/DesktopInteraction.h"

#include "support/StandInTool.h"
#include "support/TestSupport.h"
#include "widgets/IDesktopPlatform.h"
#include "widgets/XdgDesktopPlatform.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Records what would be handed to the desktop and starts nothing; the
// associated program is whatever the test puts in.
class RecordingDesktop : public IDesktopPlatform
{
public:
    // Makes itself the platform for as long as it lives. The destructor sets none rather than the
    // previous one, so two recorders must not overlap.
    RecordingDesktop() { DesktopInteraction::setPlatform(this); }
    ~RecordingDesktop() override { DesktopInteraction::setPlatform(nullptr); }

    QString associatedExecutable(const QString& extension) override
    {
        // The questions are kept, so a test can also check that none was asked.
        askedExtensions.append(extension);
        return executable;
    }
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        // Program and arguments become one list, program first. The start is recorded even if
        // startSucceeds makes it report failure.
        started.append(QStringList{program} + arguments);
        return startSucceeds;
    }
    bool openInTextEditor(const QString& path) override
    {
        openedAsText.append(path);
        return textEditorFound;
    }
    void showFileSelected(const QString& path) override { shown.append(QStringLiteral("file ") + path); }
    void showFolder(const QString& path) override { shown.append(QStringLiteral("folder ") + path); }

    // Null unless a test sets it, which stands for an extension without an associated program.
    QString executable;
    bool startSucceeds = true;
    bool textEditorFound = true;
    QStringList askedExtensions;
    QList<QStringList> started;
    QStringList openedAsText;
    // One list for both reveal calls; the prefix tells which of them was made.
    QStringList shown;
};

} // namespace

TEST(DesktopInteraction, KnownEditorsGetTheLineTheirWay)
{
    const QString path = QStringLiteral("/src/app/main.js");
    // The path as the editor gets it: unchanged on Linux, with backslashes on Windows.
    const QString native = QDir::toNativeSeparators(path);
    struct Case {
        const char* exe;
        QStringList command; // empty: the text editor without a line
    };
    const Case cases[] = {
        {"C:\\Program Files\\VS\\Code.exe",
         {QStringLiteral("C:\\Program Files\\VS\\Code.exe"), QStringLiteral("-g"), native + QStringLiteral(":42")}},
        {"C:\\x\\CODE.EXE", {QStringLiteral("C:\\x\\CODE.EXE"), QStringLiteral("-g"), native + QStringLiteral(":42")}},
        {"C:\\JB\\BIN\\PhpStorm64.exe",
         {QStringLiteral("C:\\JB\\BIN\\PhpStorm64.exe"), QStringLiteral("--line"), QStringLiteral("42"), native}},
        {"C:\\JB\\bin\\webstorm.exe",
         {QStringLiteral("C:\\JB\\bin\\webstorm.exe"), QStringLiteral("--line"), QStringLiteral("42"), native}},
        {"C:\\Tools\\Notepad++.exe",
         {QStringLiteral("C:\\Tools\\Notepad++.exe"), native, QStringLiteral("-n42")}},
        {"C:\\x\\sublime_text.exe", {QStringLiteral("C:\\x\\subl.exe"), native + QStringLiteral(":42")}},
        {"C:\\x\\Sublime_Text.exe", {}},
        {"C:\\x\\Code.exe.bak", {}},
        {"/usr/bin/gedit", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exe);
        // New for each case, so its lists start empty.
        RecordingDesktop desktop;
        desktop.executable = QString::fromUtf8(c.exe);
        QString editor;
        EXPECT_TRUE(DesktopInteraction::openFileInEditor(path, 42, &editor));
        EXPECT_EQ(editor, desktop.executable) << "the program is named before the rules";
        if (c.command.isEmpty()) {
            EXPECT_TRUE(desktop.started.isEmpty());
            // The text editor gets the path as it was passed in, and no line.
            EXPECT_EQ(desktop.openedAsText, QStringList{path});
        } else {
            EXPECT_EQ(desktop.started, QList<QStringList>{c.command});
            EXPECT_TRUE(desktop.openedAsText.isEmpty());
        }
    }
}

TEST(DesktopInteraction, EditorIsLookedUpByLowerCaseSuffixWithPagesAsScripts)
{
    // Pages are looked up under js, whether .HTML, .htm or .xhtml. Other suffixes are lowered, so
    // A.PHP asks for php, and a name without a dot asks with an empty extension.
    const struct {
        const char* path;
        const char* extension;
    } cases[] = {
        {"/w/index.HTML", "js"}, {"/w/a.htm", "js"}, {"/w/a.xhtml", "js"}, {"/w/A.PHP", "php"}, {"/w/Makefile", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        RecordingDesktop desktop;
        // The caller may pass null if it does not need the editor's name.
        DesktopInteraction::openFileInEditor(QString::fromUtf8(c.path), 3, nullptr);
        EXPECT_EQ(desktop.askedExtensions, QStringList{QString::fromUtf8(c.extension)});
    }
}

TEST(DesktopInteraction, WithoutLineOrAssociationTheFileOpensAsText)
{
    const QString path = QStringLiteral("/w/build.sh");
    {
        SCOPED_TRACE("no association");
        RecordingDesktop desktop;
        QString editor;
        EXPECT_TRUE(DesktopInteraction::openFileInEditor(path, 7, &editor));
        EXPECT_EQ(editor, QStringLiteral("default"));
        EXPECT_EQ(desktop.openedAsText, QStringList{path});
        EXPECT_TRUE(desktop.started.isEmpty());
    }
    {
        SCOPED_TRACE("no line: whatever editor is associated");
        RecordingDesktop desktop;
        desktop.executable = QStringLiteral("C:\\x\\Code.exe");
        QString editor = QStringLiteral("untouched");
        // A line of -1 stands for none. Then the association is not even asked for and the
        // caller's string stays as it was, so a caller must not count on a name being filled in.
        EXPECT_TRUE(DesktopInteraction::openFileInEditor(path, -1, &editor));
        EXPECT_EQ(editor, QStringLiteral("untouched"));
        EXPECT_TRUE(desktop.askedExtensions.isEmpty());
        EXPECT_EQ(desktop.openedAsText, QStringList{path});
        EXPECT_TRUE(desktop.started.isEmpty());
    }
}

TEST(DesktopInteraction, ReportsWhetherAProgramStarted)
{
    RecordingDesktop desktop;
    desktop.executable = QStringLiteral("C:\\x\\Code.exe");
    desktop.startSucceeds = false;
    // textEditorFound is still true here, so false comes from the failed start: the text editor
    // does not step in to turn it into a success.
    EXPECT_FALSE(DesktopInteraction::openFileInEditor(QStringLiteral("/w/a.js"), 1, nullptr));

    // Without a program both calls go to the text editor, with a line and without, and its failure
    // is passed on.
    desktop.executable.clear();
    desktop.textEditorFound = false;
    EXPECT_FALSE(DesktopInteraction::openFileInEditor(QStringLiteral("/w/a.js"), 1, nullptr));
    EXPECT_FALSE(DesktopInteraction::openFileInEditor(QStringLiteral("/w/a.js"), -1, nullptr));
}

TEST(DesktopInteraction, RevealShowsTheFileOrWhatIsLeftOfIt)
{
    QTemporaryDir dir;
    const QString folder = QFileInfo(dir.path()).absoluteFilePath();
    const QString file = folder + QStringLiteral("/a.po");
    TestSupport::writeBytes(file, "");
    // What is left of a path is shown, but the search goes up one level only: gone/a.po in a
    // missing folder shows nothing, although the folder above it exists.
    const struct {
        const char* name;
        QString path;
        QStringList shown;
    } cases[] = {
        {"a file is selected", file, {QStringLiteral("file ") + file}},
        {"a folder is opened", folder, {QStringLiteral("folder ") + folder}},
        {"a deleted file opens its folder", folder + QStringLiteral("/gone.po"), {QStringLiteral("folder ") + folder}},
        {"a path whose folder is gone", folder + QStringLiteral("/gone/a.po"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDesktop desktop;
        DesktopInteraction::revealInExplorer(c.path);
        EXPECT_EQ(desktop.shown, c.shown);
    }
    EXPECT_EQ(DesktopInteraction::revealInExplorerText(), QStringLiteral("Reveal in Explorer"));
}

TEST(XdgDesktopPlatform, SplitsExecByTheDesktopEntryQuotingRules)
{
    // Runs of spaces count as one separator. Inside double quotes a space stays, and a backslash
    // before a quote, dollar sign, backslash or backtick gives that character alone. Empty quotes
    // still make an argument, while an unclosed quote makes the whole line unusable and gives an
    // empty list. Field codes pass through unchanged.
    const struct {
        const char* exec;
        QStringList arguments;
    } cases[] = {
        {"gedit %U", {QStringLiteral("gedit"), QStringLiteral("%U")}},
        {"  kate   -b  %f ", {QStringLiteral("kate"), QStringLiteral("-b"), QStringLiteral("%f")}},
        {"\"/opt/My Editor/edit\" --new", {QStringLiteral("/opt/My Editor/edit"), QStringLiteral("--new")}},
        {"sh -c \"echo \\\"\\$HOME\\\" \\\\ \\`x\\`\"", {QStringLiteral("sh"), QStringLiteral("-c"),
                                                         QStringLiteral("echo \"$HOME\" \\ `x`")}},
        {"edit \"\"", {QStringLiteral("edit"), QString()}},
        {"edit \"unclosed", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(XdgDesktopPlatform::splitExec(QString::fromUtf8(c.exec)), c.arguments);
    }
}

TEST(XdgDesktopPlatform, PutsTheFileInPlaceOfItsFieldCode)
{
    const QString path = QStringLiteral("/w/my file.sh");
    const QString url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    // %f and %F give the path, %U gives the URL. %i, %c and %k leave no argument behind, not even
    // an empty one, so these three and %f end up as a list of one. Two percent signs give one. A
    // command without a file code gets the path at its end.
    const struct {
        const char* name;
        QStringList arguments;
        QStringList expanded;
    } cases[] = {
        {"%f", {QStringLiteral("-b"), QStringLiteral("%f")}, {QStringLiteral("-b"), path}},
        {"%F", {QStringLiteral("%F")}, {path}},
        {"%U", {QStringLiteral("%U")}, {url}},
        {"inside an argument", {QStringLiteral("--file=%f")}, {QStringLiteral("--file=") + path}},
        {"no code: appended", {QStringLiteral("--new-window")}, {QStringLiteral("--new-window"), path}},
        {"other codes dropped", {QStringLiteral("%i"), QStringLiteral("%c"), QStringLiteral("%k"), QStringLiteral("%f")},
         {path}},
        {"percent sign", {QStringLiteral("100%%"), QStringLiteral("%f")}, {QStringLiteral("100%"), path}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XdgDesktopPlatform::expandFieldCodes(c.arguments, path), c.expanded);
    }
}

TEST(XdgDesktopPlatform, ReadsKeysOfTheMainGroup)
{
    QTemporaryDir dir;
    const QString entry = dir.filePath(QStringLiteral("editor.desktop"));
    // Three lines must be passed over: the Exec of another group, the one behind # and the one
    // with a language tag. In the line that counts, the spaces around the equals sign are dropped
    // and \s becomes a space. The quotes stay, because splitExec() needs them.
    TestSupport::writeBytes(entry,
                            "[Desktop Action new]\nExec=wrong\n"
                            "[Desktop Entry]\n# Exec=commented\nName=Editor\nExec[de]=localised\n"
                            "Exec = \"/opt/An Editor/edit\"\\s--x %F\nTerminal=false\n");
    EXPECT_EQ(XdgDesktopPlatform::desktopEntryValue(entry, QStringLiteral("Exec")),
              QStringLiteral("\"/opt/An Editor/edit\" --x %F"));
    EXPECT_EQ(XdgDesktopPlatform::desktopEntryValue(entry, QStringLiteral("Terminal")), QStringLiteral("false"));
    // A missing key and a missing entry file both give an empty string, so a caller cannot tell
    // them apart.
    EXPECT_EQ(XdgDesktopPlatform::desktopEntryValue(entry, QStringLiteral("Icon")), QString());
    EXPECT_EQ(XdgDesktopPlatform::desktopEntryValue(dir.filePath(QStringLiteral("none.desktop")),
                                                    QStringLiteral("Exec")),
              QString());
}

namespace {

// A desktop of the test's own: configuration and data folders with one text
// editor, and no desktop session that xdg-mime would ask instead.
class XdgSandbox
{
public:
    XdgSandbox()
    {
        // The environment belongs to the whole process and is inherited by the xdg-mime it starts,
        // so each variable changed below is saved first. One that is added to the changes has to
        // be added here too.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS",
                                 "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "HOME"})
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
        // Nothing creates the folder none, so desktop entries installed on the machine stay out of
        // the search.
        qputenv("XDG_DATA_DIRS", m_dir.filePath(QStringLiteral("none")).toUtf8());
        qputenv("XDG_CONFIG_DIRS", m_dir.filePath(QStringLiteral("none")).toUtf8());
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID"})
            qunsetenv(name);
    }
    ~XdgSandbox()
    {
        // A variable that was unset is removed again instead of being set to an empty value, which
        // programs may treat differently. m_dir is deleted after this body, when the variables no
        // longer point into it.
        for (const auto& [name, value, wasSet] : m_saved) {
            if (wasSet)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }

    // An empty entry writes no desktop file.
    void setTextEditor(const QByteArray& id, const QByteArray& entry)
    {
        // Makes id the default for text/plain. The entry file bears the same name, since that is
        // how the id leads to it.
        TestSupport::writeBytes(m_dir.filePath(QStringLiteral("config/mimeapps.list")),
                                "[Default Applications]\ntext/plain=" + id + "\n");
        if (!entry.isEmpty())
            TestSupport::writeBytes(m_dir.filePath(QStringLiteral("data/applications/") + QString::fromUtf8(id)),
                                    entry);
    }

private:
    QTemporaryDir m_dir;
    // Name, old value and whether the variable existed; the value alone cannot tell unset from
    // empty.
    QList<std::tuple<const char*, QByteArray, bool>> m_saved;
};

} // namespace

TEST(XdgDesktopPlatform, TheTextEditorIsTheDefaultApplicationForPlainText)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        GTEST_SKIP() << "xdg-mime is not installed (scripts/deps.sh installs xdg-utils)";
    // Set up before the platform object, so that xdg-mime inherits these variables when it is
    // started.
    XdgSandbox sandbox;
    sandbox.setTextEditor("vx-test-editor.desktop",
                          "[Desktop Entry]\nType=Application\nName=Test editor\nExec=true --line %f\n");
    {
        XdgDesktopPlatform desktop;
        EXPECT_EQ(desktop.associatedExecutable(QStringLiteral("js")), QString()) << "not known before xdg-mime answers";
        ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.isTextEditorKnown(); }, 10000));
        // The command still holds %f; the file takes its place when one is opened.
        EXPECT_EQ(desktop.textEditorCommand(),
                  QStringList({QStringLiteral("true"), QStringLiteral("--line"), QStringLiteral("%f")}));
        // The bare name true from the entry has become the full path found through PATH.
        EXPECT_EQ(desktop.associatedExecutable(QStringLiteral("js")),
                  QStandardPaths::findExecutable(QStringLiteral("true")));
    }

    // Three ways for an entry to be of no use: its program is not found, it wants a terminal, or
    // its file does not exist.
    const struct {
        const char* name;
        QByteArray id;
        QByteArray entry;
    } unusable[] = {
        {"program not found", "vx-missing.desktop", "[Desktop Entry]\nExec=vx-no-such-program-anywhere %f\n"},
        {"runs in a terminal", "vx-terminal.desktop", "[Desktop Entry]\nExec=true %f\nTerminal=true\n"},
        {"entry not found", "vx-nowhere.desktop", QByteArray()},
    };
    for (const auto& c : unusable) {
        SCOPED_TRACE(c.name);
        sandbox.setTextEditor(c.id, c.entry);
        // xdg-mime is asked once per platform object.
        XdgDesktopPlatform desktop;
        // The result is not needed; after this call xdg-mime has been asked and the wait can
        // begin.
        desktop.textEditorCommand();
        // Known means that the answer is in, not that it is usable: the checks after this still
        // find no program.
        ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.isTextEditorKnown(); }, 10000));
        EXPECT_EQ(desktop.associatedExecutable(QStringLiteral("js")), QString());
        EXPECT_FALSE(desktop.openInTextEditor(QStringLiteral("/w/a.js"))) << "no text editor to start";
    }
}

namespace {

// The platform with its detached starts recorded instead of made.
class StartRecordingXdg : public XdgDesktopPlatform
{
public:
    // Replaces the last step, so the program and arguments the platform chose can be read without
    // running them. Success is reported each time.
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        started.append(QStringList{program} + arguments);
        return true;
    }
    QList<QStringList> started;
};

} // namespace

TEST(XdgDesktopPlatform, OpeningInTheEditorNeverWaitsForXdgMime)
{
    XdgSandbox sandbox;
    sandbox.setTextEditor("vx-test-editor.desktop", "[Desktop Entry]\nType=Application\nExec=true --line %f\n");
    {
        // A desktop that takes ten seconds to answer.
        StandInTool xdgMime(QStringLiteral("xdg-mime"), 10, "vx-test-editor.desktop");
        // The block ends with the question still open, so this also destroys a platform that is
        // waiting for its answer.
        StartRecordingXdg desktop;
        // True before any editor is known: the file is kept for later and the caller is not held
        // up.
        EXPECT_TRUE(desktop.openInTextEditor(QStringLiteral("/w/a.js")));
        EXPECT_TRUE(desktop.openInTextEditor(QStringLiteral("/w/b.js")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return xdgMime.starts().size() == 1; }, 5000)) << xdgMime.starts().size();
        // Both calls are back while it still runs, and it was asked once.
        EXPECT_TRUE(xdgMime.running(xdgMime.starts().first()));
        EXPECT_FALSE(desktop.isTextEditorKnown());
        EXPECT_TRUE(desktop.started.isEmpty());
    }
    {
        // When the answer comes, the files kept meanwhile open in order.
        StandInTool xdgMime(QStringLiteral("xdg-mime"), 0.2, "vx-test-editor.desktop");
        StartRecordingXdg desktop;
        EXPECT_TRUE(desktop.openInTextEditor(QStringLiteral("/w/a.js")));
        EXPECT_TRUE(desktop.openInTextEditor(QStringLiteral("/w/b.js")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.isTextEditorKnown(); }, 10000));
        const QString program = QStandardPaths::findExecutable(QStringLiteral("true"));
        // The Exec line true --line %f becomes the full path of true, then --line and the file,
        // with one start per file.
        EXPECT_EQ(desktop.started, (QList<QStringList>{{program, QStringLiteral("--line"), QStringLiteral("/w/a.js")},
                                                       {program, QStringLiteral("--line"), QStringLiteral("/w/b.js")}}));
        // The editor is known by now, so this start happens within the call and needs no wait.
        EXPECT_TRUE(desktop.openInTextEditor(QStringLiteral("/w/c.js")));
        EXPECT_EQ(desktop.started.size(), 3);
        EXPECT_EQ(xdgMime.starts().size(), 1) << "asked once";
    }
}

namespace {

// A message bus of the test's own, with no service folders, so no real file
// manager is reached or started.
class PrivateBus
{
public:
    PrivateBus()
    {
        // If the program is missing or does not come up, m_address stays empty and isRunning()
        // tells the test to skip.
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty())
            return;
        // libdbus ends the process on a misused connection; a failed bus
        // should fail this test, not every test of the executable.
        qputenv("DBUS_FATAL_WARNINGS", "0");
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        TestSupport::writeBytes(config,
                                "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                "<busconfig><type>session</type><auth>EXTERNAL</auth><listen>unix:dir="
                                    + m_dir.path().toUtf8()
                                    + "</listen><policy context=\"default\"><allow send_destination=\"*\"/>"
                                      "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        // Without a fork the process held by m_daemon is the bus itself, so the destructor can end
        // it. The address goes to standard output, where the constructor reads it.
        m_daemon.start(program, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                 QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted() || !m_daemon.waitForReadyRead(10000))
            return;
        // The bus picks its own socket name inside the folder, so the address has to be taken from
        // this line. The line end is not part of it.
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        // Qt keeps named connections until they are disconnected, even when the connection objects
        // are gone. The names must be those the test passes to connect(), and the connections are
        // closed before the bus ends.
        QDBusConnection::disconnectFromBus(QStringLiteral("vx-file-manager"));
        QDBusConnection::disconnectFromBus(QStringLiteral("vx-desktop"));
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    bool isRunning() const { return !m_address.isEmpty(); }
    QDBusConnection connect(const QString& name) const { return QDBusConnection::connectToBus(m_address, name); }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

} // namespace

// Plays the file manager on the bus. The exported slots become methods of the interface named in
// the class info, so slot names, argument types and that interface name must match what the
// platform calls.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList calls;

public slots:
    // The second argument, a startup id, is not recorded. The prefix tells the two methods apart
    // in the one list.
    void ShowItems(const QStringList& uris, const QString&) { calls.append(QStringLiteral("items ") + uris.join(u' ')); }
    void ShowFolders(const QStringList& uris, const QString&)
    {
        calls.append(QStringLiteral("folders ") + uris.join(u' '));
    }
};

// Catches file URLs that would otherwise go to a program of the desktop. The handler is in place
// for as long as the object lives, and Qt finds the slot by its name, open, so renaming it takes a
// change in the constructor as well.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

TEST(XdgDesktopPlatform, RevealsThroughTheFileManagerOnTheBus)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon to run a bus of the test's own";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("my file.po"));
    TestSupport::writeBytes(file, "");
    // The platform and the file manager get a connection each, so the calls pass through the bus
    // as they would between two programs.
    QDBusConnection desktopBus = bus.connect(QStringLiteral("vx-desktop"));
    ASSERT_TRUE(desktopBus.isConnected());
    XdgDesktopPlatform desktop(desktopBus);

    SCOPED_TRACE("no file manager: the folder opens as a URL");
    {
        OpenedUrls opened;
        desktop.showFileSelected(file);
        desktop.showFolder(dir.path());
        // Checked without a wait, so the URLs are opened within the calls. For a file its folder
        // is opened, hence the same URL twice.
        EXPECT_EQ(opened.urls, QList<QUrl>({QUrl::fromLocalFile(dir.path()), QUrl::fromLocalFile(dir.path())}));
    }

    SCOPED_TRACE("a file manager on the bus");
    QDBusConnection managerBus = bus.connect(QStringLiteral("vx-file-manager"));
    FakeFileManager manager;
    // The object comes before the service name, so a caller that finds the name also finds the
    // object.
    ASSERT_TRUE(managerBus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(managerBus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    // Installed again to show that no URL is opened while a file manager answers.
    OpenedUrls opened;
    desktop.showFileSelected(file);
    desktop.showFolder(dir.path());
    // The calls arrive through the event loop, one for each method.
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.calls.size() == 2; }));
    // The space in my file.po arrives as %20.
    EXPECT_EQ(manager.calls, QStringList({QStringLiteral("items ") + QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded),
                                          QStringLiteral("folders ") + QUrl::fromLocalFile(dir.path()).toString()}));
    EXPECT_TRUE(opened.urls.isEmpty());
}

#include "DesktopInteractionTest.moc"
