/*
 * Routes each store operation either to the object's own QSettings or, in in-memory mode, to one
 * hash table shared by the process. The mode flag is tested first; the table branch then takes the
 * mutex and builds the full key from the open groups. The group list is kept in both modes because
 * the table knows only full keys. Operations that may change what a reader sees hold a
 * StoreChange, which moves the generation count when they end.
 */
#include "core/GSettingsBase.h"

#include <QHash>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QSettings>

#include <atomic>

namespace {

QString& settingsFilePath()
{
    static QString path;
    return path;
}

// Atomic because the operations test it before taking the table mutex.
std::atomic<bool> s_inMemoryMode{false};
std::atomic<quint64> s_storeGeneration{0};

// Counted after the change, so a reader that saw the old count reads again.
struct StoreChange {
    // Being a destructor, it also runs on early returns, such as the persistent branch of
    // setValue.
    ~StoreChange() { ++s_storeGeneration; }
};

// Recursive because removeAllKeysExcept holds it while it calls allKeys and
// remove, which take it again.
QRecursiveMutex& tableMutex()
{
    static QRecursiveMutex mutex;
    return mutex;
}

// Absent (null) until the first insertion after the mode was switched on.
std::unique_ptr<QHash<QString, QVariant>>& table()
{
    static std::unique_ptr<QHash<QString, QVariant>> t;
    return t;
}

// The path is looked up at construction, so an object keeps its store when the path changes later.
// Without a path, QSettings uses the organisation and application names set on QCoreApplication.
std::unique_ptr<QSettings> openStore()
{
    const QString& path = settingsFilePath();
    std::unique_ptr<QSettings> settings = path.isEmpty()
        ? std::make_unique<QSettings>()
        : std::make_unique<QSettings>(path, QSettings::IniFormat);
    // Reads must never fall back to organisation-wide or system-wide values.
    settings->setFallbacksEnabled(false);
    return settings;
}

} // namespace

GSettingsBase::GSettingsBase()
    : m_settings(openStore())
{
}

// Defined here, where QSettings is a complete type; the unique_ptr could not delete it from the
// header.
GSettingsBase::~GSettingsBase() = default;

QString GSettingsBase::fullKey(const QString& key) const
{
    QString result = (m_groups + QStringList{key}).join(QLatin1Char('/'));
    // Brings keys to one spelling, so that different notations meet in the table: group "a/" with
    // key "b" joins to "a//b" and becomes "a/b". A leading slash goes too.
    result.replace(QStringLiteral("//"), QStringLiteral("/"));
    if (result.startsWith(QLatin1Char('/')))
        result.remove(0, 1);
    return result;
}

bool GSettingsBase::contains(const QString& key) const
{
    if (!s_inMemoryMode)
        return m_settings->contains(key);
    QMutexLocker locker(&tableMutex());
    return table() && table()->contains(fullKey(key));
}

QVariant GSettingsBase::value(const QString& key, const QVariant& defaultValue) const
{
    if (!s_inMemoryMode)
        return m_settings->value(key, defaultValue);
    QMutexLocker locker(&tableMutex());
    if (!table())
        return defaultValue;
    const auto it = table()->constFind(fullKey(key));
    // The value is copied into the result before the lock is released, so no iterator is used
    // outside it.
    return it == table()->constEnd() ? defaultValue : it.value();
}

void GSettingsBase::setValue(const QString& key, const QVariant& value)
{
    // Declared before the locker and therefore destroyed after it: the count moves once the table
    // is unlocked.
    const StoreChange change;
    if (!s_inMemoryMode) {
        m_settings->setValue(key, value);
        return;
    }
    QMutexLocker locker(&tableMutex());
    if (!table())
        table() = std::make_unique<QHash<QString, QVariant>>();
    table()->insert(fullKey(key), value);
}

void GSettingsBase::remove(const QString& key)
{
    const StoreChange change;
    if (!s_inMemoryMode) {
        m_settings->remove(key);
        return;
    }
    QMutexLocker locker(&tableMutex());
    if (table())
        table()->remove(fullKey(key));
}

void GSettingsBase::beginGroup(const QString& group)
{
    if (!s_inMemoryMode)
        m_settings->beginGroup(group);
    // Recorded in both modes, since fullKey and the check in endGroup rely on it.
    m_groups.append(group);
}

void GSettingsBase::endGroup()
{
    if (m_groups.isEmpty())
        return;
    if (!s_inMemoryMode)
        m_settings->endGroup();
    m_groups.removeLast();
}

void GSettingsBase::sync()
{
    // A sync also reads what other processes wrote.
    const StoreChange change;
    if (!s_inMemoryMode)
        m_settings->sync();
}

QStringList GSettingsBase::allKeys() const
{
    QStringList keys;
    if (!s_inMemoryMode) {
        keys = m_settings->allKeys();
    } else {
        QMutexLocker locker(&tableMutex());
        if (table()) {
            // The prefix ends in a slash, so group "test" gives "test/": "test/x" is listed as "x"
            // and "tests/x" is passed over. With no group open the prefix is empty and every key
            // matches.
            const QString prefix = fullKey(QString());
            for (auto it = table()->constBegin(); it != table()->constEnd(); ++it) {
                if (it.key().startsWith(prefix))
                    keys.append(it.key().mid(prefix.size()));
            }
        }
    }
    // QHash iterates in no defined order; sorting makes the result repeatable.
    keys.sort(Qt::CaseSensitive);
    return keys;
}

void GSettingsBase::removeAllKeysExcept(const QStringList& keep)
{
    QMutexLocker locker(&tableMutex());
    // The keys are copied first, so removing does not disturb an iteration. They are relative to
    // the current group, which is what remove expects.
    const QStringList keys = allKeys();
    for (const QString& key : keys) {
        if (!keep.contains(key, Qt::CaseSensitive))
            remove(key);
    }
}

void GSettingsBase::setSettingsFile(const QString& path)
{
    settingsFilePath() = path;
    // Counted for the same path too: a test sandbox sets it again when it
    // points the stores at a fresh folder.
    ++s_storeGeneration;
}

QString GSettingsBase::settingsFile()
{
    return settingsFilePath();
}

void GSettingsBase::setInMemoryMode(bool on)
{
    const StoreChange change;
    if (on == s_inMemoryMode)
        return;
    if (on) {
        // Read through a store built exactly as a new object would build it.
        const std::unique_ptr<QSettings> store = openStore();
        // This store has no group open, so its keys are already the full keys the table uses. An
        // empty store leaves the table null, which the readers allow for.
        const QStringList keys = store->allKeys();
        QMutexLocker locker(&tableMutex());
        for (const QString& key : keys) {
            if (!table())
                table() = std::make_unique<QHash<QString, QVariant>>();
            table()->insert(key, store->value(key, QVariant()));
        }
        // Set only after the copy is complete, so a thread that sees the flag does not meet a
        // half-filled table.
        s_inMemoryMode = true;
    } else {
        QMutexLocker locker(&tableMutex());
        table().reset();
        s_inMemoryMode = false;
    }
}

bool GSettingsBase::isInMemoryMode()
{
    return s_inMemoryMode;
}

quint64 GSettingsBase::storeGeneration()
{
    return s_storeGeneration;
}
