#pragma once

#include "services/xref/Xreference.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The references of a scan by the ID each one uses. The IDs are spread over
// a fixed number of shards by their hash, and each shard is filled by a task
// of its own: a scan finds a million references, and filing them into one
// table on one thread took longer than reading the files on all of them.
// A plain value whose parts are implicitly shared, so copies are cheap and
// may cross threads; one thread at a time changes a table.
class XrefTable
{
public:
    static constexpr int shardCount = 16;
    // References sorted by shard: references[i] holds, in their order, those
    // whose ID shardOf places in shard i, and hashes[i] their IDs' hashes,
    // taken while the IDs were fresh in the reading thread's cache.
    struct Batch
    {
        QList<QList<Xreference>> references;
        QList<QList<size_t>> hashes;
    };

    XrefTable();

    // The shard of an ID; the same in every process.
    static int shardOf(const QString& id);
    // The references sorted into a batch, each keeping its place among those of its shard.
    static Batch batchOf(QList<Xreference> references);

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    bool contains(const QString& id) const;
    // The references of the ID in the order they were added.
    QList<Xreference> values(const QString& id) const;
    // Every ID once, in no defined order.
    QStringList uniqueKeys() const;

    void clear();
    void insert(const Xreference& reference);
    // Adds the batches' references, batch by batch, each under its ID. The
    // shards are filled in parallel on the global thread pool; returns when
    // all are. The references are moved, not copied: threads that copy
    // them contend on the reference counts of the paths they share.
    void add(QList<Batch> batches);
    // Drops every reference of the files, and the IDs left without one.
    void removeFiles(const QSet<QString>& filePaths);

    // Calls function with every reference, shard by shard.
    template <typename Function>
    void forEach(Function function) const
    {
        for (const Shard& shard : m_shards) {
            for (const QList<Xreference>& references : shard) {
                for (const Xreference& reference : references)
                    function(reference);
            }
        }
    }

    // The same references under the same IDs, in the same order.
    bool operator==(const XrefTable& other) const;
    bool operator!=(const XrefTable& other) const { return !(*this == other); }

private:
    // An ID with its hash: the shards' probes compare hashes before texts,
    // and the IDs of one project share long prefixes.
    struct Key
    {
        QString id;
        size_t hash = 0;

        bool operator==(const Key& other) const { return hash == other.hash && id == other.id; }
        friend size_t qHash(const Key& key, size_t seed) { return key.hash ^ seed; }
    };
    using Shard = QHash<Key, QList<Xreference>>;

    static Key keyOf(const QString& id);

    QList<Shard> m_shards;
    qsizetype m_size = 0;
};
