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
    // One timer per batch: the first object queued arms it.
    if (m_pending.isEmpty())
        QTimer::singleShot(0, this, &GDeleter::runDeletion);
    m_pending.append(object);
}

void GDeleter::runDeletion()
{
    // Appended rather than assigned, so a destructor that spins the event loop
    // cannot drop the rest of the batch that is running.
    m_inDeletion.append(m_pending);
    m_pending.clear();
    while (!m_inDeletion.isEmpty()) {
        // Each destructor takes its own further entries out of both lists.
        GDeleteLater* object = m_inDeletion.takeFirst();
        delete object;
    }
}

void GDeleter::forget(GDeleteLater* object)
{
    m_inDeletion.removeAll(object);
    m_pending.removeAll(object);
}
