#pragma once

#include <QList>
#include <QObject>
#include <QSet>

class GDeleteLater;

// Deletes GDeleteLater objects from the event loop, in batches: everything
// queued before control returns to the loop goes in one batch, in queue order.
// The single deleter belongs to the thread that first asks for it (normally the
// GUI thread) and lives until the process ends; its lists are not locked.
class GDeleter : public QObject
{
    Q_OBJECT

public:
    static GDeleter* instance();

    // Takes ownership. Queuing an object twice deletes it once; a null object
    // is allowed and ignored. An object queued while a batch runs goes in the
    // next batch.
    void scheduleDeletion(GDeleteLater* object);

protected slots:
    void runDeletion();

private:
    friend class GDeleteLater;

    GDeleter() = default;

    // Called by the destructor of every GDeleteLater.
    void forget(GDeleteLater* object);

    QList<GDeleteLater*> m_pending;
    QList<GDeleteLater*> m_inDeletion;
    // Everything in the two lists, once each.
    QSet<GDeleteLater*> m_queued;
    // The object whose destructor runs from runDeletion.
    GDeleteLater* m_deleting = nullptr;
};
