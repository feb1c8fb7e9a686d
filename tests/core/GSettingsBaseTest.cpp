/*
 * Pins down how GSettingsBase stores, lists, groups and removes keys, both in the persistent store
 * and in its in-memory mode. The mode and the settings file are static and affect objects other
 * than the one at hand, so each test sets up a SettingsSandbox before it touches them. Where the
 * modes should behave alike, one check runs in both; removal of nested keys, where they differ,
 * has a table with one result per mode. Values are often written through one object and read
 * through another, which shows that the data is shared between instances.
 */
#include "core/GSettingsBase.h"

#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the check once against the persistent store and once in the in-memory
// mode, each on a fresh sandbox.
void forBothModes(const std::function<void()>& check)
{
    // The sandbox has to exist before the mode is switched, because in-memory mode starts from a
    // copy of the store it finds at that moment. Being local to the loop, it is replaced for the
    // second mode, so keys from the first cannot leak in.
    for (bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory ? "in-memory mode" : "normal mode");
        SettingsSandbox sandbox;
        GSettingsBase::setInMemoryMode(inMemory);
        check();
    }
}

void store(const QStringList& keys)
{
    // Each value is the length of its key, so a test can tell what to expect: "persisted" holds 9.
    // The object ends on return, and callers read the keys back through another one.
    GSettingsBase settings;
    for (const QString& key : keys)
        settings.setValue(key, key.size());
}

} // namespace

TEST(GSettingsBase, MissingKeyGivesTheDefaultWithoutStoringIt)
{
    forBothModes([] {
        GSettingsBase settings;
        // Asked again without a default, the same key gives an invalid variant, so the 42 was not
        // kept.
        EXPECT_EQ(settings.value(QStringLiteral("missing"), 42), QVariant(42));
        EXPECT_FALSE(settings.value(QStringLiteral("missing")).isValid());
        EXPECT_FALSE(settings.contains(QStringLiteral("missing")));
        // Removing a key that does not exist is allowed and leaves no trace in the key list.
        settings.remove(QStringLiteral("missing"));
        EXPECT_TRUE(settings.allKeys().isEmpty());
    });
}

TEST(GSettingsBase, KeyInAGroupIsFoundWithTheGroupPrefixFromTheTop)
{
    forBothModes([] {
        GSettingsBase writer;
        writer.beginGroup(QStringLiteral("test"));
        writer.setValue(QStringLiteral("x"), 1);
        // Inside the group, keys are listed relative to it, as "x"; the second object, outside any
        // group, sees the same entry as "test/x".
        EXPECT_EQ(writer.allKeys(), QStringList{QStringLiteral("x")});
        EXPECT_TRUE(writer.contains(QStringLiteral("x")));
        writer.endGroup();

        GSettingsBase reader;
        EXPECT_TRUE(reader.contains(QStringLiteral("test/x")));
        EXPECT_EQ(reader.value(QStringLiteral("test/x")), QVariant(1));
        EXPECT_EQ(reader.allKeys(), QStringList{QStringLiteral("test/x")});
    });
}

