/*
 * Drives the file and folder edits by browse button, by typing and by setValue(), and checks the
 * bound property, the signals and the remembered folder. A path picked in the chooser goes into
 * the edit and its property, and its folder is stored under last_path, where the next chooser for
 * that property name begins. Settings is the bound object and logs what is written to it.
 * answerChooser() prepares the reply to the modal dialog before it presses the button. The fixture
 * gives each test its own temporary folders.
 */
#include "widgets/validating/GDirectoryEdit.h"
#include "widgets/validating/GFileNameEdit.h"

#include "core/GSettings.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"
#include "widgets/GImageButton.h"
#include "widgets/ModalDriver.h"
#include "widgets/validating/GLineEdit.h"

#include <QDir>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

class Settings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(GFileName path READ path WRITE setPath NOTIFY pathChanged)

public:
    GFileName path() const { return m_path; }
    void setPath(const GFileName& path)
    {
        // Logged before the comparison, so a repeated write of the same path is seen although it
        // emits no signal.
        writes.append(path.toString());
        if (path == m_path)
            return;
        m_path = path;
        emit pathChanged(path);
    }

    QStringList writes;

signals:
    void pathChanged(const GFileName& path);

private:
    GFileName m_path;
};

// Brings paths into one form, so that folders from the dialog and from the fixture can be compared
// as text.
QString absolute(const QString& path)
{
    return QDir(path).absolutePath();
}

// Clicks or presses the button after arranging for the chooser it opens to
// be answered with the path, or cancelled when there is none. Returns where
// the chooser started: its folder, and the file name it proposed.
struct Start {
    QString folder;
    QString file;
};

Start answerChooser(GImageButton* button, const std::optional<QString>& path, bool press)
{
    Start start;
    // Arranged before the mouse event, because the modal chooser holds up that call until it is
    // closed. By the time start is returned, the handler has filled it through its reference.
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        start.folder = absolute(dialog->directory().absolutePath());
        // Read before answering, since choosing a path changes the selection.
        const QStringList selected = dialog->selectedFiles();
        start.file = selected.isEmpty() ? QString() : selected.first();
        if (!path) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        chooseInDialog(dialog, *path);
    });
    // With press set, the chooser has to open on the press alone, and the release follows after it
    // has been answered. The folder edits are driven this way, the file edits with a whole click.
    if (press)
        QTest::mousePress(button, Qt::LeftButton);
    else
        QTest::mouseClick(button, Qt::LeftButton);
    if (press)
        QTest::mouseRelease(button, Qt::LeftButton);
    return start;
}

class PathEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = absolute(dir.filePath(QStringLiteral("sheets")));
        other = absolute(dir.filePath(QStringLiteral("other")));
        // Lies inside folder, so choosing it must make folder the remembered one.
        file = folder + QStringLiteral("/words.csv");
        TestSupport::writeBytes(file, "");
        QDir().mkpath(other);
    }

    SettingsSandbox sandbox;
    QTemporaryDir dir;
    QString folder;
    QString other;
    QString file;
};

} // namespace

TEST_F(PathEditTest, ChosenFileFolderIsRememberedPerPropertyName)
{
    Settings settings;
    GFileNameEdit fileEdit(nullptr);
    fileEdit.setMode(GFileNameEdit::Open);
    fileEdit.connectToProperty(&settings, "path", 0);
    QSignalSpy selected(&fileEdit, &GFileNameEdit::fileSelected);
    answerChooser(fileEdit.browseButton(), file, false);
    EXPECT_EQ(GSettings().value(QStringLiteral("last_path")).toString(), folder);
    EXPECT_EQ(fileEdit.lastDirectory(), folder);
    EXPECT_EQ(fileEdit.value(), file);
    EXPECT_EQ(settings.path().toString(), file);
    ASSERT_EQ(selected.size(), 1);

    // Another object and another kind of edit, but the same property name, so this chooser starts
    // in the folder the file edit left behind.
    Settings elsewhere;
    GDirectoryEdit folderEdit(nullptr);
    folderEdit.connectToProperty(&elsewhere, "path", 0);
    QSignalSpy changed(&folderEdit, &GAbstractFilePathEdit::valueChanged);
    const Start start = answerChooser(folderEdit.browseButton(), other, true);
    EXPECT_EQ(start.folder, folder);
    EXPECT_EQ(folderEdit.value(), other);
    EXPECT_EQ(elsewhere.path().toString(), other);
    EXPECT_FALSE(changed.isEmpty());
    // A folder edit remembers the chosen folder itself, where the file edit above remembered the
    // folder around the file.
    EXPECT_EQ(GSettings().value(QStringLiteral("last_path")).toString(), other);

    // Unbound, nothing is remembered.
    GDirectoryEdit unbound(nullptr);
    answerChooser(unbound.browseButton(), folder, true);
    EXPECT_EQ(unbound.value(), folder);
    EXPECT_EQ(GSettings().value(QStringLiteral("last_path")).toString(), other);
}

