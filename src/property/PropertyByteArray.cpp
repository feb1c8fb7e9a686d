/*
 * Holds a byte block that can change by a raw setter, an undoable setter or a compressed
 * difference. The undoable setter assigns nothing itself but hands the raw setter, with the old
 * and new bytes, to an undo command. applyCompressedDelta reverses compressedDelta only on the
 * same old bytes the difference was made from.
 */
#include "property/PropertyByteArray.h"

#include "property/GenericUndoCommand.h"
#include "property/PropertyUndoStack.h"
#include "property/PropertyVisitor.h"

PropertyByteArray::PropertyByteArray(GProject* project)
    : Property(project)
{
}

void PropertyByteArray::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

bool PropertyByteArray::valueEquals(const Property& other) const
{
    const auto* that = dynamic_cast<const PropertyByteArray*>(&other);
    return that && that->m_bytes == m_bytes;
}

bool PropertyByteArray::canCompareValue() const
{
    return false;
}

void PropertyByteArray::setValue(const QByteArray& bytes)
{
    m_bytes = bytes;
    notifyObservers();
}

void PropertyByteArray::setValue(const QByteArray& bytes, const QString& undoText)
{
    if (bytes == m_bytes)
        return;
    // The cast picks the one-argument overload, which records no undo step of its own.
    const auto rawSetter = static_cast<void (PropertyByteArray::*)(const QByteArray&)>(&PropertyByteArray::setValue);
    pushGenericUndoCommand(propertyUndoStack(*this), this, rawSetter, m_bytes, bytes, undoText, false, true);
}

QByteArray PropertyByteArray::compressedDelta(const QByteArray& oldBytes, const QByteArray& newBytes)
{
    QByteArray difference(newBytes.size(), '\0');
    for (qsizetype i = 0; i < newBytes.size(); ++i) {
        const quint8 oldByte = i < oldBytes.size() ? quint8(oldBytes.at(i)) : 0;
        // Wraps modulo 256: old 250 and new 4 give 10, and on applying 250 + 10 wraps back to 4.
        difference[i] = char(quint8(quint8(newBytes.at(i)) - oldByte));
    }
    return qCompress(difference, -1);
}

void PropertyByteArray::applyCompressedDelta(const QByteArray& delta)
{
    const QByteArray difference = qUncompress(delta);
    // The sizes must match first, since the loop below indexes m_bytes over the difference's whole
    // length.
    if (m_bytes.size() < difference.size())
        m_bytes.append(QByteArray(difference.size() - m_bytes.size(), '\0'));
    else
        m_bytes.truncate(difference.size());
    for (qsizetype i = 0; i < difference.size(); ++i)
        m_bytes[i] = char(quint8(quint8(m_bytes.at(i)) + quint8(difference.at(i))));
    notifyObservers();
}
