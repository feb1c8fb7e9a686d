#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;

// The door to the persistent settings. A short-lived value object: make one on
// the stack, read or write a few keys, let it go. Every object owns its own
// QSettings over the same store, so objects made at different times see each
// other's writes.
//
// Two process-wide switches act on objects made afterwards: a settings file
// (an INI file instead of the platform's native store) and the in-memory mode
// (a copy of the store in a shared table; the persistent store stays untouched).
//
// An object belongs to one thread. The in-memory table is shared by every
// thread and guarded by a recursive mutex; the two switches are meant for
// start-up and tests.
class GSettingsBase
{
public:
    GSettingsBase();
    virtual ~GSettingsBase();

    GSettingsBase(const GSettingsBase&) = delete;
    GSettingsBase& operator=(const GSettingsBase&) = delete;

    virtual bool contains(const QString& key) const;
    // The default is returned, never stored, when the key is missing.
    virtual QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
    virtual void setValue(const QString& key, const QVariant& value);
    // In the normal mode a key naming a group takes the keys below it along;
    // in the in-memory mode only the exact key goes.
    virtual void remove(const QString& key);
    virtual void beginGroup(const QString& group);
    // Does nothing when no group is open.
    virtual void endGroup();
    virtual void sync();
    // Every key below the current group, relative to it, sorted by code units.
    virtual QStringList allKeys() const;
    // Removes the keys below the current group that `keep` does not name
    // (exact comparison), through the virtual allKeys and remove.
    void removeAllKeysExcept(const QStringList& keep);

    // The key as QSettings would see it from the current group: "test" + "x"
    // gives "test/x", "a" + "" gives "a/". The in-memory table is keyed by it.
    QString fullKey(const QString& key) const;

    // An empty path returns later objects to the native store.
    static void setSettingsFile(const QString& path);
    static QString settingsFile();
    // Switching on copies the persistent store into the table; switching off
    // drops the table with every change made meanwhile.
    static void setInMemoryMode(bool on);
    static bool isInMemoryMode();

    // Counts the writes, removals and syncs of every object and each use of
    // the two switches, so a value derived from the store can be kept until
    // the count moves. A store changed behind these objects (another process,
    // QSettings::setPath) is not counted.
    static quint64 storeGeneration();

private:
    std::unique_ptr<QSettings> m_settings;
    QStringList m_groups;
};