TEST(GSettingsBase, FullKeyIsTheKeyAsSeenFromTheCurrentGroup)
{
    SettingsSandbox sandbox;
    // The groups are opened in order and the key is joined on with single slashes: group "a/" and
    // key "b" give "a/b" and not "a//b". An empty key still leaves the trailing slash, so the
    // result is then a prefix and not the name of an entry.
    struct Case {
        const char* name;
        QStringList groups;
        QString key;
        QString expected;
    } const cases[] = {
        {"group and key", {QStringLiteral("test")}, QStringLiteral("x"), QStringLiteral("test/x")},
        {"no group", {}, QStringLiteral("a/b"), QStringLiteral("a/b")},
        {"empty key keeps the slash", {QStringLiteral("a")}, QString(), QStringLiteral("a/")},
        {"nested groups", {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("c"), QStringLiteral("a/b/c")},
        {"double slash collapses", {QStringLiteral("a/")}, QStringLiteral("b"), QStringLiteral("a/b")},
        {"leading slash dropped", {}, QStringLiteral("/k"), QStringLiteral("k")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GSettingsBase settings;
        for (const QString& group : c.groups)
            settings.beginGroup(group);
        EXPECT_EQ(settings.fullKey(c.key), c.expected);
    }
}

TEST(GSettingsBase, EndGroupWithoutAnOpenGroupDoesNothing)
{
    forBothModes([] {
        GSettingsBase settings;
        // Tried both before any group was opened and after a balanced pair. If a surplus call
        // disturbed the group state, "k" would not end up as a plain top-level key.
        settings.endGroup();
        settings.beginGroup(QStringLiteral("g"));
        settings.endGroup();
        settings.endGroup();
        settings.setValue(QStringLiteral("k"), 1);
        EXPECT_EQ(settings.allKeys(), QStringList{QStringLiteral("k")});
    });
}

TEST(GSettingsBase, AllKeysSortByCodeUnitsAndKeysDifferingInCaseAreDistinct)
{
    forBothModes([] {
        GSettingsBase settings;
        settings.setValue(QStringLiteral("b"), 1);
        settings.setValue(QStringLiteral("a"), 2);
        settings.setValue(QStringLiteral("B"), 3);
        // Capitals sort before small letters: B is 66, a is 97, b is 98. The keys were stored as
        // b, a, B, so the order cannot come from insertion.
        EXPECT_EQ(settings.allKeys(), (QStringList{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b")}));
        EXPECT_EQ(settings.value(QStringLiteral("B")), QVariant(3));
        EXPECT_EQ(settings.value(QStringLiteral("b")), QVariant(1));
        // Only "a" was stored, so lookup has to respect case as well.
        EXPECT_FALSE(settings.contains(QStringLiteral("A")));
    });
}

TEST(GSettingsBase, RemovingAKeyTakesTheKeysBelowItOnlyInTheNormalMode)
{
    // Removing "a" in the persistent store takes "a/b" with it, while in memory only the exact key
    // goes. Code that has to work in both modes must not count on nested keys disappearing.
    struct Case {
        const char* name;
        bool inMemory;
        QStringList expected;
    } const cases[] = {
        {"normal mode", false, {}},
        {"in-memory mode", true, {QStringLiteral("a/b")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsSandbox sandbox;
        GSettingsBase::setInMemoryMode(c.inMemory);
        store({QStringLiteral("a"), QStringLiteral("a/b")});
        GSettingsBase settings;
        settings.remove(QStringLiteral("a"));
        EXPECT_FALSE(settings.contains(QStringLiteral("a")));
        EXPECT_EQ(settings.allKeys(), c.expected);
    }
}

TEST(GSettingsBase, RemoveAllKeysExceptKeepsOnlyTheListedKeys)
{
    forBothModes([] {
        // "FirstStart" differs from the kept key only in case and must go, so the list is compared
        // exactly.
        store({QStringLiteral("firstStart"), QStringLiteral("recentFileList"),
               QStringLiteral("updater/skippedversions"), QStringLiteral("FirstStart")});
        GSettingsBase settings;
        settings.removeAllKeysExcept({QStringLiteral("firstStart")});
        // Read through a new object, to show that the removal reached the shared data.
        EXPECT_EQ(GSettingsBase().allKeys(), QStringList{QStringLiteral("firstStart")});
    });
}

TEST(GSettingsBase, RemoveAllKeysExceptInsideAGroupClearsThatGroupOnly)
{
    forBothModes([] {
        store({QStringLiteral("top"), QStringLiteral("g/a"), QStringLiteral("g/b"), QStringLiteral("g/sub/c"),
               QStringLiteral("other/a")});
        GSettingsBase settings;
        settings.beginGroup(QStringLiteral("g"));
        // The names to keep are relative to the open group: "b" spares "g/b". "g/sub/c" goes
        // although it lies one level deeper, while keys outside the group are not touched.
        settings.removeAllKeysExcept({QStringLiteral("b")});
        settings.endGroup();
        EXPECT_EQ(settings.allKeys(),
                  (QStringList{QStringLiteral("g/b"), QStringLiteral("other/a"), QStringLiteral("top")}));
    });
}

TEST(GSettingsBase, RemoveAllKeysExceptUsesTheVirtualKeyListAndRemove)
{
    // A subclass that hides a key and records removals: both overrides must be used.
    class Recording : public GSettingsBase
    {
    public:
        QStringList allKeys() const override
        {
            // The key is left out of the list only; the entry itself stays in the store.
            QStringList keys = GSettingsBase::allKeys();
            keys.removeAll(QStringLiteral("hidden"));
            return keys;
        }
        void remove(const QString& key) override
        {
            // Noted before the base class acts, with the key exactly as it was passed.
            removed.append(key);
            GSettingsBase::remove(key);
        }
        QStringList removed;
    };

    forBothModes([] {
        store({QStringLiteral("hidden"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("keep")});
        Recording settings;
        settings.removeAllKeysExcept({QStringLiteral("keep")});
        // Stored as b, a but removed as a, b, the sorted order of allKeys().
        EXPECT_EQ(settings.removed, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // contains() is not overridden, so it still finds the hidden key, which was spared because
        // allKeys() never named it.
        EXPECT_TRUE(settings.contains(QStringLiteral("hidden")));
        EXPECT_TRUE(settings.contains(QStringLiteral("keep")));
    });
}

TEST(GSettingsBase, InMemoryModeWorksOnACopyThatIsDroppedWhenItEnds)
{
    SettingsSandbox sandbox;
    // Stored before the switch, so that it is part of the copy.
    store({QStringLiteral("persisted")});

    GSettingsBase::setInMemoryMode(true);
    {
        GSettingsBase settings;
        EXPECT_EQ(settings.value(QStringLiteral("persisted")), QVariant(9));
        settings.setValue(QStringLiteral("x"), 1);
        // Takes the key out of the copy alone; the persistent value is checked again once the mode
        // has ended.
        settings.remove(QStringLiteral("persisted"));
    }
    // Switching on again keeps the table as it is.
    GSettingsBase::setInMemoryMode(true);
    // The object that made the changes is gone, so the table belongs to the mode and not to an
    // instance.
    EXPECT_TRUE(GSettingsBase().contains(QStringLiteral("x")));
    EXPECT_FALSE(GSettingsBase().contains(QStringLiteral("persisted")));

    // Ending the mode throws the table away: "x" was never written to the store, and "persisted"
    // returns with its old value of 9.
    GSettingsBase::setInMemoryMode(false);
    GSettingsBase settings;
    EXPECT_FALSE(settings.contains(QStringLiteral("x")));
    EXPECT_EQ(settings.value(QStringLiteral("persisted")), QVariant(9));

    // Nothing of the first round survives into the next one.
    GSettingsBase::setInMemoryMode(true);
    // The new copy is taken from the store again, so neither the added "x" nor the removal carries
    // over.
    EXPECT_EQ(GSettingsBase().allKeys(), QStringList{QStringLiteral("persisted")});
}

TEST(GSettingsBase, SettingsFileMakesLaterStoresWriteAnIniFileThere)
{
    SettingsSandbox sandbox;
    const QString iniPath = sandbox.filePath(QStringLiteral("custom/verbatrix.ini"));
    // Set before the object below is created, since the path counts for stores opened afterwards.
    GSettingsBase::setSettingsFile(iniPath);
    {
        // The inner scope ends this object before the file is read, so its value has to be on disk
        // by then.
        GSettingsBase settings;
        settings.setValue(QStringLiteral("uiLanguage"), QStringLiteral("de"));
    }
    EXPECT_TRUE(TestSupport::readBytes(iniPath).contains("uiLanguage=de")) << iniPath.toStdString();

    // A null path leaves the custom file; a new object then no longer sees the key, which was
    // written only there.
    GSettingsBase::setSettingsFile(QString());
    EXPECT_FALSE(GSettingsBase().contains(QStringLiteral("uiLanguage")));
}