TEST_F(PathEditTest, FileFiltersTakeExtensionsWithOrWithoutAsterisk)
{
    GFileNameEdit edit(nullptr);
    struct Case {
        const char* name;
        std::function<void()> set;
        QStringList extensions;
        bool matchAll;
    };
    // A leading asterisk is dropped and a missing dot is added: "*.csv" and "csv" both end up as
    // ".csv". All cases work on one edit, so the last one also shows that the match-all filter
    // comes back on after the second has switched it off.
    const Case cases[] = {
        {"dot", [&] { edit.setFileFilter(".csv", "Sheets"); }, {".csv"}, true},
        {"asterisk", [&] { edit.setFileFilter("*.csv", "Sheets", false); }, {".csv"}, false},
        {"extensions", [&] { edit.setFileExtensions({"csv", "tsv"}, "Sheets"); }, {".csv", ".tsv"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        EXPECT_EQ(edit.fileTypes().extensions(), c.extensions);
        EXPECT_EQ(edit.fileTypes().description(QStringLiteral(".csv")), QStringLiteral("Sheets"));
        EXPECT_EQ(edit.addMatchAllFilter(), c.matchAll);
    }
    // Uses the extensions the last case has left in the edit. Case matters when they are compared.
    EXPECT_TRUE(edit.hasKnownExtension(QStringLiteral("a.tsv")));
    EXPECT_FALSE(edit.hasKnownExtension(QStringLiteral("a.TSV")));
}

TEST_F(PathEditTest, SetValueWritesAndAnnouncesAsEachEditDoes)
{
    Settings settings;
    settings.setPath(file);
    GFileNameEdit fileEdit(nullptr);
    fileEdit.connectToProperty(&settings, "path", 0);
    EXPECT_EQ(fileEdit.value(), file);
    // Drops the write made by setPath() above, so that the log shows what setValue() does.
    settings.writes.clear();
    fileEdit.setValue(GFileName(file));
    EXPECT_TRUE(settings.writes.isEmpty()) << "the property's own value is not written";
    fileEdit.setValue(GFileName(other));
    EXPECT_EQ(settings.path().toString(), other);

    Settings folders;
    GDirectoryEdit folderEdit(nullptr);
    folderEdit.connectToProperty(&folders, "path", 1);
    folderEdit.setValue(GFileName(folder));
    // Attached after the first setValue(), so that setting the same folder again is what it
    // observes.
    QSignalSpy changed(&folderEdit, &GAbstractFilePathEdit::valueChanged);
    folders.writes.clear();
    // The folder edit differs from the file edit here: it writes the property even when the path
    // is the same, but does not announce it.
    folderEdit.setValue(GFileName(folder));
    EXPECT_EQ(folders.writes, QStringList{folder}) << "written again";
    EXPECT_TRUE(changed.isEmpty());
    folderEdit.setValue(GFileName(other));
    ASSERT_FALSE(changed.isEmpty());
    // The signal may come more than once for one change, so just the last path is compared.
    EXPECT_EQ(changed.last().first().value<GFileName>().toString(), other);
    EXPECT_EQ(folders.path().toString(), other);

    // An error given from outside leaves the path alone.
    folderEdit.setError(QStringLiteral("anything"));
    EXPECT_EQ(folderEdit.value(), other);
}

TEST_F(PathEditTest, TypedPathIsValidatedByTheEditsRules)
{
    // Declared ahead of the edit and so destroyed after it: the edit can call the rule for as long
    // as it exists.
    struct Rule {
        GValidationStateList refuseRelative(QObject*, const QString& text)
        {
            return QDir::isRelativePath(text) ? GValidationState::errorList(QStringLiteral("relative")) : GValidationStateList();
        }
    } rule;
    Settings settings;
    GFileNameEdit edit(nullptr);
    edit.addCallback(&rule, &Rule::refuseRelative);
    edit.connectToProperty(&settings, "path", 1);
    QSignalSpy changed(&edit, &GAbstractFilePathEdit::valueChanged);
    QSignalSpy selected(&edit, &GFileNameEdit::fileSelected);
    // Validation runs for each key. Both "a" and "ab" are relative, so neither is announced or
    // written.
    QTest::keyClicks(edit.lineEdit(), QStringLiteral("ab"));
    EXPECT_EQ(edit.lineEdit()->state(), GBaseValidatingLineEdit::Invalid);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(settings.writes.isEmpty());

    edit.lineEdit()->clear();
    // "/" and "/t" are both absolute, which gives the two announcements; clearing the text adds
    // none. Typing does not count as selecting a file, so fileSelected stays silent.
    QTest::keyClicks(edit.lineEdit(), QStringLiteral("/t"));
    EXPECT_EQ(changed.size(), 2) << "one per valid change";
    EXPECT_EQ(settings.path().toString(), QStringLiteral("/t"));
    EXPECT_TRUE(selected.isEmpty());
}

TEST_F(PathEditTest, ChooserStartsWhereThePathSays)
{
    // A real folder, named like a macOS application bundle. The chooser has to treat it as an item
    // and start in the folder around it instead of going inside.
    const QString bundle = folder + QStringLiteral("/Tool.app");
    QDir().mkpath(bundle);
    const QString suggested = other + QStringLiteral("/new.csv");
    struct Case {
        const char* name;
        int mode;
        QString text;
        QString expectedFolder;
        QString expectedFile; // empty: not checked
    };
    // Each case sets the default folder and the suggested name, so the results show which wins. An
    // existing path comes first; without one, Save goes to the suggested file's folder, other, and
    // proposes new.csv, while Open falls back to the default folder.
    const Case cases[] = {
        {"bundle starts in its folder", GFileNameEdit::Open, bundle, folder, {}},
        {"save starts at the suggested name", GFileNameEdit::Save, {}, other, suggested},
        {"open ignores the suggested name", GFileNameEdit::Open, {}, absolute(dir.path()), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GFileNameEdit edit(nullptr);
        edit.setMode(c.mode);
        edit.setDefaultDirectory(dir.path());
        edit.setSuggestedSaveName(suggested);
        edit.setValue(c.text);
        const Start start = answerChooser(edit.browseButton(), std::nullopt, false);
        EXPECT_EQ(start.folder, c.expectedFolder);
        if (!c.expectedFile.isEmpty()) {
            EXPECT_EQ(start.file, c.expectedFile);
        }
        EXPECT_EQ(edit.value(), c.text) << "cancelled";
    }
}

TEST_F(PathEditTest, CancelledOrMissingFoldersChangeNothing)
{
    Settings settings;
    GDirectoryEdit edit(nullptr);
    edit.connectToProperty(&settings, "path", 0);
    // This folder is never created. The chooser has to open all the same, and cancelling must
    // leave the stored path as it was.
    const QString gone = dir.filePath(QStringLiteral("gone"));
    GSettings().setValue(QStringLiteral("last_path"), gone);
    QSignalSpy changed(&edit, &GAbstractFilePathEdit::valueChanged);
    // Forgets writes made while connecting, so that any entry later would come from the cancelled
    // chooser.
    settings.writes.clear();
    answerChooser(edit.browseButton(), std::nullopt, true);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(settings.writes.isEmpty());
    EXPECT_EQ(GSettings().value(QStringLiteral("last_path")).toString(), gone);
    EXPECT_TRUE(edit.value().isEmpty());

    // The same holds for the file edit, which shares the property name and with it the remembered
    // folder.
    GFileNameEdit fileEdit(nullptr);
    fileEdit.connectToProperty(&settings, "path", 1);
    fileEdit.setMode(GFileNameEdit::Open);
    QSignalSpy selected(&fileEdit, &GFileNameEdit::fileSelected);
    answerChooser(fileEdit.browseButton(), std::nullopt, false);
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_EQ(GSettings().value(QStringLiteral("last_path")).toString(), gone);
}

#include "PathEditTest.moc"
