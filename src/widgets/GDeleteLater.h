#pragma once

#include <QtGlobal>

// Base of plain objects that want what QObject::deleteLater gives QObjects:
// handed to GDeleter, such an object is deleted on the next turn of the
// deleter's event loop. Deleting it directly before then is allowed; its
// destructor takes it out of the deleter's queue. Objects are scheduled and
// destroyed in the deleter's thread only.
class GDeleteLater
{
public:
    GDeleteLater() = default;
    GDeleteLater(const GDeleteLater&) = default;
    GDeleteLater& operator=(const GDeleteLater&) = default;
    virtual ~GDeleteLater();

    // Hands this object to GDeleter::instance(), which owns it from now on.
    void scheduleDeletion();

private:
    friend class GDeleter;

    // The marker shows a destroyed object in a debugger and lets the deleter
    // refuse one in debug builds.
    static constexpr quint32 LiveMarker = 0x600DF00Du;
    static constexpr quint32 DeadMarker = 0xDEADDEADu;

    quint32 m_marker = LiveMarker;
};
