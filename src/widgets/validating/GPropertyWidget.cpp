/*
 * Looks up a notify signal and a slot by name through the meta-objects of two objects and connects
 * them, so callers need no compile-time knowledge of either class.
 */
#include "widgets/validating/GPropertyWidget.h"

#include "core/GLogStream.h"

void connectPropertyToSlot(QObject* sender, const char* propertyName, QObject* receiver, const char* slotSignature)
{
    const QMetaObject* senderMeta = sender->metaObject();
    QMetaMethod notifySignal;
    const int propertyIndex = senderMeta->indexOfProperty(propertyName);
    // A missing property leaves notifySignal invalid; the check below tests for this before it
    // compares arguments.
    if (propertyIndex >= 0)
        notifySignal = senderMeta->property(propertyIndex).notifySignal();

    const QMetaObject* receiverMeta = receiver->metaObject();
    QMetaMethod slot;
    const int slotIndex = receiverMeta->indexOfSlot(slotSignature);
    if (slotIndex >= 0)
        slot = receiverMeta->method(slotIndex);

    if (!notifySignal.isValid() || !slot.isValid() || !QMetaObject::checkConnectArgs(notifySignal, slot)) {
        gCritical() << "connection to property " << propertyName << " failed.";
    }

    QObject::connect(sender, notifySignal, receiver, slot, Qt::UniqueConnection);
}
