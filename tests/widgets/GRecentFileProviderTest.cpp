/*
 * Checks the recent file list, which one shared provider derives from the paths stored in
 * GSettings. Adding a file changes the stored list, and the provider turns that into short names
 * and a fixed set of five actions, hiding entries whose file is missing or has another suffix. The
 * cases therefore compare the raw paths from stored() with files() and the visible actions.
 * Triggering an action leads back from its data to the full path, sent out with loadFile.
 */
#include "widgets/GRecentFileProvider.h"

#include "core/GSettings.h"
#include "widgets/GAction.h"

#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The provider is process-wide: every case starts from an empty in-memory list
// and no suffix filter.
class GRecentFileProviderTest : public ::testing::Test
{
protected:
    // In-memory mode comes first, so that clear() empties the in-memory list and not the settings
    // kept on disk.
    void SetUp() override
    {
        GSettingsBase::setInMemoryMode(true);
        provider()->setDocumentSuffix(QString());
        provider()->clear();
    }

    static GRecentFileProvider* provider() { return GRecentFileProvider::instance(); }

    // Creates the file (and its folders) below the temporary folder.
    QString makeFile(const QString& relative)
    {
        const QString path = m_dir.filePath(relative);
        // One byte will do, as the cases depend on the file being there and not on its content.
        TestSupport::writeBytes(path, "x");
        return path;
    }

    // Read past the provider, so entries that it hides show up here too.
    static QStringList stored() { return GSettings().recentFileList(); }

    // Unused actions stay in actions() but are invisible, so they have to be skipped to see what a
    // menu would show.
    static QStringList visibleTexts()
    {
        QStringList texts;
        for (QAction* action : provider()->actions()) {
            if (action->isVisible())
                texts << action->text();
        }
        return texts;
    }

    // Declared before the folder, so it is set up first and taken down last.
    SettingsSandbox m_sandbox;
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(GRecentFileProviderTest, KeepsTheFiveNewestFirstAndMovesARepeatedPathToTheTop)
{
    QStringList paths;
    // Six files are one more than the list holds, so adding them all pushes out "1.verba", the
    // oldest.
    for (int i = 1; i <= 6; ++i)
        paths << makeFile(QStringLiteral("%1.verba").arg(i));
    QSignalSpy refreshed(provider(), &GRecentFileProvider::fileListRefreshed);
    for (const QString& path : paths)
        provider()->addFile(path);
    EXPECT_EQ(refreshed.count(), 6);
    EXPECT_EQ(stored(), QStringList({paths[5], paths[4], paths[3], paths[2], paths[1]}));
    EXPECT_EQ(provider()->files(), QStringList({"6.verba", "5.verba", "4.verba", "3.verba", "2.verba"}));
    EXPECT_EQ(provider()->mostRecentFile(), paths[5]);

    // "3.verba" stands fourth in 6, 5, 4, 3, 2. It moves to the front, the others keep their
    // order, and nothing drops out because the list does not grow.
    provider()->addFile(paths[2]);
    EXPECT_EQ(stored(), QStringList({paths[2], paths[5], paths[4], paths[3], paths[1]}));
    EXPECT_EQ(visibleTexts(), QStringList({"3.verba", "6.verba", "5.verba", "4.verba", "2.verba"}));
    const QList<QAction*> actions = provider()->actions();
    ASSERT_EQ(actions.size(), 5);
    // The action's data carries the full path, since the short text alone could not tell which
    // file to load.
    EXPECT_EQ(actions[0]->data().toString(), paths[2]);
    EXPECT_EQ(actions[0]->toolTip(), paths[2]);
}

TEST_F(GRecentFileProviderTest, StoresBackslashesAsSlashes)
{
    provider()->addFile(QStringLiteral("C:\\a\\b.verba"));
    EXPECT_EQ(stored(), QStringList{"C:/a/b.verba"});

    // A path stored with backslashes by other means is a different entry.
    GSettings().addRecentFile(QStringLiteral("C:\\a\\b.verba"));
    provider()->addFile(QStringLiteral("C:\\a\\b.verba"));
    // The new path becomes "C:/a/b.verba", which matches the older entry and moves it to the top.
    // The backslash entry differs as a string, so it stays and slips to second place.
    EXPECT_EQ(stored(), QStringList({"C:/a/b.verba", "C:\\a\\b.verba"}));
}

TEST_F(GRecentFileProviderTest, SameFileNamesDifferByTheirFolders)
{
    const QString first = makeFile(QStringLiteral("one/p.verba"));
    const QString second = makeFile(QStringLiteral("two/p.verba"));
    const QString ampersand = makeFile(QStringLiteral("Q&A.verba"));
    provider()->addFile(first);
    provider()->addFile(second);
    provider()->addFile(ampersand);

    const QStringList names = provider()->files();
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names[0], QStringLiteral("Q&A.verba"));
    // The exact form of the longer names is left open; they must differ and contain their own
    // folder's name.
    EXPECT_NE(names[1], names[2]);
    EXPECT_TRUE(names[1].contains(QStringLiteral("two"))) << names[1].toStdString();
    EXPECT_TRUE(names[2].contains(QStringLiteral("one"))) << names[2].toStdString();

