#pragma once

#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QVariant>

// Connects a property's notify signal to the receiver's slot of that
// signature (in Qt's normalised form). When the property, its notify signal or
// the slot is missing, or their arguments do not match, writes a CRIT line and
// Qt refuses the connection. A unique connection: the same pair connected
// twice is connected once. GUI thread only.
void connectPropertyToSlot(QObject* sender, const char* propertyName, QObject* receiver, const char* slotSignature);

// The mix-in of widgets that edit one Qt property of another object: the
// property is read with QObject::property, written with QObject::setProperty
// and followed through its NOTIFY signal. Always the second base of a widget,
// never deleted through this type. GUI thread only.
class GPropertyWidget
{
public:
    // Binds the widget; each widget calls bindProperty with its own value type
    // and value slot. A non-zero writeOnly only sets the write target.
    virtual void connectToProperty(QObject* object, const char* propertyName, int writeOnly) = 0;

    // Null once the object is gone or while unbound.
    QObject* object() const { return m_object.data(); }
    const char* propertyName() const { return m_propertyName; }

protected:
    GPropertyWidget() = default;
    ~GPropertyWidget() = default;

    // Makes object/propertyName the write target, replacing an earlier one
    // (whose notify connection stays). Unless writeOnly, the receiver's slot is
    // called once with the property's value converted to T (T's default when
    // it does not convert) and then follows the notify signal. The name is
    // kept as a pointer, so pass a string that outlives the binding (a
    // literal). With writeOnly 0 the object must be alive.
    template <typename T>
    void bindProperty(QObject* object, const char* propertyName, QObject* receiver, const char* slotSignature,
                      int writeOnly)
    {
        m_object = object;
        m_propertyName = propertyName;
        if (writeOnly != 0)
            return;

        const QVariant stored = object->property(propertyName);
        const QMetaType type = QMetaType::fromType<T>();
        T value{};
        if (stored.metaType() == type)
            value = stored.value<T>();
        else if (!QMetaType::convert(stored.metaType(), stored.constData(), type, &value))
            value = T{};

        const QMetaObject* receiverMeta = receiver->metaObject();
        const int slotIndex = receiverMeta->indexOfSlot(slotSignature);
        if (slotIndex >= 0) {
            // The argument carries the type's registered name, so a queued call could resolve it too.
            receiverMeta->method(slotIndex).invoke(receiver, Qt::AutoConnection,
                                                   QGenericArgument(type.name(), &value));
        }
        connectPropertyToSlot(object, propertyName, receiver, slotSignature);
    }

private:
    QPointer<QObject> m_object;
    const char* m_propertyName = nullptr;
};
