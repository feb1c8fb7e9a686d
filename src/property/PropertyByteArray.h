#pragma once

#include "property/Property.h"

#include <QByteArray>
#include <QString>

// A block of arbitrary bytes inside a document, with the name of the side file
// that holds them outside the saved project (empty for bytes that did not come
// from one). The blob name changes only through setBlobName; no edit of the
// bytes touches it.
//
// Unlike a value property, the raw setter notifies on every call and undo
// commands never merge. It never compares inside structs; valueEquals
// compares the bytes alone.
class PropertyByteArray : public Property
{
public:
    // Empty bytes, empty blob name.
    explicit PropertyByteArray(GProject* project);

    void accept(PropertyVisitor* visitor) override;
    bool valueEquals(const Property& other) const override;
    bool canCompareValue() const override;

    QByteArray value() const { return m_bytes; }
    // Raw: assigns and notifies, even when the bytes stay the same.
    void setValue(const QByteArray& bytes);
    // Undoable: nothing when the bytes are the current ones; otherwise one
    // command of its own that changes the document. Throws Error when the
    // property has no project (propertyUndoStack) and leaves the bytes.
    virtual void setValue(const QByteArray& bytes, const QString& undoText);

    QString blobName() const { return m_blobName; }
    // Neither notifies nor records an undo step.
    void setBlobName(const QString& blobName) { m_blobName = blobName; }

    // The byte-wise difference new - old (modulo 256) over the length of the
    // new bytes, old ones padded with zeros, compressed with qCompress.
    static QByteArray compressedDelta(const QByteArray& oldBytes, const QByteArray& newBytes);
    // Brings the bytes to the difference's length (zero-padded or cut), adds
    // it byte-wise and notifies; no undo step. A block that qUncompress cannot
    // read counts as an empty difference, which empties the bytes.
    void applyCompressedDelta(const QByteArray& delta);

private:
    QByteArray m_bytes;
    QString m_blobName;
};