    const QList<QAction*> actions = provider()->actions();
    EXPECT_EQ(actions[1]->toolTip(), second);
    EXPECT_EQ(actions[1]->data().toString(), second);
    EXPECT_EQ(actions[2]->toolTip(), first);
    EXPECT_EQ(actions[2]->data().toString(), first);
    // Shown as it is, not with "A" as mnemonic.
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Q&&A.verba"));
    // The doubled ampersand is expected in text() alone, where Qt reads a single one as a mnemonic
    // mark.
    EXPECT_EQ(actions[0]->iconText(), QStringLiteral("Q&A.verba"));
}

TEST_F(GRecentFileProviderTest, MissingFilesAreHiddenButStayStored)
{
    const QString kept = makeFile(QStringLiteral("kept.verba"));
    const QString gone = makeFile(QStringLiteral("gone.verba"));
    provider()->addFile(kept);
    provider()->addFile(gone);
    // This file does not exist, yet its path is stored; it is merely left out of files().
    provider()->addFile(m_dir.filePath(QStringLiteral("never.verba")));
    EXPECT_EQ(provider()->files(), QStringList({"gone.verba", "kept.verba"}));

    ASSERT_TRUE(QFile::remove(kept));
    ASSERT_TRUE(QFile::remove(gone));
    QSignalSpy refreshed(provider(), &GRecentFileProvider::fileListRefreshed);
    provider()->refresh();
    // refresh() looks at the files again without emitting the signal, even though the visible list
    // changes.
    EXPECT_EQ(refreshed.count(), 0);
    EXPECT_TRUE(provider()->files().isEmpty());
    EXPECT_EQ(provider()->mostRecentFile(), QString());
    const QList<QAction*> actions = provider()->actions();
    // The five actions outlive the entries, so a menu that holds them needs no rebuilding; unused
    // ones are blank and hidden.
    ASSERT_EQ(actions.size(), 5);
    for (QAction* action : actions) {
        EXPECT_FALSE(action->isVisible());
        EXPECT_EQ(action->text(), QString());
    }
    // The three are "kept", "gone" and the one that did not exist.
    EXPECT_EQ(stored().size(), 3);

    makeFile(QStringLiteral("kept.verba"));
    // Once the file is back, refreshing lists it again from the stored path, with no second
    // addFile().
    provider()->refresh();
    EXPECT_EQ(provider()->files(), QStringList{"kept.verba"});
    EXPECT_EQ(provider()->mostRecentFile(), kept);
}

TEST_F(GRecentFileProviderTest, DocumentSuffixFiltersWhatIsRecordedAndListed)
{
    const QString text = makeFile(QStringLiteral("notes.txt"));
    const QString upper = makeFile(QStringLiteral("x.VERBA"));
    provider()->addFile(text);

    QSignalSpy refreshed(provider(), &GRecentFileProvider::fileListRefreshed);
    provider()->setDocumentSuffix(QStringLiteral("verba"));
    // Setting the suffix emits the signal once, as the listed files may change with it.
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_TRUE(provider()->files().isEmpty()) << "a stored file of another suffix is listed";

    provider()->addFile(m_dir.filePath(QStringLiteral("other.txt")));
    // A missing file would still be stored, so it is the suffix that keeps this one out, and
    // without a signal.
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(stored(), QStringList{text});

    // The filter ignores case: "x.VERBA" passes for the suffix "verba".
    provider()->addFile(upper);
    EXPECT_EQ(refreshed.count(), 2);
    EXPECT_EQ(stored(), QStringList({upper, text}));
    EXPECT_EQ(provider()->files(), QStringList{"x.VERBA"});

    provider()->clear();
    EXPECT_EQ(refreshed.count(), 3);
    // Clearing also removes "notes.txt", which the filter was hiding.
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(visibleTexts().isEmpty());
}

TEST_F(GRecentFileProviderTest, TriggeringAnEntryAsksToLoadItsPathEvenWhenItVanished)
{
    const QString path = makeFile(QStringLiteral("dir/project.verba"));
    provider()->addFile(path);
    QMenu menu;
    provider()->addActionsToMenu(&menu);
    EXPECT_EQ(menu.actions(), provider()->actions());

    QSignalSpy load(provider(), &GRecentFileProvider::loadFile);
    // The file goes without a refresh(), so the menu still offers the entry; its path is sent out
    // all the same.
    ASSERT_TRUE(QFile::remove(path));
    menu.actions().first()->trigger();
    ASSERT_EQ(load.count(), 1);
    EXPECT_EQ(load.at(0).at(0).toString(), path);

    // Only the provider's own actions count.
    QAction foreign(QStringLiteral("foreign"));
    // The foreign action has a valid path and is connected to the same slot, so nothing but the
    // sender sets it apart.
    foreign.setData(path);
    QObject::connect(&foreign, &QAction::triggered, provider(), &GRecentFileProvider::openRecentFile);
    foreign.trigger();
    EXPECT_EQ(load.count(), 1);
}
