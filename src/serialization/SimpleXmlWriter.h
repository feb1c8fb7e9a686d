#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QXmlStreamWriter>

class QByteArray;

// Writes a small XML report (feedback, crash reports) into a byte array: the
// declaration, a root element with attributes, and child elements with text or
// with elements built from QVariant values. UTF-8, indented by one tab per level.
//
// The writer is a QXmlStreamWriter, so callers may also use its calls directly.
// The byte array is not owned and must outlive the writer; its bytes are
// complete only after finish() or the writer's destruction, which close the
// root and every element still open, once. Unbalanced startElement and
// endElement calls are the caller's business. Throws nothing. One thread.
class SimpleXmlWriter : public QXmlStreamWriter
{
public:
    // (name, value) pairs, written in list order.
    using Attributes = QList<QPair<QString, QString>>;

    SimpleXmlWriter(QByteArray* out, const QString& rootName, const Attributes& rootAttributes = Attributes());
    ~SimpleXmlWriter();

    SimpleXmlWriter(const SimpleXmlWriter&) = delete;
    SimpleXmlWriter& operator=(const SimpleXmlWriter&) = delete;

    void finish();

    void startElement(const QString& name, const Attributes& attributes = Attributes());
    void endElement();
    // An empty text still gives an opening and a closing tag.
    void addTextElement(const QString& name, const QString& text, const Attributes& attributes = Attributes());

    // Bools, ints and strings become text, maps nested elements in key order. An
    // invalid value leaves the comment "invalid data"; any other type the comment
    // "unknown value type" and one with the value's text, plus a WARN line.
    void addElement(const QString& key, const QVariant& value);
    void addElements(const QVariantMap& values);
    // In the hash's iteration order.
    void addTextElements(const QHash<QString, QString>& values);

    // On the element opened last, before its first child or text. Hides the
    // base's overload for QXmlStreamAttributes, which stays reachable qualified.
    void writeAttributes(const Attributes& attributes);

private:
    bool m_closed = false;
};
