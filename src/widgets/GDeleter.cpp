#include "widgets/GDeleter.h"

#include "widgets/GDeleteLater.h"

#include <QTimer>

GDeleter* GDeleter::instance()
{
    // Never destroyed: objects may still be queued, or destroyed, at exit.
    static GDeleter* const deleter = new GDeleter;
    return deleter;
}

void GDeleter::scheduleDeletion(GDeleteLater* object)
{
    Q_ASSERT_X(!object || object->m_marker != GDeleteLater::DeadMarker, "GDeleter::scheduleDeletion",
               "object already destroyed");
    if (!object || m_queued.contains(object))
        return;
    // One timer per batch: the first object queued arms it.
    if (m_pending.isEmpty())
        QTimer::singleShot(0, this, &GDeleter::runDeletion);
    m_queued.insert(object);
    m_pending.append(object);
}

void GDeleter::runDeletion()
{
    // Appended rather than assigned, so a destructor that spins the event loop
    // cannot drop the rest of the batch that is running.
    m_inDeletion.append(m_pending);
    m_pending.clear();
    GDeleteLater* const outer = m_deleting;
    while (!m_inDeletion.isEmpty()) {
        GDeleteLater* object = m_inDeletion.takeFirst();
        m_queued.remove(object);
        // Its destructor's forget has nothing left to look for: the object is
        // out of both lists already, so a batch costs one step per object.
        m_deleting = object;
        delete object;
    }
    m_deleting = outer;
}

void GDeleter::forget(GDeleteLater* object)
{
    if (object == m_deleting || !m_queued.remove(object))
        return;
    // Deleted directly while queued: rare, and only then the lists are
    // searched.
    m_inDeletion.removeAll(object);
    m_pending.removeAll(object);
}
