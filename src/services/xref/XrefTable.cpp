/*
 * Stores references in hash tables split into shards, so that a scan's results can be filed in
 * parallel without locks. Reading threads call batchOf to sort their references by shard and keep
 * the hashes; add then starts one task per shard, which walks the batches in order and appends.
 * The lookups derive the shard from the ID with the same seed, so storing and finding agree.
 * m_size counts references, not IDs, and must follow each change to the shards.
 */
#include "services/xref/XrefTable.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// Fixed, so the shard of an ID is the same in every process.
constexpr size_t s_seed = 0x51ed270b;
static_assert(XrefTable::shardCount == 16, "the shard is the hash's top four bits");

} // namespace

// The list has its full length from the start, so an index from shardOf always lies within it.
XrefTable::XrefTable()
    : m_shards(shardCount)
{
}

XrefTable::Key XrefTable::keyOf(const QString& id)
{
    return {id, qHash(id, s_seed)};
}

namespace {

// The top bits: a shard's buckets are chosen by the low ones.
int shardOfHash(size_t hash)
{
    // Leaves the values 0 to 15: with a 64-bit size_t the shift is 60, and a hash starting with
    // hex digit A goes to shard 10.
    return int(hash >> (sizeof(size_t) * 8 - 4));
}

} // namespace

int XrefTable::shardOf(const QString& id)
{
    return shardOfHash(qHash(id, s_seed));
}

XrefTable::Batch XrefTable::batchOf(QList<Xreference> references)
{
    Batch batch{QList<QList<Xreference>>(shardCount), QList<QList<size_t>>(shardCount)};
    for (Xreference& reference : references) {
        // Hashed before the move below, which may leave the reference without its text. The hash
        // is appended to the same shard's list, so both lists stay in step by position.
        const size_t hash = qHash(reference.matchedText(), s_seed);
        const int shard = shardOfHash(hash);
        batch.references[shard].append(std::move(reference));
        batch.hashes[shard].append(hash);
    }
    return batch;
}

bool XrefTable::contains(const QString& id) const
{
    return m_shards.at(shardOf(id)).contains(keyOf(id));
}

QList<Xreference> XrefTable::values(const QString& id) const
{
    // An unknown ID gives an empty list and is not added to the table.
    return m_shards.at(shardOf(id)).value(keyOf(id));
}

// An ID's shard follows from its hash, so no ID sits in two shards and joining the key lists gives
// no duplicates.
QStringList XrefTable::uniqueKeys() const
{
    QStringList ids;
    ids.reserve(std::accumulate(m_shards.cbegin(), m_shards.cend(), qsizetype(0),
                                [](qsizetype sum, const Shard& shard) { return sum + shard.size(); }));
    for (const Shard& shard : m_shards) {
        for (auto it = shard.keyBegin(); it != shard.keyEnd(); ++it)
            ids.append(it->id);
    }
    return ids;
}

void XrefTable::clear()
{
    *this = XrefTable();
}

void XrefTable::insert(const Xreference& reference)
{
    // The index operator creates an empty list for an ID not seen before.
    m_shards[shardOf(reference.matchedText())][keyOf(reference.matchedText())].append(reference);
    ++m_size;
}

void XrefTable::add(QList<Batch> batches)
{
    if (batches.isEmpty())
        return;
    // Every list detached here, so each task below touches only its shard
    // and the lists of that shard.
    Shard* shards = m_shards.data();
    // Pointers laid out batch by batch: shard 5 of batch 2 is at 2 * 16 + 5 = 37. They stay valid
    // because the batches are not resized before the tasks end.
    QList<QList<Xreference>*> lists;
    QList<const QList<size_t>*> hashes;
    lists.reserve(batches.size() * shardCount);
    hashes.reserve(batches.size() * shardCount);
    for (Batch& batch : batches) {
        for (int index = 0; index < shardCount; ++index) {
            QList<Xreference>& references = batch.references[index];
            references.detach();
            // Counted here on the calling thread, so the tasks never touch m_size.
            m_size += references.size();
            lists << &references;
            hashes << &batch.hashes.at(index);
        }
    }
    const qsizetype batchCount = batches.size();
    const auto fill = [shards, &lists, &hashes, batchCount](int index) {
        Shard& shard = shards[index];
        // Going through the batches in order keeps the references of one ID in the order of the
        // batches, whichever shard finishes first.
        for (qsizetype batch = 0; batch < batchCount; ++batch) {
            QList<Xreference>& references = *lists.at(batch * shardCount + index);
            const QList<size_t>& hashesOfBatch = *hashes.at(batch * shardCount + index);
            for (qsizetype i = 0; i < references.size(); ++i) {
                Xreference& reference = references[i];
                // The key takes its text before append moves the reference away, and reuses the
                // stored hash.
                shard[Key{reference.matchedText(), hashesOfBatch.at(i)}].append(std::move(reference));
            }
        }
    };
    // One task per shard: a map over a few items may hand several to one thread.
    QList<QFuture<void>> tasks;
    for (int index = 0; index < shardCount; ++index)
        tasks << QtConcurrent::run(fill, index);
    // The tasks use lists, hashes and the batches by reference or pointer, so all of them must end
    // before this function returns.
    for (QFuture<void>& task : tasks)
        task.waitForFinished();
}

void XrefTable::removeFiles(const QSet<QString>& filePaths)
{
    if (filePaths.isEmpty() || m_size == 0)
        return;
    for (Shard& shard : m_shards) {
        // Only a shard that loses something is detached from its copies.
        const auto goes = [&filePaths](const Xreference& reference) { return filePaths.contains(reference.filePath()); };
        const bool touched = std::any_of(shard.cbegin(), shard.cend(), [&goes](const QList<Xreference>& references) {
            return std::any_of(references.cbegin(), references.cend(), goes);
        });
        if (!touched)
            continue;
        // Asking for a mutable iterator detaches the shard, which is why the search above uses
        // constant ones.
        for (auto it = shard.begin(); it != shard.end();) {
            const qsizetype before = it->size();
            it->removeIf(goes);
            // If 5 references shrink to 3, m_size drops by 2. The old length has to be taken
            // before removeIf.
            m_size -= before - it->size();
            if (it->isEmpty())
                it = shard.erase(it);
            else
                ++it;
        }
    }
}

bool XrefTable::operator==(const XrefTable& other) const
{
    // The sizes are compared first as a cheap way out. The order of IDs within a shard does not
    // matter, but the order of references under one ID does.
    return m_size == other.m_size && m_shards == other.m_shards;
}
