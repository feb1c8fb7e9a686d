/*
 * Passes an object's scheduling and its destruction on to the one GDeleter.
 */
#include "widgets/GDeleteLater.h"

#include "widgets/GDeleter.h"

GDeleteLater::~GDeleteLater()
{
    m_marker = DeadMarker;
    GDeleter::instance()->forget(this);
}

void GDeleteLater::scheduleDeletion()
{
    GDeleter::instance()->scheduleDeletion(this);
}
